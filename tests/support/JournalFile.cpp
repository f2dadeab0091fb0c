/*
 * Splits a journal file into lines and, for the statistics library's journal, separates each
 * line's thread id from the call text.
 */
#include "tests/support/JournalFile.h"

#include "tests/support/TestEnv.h"

namespace orltest {

std::vector<std::string> JournalFile::Lines() const {
    std::vector<std::string> lines;
    const std::string text = ReadFileBytes(path_);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<JournalFile::StatCall> JournalFile::StatCalls() const {
    std::vector<StatCall> calls;
    for (const std::string& line : Lines()) {
        const size_t at = line.rfind(" thread=");
        StatCall call;
        call.call = line.substr(0, at);
        // Eight is the length of " thread="; "Open ok thread=42" gives call "Open ok" and thread
        // 42, and a line without it keeps all its text with thread 0.
        if (at != std::string::npos) call.thread = std::stoul(line.substr(at + 8));
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace orltest
