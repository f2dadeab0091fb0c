#pragma once
// The manager of one window's UI: its control tree and name table, the resource tables
// its markup declares (fonts, images, default attribute lists, styles, own and shared),
// the image draw-description cache, the Window attributes and the DPI object. Process-
// wide resource settings (module, resource path, skin archive) are static.
#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/CStdStringPtrMap.h"
#include "ui/core/DpiScaler.h"
#include "ui/core/ImageDrawParams.h"
#include "ui/engine/CShadowUI.h"
#include "ui/host/FontInfo.h"
#include "ui/host/IControlHost.h"
#include "ui/host/IMessageFilterUI.h"
#include "ui/host/INotifyUI.h"
#include "ui/host/ImageInfo.h"
#include "ui/host/NotifyMessage.h"
#include "ui/host/UiEvent.h"
#include "ui/host/WindowSettings.h"
#include "ui/render/RenderSurface.h"

namespace SkinUI {

class CControlUI;
class CZipReader;

// The manager's own asynchronous message: delayed cleanup and queued notifications.
constexpr UINT WM_APP_ASYNC_NOTIFY = WM_APP + 1;
// A layered window gets no WM_PAINT of its own: the manager posts this to repaint it.
constexpr UINT WM_APP_LAYERED_PAINT = WM_APP + 2;
// Posted after a DPI change: wParam old scale, lParam new scale (percent).
constexpr UINT WM_USER_DPICHANGED = WM_USER + 2;

class CPaintManagerUI final : public IControlHost {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Window this manager paints (the window host calls this when it creates the window).
    void Init(HWND window, const wchar_t* name = nullptr);
    HWND GetPaintWindow() const override { return window_; }
    const std::wstring& GetName() const { return name_; }

    // --- process-wide resource settings
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetResourceDll() { return GetInstance(); }
    static const std::wstring& GetResourcePath();
    static void SetResourcePath(const std::wstring& path);  // a trailing '\' is added
    static const std::wstring& GetResourceZip();
    static const std::wstring& GetResourceZipPassword();
    static bool IsCachedResourceZip();
    static CZipReader* GetResourceZipHandle();
    // A skin archive in memory: cached and opened at once, named "membuffer".
    static void SetResourceZip(const void* data, size_t length, const wchar_t* password = nullptr);
    // A skin archive file under the resource path, cached or opened per request.
    static void SetResourceZipFile(const std::wstring& fileName, bool cached = false, const wchar_t* password = nullptr);
    // Releases the shared tables, private fonts and the cached archive (process end).
    static void Term();

    // --- DPI
    DpiScaler* GetDPIObj() { return &dpi_; }
    const DpiScaler* GetDPIObj() const override { return &dpi_; }

    // --- fonts
    const FontInfo* AddFont(int id, const std::wstring& face, int size, bool bold, bool underline, bool italic,
                            bool shared = false);
    void SetDefaultFont(const std::wstring& face, int pixelSize, bool bold, bool underline, bool italic,
                        bool shared = false);
    HFONT GetFont(int id) override;
    const FontInfo* GetFontInfo(int id);
    const FontInfo* GetDefaultFontInfo() override;
    bool AddFontArray(const std::wstring& fontFile);

    // --- images
    const ImageInfo* GetImage(const std::wstring& name) const;
    const ImageInfo* GetImageEx(const std::wstring& name, const std::wstring& resType = {}, DWORD mask = 0,
                                bool hsl = false, HINSTANCE module = nullptr) override;
    const ImageInfo* AddImage(const std::wstring& name, const std::wstring& resType = {}, DWORD mask = 0,
                              bool hsl = false, bool shared = false);
    void RemoveAllImages(bool shared = false);
    const ImageDrawParams* GetDrawInfo(const std::wstring& imageString, const std::wstring& modifyString) override;
    void SetResourceShared(bool shared) { forceShared_ = shared; }

    // --- default attribute lists and styles
    void AddDefaultAttributeList(const std::wstring& element, const std::wstring& list, bool shared = false);
    const std::wstring* GetDefaultAttributeList(const std::wstring& element) const;
    void AddStyle(const std::wstring& name, const std::wstring& list, bool shared = false);
    const std::wstring* GetStyle(const std::wstring& name) const override;

