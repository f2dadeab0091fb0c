#include "orlinstaller/CDlgInstall.h"

#include <process.h>
#include <shellapi.h>

#include <cwchar>

#include "log/DebugTrace.h"
#include "orlinstaller/ScriptGlobals.h"
#include "orlinstaller/Startup.h"
#include "orlinstaller/installmgr.h"
#include "stat/QNStatModule.h"
#include "ui/control/CButtonUI.h"
#include "ui/control/CContainerUI.h"
#include "ui/control/CLabelUI.h"
#include "ui/control/COptionUI.h"
#include "ui/control/CProgressUI.h"
#include "ui/control/CRichEditUI.h"
#include "ui/control/CTabLayoutUI.h"
#include "ui/engine/MonitorDpi.h"
#include "utility/base/orlprocesstoolhelp.h"

using namespace SkinUI;

namespace {

constexpr UINT kIconResource = 128;
constexpr int kCarouselAppId = 201;
constexpr int kCarouselImages = 3;
// Bytes of payload to the interval value the scripts may read.
constexpr double kElapsePerPayloadByte = 0.000309651279221807;

// Statistics actions for the first page's choices.
constexpr int kActionDesktopLaunchOn = 25103;
constexpr int kActionDesktopLaunchOff = 25104;
constexpr int kActionAutoStartupOn = 25105;
constexpr int kActionAutoStartupOff = 25106;

// The control named name inside scope (the whole window when scope is the root), as the
// class asked for by iface; another class counts as missing.
template <typename T>
T* findAs(CPaintManagerUI& pm, CControlUI* scope, const wchar_t* name, const wchar_t* iface) {
    CControlUI* control = scope != nullptr ? pm.FindSubControlByName(scope, name) : nullptr;
    return control != nullptr ? static_cast<T*>(control->GetInterface(iface)) : nullptr;
}

// OnInstall and BeforeComplete run here, then the window hears the end by message.
unsigned __stdcall installWorker(void* window) {
    CInstallMgr& manager = CInstallMgr::Instance();
    manager.ORLSE_OnInstall();
    manager.ORLSE_BeforeComplete();
    PostMessageW(static_cast<HWND>(window), CDlgInstall::kInstallFinishedMessage, 0, 0);
    return 0;
}

}  // namespace

SKINUI_BEGIN_NOTIFY_MAP(CDlgInstall, WindowImplBase)
SKINUI_NOTIFY_NAME(L"click", L"BtnClose", OnCloseClick)
SKINUI_NOTIFY_NAME(L"click", L"BtnLicenceLink", OnLicenceLinkClick)
SKINUI_NOTIFY_NAME(L"click", L"BtnInstall", OnInstallClick)
SKINUI_NOTIFY_NAME(L"click", L"BtnSelectPath", OnSelectPathClick)
SKINUI_NOTIFY_NAME(L"click", L"BtnStart", OnStartClick)
SKINUI_NOTIFY_NAME(L"selectchanged", L"CheckLicence", OnLicenceChanged)
SKINUI_END_NOTIFY_MAP()

CDlgInstall::~CDlgInstall() = default;

// --- initialisation

void CDlgInstall::InitWindow() {
    SetIcon(kIconResource);
    const std::wstring title = ScriptGlobals::Text("global_product_name") + L"安装";
    SetWindowTextW(hwnd_, title.c_str());
    lookUpControls();
    if (ScriptGlobals::Integer("global_app_id") != kCarouselAppId && installSearchServer_ != nullptr)
        installSearchServer_->SetVisible(false);
    applyDpiOfMonitor();
    ApplyInitialValues();
    // The install button follows the licence tick from the start, whatever the layout says.
    if (btnInstall_ != nullptr && checkLicence_ != nullptr) btnInstall_->SetEnabled(checkLicence_->IsSelected());
    CenterWindow();
}

