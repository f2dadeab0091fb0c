#pragma once
// A pool of worker threads as its users see it.

class IThreadPool {
public:
    // True while the pool is not running: before Start and after Shutdown.
    virtual bool IsStopped() const = 0;
    virtual ~IThreadPool() = default;
};
