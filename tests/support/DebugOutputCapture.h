#pragma once
// Listens to the system-wide debug output (the DBWIN_BUFFER protocol that
// OutputDebugString writes to when a monitor is present) and keeps the lines of one
// process. Only one monitor can listen at a time: tests that use it hold the CTest
// resource lock "dbwin".
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "utility/common/UniqueResource.h"

namespace orltest {

class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    bool Listening() const { return listening_; }

    // Lines sent by process pid so far, in order (0: every process).
    std::vector<std::string> Lines(DWORD pid = 0) const;
    // All lines of pid joined with "\n".
    std::string Text(DWORD pid = 0) const;
    // Waits until a line of pid contains fragment.
    bool WaitFor(const std::string& fragment, DWORD pid = 0, DWORD timeoutMs = 20000) const;

private:
    void run();

    orl::UniqueHandle mutex_, bufferReady_, dataReady_, mapping_;
    void* view_ = nullptr;
    bool listening_ = false;
    volatile bool stop_ = false;
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<std::pair<DWORD, std::string>> lines_;
};

}  // namespace orltest
