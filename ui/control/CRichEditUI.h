#pragma once
// Edit box on the platform's windowless text services (Msftedit.dll through CTxtWinHost).
// The services edit, select, scroll and draw the text into the window's paint surface;
// this control feeds them the window's keyboard and IME messages while it has the focus
// (as a message filter) and its mouse events, paints the state image, the tip text and a
// caret of its own, and turns what happens into notifications: "textchanged", "return",
// "keydown" (focus changes come from the manager as "setfocus"/"killfocus").
// Without the library or the services the box draws its background and ignores input.
#include <map>
#include <string>

#include "ui/control/CContainerUI.h"
#include "ui/control/CTxtWinHost.h"
#include "ui/host/IMessageFilterUI.h"
#include "utility/common/UniqueResource.h"

namespace SkinUI {

class CRichEditUI : public CContainerUI, public IMessageFilterUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    CRichEditUI();
    ~CRichEditUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void DoInit() override;
    void SetPos(RECT rc, bool invalidate = true) override;
    void SetEnabled(bool enabled) override;
    void DoEvent(UiEvent& event) override;
    bool DoPaint(HDC dc, const RECT& paint, CControlUI* stop) override;
    void PaintStatusImage(HDC dc) override;
    void PaintText(HDC dc) override;
    LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    // --- text and selection
    const std::wstring& GetText() const override;
    void SetText(const std::wstring& text) override;
    void SetSel(long start, long end);  // -1, -1 puts the caret at the end; 0, -1 selects all
    void GetSel(long& start, long& end) const;
    void SelectAll() { SetSel(0, -1); }
    std::wstring GetSelText() const;
    // Replaces the selection as typing would: refused when read-only, cut at the first
    // line break of a single-line box and at the character limit. False when nothing changed.
    bool ReplaceSel(const std::wstring& text, bool canUndo = true);
    bool Copy();
    bool Cut();
    bool Paste();  // plain text of the clipboard through ReplaceSel
    bool HasTextServices() const { return host_.get() != nullptr; }
    // The edit box's own attributes as written in the markup (nullptr when not set).
    const std::wstring* GetEditAttribute(const std::wstring& name) const;
    bool GetEditFlag(const std::wstring& name, bool fallback) const;

    // --- appearance (font ids and colours as in the markup; colours are ARGB)
    // Applies the font of that id at the manager's current DPI (also after a DPI change).
    void SetFont(int id);
    int GetFont() const { return font_; }
    void SetTextColor(DWORD argb);
    DWORD GetTextColor() const { return textColor_; }
    void SetTextPadding(RECT rc);
    RECT GetTextPadding() const;  // scaled when RichEditDpiTextPadding is set
    // The rectangle the services edit and draw in: the item minus the text padding.
    RECT GetTextRect() const;
    void SetTipValue(const std::wstring& text) { tipValue_ = text; Invalidate(); }
    const std::wstring& GetTipValue() const { return tipValue_; }

    // --- behaviour
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }
    void SetPasswordMode(bool password);
    bool IsPasswordMode() const { return password_; }
    void SetLimitText(int maxChar);
    int GetLimitText() const { return maxChar_; }
    bool IsMultiLine() const { return multiLine_; }
    bool IsWantTab() const { return wantTab_; }
    bool IsWantReturn() const { return wantReturn_; }
    bool IsWantCtrlReturn() const { return wantCtrlReturn_; }
    bool IsCaretFollowTextColor() const { return caretFollowTextColor_; }

    // --- called by the text host
    void OnTxTextChanged();
    void OnTxCaretChanged(const RECT& before);
    RECT GetCaretRect() const;  // empty when no caret is to be drawn now

private:
    CTxtWinHost* host() const { return host_.get(); }
    void applyHostSettings();
    void sendMouse(UINT message, const UiEvent& event);
    bool onKeyDown(WPARAM wParam, LPARAM lParam);
    void startCaretBlink();
    void stopCaretBlink();
    void paintTipValue(HDC dc);
    void paintCaret(HDC dc, const RECT& paint);
    void showContextMenu(POINT pt);
    bool sendToServices(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) const;

    orl::UniqueComPtr<CTxtWinHost> host_;
    mutable std::wstring textCache_;
    std::map<std::wstring, std::wstring> written_;
    bool multiLine_ = false, rich_ = false, autoHScroll_ = true, autoVScroll_ = false;
    bool hScrollBar_ = false, vScrollBar_ = false;
    bool wantTab_ = false, wantReturn_ = false, wantCtrlReturn_ = false;
    bool autoSelAll_ = false, transparent_ = true, readOnly_ = false, password_ = false;
    bool caretFollowTextColor_ = false, dpiTextPadding_ = false;
    bool enabledAlpha_ = false;  // read from the markup; it changes nothing here
    bool wantMenu_ = false, focusShowTipValue_ = false, firstFocus_ = false;
    bool hot_ = false, filterAdded_ = false;
    bool caretBlinkOn_ = false;  // the caret's phase while the blink timer runs
    WORD align_ = PFA_LEFT;
    int font_ = -1;
    int maxChar_ = 32767;        // the platform edit's own default limit
    DWORD textColor_ = 0xFF000000;
    RECT textPadding_{};
    std::wstring normalImage_, hotImage_, focusedImage_, disabledImage_;
    std::wstring tipValue_;
    DWORD tipValueColor_ = 0xFFBAC0C5;
    UINT tipValueStyle_ = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX;
    RECT tipValuePadding_{};
};

}  // namespace SkinUI
