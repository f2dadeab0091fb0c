/*
 * Runs the script's stage hooks by name, each under the engine's script lock for the whole hook.
 * KillAllToolProcess walks each sub-folder of the Tools folder, killToolsIn keeps the .exe files
 * directly inside it, and KillProcessesByName matches a process snapshot against those names.
 */
#include "orlinstaller/installmgr.h"

#include <windows.h>
#include <shlwapi.h>

#include "log/CQNBaseLog.h"
#include "log/OperationLog.h"
#include "utility/base/orlprocesstoolhelp.h"
#include "utility/common/FolderEntries.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/orlscriptengine.h"

CInstallMgr& CInstallMgr::Instance() {
    // The function-local static is built on the first call, thread-safely in C++11, and destroyed
    // at process exit.
    static CInstallMgr manager;
    return manager;
}

CInstallMgr::~CInstallMgr() = default;

void CInstallMgr::runStage(const char* hook) {
    ORLScriptEngine& engine = ORLScriptEngine::Instance();
    auto lock = engine.ScriptLock();
    engine.CallHook(hook);
}

void CInstallMgr::ORLSE_BeforeInit() { runStage("ORLSE_BeforeInit"); }
void CInstallMgr::ORLSE_BeforeInstall() { runStage("ORLSE_BeforeInstall"); }
void CInstallMgr::ORLSE_BeforeComplete() { runStage("ORLSE_BeforeComplete"); }
void CInstallMgr::ORLSE_AfterComplete() { runStage("ORLSE_AfterComplete"); }

void CInstallMgr::ORLSE_OnInstall() {
    ORLScriptEngine& engine = ORLScriptEngine::Instance();
    // The lock is taken before the tools are ended, so KillAllToolProcess's read of
    // global_install_path also happens while this lock is held.
    auto lock = engine.ScriptLock();
    KillAllToolProcess();
    engine.CallHook("ORLSE_OnInstall");
}

namespace {

// Programs directly inside one tool folder; sub-folders are not searched.
void killToolsIn(const std::wstring& folder) {
    orl::ForEachEntry(folder, L"*.*", [](const WIN32_FIND_DATAW& entry) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
        // PathFindExtensionW returns the extension with its dot, and wcscmp compares
        // case-sensitively, so only names ending exactly in ".exe" are taken.
        if (wcscmp(PathFindExtensionW(entry.cFileName), L".exe") != 0) return;
        ORL_LOG("2:----{}", orl::WideToAnsi(entry.cFileName));
        KillProcessesByName({entry.cFileName});
    });
}

}  // namespace

void KillAllToolProcess() {
    const std::wstring toolsPath = ORLScriptEngine::Instance().GetGlobalText("global_install_path") + L"\\Tools\\";
    ORL_LOG("strAppPath:{}", orl::WideToAnsi(toolsPath));
    orl::ForEachEntry(toolsPath, L"*.*", [&toolsPath](const WIN32_FIND_DATAW& entry) {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return;
        const std::wstring folder = toolsPath + entry.cFileName;
        ORL_LOG("{}", orl::WideToAnsi(folder));
        killToolsIn(folder);
    });
}

void KillProcessesByName(const std::vector<std::wstring>& names) {
    CProcessToolHelp tool;
    tool.TakeSnapshot();
    tool.ForEachProcess([&names](DWORD pid, const wchar_t* exeFile) {
        for (const std::wstring& name : names) {
            if (_wcsicmp(exeFile, name.c_str()) != 0) continue;
            orl::UniqueHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid));
            // A process that cannot be opened counts as not ended; the logged code is GetLastError
            // in either case.
            const bool ended = process && TerminateProcess(process.get(), 10000);
            orl::LogOperation("EndProcess", {name}, orl::Outcome(ended, "ended", static_cast<long>(GetLastError())));
            break;
        }
        // One matching name is enough, so the name loop breaks; returning true keeps the walk
        // going to the next process.
        return true;
    });
}
