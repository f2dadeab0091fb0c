#include "orlinstaller/WindowedRun.h"

#include <curl/curl.h>

#include <memory>

#include "log/DebugTrace.h"
#include "orlinstaller/CDlgInstall.h"
#include "stat/QNStatModule.h"
#include "ui/engine/CPaintManagerUI.h"
#include "utility/base/TrustedLocations.h"
#include "utility/common/UniqueResource.h"

namespace {

constexpr WORD kSkinResourceId = 249;
constexpr DWORD kWindowStyle = 0x96C80000;  // popup, visible, caption, system menu, clip siblings and children
constexpr DWORD kWindowExStyle = WS_EX_WINDOWEDGE;
const wchar_t kStatRegistryKey[] = L"SOFTWARE\\PelmoClean";
const wchar_t kStatDispatchHost[] = L"dispatch.pelmoclean.example";
constexpr int kPerMonitorDpiAware = 2;

// The engine reads every layout, font and image from the skin archive in the
// resources; without it there is nothing to show.
bool loadSkinArchive(HINSTANCE instance) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(kSkinResourceId), L"ZIP");
    HGLOBAL loaded = resource != nullptr ? LoadResource(instance, resource) : nullptr;
    if (loaded == nullptr) {
        XM_REPORT_FAILURE(L"LoadResource failed. type : XML, id : LAYOUT.XML");
        return false;
    }
    const void* data = LockResource(loaded);
    if (data == nullptr) {
        XM_REPORT_FAILURE(L"LockResource failed.");
        FreeResource(loaded);
        return false;
    }
    const DWORD size = SizeofResource(instance, resource);
    if (size == 0) {
        orl::XmTrace(L"ResSize == 0\r\n");
        FreeResource(loaded);
        return false;
    }
    SkinUI::CPaintManagerUI::SetResourceZip(data, size, L"");
    FreeResource(loaded);
    return true;
}

// Per-monitor DPI awareness where the system has it; older systems scale the window.
void becomeDpiAware() {
    orl::UniqueModule shcore(orl::LoadTrustedLibrary(L"Shcore.dll"));  // System32 only
    if (!shcore) return;
    using SetAwarenessFn = HRESULT(WINAPI*)(int);
    auto setAwareness = reinterpret_cast<SetAwarenessFn>(GetProcAddress(shcore.get(), "SetProcessDpiAwareness"));
    if (setAwareness != nullptr) setAwareness(kPerMonitorDpiAware);
}

WindowedOutcome outcomeOf(CDlgInstall::Phase phase) {
    switch (phase) {
    case CDlgInstall::Phase::kChoosing: return WindowedOutcome::kCancelled;
    case CDlgInstall::Phase::kWorkerFailed: return WindowedOutcome::kFailed;
    case CDlgInstall::Phase::kInstalling:  // the close is refused then; kept for completeness
    case CDlgInstall::Phase::kInstalled:
    case CDlgInstall::Phase::kCompleted: return WindowedOutcome::kInstalled;
    }
    return WindowedOutcome::kFailed;
}

}  // namespace

WindowedOutcome RunWindowedInstallation(HINSTANCE instance, int applicationId, std::unique_ptr<orl::ComApartment> com) {
    // The engine looks up the skin and its resources in this module.
    SkinUI::CPaintManagerUI::SetInstance(instance);
    if (!loadSkinArchive(instance)) return WindowedOutcome::kNoSkin;
    becomeDpiAware();
    // The network library is set up once, before any thread of the window may use it.
    curl_global_init(CURL_GLOBAL_ALL);
    QNStatModule::Instance()->Init(applicationId, kStatRegistryKey, kStatDispatchHost, L"");

    // The layout gives the size; the window centres itself while initialising.
    auto window = std::make_unique<CDlgInstall>();
    window->Create(nullptr, L"", kWindowStyle, kWindowExStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                   CW_USEDEFAULT);
    if (window->GetHWND() != nullptr) SkinUI::CPaintManagerUI::MessageLoop();
    const WindowedOutcome outcome = outcomeOf(window->GetPhase());

    // Teardown: engine resources, statistics, network library, COM, then the window object.
    SkinUI::CPaintManagerUI::Term();
    QNStatModule::Instance()->Uninit();
    curl_global_cleanup();
    com.reset();
    window.reset();
    return outcome;
}
