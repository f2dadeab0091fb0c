#pragma once
// The host's entry to the install script: one operation per stage, each calling the
// script hook of that stage under the engine's script lock. The class, the ORLSE_ stage
// names and the hooks they call are fixed by the product's contract with its scripts.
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

private:
    CInstallMgr() = default;
    void runStage(const char* hook);
};

// Terminates every running program whose file lies directly in a sub-folder of
// "<global_install_path>\\Tools\\".
void KillAllToolProcess();

// Terminates, with exit code 10000, every process whose executable name matches one of
// names without regard to case.
void KillProcessesByName(const std::vector<std::wstring>& names);
