#pragma once
// Base of every control: the common state the markup sets (position and size limits,
// padding, floating, colours, borders, images, flags, texts) and the attribute entry
// table. Sizes are stored as written (96-DPI pixels); getters scale them through the
// manager's DPI object. Painting runs in a fixed order (background colour and image,
// status image, fore colour and image, text, border), clipped to rounded corners when
// the control has them.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/control/AttributeTable.h"
#include "ui/core/LayoutMath.h"
#include "ui/host/IControlHost.h"
#include "ui/host/NotifyMessage.h"
#include "ui/host/UiEvent.h"

namespace SkinUI {

// What a control asks of the manager (GetControlFlags); with UIFLAG_WANTTAB the control
// (an edit box that wants tabs) keeps the Tab key instead of the manager moving focus.
enum : UINT { UIFLAG_TABSTOP = 0x01, UIFLAG_SETCURSOR = 0x02, UIFLAG_WANTRETURN = 0x04, UIFLAG_WANTTAB = 0x08 };

// How FindControl walks the tree.
enum : UINT {
    UIFIND_ALL = 0x00, UIFIND_VISIBLE = 0x01, UIFIND_ENABLED = 0x02, UIFIND_HITTEST = 0x04,
    UIFIND_UPDATETEST = 0x08, UIFIND_TOP_FIRST = 0x10, UIFIND_ME_FIRST = 0x8000,
};
class CControlUI;

// Layout arithmetic works on the window-free rectangle type.
inline UiRect ToUiRect(const RECT& r) { return UiRect{r.left, r.top, r.right, r.bottom}; }
inline RECT ToRECT(const UiRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

using FindControlProc = CControlUI* (*)(CControlUI* control, void* data);

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual const wchar_t* GetClass() const;
    virtual void* GetInterface(const wchar_t* name);
    virtual IControlHost* GetManager() const { return manager_; }
    virtual void SetManager(IControlHost* manager, CControlUI* parent, bool init);
    virtual CControlUI* GetParent() const { return parent_; }
    virtual void Init();
    virtual void DoInit() {}
    virtual UINT GetControlFlags() const { return 0; }
    // Runs the control's action (buttons: click); false when it cannot act now.
    virtual bool Activate();

    // --- events and notifications
    // Runs the OnEvent handlers, then DoEvent unless one of them returned false.
    void Event(UiEvent& event);
    virtual void DoEvent(UiEvent& event);
    // The sender's own notification handlers, run before the window's notifiers.
    std::vector<std::function<bool(NotifyMessage&)>> OnNotify;
    std::vector<std::function<bool(UiEvent&)>> OnEvent;

    // --- tree walk: the first control for which proc returns non-null, children first
    // unless UIFIND_ME_FIRST; UIFIND_HITTEST passes a POINT* as data.
    virtual CControlUI* FindControl(FindControlProc proc, void* data, UINT flags);

    // --- layout and painting
    // Preferred size for the space offered; 0 in a dimension means no preference.
    virtual SIZE EstimateSize(SIZE available);
    // Paints when rc meets paint; false stops the walk (stop control reached).
    virtual bool Paint(HDC dc, const RECT& paint, CControlUI* stop = nullptr);
    virtual bool DoPaint(HDC dc, const RECT& paint, CControlUI* stop);
    virtual void PaintBkColor(HDC dc);
    virtual void PaintBkImage(HDC dc);
    virtual void PaintStatusImage(HDC dc);
    virtual void PaintForeColor(HDC dc);
    virtual void PaintForeImage(HDC dc);
    virtual void PaintText(HDC dc);
    virtual void PaintBorder(HDC dc);
    // Draws an image string into this control's rectangle (clipped to the paint area).
    bool DrawImage(HDC dc, const std::wstring& image, const std::wstring& modify = {});
    void Invalidate();
    bool IsUpdateNeeded() const { return updateNeeded_; }
    void NeedUpdate();
    void NeedParentUpdate();

    // --- focus
    virtual void SetFocus();
    bool IsFocused() const { return focused_; }
    void SetFocused(bool value) { focused_ = value; }  // kept by the manager

    const std::wstring& GetName() const { return name_; }
    // Renames and keeps the manager's name table current.
    void SetName(const std::wstring& name);
    virtual const std::wstring& GetText() const { return text_; }
    virtual void SetText(const std::wstring& text) { text_ = text; }
    // Options show another tooltip while selected.
    virtual const std::wstring& GetToolTip() const { return tooltip_; }
    void SetToolTip(const std::wstring& text);
    const std::wstring& GetUserData() const { return userData_; }
    int GetTag() const { return tag_; }

    const RECT& GetPos() const { return itemRect_; }
    virtual void SetPos(RECT rc, bool invalidate = true);
    SIZE GetFixedXY() const;  // scaled
    void SetFixedXY(SIZE xy) { fixedXY_ = xy; }
    int GetFixedWidth() const;  // scaled; 0 = not fixed
    void SetFixedWidth(int cx);
    int GetFixedHeight() const;
    void SetFixedHeight(int cy);
    int GetMinWidth() const;
    void SetMinWidth(int cx);
    int GetMaxWidth() const;
    void SetMaxWidth(int cx);
    int GetMinHeight() const;
    void SetMinHeight(int cy);
    int GetMaxHeight() const;
    void SetMaxHeight(int cy);
    RECT GetPadding() const;  // scaled when DPIPadding is set
    void SetPadding(RECT rc) { padding_ = rc; }
    bool IsFloat() const { return float_; }
    void SetFloat(bool value) { float_ = value; }
    const FloatPercent& GetFloatPercent() const { return floatPercent_; }
    UINT GetFloatAlign() const { return floatAlign_; }

    DWORD GetBkColor() const { return bkColor_; }
    DWORD GetBkColor2() const { return bkColor2_; }
    DWORD GetBkColor3() const { return bkColor3_; }
    DWORD GetForeColor() const { return foreColor_; }
    DWORD GetBorderColor() const { return borderColor_; }
    DWORD GetFocusBorderColor() const { return focusBorderColor_; }
    RECT GetBorderSize() const { return borderSize_; }
    int GetBorderStyle() const { return borderStyle_; }
    SIZE GetBorderRound() const { return borderRound_; }
    const std::wstring& GetBkImage() const { return bkImage_; }
    const std::wstring& GetForeImage() const { return foreImage_; }
    bool IsGradientHorizontal() const { return gradientHorizontal_; }

    virtual bool IsVisible() const { return visible_ && internVisible_; }
    virtual void SetVisible(bool visible);
    // Visibility given by the parent (a hidden tab page hides its subtree).
    virtual void SetInternVisible(bool visible);
    virtual bool IsEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    virtual void SetMouseEnabled(bool value) { mouseEnabled_ = value; }
    virtual void SetKeyboardEnabled(bool value) { keyboardEnabled_ = value; }
    bool IsMouseEnabled() const { return mouseEnabled_; }
    bool IsKeyboardEnabled() const { return keyboardEnabled_; }
    bool IsContextMenuUsed() const { return menu_; }
    bool IsHorzPaddingCenter() const { return horzPaddingCenter_; }
    bool IsVertPaddingCenter() const { return vertPaddingCenter_; }
    bool IsDPIPadding() const { return dpiPadding_; }
    bool IsDPITextPadding() const { return dpiTextPadding_; }
    bool IsTabSupport() const { return tabSupport_; }
    bool IsDynamic() const { return dynamic_; }
    bool IsColorHSL() const { return colorHsl_; }
    bool IsDragEnabled() const { return drag_; }
    bool IsDropEnabled() const { return drop_; }
    bool IsDragMove() const { return dragMove_; }
    bool IsResourceText() const { return resourceText_; }
    bool IsResponseMouseEnterLeave() const { return responseMouseEnterLeave_; }
    wchar_t GetShortcut() const { return shortcut_; }
    // Standard cursor id (IDC_*), or nullptr when none was set.
    LPCWSTR GetCursor() const { return cursor_; }
    const std::wstring& GetVirtualWnd() const { return virtualWnd_; }

    // Attributes this class does not know, kept by name for the window's code.
    void AddCustomAttribute(const std::wstring& name, const std::wstring& value) { custom_[name] = value; }
    const std::wstring* GetCustomAttribute(const std::wstring& name) const;
    bool RemoveCustomAttribute(const std::wstring& name) { return custom_.erase(name) != 0; }
    const std::map<std::wstring, std::wstring>& GetCustomAttributes() const { return custom_; }
    // Alternative resources for theme switching, as written.
    const std::wstring* GetSwitchResource(const std::wstring& name) const;

    // A name of a derived class's table is applied at once; for the others a value naming
    // a style applies that style instead, then the common table, else a custom attribute.
    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
    void SetAttribute(const std::wstring& name, const std::wstring& value) { SetAttribute(name.c_str(), value.c_str()); }
    // The most derived class's attribute table (chained to its bases').
    virtual const AttributeTable& GetAttributeTable() const { return kAttributes; }
    static const AttributeTable kAttributes;
    // A style name, or name=value pairs applied in ascending name order.
    void ApplyAttributeList(const wchar_t* list);

protected:
    // Scales a value by the manager's DPI object (unchanged without a manager).
    int ScaleValue(int value) const;
    RECT ScaleRect(RECT rc) const;
    // Applies a style instead of the attribute when the value names one.
    bool ApplyStyleValue(const wchar_t* value);
    void setFloatValue(const wchar_t* value);
    void setFloatAlign(const wchar_t* value);
    void setCursor(const wchar_t* value);
    void setPosValue(const wchar_t* value);
    void setBorderSize(const wchar_t* value);
    // The rectangle the layout gave, moved to the middle of the parent when asked.
    RECT applyPaddingCenter(RECT rc) const;
    static const AttributeEntry kAttributeEntries[];

    IControlHost* manager_ = nullptr;
    CControlUI* parent_ = nullptr;
    std::wstring name_, text_, tooltip_, userData_, virtualWnd_;
    int tooltipWidth_ = 300;
    int tag_ = 0;
    RECT itemRect_{};
    SIZE fixedXY_{};
    SIZE fixedSize_{};
    SIZE minSize_{0, 0};
    SIZE maxSize_{9999, 9999};
    RECT padding_{};
    bool float_ = false;
    FloatPercent floatPercent_;
    UINT floatAlign_ = 0;
    DWORD bkColor_ = 0, bkColor2_ = 0, bkColor3_ = 0, foreColor_ = 0;
    DWORD borderColor_ = 0, focusBorderColor_ = 0;
    bool gradientHorizontal_ = false;
    int bkColorRound_ = 0;
    RECT borderSize_{};
    int borderStyle_ = PS_SOLID;
    SIZE borderRound_{};
    std::wstring bkImage_, foreImage_;
    bool visible_ = true, enabled_ = true, mouseEnabled_ = true, keyboardEnabled_ = true;
    bool internVisible_ = true, focused_ = false, updateNeeded_ = true;
    bool menu_ = false, drag_ = false, drop_ = false, dragMove_ = false, resourceText_ = false;
    bool dynamic_ = false, colorHsl_ = false, dpiPadding_ = true, dpiTextPadding_ = false;
    bool responseMouseEnterLeave_ = false, tabSupport_ = false;
    bool horzPaddingCenter_ = false, vertPaddingCenter_ = false;
    wchar_t shortcut_ = 0;
    LPCWSTR cursor_ = nullptr;
    std::map<std::wstring, std::wstring> custom_;
    std::map<std::wstring, std::wstring> switchRes_;
    int applyDepth_ = 0;  // styles naming styles must not recurse without end
};

}  // namespace SkinUI
