// The thread pool: posting order on one worker, waking a waiting worker, what Shutdown
// stops, waits for and drops, its states, and the worker's COM apartment.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "stat/EasyTask0.h"
#include "stat/ThreadPoolImpl.h"
#include "utility/common/UniqueResource.h"

namespace {

// Generous guard against a hang; no test depends on how fast anything is.
const DWORD kHangGuardMs = 30000;

orl::UniqueHandle NewEvent() { return orl::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }
bool Signalled(HANDLE event) { return WaitForSingleObject(event, kHangGuardMs) == WAIT_OBJECT_0; }

// What the tasks of one test did, in the order they did it.
struct Record {
    std::mutex lock;
    std::vector<std::string> events;
    std::vector<DWORD> threads;
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};

    void Add(const std::string& event) {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(event);
        threads.push_back(GetCurrentThreadId());
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> hold(lock);
        return events;
    }
};

// Marks its start and end and yields in between, so that a second worker running at the
// same time would be seen.
std::shared_ptr<EasyTask0> MarkingTask(Record& record, const std::string& name) {
    return std::make_shared<EasyTask0>([&record, name] {
        const int now = ++record.inFlight;
        int most = record.mostInFlight;
        while (now > most && !record.mostInFlight.compare_exchange_weak(most, now)) {
        }
        record.Add(name + "+");
        for (int i = 0; i < 20; ++i) SwitchToThread();
        record.Add(name + "-");
        --record.inFlight;
    });
}

// Runs until Shutdown stops it; keeps a handle to its worker thread.
class StoppableTask : public IThreadTask {
public:
    explicit StoppableTask(Record& record) : record_(record) {}
    void SetThreadPool(IThreadPool* pool) override { pool_ = pool; }
    void Stop() override {
        record_.Add("A stop");
        SetEvent(stop_.get());
    }
    void Run() override {
        HANDLE self = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE, FALSE, 0);
        worker_.reset(self);
        record_.Add("A+");
        SetEvent(started_.get());
        Signalled(stop_.get());
        record_.Add("A-");
    }
    HANDLE Started() const { return started_.get(); }
    HANDLE Worker() const { return worker_.get(); }
    IThreadPool* Pool() const { return pool_; }

private:
    Record& record_;
    IThreadPool* pool_ = nullptr;
    orl::UniqueHandle started_ = NewEvent();
    orl::UniqueHandle stop_ = NewEvent();
    orl::UniqueHandle worker_;
};

TEST(ThreadPool, OneWorkerRunsTasksInPostingOrderNeverTogether) {
    Record record;
    ThreadPoolImpl pool;
    // Posted before Start and while running: both wait their turn behind the older ones.
    pool.PostTask(MarkingTask(record, "A"));
    pool.Start();
    pool.PostTask(MarkingTask(record, "B"));
    pool.PostTask(MarkingTask(record, "C"));
    orl::UniqueHandle done = NewEvent();
    pool.PostTask(std::make_shared<EasyTask0>([&done] { SetEvent(done.get()); }));
    ASSERT_TRUE(Signalled(done.get()));

    EXPECT_EQ(record.Events(), (std::vector<std::string>{"A+", "A-", "B+", "B-", "C+", "C-"}));
    EXPECT_EQ(record.mostInFlight, 1);
    for (DWORD thread : record.threads) {
        EXPECT_EQ(thread, record.threads.front());
        EXPECT_NE(thread, GetCurrentThreadId());
    }
}

// A post that falls between the worker's look at the queue and its wait must still wake
// it; many round trips give every such gap its chance.
TEST(ThreadPool, EveryPostWakesTheWaitingWorker) {
    ThreadPoolImpl pool;
    pool.Start();
    for (int round = 0; round < 2000; ++round) {
        orl::UniqueHandle done = NewEvent();
        pool.PostTask(std::make_shared<EasyTask0>([&done] { SetEvent(done.get()); }));
        ASSERT_TRUE(Signalled(done.get())) << "round " << round;
    }
    // And a Shutdown right after a Start finds the worker wherever it is.
    for (int round = 0; round < 500; ++round) {
        pool.Shutdown();
        ASSERT_TRUE(pool.IsStopped());
        pool.Start();
    }
}

TEST(ThreadPool, ShutdownStopsTheRunningTaskWaitsForItAndDropsThePendingOnes) {
    Record record;
    ThreadPoolImpl pool;
    auto a = std::make_shared<StoppableTask>(record);
    auto b = MarkingTask(record, "B");
    auto c = MarkingTask(record, "C");
    pool.Start();
    pool.PostTask(a);
    ASSERT_TRUE(Signalled(a->Started()));
    pool.PostTask(b);
    pool.PostTask(c);

    pool.Shutdown();

    EXPECT_EQ(record.Events(), (std::vector<std::string>{"A+", "A stop", "A-"}));
    EXPECT_EQ(record.threads[1], GetCurrentThreadId()) << "Stop comes from the stopping thread";
    EXPECT_EQ(WaitForSingleObject(a->Worker(), 0), WAIT_OBJECT_0) << "the worker has ended";
    EXPECT_EQ(a->Pool(), &pool);
    // Dropped tasks are released: only this test still holds them.
    EXPECT_EQ(b.use_count(), 1);
    EXPECT_EQ(c.use_count(), 1);

    // A stopped pool starts again and runs what is posted then, never the dropped ones.
    orl::UniqueHandle done = NewEvent();
    pool.Start();
    pool.PostTask(MarkingTask(record, "D"));
    pool.PostTask(std::make_shared<EasyTask0>([&done] { SetEvent(done.get()); }));
    ASSERT_TRUE(Signalled(done.get()));
    EXPECT_EQ(record.Events(), (std::vector<std::string>{"A+", "A stop", "A-", "D+", "D-"}));
}

