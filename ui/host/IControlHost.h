#pragma once
// What a control (and the render module drawing for it) asks of the window that hosts
// its tree: notifications, repainting and layout, focus, capture and timers, option
// groups, the name table and the skin's resources. The window's manager implements it;
// controls know only this, so they never depend on the manager itself.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/core/DpiScaler.h"
#include "ui/core/ImageDrawParams.h"
#include "ui/host/FontInfo.h"
#include "ui/host/IMessageFilterUI.h"
#include "ui/host/ImageInfo.h"
#include "ui/host/WindowSettings.h"

namespace SkinUI {

class CControlUI;

class IControlHost {
public:
    // --- the window
    virtual HWND GetPaintWindow() const = 0;
    // A DC of the window for measuring text outside painting.
    virtual HDC GetPaintDC() const = 0;
    virtual const WindowSettings& GetWindowSettings() const = 0;
    virtual bool IsLayered() const = 0;
    virtual const DpiScaler* GetDPIObj() const = 0;

    // --- notifications and messages
    // Runs the control's own handlers, then every notifier (queued when async).
    virtual void SendNotify(CControlUI* control, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                            bool async = false) = 0;
    virtual bool AddMessageFilter(IMessageFilterUI* filter) = 0;
    virtual bool RemoveMessageFilter(IMessageFilterUI* filter) = 0;

    // --- painting and layout
    virtual void Invalidate(const RECT& rc) = 0;
    // Lays the tree out again before the next paint.
    virtual void NeedUpdate() = 0;

    // --- focus, capture, Tab and timers (timer ids are the control's own)
    virtual CControlUI* GetFocus() const = 0;
    virtual void SetFocus(CControlUI* control, bool focusWindow = true) = 0;
    // Focus goes to the control once the window has laid out.
    virtual void SetFocusNeeded(CControlUI* control) = 0;
    virtual bool SetNextTabControl(bool forward = true) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool SetTimer(CControlUI* control, UINT localId, UINT elapse) = 0;
    virtual bool KillTimer(CControlUI* control, UINT localId) = 0;
    virtual void KillTimer(CControlUI* control) = 0;

    // --- option groups
    virtual bool AddOptionGroup(const std::wstring& group, CControlUI* control) = 0;
    virtual const std::vector<CControlUI*>* GetOptionGroup(const std::wstring& group) const = 0;
    virtual void RemoveOptionGroup(const std::wstring& group, CControlUI* control) = 0;

    // --- the control tree
    virtual CControlUI* FindControl(const std::wstring& name) = 0;
    // Gives a subtree added to a live tree this host, runs its DoInit and enters names.
    virtual void InitControls(CControlUI* control, CControlUI* parent = nullptr) = 0;
    virtual void RenameControl(CControlUI* control, const std::wstring& oldName, const std::wstring& newName) = 0;
    // Takes a removed control and deletes it on the next asynchronous message.
    virtual void AddDelayedCleanup(CControlUI* control) = 0;
    // Forgets every pointer to a control that is going away.
    virtual void ReapObjects(CControlUI* control) = 0;

    // --- skin resources
    virtual const std::wstring* GetStyle(const std::wstring& name) const = 0;
    virtual HFONT GetFont(int id) = 0;
    virtual const FontInfo* GetDefaultFontInfo() = 0;
    virtual const ImageInfo* GetImageEx(const std::wstring& name, const std::wstring& resType = {}, DWORD mask = 0,
                                        bool hsl = false, HINSTANCE module = nullptr) = 0;
    virtual const ImageDrawParams* GetDrawInfo(const std::wstring& imageString, const std::wstring& modifyString) = 0;

protected:
    // Never deleted through this interface: the window owns its manager.
    ~IControlHost() = default;
};

}  // namespace SkinUI
