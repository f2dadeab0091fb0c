#include "orlinstaller/installmgr.h"

#include <windows.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include "log/CQNBaseLog.h"
#include "log/OperationLog.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/orlscriptengine.h"

CInstallMgr& CInstallMgr::Instance() {
    static CInstallMgr manager;
    return manager;
}

CInstallMgr::~CInstallMgr() = default;

void CInstallMgr::runStage(const char* hook) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ORLScriptEngine::Instance().CallHook(hook);
}

void CInstallMgr::ORLSE_BeforeInit() { runStage("ORLSE_BeforeInit"); }
void CInstallMgr::ORLSE_BeforeInstall() { runStage("ORLSE_BeforeInstall"); }
void CInstallMgr::ORLSE_BeforeComplete() { runStage("ORLSE_BeforeComplete"); }
void CInstallMgr::ORLSE_AfterComplete() { runStage("ORLSE_AfterComplete"); }

void CInstallMgr::ORLSE_OnInstall() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    KillAllToolProcess();
    ORLScriptEngine::Instance().CallHook("ORLSE_OnInstall");
}

namespace {

// Programs directly inside one tool folder; sub-folders are not searched.
void killToolsIn(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    orl::UniqueFindHandle search(FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!search) return;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (wcscmp(PathFindExtensionW(entry.cFileName), L".exe") != 0) continue;
        ORL_LOG("2:----{}", orl::WideToAnsi(entry.cFileName));
        KillProcessesByName({entry.cFileName});
    } while (FindNextFileW(search.get(), &entry));
}

}  // namespace

void KillAllToolProcess() {
    const std::wstring toolsPath = ORLScriptEngine::Instance().GetGlobalText("global_install_path") + L"\\Tools\\";
    ORL_LOG("strAppPath:{}", orl::WideToAnsi(toolsPath));

    WIN32_FIND_DATAW entry;
    orl::UniqueFindHandle search(FindFirstFileW((toolsPath + L"\\*.*").c_str(), &entry));
    if (!search) return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L"..")) continue;
        const std::wstring folder = toolsPath + entry.cFileName;
        ORL_LOG("{}", orl::WideToAnsi(folder));
        killToolsIn(folder);
    } while (FindNextFileW(search.get(), &entry));
}

void KillProcessesByName(const std::vector<std::wstring>& names) {
    orl::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        for (const std::wstring& name : names) {
            if (_wcsicmp(entry.szExeFile, name.c_str()) != 0) continue;
            orl::UniqueHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID));
            const bool ended = process && TerminateProcess(process.get(), 10000);
            orl::LogOperation("EndProcess", {name}, orl::Outcome(ended, "ended", static_cast<long>(GetLastError())));
            break;
        }
    }
}
