#pragma once
// Finishes extracted files on a thread of its own: the one write, the modification time,
// the close and the attributes. Files are created by the extraction pass itself, in
// entry order, so the failure callback still decides about each file before it exists;
// only the slow part behind creation overlaps with the next entries. Results come back
// in submission order, on the caller's thread.
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "utility/base/UniqueResource.h"

namespace orl {

class OutputFileWriter {
public:
    struct Job {
        std::wstring path;
        UniqueHandle file;
        const void* data = nullptr;  // must stay valid until the job is reported
        size_t size = 0;
        bool hasTime = false;
        FILETIME time{};
        DWORD attributes = 0;  // 0: leave them as created
    };
    using Finished = std::function<void(const std::wstring& path)>;

    OutputFileWriter();
    // Waits for the jobs still queued.
    ~OutputFileWriter();
    OutputFileWriter(const OutputFileWriter&) = delete;
    OutputFileWriter& operator=(const OutputFileWriter&) = delete;

    void Submit(Job job);
    // Reports the jobs done so far, in order, through finished (which may be empty); with
    // wait, first waits for all of them. Returns 11 once any job has failed, else 0.
    int Collect(bool wait, const Finished& finished);

private:
    static bool Finish(Job& job);
    static DWORD WINAPI ThreadMain(void* self);
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;         // waiting for the thread
    std::deque<std::wstring> done_;  // written, not yet reported
    size_t busy_ = 0;                // queued or being written
    bool failed_ = false;
    bool stop_ = false;
    UniqueHandle thread_;  // none when it could not be started: jobs then run inline
};

}  // namespace orl
