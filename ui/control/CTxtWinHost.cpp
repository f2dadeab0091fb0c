/*
 * Implements the ITextHost side of a windowless rich edit for one CRichEditUI. Create loads
 * Msftedit once per process, creates text services against this host, and keeps both their
 * IUnknown and ITextServices pointers. The setters store state here and then tell the services
 * which property changed, and the services read the values back through the TxGet callbacks.
 * Drawing, caret, timer, capture and focus callbacks are forwarded to the owner or its manager,
 * and they do nothing once Detach has cleared owner_. The object's lifetime follows its COM
 * reference count, which starts at 1.
 */
#include "ui/control/CTxtWinHost.h"

#include <imm.h>

#include <cwchar>

#include "log/DebugTrace.h"
#include "ui/control/CRichEditUI.h"

namespace SkinUI {
namespace {

// The text services library, loaded once per process from the system folder only (a
// library of that name beside the executable must never be picked up).
struct TextServicesLibrary {
    // Keeps msftedit loaded for the process, so the function pointer and the exported ids below
    // stay valid.
    orl::UniqueModule module;
    PCreateTextServices create = nullptr;
    const IID* iidTextServices = nullptr;
    // May be null; QueryInterface then answers only IID_IUnknown.
    const IID* iidTextHost = nullptr;
};

const TextServicesLibrary& library() {
    // A function-local static is initialised once, even with concurrent first calls, so a failed
    // load is cached and never retried.
    static const TextServicesLibrary lib = [] {
        TextServicesLibrary l;
        l.module.reset(::LoadLibraryExW(L"msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        if (!l.module) {
            XM_REPORT_FAILURE(L"LoadLibraryExW(msftedit.dll) failed!");
            return l;
        }
        l.create = reinterpret_cast<PCreateTextServices>(::GetProcAddress(l.module.get(), "CreateTextServices"));
        // The interface ids come from the library itself: Msftedit's text services answer
        // to the ids it exports, which older headers' constants do not always match.
        l.iidTextServices = reinterpret_cast<const IID*>(::GetProcAddress(l.module.get(), "IID_ITextServices"));
        l.iidTextHost = reinterpret_cast<const IID*>(::GetProcAddress(l.module.get(), "IID_ITextHost"));
        // A missing host id is not treated as failure here; Create needs only create and
        // iidTextServices.
        if (l.create == nullptr || l.iidTextServices == nullptr) XM_REPORT_FAILURE(L"GetProcAddress(msftedit.dll) failed!");
        return l;
    }();
    return lib;
}

// Character height in twips for a font, by the screen's logical DPI (the services draw
// into surfaces compatible with the screen and convert back with the same DPI).
LONG twipsOf(const LOGFONTW& lf) {
    HDC screen = ::GetDC(nullptr);
    // Without a screen DC, 96 DPI is assumed.
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    // Positive heights (cell) and negative heights (character) are both taken as a pixel count.
    // Example: lfHeight -16 at 96 DPI gives MulDiv(16, 1440, 96) = 240 twips (12 pt); at 144 DPI
    // it gives 160.
    const int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    return ::MulDiv(pixels, 1440, dpi > 0 ? dpi : 96);
}

}  // namespace

CTxtWinHost* CTxtWinHost::Create(CRichEditUI* owner) {
    const TextServicesLibrary& lib = library();
    if (lib.create == nullptr || lib.iidTextServices == nullptr) return nullptr;
    // The new host holds its initial reference here, so it is released on every early return and
    // handed to the caller only on success.
    orl::UniqueComPtr<CTxtWinHost> host(new CTxtWinHost(owner));
    CTxtWinHost* self = host.get();
    // No outer object is passed; the services receive this host as their ITextHost, and the call
    // counts as failed when it succeeds but yields no object.
    if (FAILED(lib.create(nullptr, self, self->unknown_.put())) || !self->unknown_) {
        XM_REPORT_FAILURE(L"CreateTextServices failed!");
        return nullptr;
    }
    ITextServices* services = nullptr;
    if (FAILED(self->unknown_.get()->QueryInterface(*lib.iidTextServices, reinterpret_cast<void**>(&services)))) {
        XM_REPORT_FAILURE(L"QueryInterface(ITextServices) failed!");
        // The services already exist at this point, so they are deactivated and released, and
        // owner_ is cleared, before the host's last reference goes.
        self->Detach();
        return nullptr;
    }
    self->services_.reset(services);
    return host.release();
}

CTxtWinHost::CTxtWinHost(CRichEditUI* owner) : owner_(owner) {
    charFormat_.cbSize = sizeof(charFormat_);
    // The mask says every listed field of charFormat_ is valid when the services read it through
    // TxGetCharFormat.
    charFormat_.dwMask = CFM_BOLD | CFM_CHARSET | CFM_COLOR | CFM_FACE | CFM_ITALIC | CFM_OFFSET | CFM_PROTECTED |
                         CFM_SIZE | CFM_STRIKEOUT | CFM_UNDERLINE;
    charFormat_.bCharSet = DEFAULT_CHARSET;
    charFormat_.yHeight = 180;  // 9 pt until a font is applied
    std::wcscpy(charFormat_.szFaceName, L"Tahoma");
    paraFormat_.cbSize = sizeof(paraFormat_);
    paraFormat_.dwMask = PFM_ALL;
    paraFormat_.wAlignment = PFA_LEFT;
    paraFormat_.cTabCount = 1;
    // A single default tab stop, together with the full PFM_ALL mask, gives the services a
    // complete paragraph format.
    paraFormat_.rgxTabs[0] = lDefaultTab;
}

// If Detach has already run, services_ is empty here and OnTxInPlaceDeactivate is not called a
// second time.
CTxtWinHost::~CTxtWinHost() { Detach(); }

void CTxtWinHost::Detach() {
    // The services may call back while they shut down; from here on nothing reaches the
    // edit box.
    if (services_) services_.get()->OnTxInPlaceDeactivate();
    owner_ = nullptr;
    // The ITextServices pointer is released before the IUnknown it was queried from.
    services_.reset();
    unknown_.reset();
}

HWND CTxtWinHost::window() const {
    // Null when detached or when the control has no manager; GetDC(nullptr) then returns a DC for
    // the whole screen.
    IControlHost* manager = owner_ ? owner_->GetManager() : nullptr;
    return manager ? manager->GetPaintWindow() : nullptr;
}

bool CTxtWinHost::Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!services_) return false;
    LRESULT local = 0;
    // The caller's result is optional, and local absorbs the result when none is given. Only S_OK
    // counts as accepted, so S_FALSE returns false.
    const HRESULT hr = services_.get()->TxSendMessage(message, wParam, lParam, result ? result : &local);
    return hr == S_OK;
}

