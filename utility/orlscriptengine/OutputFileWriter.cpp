/*
 * Finishes files either on a thread started in the constructor or, if that thread could not be
 * started, inline inside Submit. Submit queues a job and counts it in busy_; Run takes jobs in
 * queue order, calls Finish outside the lock, then records the path in done_ or sets failed_.
 * Collect hands out the recorded paths, and the destructor waits for busy_ to reach zero before
 * stopping the thread. All of queue_, done_, busy_, failed_ and stop_ are shared under mutex_.
 */
#include "utility/orlscriptengine/OutputFileWriter.h"

#include "log/DebugTrace.h"

namespace orl {

namespace {
// Collect returns this from the first failure on, because failed_ is never reset.
constexpr int kWriteFailed = 11;
// The thread only calls the file API; a small stack keeps the extraction's memory down.
constexpr SIZE_T kWriterStack = 256 * 1024;
}  // namespace

// If CreateThread fails, thread_ is empty and every job then runs inside Submit.
OutputFileWriter::OutputFileWriter()
    : thread_(CreateThread(nullptr, kWriterStack, &OutputFileWriter::ThreadMain, this,
                           STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr)) {}

DWORD WINAPI OutputFileWriter::ThreadMain(void* self) {
    static_cast<OutputFileWriter*>(self)->Run();
    return 0;
}

OutputFileWriter::~OutputFileWriter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting for idle before setting stop_ means every job already queued is still written
        // before the thread ends.
        idle_.wait(lock, [this] { return busy_ == 0; });
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
}

bool OutputFileWriter::Finish(Job& job) {
    DWORD written = 0;
    // A zero-size job skips WriteFile; a short write counts as a failure just as a failed call
    // does.
    if (job.size && (!WriteFile(job.file.get(), job.data, static_cast<DWORD>(job.size), &written, nullptr) ||
                     written != job.size)) {
        XM_REPORT_FAILURE(L"WriteFile failed.");
        return false;
    }
    if (job.hasTime) SetFileTime(job.file.get(), nullptr, nullptr, &job.time);
    // The handle is released so that it is closed here exactly once and the result of the close
    // can be checked.
    if (!CloseHandle(job.file.release())) {
        XM_REPORT_FAILURE(L"CloseHandle failed.");
        return false;
    }
    // Attributes are applied by path after the close.
    if (job.attributes) SetFileAttributesW(job.path.c_str(), job.attributes);
    return true;
}

void OutputFileWriter::Submit(Job job) {
    std::unique_lock<std::mutex> lock(mutex_);
    // With no thread, the job is finished outside the lock, and its result is recorded the same
    // way Run records it.
    if (!thread_) {
        lock.unlock();
        const bool ok = Finish(job);
        lock.lock();
        if (ok) done_.push_back(std::move(job.path));
        else failed_ = true;
        return;
    }
    queue_.push_back(std::move(job));
    // busy_ counts a job from the moment it is queued until Run has recorded it, so Collect(true)
    // and the destructor also wait for jobs not yet taken.
    ++busy_;
    lock.unlock();
    wake_.notify_one();
}

void OutputFileWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // This is the only exit, and it is reached only with an empty queue, so jobs queued before
        // stop_ are drained first.
        if (queue_.empty()) return;  // stopping with nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        // Jobs after a failed one are still written whole: their files exist already.
        const bool ok = Finish(job);
        lock.lock();
        if (ok) done_.push_back(std::move(job.path));
        else failed_ = true;
        if (--busy_ == 0) idle_.notify_all();
    }
}

int OutputFileWriter::Collect(bool wait, const Finished& finished) {
    std::deque<std::wstring> reported;
    bool failed = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wait) idle_.wait(lock, [this] { return busy_ == 0; });
        // The swap leaves done_ empty, so each path is reported once; the callback then runs
        // outside the lock and does not hold up the writer.
        reported.swap(done_);
        failed = failed_;
    }
    if (finished) {
        for (const std::wstring& path : reported) finished(path);
    }
    return failed ? kWriteFailed : 0;
}

}  // namespace orl