void CDlgInstall::lookUpControls() {
    CControlUI* root = pm_.GetRoot();
    tabMain_ = findAs<CTabLayoutUI>(pm_, root, L"TabMain", L"TabLayout");
    vertInitView_ = findAs<CContainerUI>(pm_, root, L"VertInitView", L"VerticalLayout");
    vertInstallView_ = findAs<CContainerUI>(pm_, root, L"VertInstallView", L"VerticalLayout");
    vertCompleteView_ = findAs<CContainerUI>(pm_, root, L"VertCompleteView", L"VerticalLayout");
    horizCaptionBtn_ = findAs<CContainerUI>(pm_, root, L"HorizCaptionBtn", L"HorizontalLayout");
    btnInstall_ = findAs<CButtonUI>(pm_, vertInitView_, L"BtnInstall", L"Button");
    editInstallPath_ = findAs<CRichEditUI>(pm_, vertInitView_, L"EditInstallPath", L"RichEdit");
    checkDesktopLaunch_ = findAs<COptionUI>(pm_, vertInitView_, L"CheckDesktopLaunch", L"Option");
    checkAutoStartup_ = findAs<COptionUI>(pm_, vertInitView_, L"CheckAutoStartup", L"Option");
    checkLicence_ = findAs<COptionUI>(pm_, vertInitView_, L"CheckLicence", L"Option");
    installSearchServer_ = findAs<COptionUI>(pm_, vertInitView_, L"InstallSearchServer", L"Option");
    progressInstall_ = findAs<CProgressUI>(pm_, vertInstallView_, L"ProgressInstall", L"Progress");
    labelInstallValue_ = findAs<CLabelUI>(pm_, vertInstallView_, L"LabelInstallValue", L"Label");
    btnStart_ = findAs<CButtonUI>(pm_, vertCompleteView_, L"BtnStart", L"Button");
}

// The monitor the window opens on decides the scale of every window of the process.
void CDlgInstall::applyDpiOfMonitor() {
    const HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY);
    CPaintManagerUI::SetAllDPI(MonitorDpi::GetStandardDpiOfMonitor(monitor));
}

void CDlgInstall::ApplyInitialValues() {
    if (checkAutoStartup_ != nullptr) {
        checkAutoStartup_->SetVisible(ScriptGlobals::Boolean("global_startup_check_visable"));
        if (ScriptGlobals::Boolean("global_startup_check")) checkAutoStartup_->Selected(true);
    }
    substituteFolderText();
}

// --- window messages

LRESULT CDlgInstall::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    PostQuitMessage(0);
    return WindowImplBase::OnDestroy(message, wParam, lParam, handled);
}

// Closing while the worker is inside a stage would end the process half-way through the
// installation (the loop ends, startup returns): the close waits for the worker's end.
LRESULT CDlgInstall::OnClose(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (phase_ == Phase::kInstalling) {
        orl::XmTrace(L"close refused: the installation is running\r\n");
        handled = true;
        return 0;
    }
    return WindowImplBase::OnClose(message, wParam, lParam, handled);
}

LRESULT CDlgInstall::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == kInstallFinishedMessage) OnInstallFinished();
    // Refreshed once the restack or activation has settled, not in the middle of it.
    const bool restacked =
        message == WM_WINDOWPOSCHANGED && !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER);
    const bool activated = message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE;
    if (!refreshingSurface_ && (restacked || activated || message == WM_EXITSIZEMOVE))
        PostMessage(kRefreshSurfaceMessage);
    if (message == kRefreshSurfaceMessage) refreshLayeredSurface(wParam != 0);
    return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
}

// --- notifications

void CDlgInstall::OnCloseClick(NotifyMessage&) { LaunchAndClose(); }

void CDlgInstall::OnStartClick(NotifyMessage&) { LaunchAndClose(); }

