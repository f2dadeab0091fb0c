#pragma once
// Worker threads that run posted tasks oldest first. With one worker (the default) tasks
// run strictly one after another. Shutdown stops the task that is running, waits for it
// and the workers to end, and drops the tasks that have not started.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "stat/IThreadPool.h"
#include "stat/IThreadTask.h"

class ThreadPoolImpl : public IThreadPool {
public:
    explicit ThreadPoolImpl(unsigned workerCount = 1);
    ~ThreadPoolImpl() override;
    ThreadPoolImpl(const ThreadPoolImpl&) = delete;
    ThreadPoolImpl& operator=(const ThreadPoolImpl&) = delete;

    // Starts the workers; does nothing while the pool runs. A stopped pool may start again.
    void Start();
    // Queues the task. Before Start it waits for a later Start; tasks still queued when the
    // pool stops or goes away are released without running.
    void PostTask(std::shared_ptr<IThreadTask> task);
    // Does nothing unless the pool runs. Called on one of the pool's own workers it raises
    // std::system_error (resource_deadlock_would_occur) instead of joining that worker.
    void Shutdown();
    bool IsStopped() const override;

private:
    static void WorkerLoop(unsigned index, ThreadPoolImpl* pool);
    std::shared_ptr<IThreadTask> TakeOldest();
    void RunOne(const std::shared_ptr<IThreadTask>& task);
    void WakeWorkers(bool all);

    std::list<std::shared_ptr<IThreadTask>> runningTasks_;
    std::mutex runningLock_;
    std::list<std::shared_ptr<IThreadTask>> pendingTasks_;
    std::mutex queueLock_;
    std::mutex waitLock_;
    std::vector<std::thread> workers_;
    std::atomic<bool> running_{false};
    std::condition_variable wakeUp_;
    unsigned workerCount_;
    // Size of the pending queue, readable by a waiting worker without the queue lock (a
    // worker never holds two of the pool's locks at once).
    std::atomic<std::size_t> pendingCount_{0};
};
