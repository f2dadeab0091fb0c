#pragma once
// The skinned window: a borderless window whose content is a layout built from a skin
// file, with caption dragging and size borders by hit-testing, the notification maps and
// the standard caption buttons (closebtn, minbtn, maxbtn, restorebtn).
#include <windows.h>

#include <string>

#include "ui/engine/CNotifyPump.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CWindowWnd.h"
#include "ui/engine/IDialogBuilderCallback.h"
#include "ui/engine/IQueryControlText.h"
#include "ui/host/IMessageFilterUI.h"
#include "ui/host/INotifyUI.h"

namespace SkinUI {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;

    CPaintManagerUI& GetPaintManager() { return pm_; }

    // Called once the tree is attached.
    virtual void InitWindow() {}
    void Notify(NotifyMessage& msg) override;
    CControlUI* CreateControl(const wchar_t* className) override;
    std::wstring QueryControlText(const std::wstring& textId, const std::wstring& type) override;
    // The window's pre-message filter: Return and Escape go to ResponseDefaultKeyEvent.
    LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    SKINUI_DECLARE_NOTIFY_MAP(WindowImplBase)

protected:
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    virtual std::wstring GetSkinFile() = 0;
    // Empty: GetSkinFile() is a file; otherwise a resource type and the file a decimal id.
    virtual std::wstring GetSkinType() { return std::wstring(); }
    virtual const wchar_t* GetManagerName() { return nullptr; }
    virtual bool ResponseDefaultKeyEvent(WPARAM key) { (void)key; return false; }

    virtual void OnClick(NotifyMessage& msg);
    virtual void OnHeaderClick(NotifyMessage&) {}
    virtual void OnSelectChanged(NotifyMessage&) {}
    virtual void OnTextChanged(NotifyMessage&) {}
    virtual void OnItemSelect(NotifyMessage&) {}
    virtual void OnTimer(NotifyMessage&) {}

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcCalcSize(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcActivate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnRButtonDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnRButtonUp(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseHover(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    // A control through which the window may be dragged: it and every ancestor are
    // plain layouts, labels or texts, none of them dynamic.
    static bool IsStaticControl(CControlUI* control);

    CPaintManagerUI pm_;
};

}  // namespace SkinUI
