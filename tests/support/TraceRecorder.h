#pragma once
// Collects this process's debug traces through the trace sink while it is alive (one
// recorder at a time). Safe to use while other threads trace.
#include <string>
#include <vector>

namespace orltest {

class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::vector<std::wstring> Lines() const;
    std::wstring Text() const;  // every line, each followed by "\n"
    bool Contains(const std::wstring& piece) const { return Text().find(piece) != std::wstring::npos; }
    void Clear();
};

}  // namespace orltest
