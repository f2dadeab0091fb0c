#pragma once
// A journal file that a stand-in or test program appends to, one line per event (the
// statistics library's calls, the product's starts, a driver's results), read back as
// lines. Lines end with "\n" or "\r\n"; a last line without its end still counts, so
// whatever was written is seen. A missing file has no lines.
#include <windows.h>

#include <string>
#include <vector>

namespace orltest {

class JournalFile {
public:
    // One line of the statistics library's journal: the call with its result, and the
    // thread that made it (written as " thread=<id>" when KQSTAT_JOURNAL_THREAD is 1).
    struct StatCall {
        std::string call;  // the line without its thread
        DWORD thread = 0;  // 0 when the line names none
    };

    explicit JournalFile(std::wstring path) : path_(std::move(path)) {}

    std::vector<std::string> Lines() const;
    std::vector<StatCall> StatCalls() const;
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

}  // namespace orltest
