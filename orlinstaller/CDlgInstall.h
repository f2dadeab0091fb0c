#pragma once
// The installer window: three pages in TabMain (folder and options, progress,
// completion). It finds its controls by name, runs BeforeInstall and AfterComplete on
// its own thread and the middle stages on one install worker, shows a timer-driven
// progress estimate and starts the product at the end.
#include <windows.h>

#include <string>

#include "ui/engine/WindowImplBase.h"

namespace SkinUI {
class CButtonUI;
class CContainerUI;
class CControlUI;
class CLabelUI;
class COptionUI;
class CProgressUI;
class CRichEditUI;
class CTabLayoutUI;
}  // namespace SkinUI

class CDlgInstall : public SkinUI::WindowImplBase {
public:
    // The worker's message to the window: OnInstall and BeforeComplete have returned.
    static constexpr UINT kInstallFinishedMessage = 11032;
    static constexpr UINT kCarouselTimer = 1989;
    static constexpr UINT kProgressTimer = 1990;
    static constexpr UINT kProgressInterval = 300;
    // The window's own: send the layered surface again (see refreshLayeredSurface).
    static constexpr UINT kRefreshSurfaceMessage = WM_APP + 0x130;

    // How far the run got; startup turns it into the process exit code.
    enum class Phase {
        kChoosing,      // first page; nothing installed
        kInstalling,    // the worker runs (closing is refused)
        kWorkerFailed,  // BeforeInstall ran but the worker could not start
        kInstalled,     // the worker ended; completion follows on the next tick
        kCompleted,     // the window completed (listener told, last page or product started)
    };

    CDlgInstall() = default;
    ~CDlgInstall() override;

    Phase GetPhase() const { return phase_; }

    SKINUI_DECLARE_NOTIFY_MAP(CDlgInstall)

protected:
    const wchar_t* GetWindowClassName() const override { return L"CDlgInstall"; }
    void InitWindow() override;
    void OnTimer(SkinUI::NotifyMessage& msg) override;
    std::wstring GetSkinFile() override { return L"Layout/Layout.xml"; }
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    // Notification handlers (CDlgInstall.cpp, CDlgInstallChecks.cpp).
    void OnCloseClick(SkinUI::NotifyMessage& msg);
    void OnLicenceLinkClick(SkinUI::NotifyMessage& msg);
    void OnInstallClick(SkinUI::NotifyMessage& msg);
    void OnSelectPathClick(SkinUI::NotifyMessage& msg);
    void OnStartClick(SkinUI::NotifyMessage& msg);
    void OnLicenceChanged(SkinUI::NotifyMessage& msg);

    void lookUpControls();
    void applyDpiOfMonitor();
    void ApplyInitialValues();
    void substituteFolderText();
    void StartInstall();
    bool startWorker();
    void reportOptionActions();
    void OnInstallFinished();
    void UpdateProgressText();
    void stepProgress();
    void stepCarousel();
    void CompleteInstall();
    void refreshLayeredSurface(bool inFront = false);
    void LaunchAndClose();
    // Install button helpers (CDlgInstallChecks.cpp).
    bool checkFolders(std::wstring& folder);
    void storeFirstPageChoices(const std::wstring& folder);
    bool checkFreeSpace(const std::wstring& folder);
    int showMessage(const wchar_t* text, const wchar_t* title, UINT icon);

    SkinUI::CTabLayoutUI* tabMain_ = nullptr;
    SkinUI::CContainerUI* vertInitView_ = nullptr;
    SkinUI::CContainerUI* vertInstallView_ = nullptr;
    SkinUI::CContainerUI* vertCompleteView_ = nullptr;
    SkinUI::CContainerUI* horizCaptionBtn_ = nullptr;
    SkinUI::CButtonUI* btnInstall_ = nullptr;
    SkinUI::CRichEditUI* editInstallPath_ = nullptr;
    SkinUI::COptionUI* checkDesktopLaunch_ = nullptr;
    SkinUI::COptionUI* checkAutoStartup_ = nullptr;
    SkinUI::COptionUI* checkLicence_ = nullptr;
    SkinUI::COptionUI* installSearchServer_ = nullptr;
    SkinUI::CProgressUI* progressInstall_ = nullptr;
    SkinUI::CLabelUI* labelInstallValue_ = nullptr;
    SkinUI::CButtonUI* btnStart_ = nullptr;

    Phase phase_ = Phase::kChoosing;
    bool closing_ = false;  // LaunchAndClose has run
    bool refreshingSurface_ = false;
};
