#pragma once
// The host's entry to the install script: one operation per stage, each calling the
// script hook of that stage under one recursive lock.
#include <mutex>
#include <string>
#include <vector>

class CInstallMgr {
public:
    static CInstallMgr& Instance();
    virtual ~CInstallMgr();

    void ORLSE_BeforeInit();
    void ORLSE_BeforeInstall();
    void ORLSE_OnInstall();  // ends the product's tool programs first
    void ORLSE_BeforeComplete();
    void ORLSE_AfterComplete();

    // Held by any thread that touches script globals while a stage may be running on
    // another thread; the stages take the same lock.
    std::unique_lock<std::recursive_mutex> ScriptLock() { return std::unique_lock<std::recursive_mutex>(lock_); }
    // The same lock only when it is free now: the window thread must not wait for a stage
    // that runs for seconds on the install worker. Check owns_lock() on the result.
    std::unique_lock<std::recursive_mutex> TryScriptLock() {
        return std::unique_lock<std::recursive_mutex>(lock_, std::try_to_lock);
    }

private:
    CInstallMgr() = default;
    void runStage(const char* hook);

    std::recursive_mutex lock_;
};

// Terminates every running program whose file lies directly in a sub-folder of
// "<global_install_path>\\Tools\\".
void KillAllToolProcess();

// Terminates, with exit code 10000, every process whose executable name matches one of
// names without regard to case.
void KillProcessesByName(const std::vector<std::wstring>& names);
