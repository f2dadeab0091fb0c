/*
 * Keeps trace lines in one mutex-guarded global list, filled through the sink that the constructor
 * installs and the destructor removes.
 */
#include "tests/support/TraceRecorder.h"

#include <mutex>

#include "log/DebugTrace.h"

namespace orltest {
namespace {

std::mutex g_lock;
std::vector<std::wstring> g_lines;

void record(const wchar_t* line) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_lines.emplace_back(line);
}

}  // namespace

TraceRecorder::TraceRecorder() {
    // Clearing first drops lines left by an earlier recorder, since the list outlives each
    // recorder.
    Clear();
    orl::SetDebugTraceSink(&record);
}

TraceRecorder::~TraceRecorder() { orl::SetDebugTraceSink(nullptr); }

std::vector<std::wstring> TraceRecorder::Lines() const {
    std::lock_guard<std::mutex> guard(g_lock);
    // A copy is returned so callers can read it without holding the lock.
    return g_lines;
}

std::wstring TraceRecorder::Text() const {
    std::wstring all;
    for (const std::wstring& line : Lines()) all += line + L"\n";
    return all;
}

void TraceRecorder::Clear() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_lines.clear();
}

}  // namespace orltest