void CTxtWinHost::SetClientRect(const RECT& rc) {
    // An unchanged rectangle sends no notification and no reactivation.
    if (::EqualRect(&rc, &client_)) return;
    // The rectangle is stored even without services, so TxGetClientRect reports it once they
    // exist.
    client_ = rc;
    if (!services_) return;
    services_.get()->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
    // Activation places the view at the new rectangle (scroll position and caret).
    services_.get()->OnTxInPlaceActivate(&client_);
}

void CTxtWinHost::SetPropertyBit(DWORD bit, bool on) {
    const DWORD before = bits_;
    // Example: bits_ 0x5 with bit 0x4 turned off gives 0x1. The services hear only of a real
    // change, with the bit's new value as the second argument.
    bits_ = on ? (bits_ | bit) : (bits_ & ~bit);
    if (services_ && before != bits_) services_.get()->OnTxPropertyBitsChange(bit, bits_ & bit);
}

void CTxtWinHost::SetPasswordChar(wchar_t ch) {
    passwordChar_ = ch;
    // Sent on every call, even for the same character, with the current password bit, so the
    // services read passwordChar_ again.
    if (services_) services_.get()->OnTxPropertyBitsChange(TXTBIT_USEPASSWORD, bits_ & TXTBIT_USEPASSWORD);
}

