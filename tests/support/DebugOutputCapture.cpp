/*
 * Acts as the system debug monitor: it creates or opens the named DBWIN objects, maps the shared
 * buffer read-only, and runs a listener thread. That thread copies each message with its sender's
 * pid into lines_ under lock_. Lines, Text and WaitFor read that list from any thread.
 */
#include "tests/support/DebugOutputCapture.h"

#include <cstring>

namespace orltest {

namespace {
struct DbWinBuffer {
    DWORD pid;
    char text[4096 - sizeof(DWORD)];
};
}  // namespace

DebugOutputCapture::DebugOutputCapture() {
    mutex_.reset(CreateMutexW(nullptr, FALSE, L"DBWinMutex"));
    bufferReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"));
    dataReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
    mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DbWinBuffer),
                                      L"DBWIN_BUFFER"));
    // Without both events and the mapping, no thread starts and Listening stays false.
    if (!bufferReady_ || !dataReady_ || !mapping_) return;
    view_ = MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 0);
    if (!view_) return;
    listening_ = true;
    thread_ = std::thread([this] { run(); });
}

DebugOutputCapture::~DebugOutputCapture() {
    stop_ = true;
    if (thread_.joinable()) {
        // Setting the data event wakes the listener at once instead of after its 200 ms wait; it
        // then sees stop_ and leaves without reading the buffer.
        SetEvent(dataReady_.get());
        thread_.join();
    }
    if (view_) UnmapViewOfFile(view_);
}

void DebugOutputCapture::run() {
    const auto* buffer = static_cast<const DbWinBuffer*>(view_);
    // The buffer-ready signal lets one writer fill the buffer. It is set again only after the text
    // has been copied, so the next writer cannot overwrite a message still being read.
    SetEvent(bufferReady_.get());
    while (!stop_) {
        if (WaitForSingleObject(dataReady_.get(), 200) != WAIT_OBJECT_0) continue;
        if (stop_) break;
        // strnlen limits the copy to the buffer size when the text has no terminating zero.
        std::string text(buffer->text, strnlen(buffer->text, sizeof buffer->text));
        {
            std::lock_guard<std::mutex> guard(lock_);
            lines_.emplace_back(buffer->pid, std::move(text));
        }
        SetEvent(bufferReady_.get());
    }
}

std::vector<std::string> DebugOutputCapture::Lines(DWORD pid) const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> out;
    for (const auto& [p, text] : lines_)
        if (pid == 0 || p == pid) out.push_back(text);
    return out;
}

std::string DebugOutputCapture::Text(DWORD pid) const {
    std::string out;
    for (const std::string& line : Lines(pid)) out += line + "\n";
    return out;
}

bool DebugOutputCapture::WaitFor(const std::string& fragment, DWORD pid, DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    do {
        if (Text(pid).find(fragment) != std::string::npos) return true;
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

}  // namespace orltest