    // --- Window attributes
    void SetWindowAttribute(const wchar_t* name, const wchar_t* value);
    const WindowSettings& GetWindowSettings() const override { return settings_; }
    CShadowUI* GetShadow() { return &shadow_; }

    // --- window, painting and layout
    HDC GetPaintDC() const override;
    bool IsLayered() const override { return settings_.layered; }
    void SetLayered(bool layered);
    POINT GetMousePos() const { return lastMouse_; }
    SIZE GetClientSize() const;
    // Repaint all or part of the window; layout before the next paint.
    void Invalidate();
    void Invalidate(const RECT& rc) override;
    void NeedUpdate() override { updateNeeded_ = true; }
    bool IsUpdateNeeded() const { return updateNeeded_; }

    // --- message handling (the window procedure feeds MessageHandler; the loop feeds
    // TranslateMessage, which reaches PreMessageHandler of the owning manager)
    bool MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    static void MessageLoop();
    static bool TranslateMessage(const MSG* msg);
    static const std::vector<CPaintManagerUI*>& GetPaintManagers();
    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter) override;
    bool RemoveMessageFilter(IMessageFilterUI* filter) override;

    // --- notifications
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    void SendNotify(NotifyMessage& msg, bool async = false);
    void SendNotify(CControlUI* control, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false) override;

    // --- focus, capture and Tab
    CControlUI* GetFocus() const override { return focus_; }
    void SetFocus(CControlUI* control, bool focusWindow = true) override;
    void SetFocusNeeded(CControlUI* control) override;
    bool SetNextTabControl(bool forward = true) override;
    void AddTabControl(CControlUI* control);  // TabSuppot controls join at init, in tree order
    void SetCapture() override;
    void ReleaseCapture() override;
    bool IsCaptured() const { return captured_; }
    // Top-most visible, enabled control under a client point.
    CControlUI* FindControl(POINT pt) const;

    // --- timers (per control local ids; native ids run modulo 240 from 0x1000)
    bool SetTimer(CControlUI* control, UINT localId, UINT elapse) override;
    bool KillTimer(CControlUI* control, UINT localId) override;
    void KillTimer(CControlUI* control) override;
    void RemoveAllTimers();

    // --- option groups
    bool AddOptionGroup(const std::wstring& group, CControlUI* control) override;
    const std::vector<CControlUI*>* GetOptionGroup(const std::wstring& group) const override;
    void RemoveOptionGroup(const std::wstring& group, CControlUI* control) override;

    // --- control lifetime
    // Gives a subtree this manager (children before their container), runs DoInit and
    // enters names; used at attach and when controls are added to a live tree.
    void InitControls(CControlUI* control, CControlUI* parent = nullptr) override;
    // Keeps the name table current when a control is renamed.
    void RenameControl(CControlUI* control, const std::wstring& oldName, const std::wstring& newName) override;
    // Takes a removed control; it is deleted on the next asynchronous message.
    void AddDelayedCleanup(CControlUI* control) override;
    // Forgets every pointer to a control that is going away (names, focus, hover, click
    // and key targets, timers, Tab list, option groups, queued notifications).
    void ReapObjects(CControlUI* control) override;

    // --- focus-view containers (setfocusview/killfocusview when focus enters or leaves)
    void AddFocusView(CControlUI* container);

    // --- tooltip
    HWND GetTooltipWindow() const { return tooltip_; }

    // --- DPI
    bool SetDPI(int dpi);
    static void SetAllDPI(int dpi);
    static int GetProcessDPI();

    // --- control tree
    // Takes the tree, gives it this manager and enters every name (children before their
    // container, so of equal names the last visited wins).
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return root_.get(); }
    CControlUI* FindControl(const std::wstring& name) override;
    CControlUI* FindSubControlByName(CControlUI* parent, const std::wstring& name) const;
    CStdStringPtrMap& GetNameTable() { return names_; }

