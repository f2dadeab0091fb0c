#pragma once
// The text host that the platform's windowless text services (Msftedit.dll) call back:
// the window to draw in, caret, timers, capture, the character and paragraph formats
// and the property bits of one edit box. The host owns the text services it creates;
// the edit box owns the host through its COM reference (UniqueComPtr), so the services
// are released before the host goes.
#include <windows.h>
#include <ole2.h>
#include <richedit.h>
#include <textserv.h>

#include "utility/common/UniqueResource.h"

namespace SkinUI {

class CRichEditUI;

class CTxtWinHost final : public ITextHost {
public:
    // Where the services draw the caret; the edit box paints it (layered windows show
    // no system caret).
    struct Caret {
        POINT pos{};
        SIZE size{};
        bool shown = false;
    };

    // A host with live text services for owner, holding one reference; nullptr when
    // the library cannot be loaded or the services cannot be created.
    static CTxtWinHost* Create(CRichEditUI* owner);

    // The edit box is going away: release the services and stop calling back.
    void Detach();
    ITextServices* GetServices() const { return services_.get(); }

    // --- what the edit box configures (each tells the services what changed)
    void SetClientRect(const RECT& rc);
    const RECT& GetClientRect() const { return client_; }
    void SetPropertyBit(DWORD bit, bool on);
    DWORD GetPropertyBits() const { return bits_; }
    void SetScrollBars(DWORD styleBits) { scrollBars_ = styleBits; }
    void SetPasswordChar(wchar_t ch);
    void SetMaxLength(DWORD length);
    void SetTransparent(bool transparent);
    void SetFont(HFONT font);
    void SetTextColor(COLORREF color);
    void SetAlignment(WORD pfa);
    const Caret& GetCaret() const { return caret_; }

    // Sends a message to the services; false when they refuse it or are gone.
    bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

    // --- IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // --- ITextHost
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC dc) override;
    WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override;
    WINBOOL TxEnableScrollBar(INT flags, INT arrows) override;
    WINBOOL TxSetScrollRange(INT bar, LONG minPos, INT maxPos, WINBOOL redraw) override;
    WINBOOL TxSetScrollPos(INT bar, INT pos, WINBOOL redraw) override;
    void TxInvalidateRect(LPCRECT rc, WINBOOL mode) override;
    void TxViewChange(WINBOOL update) override;
    WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
    WINBOOL TxShowCaret(WINBOOL show) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    WINBOOL TxSetTimer(UINT id, UINT timeout) override;
    void TxKillTimer(UINT id) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect,
                          UINT flags) override;
    void TxSetCapture(WINBOOL capture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR cursor, WINBOOL text) override;
    WINBOOL TxScreenToClient(LPPOINT pt) override;
    WINBOOL TxClientToScreen(LPPOINT pt) override;
    HRESULT TxActivate(LONG* oldState) override;
    HRESULT TxDeactivate(LONG newState) override;
    HRESULT TxGetClientRect(LPRECT rc) override;
    HRESULT TxGetViewInset(LPRECT rc) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
    COLORREF TxGetSysColor(int index) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
    HRESULT TxGetMaxLength(DWORD* length) override;
    HRESULT TxGetScrollBars(DWORD* scrollBars) override;
    HRESULT TxGetPasswordChar(TCHAR* ch) override;
    HRESULT TxGetAcceleratorPos(LONG* pos) override;
    HRESULT TxGetExtent(LPSIZEL extent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
    HRESULT TxNotify(DWORD code, void* data) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC context) override;
    HRESULT TxGetSelectionBarWidth(LONG* width) override;

private:
    explicit CTxtWinHost(CRichEditUI* owner);
    ~CTxtWinHost();
    HWND window() const;
    void charFormatChanged();

    LONG refs_ = 1;
    CRichEditUI* owner_;
    orl::UniqueComPtr<IUnknown> unknown_;
    orl::UniqueComPtr<ITextServices> services_;
    CHARFORMAT2W charFormat_{};
    PARAFORMAT2 paraFormat_{};
    DWORD bits_ = 0;
    DWORD scrollBars_ = 0;
    DWORD maxLength_ = 0;
    wchar_t passwordChar_ = L'*';
    bool transparent_ = true;
    RECT client_{};
    Caret caret_;
};

}  // namespace SkinUI