TEST(ThreadPool, StatesAcrossStartAndShutdownAndRepeatedCalls) {
    ThreadPoolImpl pool;
    EXPECT_TRUE(pool.IsStopped()) << "before Start";
    pool.Shutdown();  // never started: nothing to do
    EXPECT_TRUE(pool.IsStopped());

    pool.Start();
    EXPECT_FALSE(pool.IsStopped());
    pool.Start();  // running already: still one worker
    Record record;
    orl::UniqueHandle done = NewEvent();
    for (const char* name : {"A", "B", "C", "D"}) pool.PostTask(MarkingTask(record, name));
    pool.PostTask(std::make_shared<EasyTask0>([&done] { SetEvent(done.get()); }));
    ASSERT_TRUE(Signalled(done.get()));
    EXPECT_EQ(record.mostInFlight, 1);

    pool.Shutdown();
    EXPECT_TRUE(pool.IsStopped());
    pool.Shutdown();
    EXPECT_TRUE(pool.IsStopped());
    pool.Start();
    EXPECT_FALSE(pool.IsStopped());
}

TEST(ThreadPool, TasksPostedToAPoolThatNeverStartsAreReleasedUnrun) {
    bool ran = false;
    auto task = std::make_shared<EasyTask0>([&ran] { ran = true; });
    {
        ThreadPoolImpl pool;
        pool.PostTask(task);
        EXPECT_EQ(task->ThreadPool(), &pool);
        EXPECT_EQ(task.use_count(), 2);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(task.use_count(), 1);
}

TEST(ThreadPool, ShutdownFromItsOwnWorkerRaisesTheDeadlockError) {
    std::error_code raised;
    orl::UniqueHandle done = NewEvent();
    {
        ThreadPoolImpl pool;
        pool.Start();
        pool.PostTask(std::make_shared<EasyTask0>([&] {
            try {
                pool.Shutdown();
            } catch (const std::system_error& e) {
                raised = e.code();
            }
            SetEvent(done.get());
        }));
        ASSERT_TRUE(Signalled(done.get()));
        EXPECT_TRUE(pool.IsStopped());
    }  // the destructor joins the worker that could not join itself
    EXPECT_EQ(raised, std::make_error_code(std::errc::resource_deadlock_would_occur));
}

// An empty callable is the standard error; the worker outlives a failing task.
TEST(ThreadPool, FailingTaskLeavesTheWorkerRunning) {
    EasyTask0 empty{std::function<void()>()};
    EXPECT_THROW(empty.Run(), std::bad_function_call);

    ThreadPoolImpl pool;
    pool.Start();
    orl::UniqueHandle done = NewEvent();
    pool.PostTask(std::make_shared<EasyTask0>(std::function<void()>()));
    pool.PostTask(std::make_shared<EasyTask0>([] { throw std::runtime_error("task failed"); }));
    pool.PostTask(std::make_shared<EasyTask0>([&done] { SetEvent(done.get()); }));
    EXPECT_TRUE(Signalled(done.get()));
}

// The worker's thread is a single-threaded apartment with OLE initialised: asking for the
// multithreaded apartment is refused, and OLE answers "already initialised". A fresh
// thread answers both differently, which shows the probes can tell.
struct ApartmentProbe {
    HRESULT multithreaded = E_FAIL;
    HRESULT ole = E_FAIL;
    void Run() {
        multithreaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(multithreaded)) CoUninitialize();
        ole = OleInitialize(nullptr);
        if (SUCCEEDED(ole)) OleUninitialize();
    }
};

TEST(ThreadPool, WorkerHasComAndOleInitialised) {
    ApartmentProbe fresh;
    std::thread([&fresh] { fresh.Run(); }).join();
    EXPECT_EQ(fresh.multithreaded, S_OK);
    EXPECT_EQ(fresh.ole, S_OK);

    ApartmentProbe worker;
    ThreadPoolImpl pool;
    pool.Start();
    orl::UniqueHandle done = NewEvent();
    pool.PostTask(std::make_shared<EasyTask0>([&] {
        worker.Run();
        SetEvent(done.get());
    }));
    ASSERT_TRUE(Signalled(done.get()));
    EXPECT_EQ(worker.multithreaded, RPC_E_CHANGED_MODE);
    EXPECT_EQ(worker.ole, S_FALSE);
}

}  // namespace
