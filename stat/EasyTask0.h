#pragma once
// A task that runs one callable without arguments. Stop has no effect: the callable
// decides itself how long it runs.
#include <functional>

#include "stat/IThreadTask.h"

class EasyTask0 : public IThreadTask {
public:
    explicit EasyTask0(std::function<void()> work) : work_(std::move(work)) {}

    void SetThreadPool(IThreadPool* pool) override { pool_ = pool; }
    void Stop() override {}
    // An empty callable raises std::bad_function_call.
    void Run() override { work_(); }

    // The pool the task was posted to (not owned), null before it is posted.
    IThreadPool* ThreadPool() const { return pool_; }

private:
    IThreadPool* pool_ = nullptr;
    std::function<void()> work_;
};
