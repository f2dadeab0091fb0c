#pragma once
// Collects this process's debug traces through the trace sink while it is alive.
#include <mutex>
#include <string>
#include <vector>

#include "log/DebugTrace.h"

class TraceRecorder {
public:
    TraceRecorder() {
        Lines().clear();
        orl::SetDebugTraceSink(&TraceRecorder::record);
    }
    ~TraceRecorder() { orl::SetDebugTraceSink(nullptr); }

    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }
    std::wstring Text() const {
        std::wstring all;
        for (const auto& line : Lines()) all += line + L"\n";
        return all;
    }

private:
    static void record(const wchar_t* line) { Lines().push_back(line); }
};