void CTxtWinHost::SetMaxLength(DWORD length) {
    maxLength_ = length;
    if (!services_) return;
    services_.get()->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    // Some implementations read the limit only from the limit message.
    Send(EM_EXLIMITTEXT, 0, static_cast<LPARAM>(length));
}

void CTxtWinHost::SetTransparent(bool transparent) {
    transparent_ = transparent;
    // The actual style is reported by TxGetBackStyle from transparent_.
    if (services_) services_.get()->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
}

void CTxtWinHost::charFormatChanged() {
    if (!services_) return;
    services_.get()->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
    // Text already present takes the new format too.
    CHARFORMAT2W all = charFormat_;
    Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&all));
}

void CTxtWinHost::SetFont(HFONT font) {
    LOGFONTW lf{};
    // A null or unreadable font leaves the format unchanged.
    if (font == nullptr || ::GetObjectW(font, sizeof(lf), &lf) == 0) return;
    charFormat_.yHeight = twipsOf(lf);
    charFormat_.yOffset = 0;
    // Effects are cleared first so that, for example, a regular font applied after a bold one
    // drops the bold. Clearing CFE_AUTOCOLOR makes crTextColor apply.
    charFormat_.dwEffects &= ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR);
    // Weights of at least 700 count as bold, so a 600 weight shows as regular.
    if (lf.lfWeight >= FW_BOLD) charFormat_.dwEffects |= CFE_BOLD;
    if (lf.lfItalic) charFormat_.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline) charFormat_.dwEffects |= CFE_UNDERLINE;
    if (lf.lfStrikeOut) charFormat_.dwEffects |= CFE_STRIKEOUT;
    charFormat_.bCharSet = lf.lfCharSet;
    charFormat_.bPitchAndFamily = lf.lfPitchAndFamily;
    // At most 31 characters are copied and the last slot is zeroed, so a long face name is cut and
    // still terminated.
    std::wcsncpy(charFormat_.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    charFormat_.szFaceName[LF_FACESIZE - 1] = 0;
    charFormatChanged();
}

void CTxtWinHost::SetTextColor(COLORREF color) {
    charFormat_.crTextColor = color;
    charFormat_.dwEffects &= ~CFE_AUTOCOLOR;
    charFormatChanged();
}