private:
    struct Tables {
        std::map<int, std::unique_ptr<FontInfo>> fonts;
        std::unique_ptr<FontInfo> defaultFont;
        std::map<std::wstring, std::unique_ptr<ImageInfo>> images;
        std::map<std::wstring, std::wstring> attributeLists;
        std::map<std::wstring, std::wstring> styles;
    };
    struct TimerRecord {
        CControlUI* sender = nullptr;
        UINT localId = 0;
        HWND window = nullptr;
        UINT nativeId = 0;
        bool killed = false;
    };
    static Tables& sharedTables();
    std::unique_ptr<FontInfo> makeFont(const std::wstring& face, int height, bool bold, bool underline, bool italic);
    void enterNames(CControlUI* control);
    void rebuildFonts();
    void postAsyncOnce();
    void deliverNotify(NotifyMessage& msg);
    void runAsyncWork();
    bool isInTree(CControlUI* control) const;
    bool tabThroughList();
    // Message handling by subject (CPaintManagerUIMessages.cpp, CPaintManagerUIMouse.cpp).
    bool onPaint();
    void paintLayeredNow();
    void prepareFrame();
    void layoutIfNeeded();
    void paintLayered(const RECT& dirty);
    void paintOffscreen(HDC windowDc, const RECT& dirty);
    bool ensureOffscreen(SIZE size);
    bool reflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void setInitialSize(SIZE size);
    void onWindowSizeOrFocus(UINT message);
    bool onSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool onMouseMove(WPARAM wParam, LPARAM lParam);
    bool onButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
    bool onButtonUp(UINT message, WPARAM wParam, LPARAM lParam);
    bool onMouseWheel(WPARAM wParam, LPARAM lParam);
    bool onMouseHover(WPARAM wParam, LPARAM lParam);
    bool onMouseLeave();
    void onClose();
    bool onKey(UINT message, WPARAM wParam, LPARAM lParam);
    void onTimer(WPARAM nativeId);
    void trackMouse();
    void sendEvent(CControlUI* target, int kind, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0, wchar_t key = 0);
    void sendSyntheticMouseMove();
    // Tooltip (CPaintManagerUITooltip.cpp).
    void showTooltip(CControlUI* control);
    void hideTooltip();
    void destroyTooltip();

    static int& processDpi();

    HWND window_ = nullptr;
    std::wstring name_;
    DpiScaler dpi_;
    Tables own_;
    bool forceShared_ = false;
    std::map<std::pair<std::wstring, std::wstring>, ImageDrawParams> drawInfo_;
    WindowSettings settings_;
    CShadowUI shadow_;
    std::unique_ptr<CControlUI> root_;
    CStdStringPtrMap names_;
    // Message handling state.
    CControlUI* focus_ = nullptr;
    CControlUI* hover_ = nullptr;
    CControlUI* click_ = nullptr;
    CControlUI* keyTarget_ = nullptr;
    CControlUI* focusCandidate_ = nullptr;
    bool captured_ = false;
    bool updateNeeded_ = false;
    bool firstLayout_ = true;
    bool focusNeeded_ = false;
    bool mouseTracking_ = false;
    bool dragging_ = false;
    bool asyncPosted_ = false;
    bool layeredPaintPosted_ = false;
    POINT lastMouse_{-1, -1};
    POINT buttonDownPoint_{};
    SIZE laidOutSize_{-1, -1};
    // Painting: the window's DC, the offscreen 32-bit top-down DIB and the area still to
    // repaint for a layered window (it gets no update region of its own).
    HDC paintDc_ = nullptr;
    RenderSurface offscreen_;
    RECT layeredDirty_{};
    // Lists.
    std::vector<IMessageFilterUI*> preFilters_;
    std::vector<IMessageFilterUI*> filters_;
    std::vector<INotifyUI*> notifiers_;
    std::vector<TimerRecord> timers_;
    UINT timerCounter_ = 0x1000;
    std::vector<std::unique_ptr<CControlUI>> delayedCleanup_;
    std::deque<NotifyMessage> asyncNotify_;
    std::vector<CControlUI*> tabControls_;
    int tabIndex_ = -1;
    std::vector<CControlUI*> focusViews_;
    std::map<std::wstring, std::vector<CControlUI*>> optionGroups_;
    HWND tooltip_ = nullptr;
    CControlUI* tooltipOwner_ = nullptr;
};

}  // namespace SkinUI