void CDlgInstall::OnLicenceLinkClick(NotifyMessage&) {
    const std::wstring url = ScriptGlobals::Text("global_licence_url");
    ShellExecuteW(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CDlgInstall::OnLicenceChanged(NotifyMessage&) {
    if (btnInstall_ != nullptr && checkLicence_ != nullptr) btnInstall_->SetEnabled(checkLicence_->IsSelected());
}

void CDlgInstall::OnTimer(NotifyMessage& msg) {
    if (msg.sender == nullptr) return;
    if (msg.wParam == kCarouselTimer && msg.sender == vertInstallView_) stepCarousel();
    else if (msg.wParam == kProgressTimer && msg.sender == progressInstall_) stepProgress();
}

// --- installing

void CDlgInstall::StartInstall() {
    if (tabMain_ == nullptr || vertInstallView_ == nullptr || progressInstall_ == nullptr ||
        horizCaptionBtn_ == nullptr)
        return;
    tabMain_->SelectItem(vertInstallView_, true);
    horizCaptionBtn_->SetVisible(false);

    HRSRC payload = FindResourceW(nullptr, L"APP.7Z", L"_7Z");
    const DWORD payloadSize = payload != nullptr ? SizeofResource(nullptr, payload) : 0;
    ScriptGlobals::SetNumber("global_install_progress_elapse",
                             static_cast<unsigned>(payloadSize * kElapsePerPayloadByte / 100));

    if (!startWorker()) {
        // Nothing will ever end the progress: give the user the close button back.
        phase_ = Phase::kWorkerFailed;
        horizCaptionBtn_->SetVisible(true);
        return;
    }
    phase_ = Phase::kInstalling;
    progressInstall_->SetValue(0);
    pm_.SetTimer(progressInstall_, kProgressTimer, kProgressInterval);
    if (ScriptGlobals::Integer("global_app_id") == kCarouselAppId) {
        pm_.SetTimer(vertInstallView_, kCarouselTimer, static_cast<UINT>(vertInstallView_->GetTag()));
        vertInstallView_->SetAttribute(L"Tag", L"0");  // counts the carousel from now on
    }
}

bool CDlgInstall::startWorker() {
    const uintptr_t thread = _beginthreadex(nullptr, 0, &installWorker, hwnd_, 0, nullptr);
    if (thread == 0) {
        XM_REPORT_FAILURE(L"_beginthreadex failed, install worker");
        return false;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}

void CDlgInstall::reportOptionActions() {
    const std::shared_ptr<QNStatModule> stat = QNStatModule::Instance();
    const bool desktop = checkDesktopLaunch_ != nullptr && checkDesktopLaunch_->IsSelected();
    stat->ReportAction(desktop ? kActionDesktopLaunchOn : kActionDesktopLaunchOff, 0);
    const bool autoStartup = checkAutoStartup_ != nullptr && checkAutoStartup_->IsSelected();
    stat->ReportAction(autoStartup ? kActionAutoStartupOn : kActionAutoStartupOff, 0);
}

void CDlgInstall::stepCarousel() {
    const int index = (vertInstallView_->GetTag() + 1) % kCarouselImages;
    vertInstallView_->SetAttribute(L"Tag", std::to_wstring(index).c_str());
    wchar_t image[64];
    swprintf(image, 64, L"Image/InstallBk%d.png", index);
    vertInstallView_->SetAttribute(L"bkimage", image);
    vertInstallView_->Invalidate();
}

// The bar is an estimate: +2 per tick, held below the maximum until the worker's end.
void CDlgInstall::stepProgress() {
    const int value = progressInstall_->GetValue();
    if (value + 2 < progressInstall_->GetMaxValue()) progressInstall_->SetValue(value + 2);
    UpdateProgressText();
    // A stage holding the script state keeps this value out until a later tick; the
    // window thread never waits for a stage.
    ScriptGlobals::TrySetNumber("global_install_progress_pos", progressInstall_->GetValue());
    if (progressInstall_->GetValue() >= progressInstall_->GetMaxValue()) CompleteInstall();
}

void CDlgInstall::UpdateProgressText() {
    if (labelInstallValue_ == nullptr || progressInstall_ == nullptr) return;
    wchar_t text[64];
    swprintf(text, 64, L"安装中...  (%d％)", progressInstall_->GetValue());
    labelInstallValue_->SetText(text);
    labelInstallValue_->Invalidate();
}

void CDlgInstall::OnInstallFinished() {
    if (phase_ == Phase::kInstalling) phase_ = Phase::kInstalled;
    if (progressInstall_ != nullptr) progressInstall_->SetValue(progressInstall_->GetMaxValue());
}

void CDlgInstall::CompleteInstall() {
    if (tabMain_ == nullptr || btnStart_ == nullptr || horizCaptionBtn_ == nullptr || vertInstallView_ == nullptr ||
        progressInstall_ == nullptr)
        return;
    phase_ = Phase::kCompleted;
    pm_.KillTimer(vertInstallView_, kCarouselTimer);
    pm_.KillTimer(progressInstall_, kProgressTimer);
    progressInstall_->SetValue(progressInstall_->GetMaxValue());
    UpdateProgressText();
    // The full bar shows before the listener hears of the end. A layered window has no
    // update region, so UpdateWindow alone paints nothing: ask the manager for its frame.
    UpdateWindow(hwnd_);
    if (pm_.IsLayered()) ::SendMessageW(hwnd_, WM_APP_LAYERED_PAINT, 0, 0);
    horizCaptionBtn_->SetVisible(true);
    ::SendMessageW(InstallListenWindow(), kInstallDoneMessage, 0, 0);
    BringWindowToFront(hwnd_);
    if (ScriptGlobals::Boolean("global_show_completewindow")) {
        tabMain_->SelectItem(vertCompleteView_, false);
        btnStart_->SetFocus();
    } else {
        LaunchAndClose();
    }
}

// Under Wine a layered window loses what UpdateLayeredWindow last showed (it stays black)
// when it is restacked (into and out of the topmost band, or to the front when a second
// start switches to it), after the caption's move loop and when its activation changes
// (a message box or the folder dialog closing); setting the layered style again makes
// the manager send the whole surface anew. inFront: the caller knows the window is in
// front again (its own modal dialog has closed).
void CDlgInstall::refreshLayeredSurface(bool inFront) {
    // Elsewhere the surface survives, and dropping the style would flash the window.
    static const bool underWine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    // A window in the background is left alone: a new surface would come up over the
    // message box or dialog that is in front of it.
    const HWND front = ::GetForegroundWindow();
    if (!underWine || !pm_.IsLayered() || refreshingSurface_) return;
    if (!inFront && front != hwnd_ && ::IsWindowVisible(front)) return;
    refreshingSurface_ = true;
    // 1. A new surface, painted whole on the next layered paint.
    pm_.SetLayered(false);
    pm_.SetLayered(true);
    // 2. The shadow (an owned window, which activation raises) back under the window: the
    //    window goes just above it, so that windows above both (a message box) stay above.
    if (HWND shadow = pm_.GetShadow()->GetShadowWindow()) {
        bool shadowAbove = false;
        for (HWND w = ::GetWindow(hwnd_, GW_HWNDPREV); w != nullptr && !shadowAbove; w = ::GetWindow(w, GW_HWNDPREV))
            shadowAbove = w == shadow;
        constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        if (shadowAbove) {
            HWND above = ::GetWindow(shadow, GW_HWNDPREV);
            ::SetWindowPos(hwnd_, above != nullptr ? above : HWND_TOP, 0, 0, 0, 0, kKeep);
        } else {
            ::SetWindowPos(shadow, hwnd_, 0, 0, 0, 0, kKeep);
        }
    }
    pm_.Invalidate();
    refreshingSurface_ = false;
}

// Starts the product (whatever the state of the installation), runs AfterComplete and
// closes; a second click while the close is on its way does nothing.
void CDlgInstall::LaunchAndClose() {
    if (closing_) return;
    closing_ = true;
    wchar_t folder[MAX_PATH] = {};
    const std::wstring installPath = ScriptGlobals::Text("global_install_path");
    const DWORD expanded = ExpandEnvironmentStringsW(installPath.c_str(), folder, MAX_PATH);
    if (expanded == 0 || expanded > MAX_PATH) folder[0] = L'\0';
    const std::wstring program = std::wstring(folder) + L"\\" + ScriptGlobals::Text("global_main_app_name");
    const std::wstring parameters = ScriptGlobals::Text("global_start_parameter");
    if (ScriptGlobals::Boolean("global_startuseexplorer_level")) {
        orl::XmTrace(L"ProcessLauncherExplorerLevel~!\r\n");
        ProcessLauncherExplorerLevel(program, parameters);
    } else {
        ShellExecuteW(nullptr, nullptr, program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    }
    CInstallMgr::Instance().ORLSE_AfterComplete();
    Close(1);
}
