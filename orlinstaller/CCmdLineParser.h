#pragma once
// The host's switch table: "/name value" pieces of the whole command line. Pure text
// processing, no system calls, so it can be tested and fuzzed on its own.
#include <map>
#include <string>

class CCmdLineParser {
public:
    explicit CCmdLineParser(const std::wstring& commandLine);

    // Empties value; true and the value when a switch of exactly this name was given.
    bool GetSwitch(const std::wstring& name, std::wstring& value) const;

    const std::map<std::wstring, std::wstring>& Switches() const { return switches_; }

private:
    std::wstring commandLine_;
    std::map<std::wstring, std::wstring> switches_;
};