void CTxtWinHost::SetAlignment(WORD pfa) {
    paraFormat_.wAlignment = pfa;
    if (!services_) return;
    services_.get()->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
    // Only the alignment is sent through the message; paraFormat_ keeps the other fields for
    // TxGetParaFormat.
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = pfa;
    Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

// --- IUnknown

HRESULT STDMETHODCALLTYPE CTxtWinHost::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    const IID* hostIid = library().iidTextHost;
    if (IsEqualIID(riid, IID_IUnknown) || (hostIid != nullptr && IsEqualIID(riid, *hostIid))) {
        *object = static_cast<ITextHost*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE CTxtWinHost::Release() {
    const LONG left = ::InterlockedDecrement(&refs_);
    // refs_ starts at 1, so the host deletes itself when the last holder, the caller of Create or
    // the services, releases it.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// --- ITextHost: drawing surface and scroll bars (a single-line box shows none)

HDC CTxtWinHost::TxGetDC() { return ::GetDC(window()); }
INT CTxtWinHost::TxReleaseDC(HDC dc) { return ::ReleaseDC(window(), dc); }
// The scroll-bar calls are refused with FALSE and nothing is drawn for them.
WINBOOL CTxtWinHost::TxShowScrollBar(INT, WINBOOL) { return FALSE; }
WINBOOL CTxtWinHost::TxEnableScrollBar(INT, INT) { return FALSE; }
WINBOOL CTxtWinHost::TxSetScrollRange(INT, LONG, INT, WINBOOL) { return FALSE; }
WINBOOL CTxtWinHost::TxSetScrollPos(INT, INT, WINBOOL) { return FALSE; }

void CTxtWinHost::TxInvalidateRect(LPCRECT, WINBOOL) {
    // The whole owner is repainted whatever rectangle the services name.
    if (owner_) owner_->Invalidate();
}

void CTxtWinHost::TxViewChange(WINBOOL) {
    if (owner_) owner_->Invalidate();
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {
    if (owner_) owner_->Invalidate();
}

// --- caret: kept here and painted by the edit box

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP, INT width, INT height) {
    // The caret rectangle from before the change is passed on, so the owner can repaint both the
    // old and the new position.
    const RECT before = owner_ ? owner_->GetCaretRect() : RECT{};
    caret_.size = SIZE{width, height};
    if (owner_) owner_->OnTxCaretChanged(before);
    return TRUE;
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL show) {
    const RECT before = owner_ ? owner_->GetCaretRect() : RECT{};
    caret_.shown = show != FALSE;
    if (owner_) owner_->OnTxCaretChanged(before);
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
    const RECT before = owner_ ? owner_->GetCaretRect() : RECT{};
    caret_.pos = POINT{x, y};
    if (owner_) owner_->OnTxCaretChanged(before);
    return TRUE;
}

// --- timers, capture, focus and cursor through the window's manager

WINBOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout) {
    IControlHost* manager = owner_ ? owner_->GetManager() : nullptr;
    if (manager == nullptr) return FALSE;
    manager->KillTimer(owner_, id);  // a running timer is restarted with the new period
    // FALSE tells the services that no timer runs, which is also the answer when there is no
    // manager.
    return manager->SetTimer(owner_, id, timeout) ? TRUE : FALSE;
}

void CTxtWinHost::TxKillTimer(UINT id) {
    if (owner_ && owner_->GetManager()) owner_->GetManager()->KillTimer(owner_, id);
}

void CTxtWinHost::TxSetCapture(WINBOOL capture) {
    IControlHost* manager = owner_ ? owner_->GetManager() : nullptr;
    if (manager == nullptr) return;
    if (capture) manager->SetCapture();
    else manager->ReleaseCapture();
}

void CTxtWinHost::TxSetFocus() {
    if (owner_) owner_->SetFocus();
}

// The cursor is set directly, whatever the text flag says.
void CTxtWinHost::TxSetCursor(HCURSOR cursor, WINBOOL) { ::SetCursor(cursor); }

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT pt) { return ::ScreenToClient(window(), pt); }
WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT pt) { return ::ClientToScreen(window(), pt); }

HRESULT CTxtWinHost::TxActivate(LONG* oldState) {
    // Activation is always accepted and reports a previous state of 0.
    if (oldState) *oldState = 0;
    return S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

// --- what the services ask about the box

HRESULT CTxtWinHost::TxGetClientRect(LPRECT rc) {
    *rc = client_;
    return S_OK;
}

// The text padding is already taken off the client rectangle.
HRESULT CTxtWinHost::TxGetViewInset(LPRECT rc) {
    *rc = RECT{};
    return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** format) {
    *format = reinterpret_cast<const CHARFORMATW*>(&charFormat_);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** format) {
    *format = reinterpret_cast<const PARAFORMAT*>(&paraFormat_);
    return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int index) { return ::GetSysColor(index); }

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style) {
    *style = transparent_ ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) {
    *length = maxLength_;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* scrollBars) {
    *scrollBars = scrollBars_;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* ch) {
    *ch = passwordChar_;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pos) {
    *pos = -1;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL) { return E_NOTIMPL; }  // no zoom
HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }
HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
    *bits = bits_ & mask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void*) {
    // Only EN_CHANGE reaches the owner; other notifications are acknowledged and dropped.
    if (code == EN_CHANGE && owner_) owner_->OnTxTextChanged();
    return S_OK;
}

// The input-method context belongs to the paint window, or to no window when detached.
HIMC CTxtWinHost::TxImmGetContext() { return ::ImmGetContext(window()); }
void CTxtWinHost::TxImmReleaseContext(HIMC context) { ::ImmReleaseContext(window(), context); }

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) {
    *width = 0;
    return S_OK;
}

}  // namespace SkinUI
