// Runs the statistics module the way the installer does, from a copy placed in a test's
// folder (the module finds kqstat.dll and the version beside and in its own executable).
//   stat_module_driver.exe <scenario> <application id> <registry key> <dispatch host>
// Scenarios:
//   init    Init, then Uninit.
//   report  Init, ReportAction 25104 and 25106 (flag 0), wait until the worker has done
//           them, then Uninit.
//   drop    Init, keep the worker busy with a task that runs until it is stopped, queue
//           ReportAction 25103, then Uninit.
// Writes "driver.out" beside itself: key=value lines (init, worker thread id, the pool's
// states, what the busy task saw). Exit code 0, or 2 for a bad command line, 3 when the
// worker did not answer within a minute.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

#include "stat/EasyTask0.h"
#include "stat/QNStatModule.h"
#include "utility/common/UniqueResource.h"

namespace {

const DWORD kHangGuardMs = 60000;

// Busy until Shutdown stops it; tells the driver when it has started and whether Stop came.
class StoppableTask : public IThreadTask {
public:
    StoppableTask() : started_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
                      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    void SetThreadPool(IThreadPool*) override {}
    void Stop() override { SetEvent(stop_.get()); }
    void Run() override {
        SetEvent(started_.get());
        stopped_ = WaitForSingleObject(stop_.get(), kHangGuardMs) == WAIT_OBJECT_0;
    }
    HANDLE Started() const { return started_.get(); }
    bool Stopped() const { return stopped_; }

private:
    orl::UniqueHandle started_;
    orl::UniqueHandle stop_;
    bool stopped_ = false;
};

std::wstring OutputPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring out(path);
    return out.substr(0, out.find_last_of(L'\\') + 1) + L"driver.out";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 2;
    const std::wstring scenario = argv[1];
    const int applicationId = static_cast<int>(std::wcstol(argv[2], nullptr, 0));
    std::shared_ptr<QNStatModule> module = QNStatModule::Instance();
    std::string out = "stopped_before_init=" + std::to_string(module->IsStopped()) + "\n";

    const bool ready = module->Init(applicationId, argv[3], argv[4], L"");
    out += "init=" + std::to_string(ready) + "\n";
    out += "stopped_after_init=" + std::to_string(module->IsStopped()) + "\n";

    int exitCode = 0;
    if (scenario == L"report") {
        orl::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        DWORD worker = 0;
        module->PostTask(std::make_shared<EasyTask0>([&worker] { worker = GetCurrentThreadId(); }));
        module->ReportAction(25104, 0);
        module->ReportAction(25106, 0);
        // Posted last: once it has run, both reports have been handed to the library.
        module->PostTask(std::make_shared<EasyTask0>([&done] { SetEvent(done.get()); }));
        if (WaitForSingleObject(done.get(), kHangGuardMs) != WAIT_OBJECT_0) exitCode = 3;
        out += "worker=" + std::to_string(worker) + "\n";
        out += "reports_done=" + std::to_string(exitCode == 0) + "\n";
    } else if (scenario == L"drop") {
        auto busy = std::make_shared<StoppableTask>();
        module->PostTask(busy);
        if (WaitForSingleObject(busy->Started(), kHangGuardMs) != WAIT_OBJECT_0) exitCode = 3;
        module->ReportAction(25103, 0);
        module->Uninit();
        out += "busy_task_stopped=" + std::to_string(busy->Stopped()) + "\n";
    } else if (scenario != L"init") {
        return 2;
    }
    if (scenario != L"drop") module->Uninit();
    out += "stopped_after_uninit=" + std::to_string(module->IsStopped()) + "\n";

    if (FILE* file = _wfopen(OutputPath().c_str(), L"wb")) {
        std::fwrite(out.data(), 1, out.size(), file);
        std::fclose(file);
    }
    return exitCode;
}
