#pragma once
// Base of every control: the common state the markup sets (position and size limits,
// padding, floating, colours, borders, images, flags, texts) and the attribute entry
// point. Sizes are stored as written (96-DPI pixels); getters scale them through the
// manager's DPI object. Painting and events are added by the window host.
#include <windows.h>

#include <map>
#include <string>

namespace SkinUI {

class CPaintManagerUI;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual const wchar_t* GetClass() const;
    virtual void* GetInterface(const wchar_t* name);
    virtual CPaintManagerUI* GetManager() const { return manager_; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init);
    virtual CControlUI* GetParent() const { return parent_; }
    virtual void Init();
    virtual void DoInit() {}

    const std::wstring& GetName() const { return name_; }
    void SetName(const std::wstring& name) { name_ = name; }
    virtual const std::wstring& GetText() const { return text_; }
    virtual void SetText(const std::wstring& text) { text_ = text; }
    const std::wstring& GetToolTip() const { return tooltip_; }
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
    struct FloatPercent {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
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

    virtual bool IsVisible() const { return visible_; }
    virtual void SetVisible(bool visible) { visible_ = visible; }
    virtual bool IsEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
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

    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
    void SetAttribute(const std::wstring& name, const std::wstring& value) { SetAttribute(name.c_str(), value.c_str()); }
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
    bool setGeometryOrColor(const wchar_t* name, const wchar_t* value);

    CPaintManagerUI* manager_ = nullptr;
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
