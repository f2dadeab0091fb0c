#include "orlinstaller/Startup.h"

#include <shlwapi.h>

#include <gdiplus.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>

#include "log/CQNBaseLog.h"
#include "log/DebugTrace.h"
#include "orlinstaller/AppInstance.h"
#include "orlinstaller/CCmdLineParser.h"
#include "orlinstaller/WindowedRun.h"
#include "orlinstaller/installmgr.h"
#include "utility/base/InstallExitCode.h"
#include "utility/common/ComApartment.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace {

const wchar_t kDefaultMutexName[] = L"Global\\{A043B702-166A-4FB8-9733-E2BC4713F36F}";

HWND g_listenWindow = nullptr;

// GDI+ is started once per process and shut down when the process exits.
class GdiplusSession {
public:
    static void Ensure() { static GdiplusSession session; }
    ~GdiplusSession() {
        if (token_) Gdiplus::GdiplusShutdown(token_);
    }

private:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
    }
    ULONG_PTR token_ = 0;
};

// The log lives in the temporary folder as PLInstall_YYYY-MM-DD.log.
void initLog() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    PathAddBackslashW(temp);
    CQNBaseLog::Instance().InitLogger(orl::WideToAnsi(std::wstring(temp) + L"PLInstall.log"));
}

bool runChunks(ORLScriptEngine& engine) {
    if (!engine.DoResLua(L"LUA", L"GLOBAL_VAR.LUAC")) {
        orl::XmTrace(L"DoResLua failed, GLOBAL_VAR.LUAC");
        return false;
    }
    if (!engine.DoResLua(L"LUA", L"INSTSCRIPT.LUAC")) {
        orl::XmTrace(L"DoResLua failed, INSTSCRIPT.LUAC");
        return false;
    }
    return true;
}

void runSilentInstallation(ORLScriptEngine& engine) {
    engine.SetGlobalBoolean("global_ss_install", true);
    orl::XmTrace(L"global_ss_install==true ~!\r\n");
    orl::XmTrace(L"start ss install!");
    engine.SetGlobalText("InstallPath", engine.GetGlobalText("global_install_path"));

    CInstallMgr& manager = CInstallMgr::Instance();
    manager.ORLSE_BeforeInstall();
    manager.ORLSE_OnInstall();
    manager.ORLSE_BeforeComplete();
    manager.ORLSE_AfterComplete();
    SendMessageW(g_listenWindow, kInstallDoneMessage, 0, 0);
}

// The exit code of a windowed run: installed when the window reached the end of the
// installation, cancelled when it was closed before one started; a missing skin or a
// worker that could not start installed nothing.
int windowedExitCode(WindowedOutcome outcome) {
    switch (outcome) {
    case WindowedOutcome::kInstalled: return orl::kExitInstalled;
    case WindowedOutcome::kCancelled: return orl::kExitUserCancelled;
    case WindowedOutcome::kNoSkin:
    case WindowedOutcome::kFailed: return orl::kExitInstallFailure;
    }
    return orl::kExitInstallFailure;
}

}  // namespace

HWND InstallListenWindow() { return g_listenWindow; }

int RunInstaller(HINSTANCE instance) {
    initLog();

    // Host switches first; everything else on the line belongs to the install script. The
    // switch names ("InstallSlience" included) are fixed by the product's callers.
    const CCmdLineParser switches(GetCommandLineW());
    std::wstring value;
    if (switches.GetSwitch(L"InstallListenWnd", value))
        g_listenWindow = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(wcstoul(value.c_str(), nullptr, 10)));

    // Configuration and install chunks before anything else looks at the script: every
    // variable and hook exists afterwards. Scripts that cannot run install nothing.
    ORLScriptEngine& engine = ORLScriptEngine::Instance();
    if (!runChunks(engine)) return orl::kExitInstallFailure;

    // Single instance, named by the script; a silent switch may run beside a windowed
    // installer.
    std::wstring mutexName = engine.GetGlobalText("global_install_mutex_guid");
    int appId = static_cast<int>(engine.GetGlobalInteger("global_app_id"));
    if (mutexName.empty())
        mutexName = kDefaultMutexName;
    else
        appId = 0;
    orl::UniqueHandle duplicate(CreateAppInstance(mutexName.c_str(), appId));
    std::wstring silentValue;
    const bool hasSilentSwitch = switches.GetSwitch(L"InstallSlience", silentValue);
    if (duplicate && !hasSilentSwitch) {
        orl::XmTrace(L"CreateAppInstance return true");
        return orl::kExitAlreadyRunning;
    }

    // COM for this thread until the installation ends (the windowed run ends it in its own
    // teardown order), GDI+ and the first stage, which decides folder, channel and mode.
    auto com = std::make_unique<orl::ComApartment>(false);
    GdiplusSession::Ensure();
    CInstallMgr::Instance().ORLSE_BeforeInit();

    // The switch alone decides; otherwise both configuration flags must agree.
    const bool silent = (hasSilentSwitch && silentValue == L"true") ||
                        (engine.GetGlobalBoolean("global_enable_ss_install") &&
                         engine.GetGlobalBoolean("global_ss_install"));
    if (silent) {
        runSilentInstallation(engine);
        return orl::kExitInstalled;
    }
    return windowedExitCode(RunWindowedInstallation(instance, appId, std::move(com)));
}
