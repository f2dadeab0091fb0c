#pragma once
// A unit of work a pool runs once on one of its workers. Tasks are shared: the pending
// queue, the running list and the executing worker each hold a reference.

class IThreadPool;

class IThreadTask {
public:
    // Called once, when the task is posted, with the pool it was posted to.
    virtual void SetThreadPool(IThreadPool* pool) = 0;
    // Called by Shutdown, from the stopping thread, while the task is running.
    virtual void Stop() = 0;
    // The work itself; called once, on a worker thread.
    virtual void Run() = 0;

protected:
    // Owners hold tasks through shared pointers of the concrete type's deleter.
    ~IThreadTask() = default;
};
