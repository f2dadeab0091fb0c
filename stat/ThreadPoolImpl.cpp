#include "stat/ThreadPoolImpl.h"

#include <exception>
#include <system_error>
#include <utility>

#include "log/DebugTrace.h"
#include "utility/common/ComApartment.h"
#include "utility/common/StringConv.h"

ThreadPoolImpl::ThreadPoolImpl(unsigned workerCount) : workerCount_(workerCount) {}

ThreadPoolImpl::~ThreadPoolImpl() {
    try {
        Shutdown();
    } catch (const std::system_error&) {
        // Destroyed by its own worker: that worker cannot be joined from here.
    }
    // A worker left behind by a Shutdown that was called on it ends by itself, as running
    // is false; it is joined here, or let go when this is that very worker.
    for (std::thread& worker : workers_) {
        if (!worker.joinable()) continue;
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
}

void ThreadPoolImpl::Start() {
    if (running_.exchange(true)) return;
    for (unsigned i = 0; i < workerCount_; ++i) workers_.emplace_back(&ThreadPoolImpl::WorkerLoop, i, this);
}

void ThreadPoolImpl::PostTask(std::shared_ptr<IThreadTask> task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> queue(queueLock_);
        task->SetThreadPool(this);
        pendingTasks_.push_back(std::move(task));
        pendingCount_ = pendingTasks_.size();
    }
    WakeWorkers(false);
}

void ThreadPoolImpl::Shutdown() {
    if (!running_.exchange(false)) return;
    WakeWorkers(true);

    {
        std::lock_guard<std::mutex> running(runningLock_);
        for (const std::shared_ptr<IThreadTask>& task : runningTasks_) task->Stop();
    }

    // The other workers are joined even when one of them is the caller, so that only the
    // caller's own thread is left over when the error is raised.
    bool onOwnWorker = false;
    for (std::thread& worker : workers_) {
        if (!worker.joinable()) continue;
        if (worker.get_id() == std::this_thread::get_id()) {
            onOwnWorker = true;
            continue;
        }
        worker.join();
    }
    if (onOwnWorker) throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                             "ThreadPoolImpl::Shutdown on its own worker");

    {
        std::lock_guard<std::mutex> queue(queueLock_);
        pendingTasks_.clear();
        pendingCount_ = 0;
    }
    workers_.clear();
}

bool ThreadPoolImpl::IsStopped() const { return !running_; }

// Taking the wait lock before signalling closes the gap between a worker's check of the
// queue and its wait: without it a post or a stop in that gap is never seen, the task
// waits for the next post and Shutdown waits forever for the join.
void ThreadPoolImpl::WakeWorkers(bool all) {
    { std::lock_guard<std::mutex> wait(waitLock_); }
    if (all)
        wakeUp_.notify_all();
    else
        wakeUp_.notify_one();
}

std::shared_ptr<IThreadTask> ThreadPoolImpl::TakeOldest() {
    std::lock_guard<std::mutex> queue(queueLock_);
    if (pendingTasks_.empty()) return nullptr;
    std::shared_ptr<IThreadTask> task = std::move(pendingTasks_.front());
    pendingTasks_.pop_front();
    pendingCount_ = pendingTasks_.size();
    return task;
}

void ThreadPoolImpl::RunOne(const std::shared_ptr<IThreadTask>& task) {
    {
        std::lock_guard<std::mutex> running(runningLock_);
        runningTasks_.push_back(task);
    }
    // A failing task must not take the worker (and with it every later report) down.
    try {
        task->Run();
    } catch (const std::exception& e) {
        orl::XmTrace(L"thread pool task failed: %ls", orl::AnsiToWide(e.what()).c_str());
    } catch (...) {
        orl::XmTrace(L"thread pool task failed");
    }
    std::lock_guard<std::mutex> running(runningLock_);
    for (auto it = runningTasks_.begin(); it != runningTasks_.end(); ++it) {
        if (*it == task) {
            runningTasks_.erase(it);
            break;
        }
    }
}

void ThreadPoolImpl::WorkerLoop(unsigned index, ThreadPoolImpl* pool) {
    // Tasks may use apartment-threaded COM objects and OLE.
    orl::ComApartment apartment(true);
    while (pool->running_) {
        {
            std::unique_lock<std::mutex> wait(pool->waitLock_);
            pool->wakeUp_.wait(wait, [pool] { return pool->pendingCount_ > 0 || !pool->running_; });
        }
        if (!pool->running_) break;
        std::shared_ptr<IThreadTask> task = pool->TakeOldest();
        if (!task) continue;  // another worker took it first
        pool->RunOne(task);
    }
}
