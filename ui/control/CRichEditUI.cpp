// The edit box's state: markup attributes, the text host's configuration, text,
// selection and clipboard.
#include "ui/control/CRichEditUI.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

// Drops the alpha byte of an ARGB colour and repacks red, green and blue in COLORREF order; for
// example 0xFF102030 gives RGB(0x10, 0x20, 0x30), which is what the host's text colour takes.
constexpr COLORREF colorRefOf(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Matches substrings in the attribute value, testing "center" before "right", so a value holding
// both words centres; any other value, an empty one included, aligns left.
WORD alignmentOf(const wchar_t* value) {
    if (std::wcsstr(value, L"center")) return PFA_CENTER;
    if (std::wcsstr(value, L"right")) return PFA_RIGHT;
    return PFA_LEFT;
}

// Sets or clears only the given bits in place, so the style's other bits keep their values.
void setFlag(UINT& style, UINT flag, bool on) { style = on ? (style | flag) : (style & ~flag); }

// Matches the same way as alignmentOf but yields DrawText horizontal flags, which the tip text
// uses.
UINT horizontalStyleOf(const wchar_t* value) {
    if (std::wcsstr(value, L"center")) return DT_CENTER;
    if (std::wcsstr(value, L"right")) return DT_RIGHT;
    return DT_LEFT;
}

// Clipboard text as plain UTF-16, empty when there is none.
std::wstring clipboardText(HWND owner) {
    // Stays empty when the clipboard cannot be opened, holds no Unicode text, or its memory cannot
    // be locked; Paste treats an empty result as nothing to paste.
    std::wstring text;
    if (!::OpenClipboard(owner)) return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // The length is bounded by the global block's size, so a block without a terminating
            // null is not read past its end; for example a 10-byte block yields at most 5
            // characters.
            text.assign(chars, ::wcsnlen(chars, ::GlobalSize(data) / sizeof(wchar_t)));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

}  // namespace

using C = CRichEditUI;

// Each entry also keeps the value as written (GetEditAttribute).
#define EDIT_ATTRIBUTE(name, ...) SKINUI_ATTRIBUTE(C, name, self.written_[name] = value; __VA_ARGS__)

// Each entry first stores the raw value in written_, so GetEditAttribute returns what the markup
// said even when the parsed value is normalised (maxchar 0 is stored as "0" but becomes 32767).
// Entries that change the host's configuration call applyHostSettings, which does nothing until
// DoInit has made the host; DoInit then applies the stored members. RichEditDpiTextPadding passes
// textPadding_ back to SetTextPadding so the client rectangle picks up the new scaling.
const AttributeEntry CRichEditUI::kAttributeEntries[] = {
    EDIT_ATTRIBUTE(L"multiline", self.multiLine_ = ParseBool(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"rich", self.rich_ = ParseBool(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"autohscroll", self.autoHScroll_ = ParseBool(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"autovscroll", self.autoVScroll_ = ParseBool(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"hscrollbar", self.hScrollBar_ = ParseBool(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"vscrollbar", self.vScrollBar_ = ParseBool(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"wanttab", self.wantTab_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"wantreturn", self.wantReturn_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"wantctrlreturn", self.wantCtrlReturn_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"autoselall", self.autoSelAll_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"transparent", self.transparent_ = ParseBool(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"align", self.align_ = alignmentOf(value); self.applyHostSettings()),
    EDIT_ATTRIBUTE(L"readonly", self.SetReadOnly(ParseBool(value))),
    EDIT_ATTRIBUTE(L"password", self.SetPasswordMode(ParseBool(value))),
    EDIT_ATTRIBUTE(L"maxchar", self.SetLimitText(ParseInt(value))),
    EDIT_ATTRIBUTE(L"font", self.SetFont(ParseInt(value))),
    EDIT_ATTRIBUTE(L"textcolor", self.SetTextColor(ParseColor(value))),
    EDIT_ATTRIBUTE(L"textpadding", self.SetTextPadding(ToRECT(ParseRect(value)))),
    EDIT_ATTRIBUTE(L"RichEditDpiTextPadding", self.dpiTextPadding_ = ParseBool(value); self.SetTextPadding(self.textPadding_)),
    EDIT_ATTRIBUTE(L"CaretFollowTextColor", self.caretFollowTextColor_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"normalimage", self.normalImage_ = value; self.Invalidate()),
    EDIT_ATTRIBUTE(L"hotimage", self.hotImage_ = value; self.Invalidate()),
    EDIT_ATTRIBUTE(L"focusedimage", self.focusedImage_ = value; self.Invalidate()),
    EDIT_ATTRIBUTE(L"disabledimage", self.disabledImage_ = value; self.Invalidate()),
    EDIT_ATTRIBUTE(L"tipvalue", self.SetTipValue(value)),
    EDIT_ATTRIBUTE(L"tipvaluecolor", self.tipValueColor_ = ParseColor(value)),
    EDIT_ATTRIBUTE(L"tipvalueendellipsis", setFlag(self.tipValueStyle_, DT_END_ELLIPSIS, ParseBool(value))),
    EDIT_ATTRIBUTE(L"tipvaluealign", self.tipValueStyle_ = (self.tipValueStyle_ & ~(DT_LEFT | DT_CENTER | DT_RIGHT)) |
                                                           horizontalStyleOf(value)),
    EDIT_ATTRIBUTE(L"TipValuePadding", self.tipValuePadding_ = ToRECT(ParseRect(value))),
    EDIT_ATTRIBUTE(L"FocusShowTipValue", self.focusShowTipValue_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"EnabledAlpha", self.enabledAlpha_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"WantMenu", self.wantMenu_ = ParseBool(value)),
    EDIT_ATTRIBUTE(L"firstfocus", self.firstFocus_ = ParseBool(value)),
};
#undef EDIT_ATTRIBUTE
SKINUI_DEFINE_ATTRIBUTES(CRichEditUI, CContainerUI);

CRichEditUI::CRichEditUI() = default;

// Removes the message filter only when AddMessageFilter reported success. Stops the timers set for
// this control and tells the host to detach before host_ releases it.
CRichEditUI::~CRichEditUI() {
    if (manager_ != nullptr) {
        if (filterAdded_) manager_->RemoveMessageFilter(this);
        manager_->KillTimer(this);
    }
    if (host_) host()->Detach();
}

const wchar_t* CRichEditUI::GetClass() const { return L"RichEditUI"; }

// "RichEdit" yields this control; every other name is passed on to the container.
void* CRichEditUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"RichEdit") == 0) return this;
    return CContainerUI::GetInterface(name);
}

// A disabled box asks only for cursor handling, so Tab navigation skips it. Tab and Return are
// claimed only when wanttab or wantreturn is set.
UINT CRichEditUI::GetControlFlags() const {
    if (!IsEnabled()) return UIFLAG_SETCURSOR;
    return UIFLAG_SETCURSOR | UIFLAG_TABSTOP | (wantTab_ ? UIFLAG_WANTTAB : 0u) |
           (wantReturn_ ? UIFLAG_WANTRETURN : 0u);
}

// Points into written_ and stays valid while the control lives; a later write of the same
// attribute changes the string it points at.
const std::wstring* CRichEditUI::GetEditAttribute(const std::wstring& name) const {
    auto it = written_.find(name);
    return it == written_.end() ? nullptr : &it->second;
}

// Parses the written string again on each call; when the markup never set the name, the fallback
// is returned.
bool CRichEditUI::GetEditFlag(const std::wstring& name, bool fallback) const {
    const std::wstring* v = GetEditAttribute(name);
    return v ? ParseBool(v->c_str()) : fallback;
}

// The text services are made when the tree is attached; what the markup set before
// (text included) is handed to them then.
void CRichEditUI::DoInit() {
    // Without a manager, or once a host exists, nothing happens, so the services are made only
    // once.
    if (manager_ == nullptr || host_) return;
    // text_ holds what SetText stored while no host existed; it is handed to the services after
    // they are activated in place.
    const std::wstring text = text_;
    // Create may return null; the box then has no host_, every host call below is skipped, and the
    // message filter is still added.
    host_.reset(CTxtWinHost::Create(this));
    if (host_) {
        applyHostSettings();
        SetFont(font_);
        host()->SetTextColor(colorRefOf(textColor_));
        host()->SetMaxLength(static_cast<DWORD>(maxChar_));
        // Sets the client rectangle first because in-place activation below is given the host's
        // client rectangle.
        host()->SetClientRect(GetTextRect());
        if (ITextServices* services = host()->GetServices()) {
            services->OnTxInPlaceActivate(&host()->GetClientRect());
            services->TxSetText(text.c_str());
        }
        // Changes are reported from now on; the initial text is not a change.
        sendToServices(EM_SETEVENTMASK, 0, ENM_CHANGE);
    }
    // filterAdded_ keeps the result so the destructor removes only a filter that was actually
    // added.
    filterAdded_ = manager_->AddMessageFilter(this);
    // firstfocus asks for focus only when the box is visible and enabled.
    if (firstFocus_ && IsVisible() && IsEnabled()) manager_->SetFocusNeeded(this);
}

// Sends every stored setting to the host together. This is called by each attribute that affects
// the host and by DoInit, so the order of markup attributes makes no difference.
void CRichEditUI::applyHostSettings() {
    if (!host_) return;
    host()->SetPropertyBit(TXTBIT_MULTILINE, multiLine_);
    // Text wraps only in a multi-line box without horizontal auto-scroll. For example,
    // multiline=true with autohscroll=false wraps, while the default autohscroll=true does not.
    host()->SetPropertyBit(TXTBIT_WORDWRAP, multiLine_ && !autoHScroll_);
    host()->SetPropertyBit(TXTBIT_RICHTEXT, rich_);
    host()->SetPropertyBit(TXTBIT_READONLY, readOnly_);
    host()->SetPropertyBit(TXTBIT_USEPASSWORD, password_);
    host()->SetPropertyBit(TXTBIT_HIDESELECTION, true);  // as a plain edit: no selection shown without focus
    host()->SetScrollBars((autoHScroll_ ? ES_AUTOHSCROLL : 0u) | (autoVScroll_ ? ES_AUTOVSCROLL : 0u) |
                         (hScrollBar_ ? WS_HSCROLL : 0u) | (vScrollBar_ ? WS_VSCROLL : 0u));
    host()->SetTransparent(transparent_);
    host()->SetAlignment(align_);
    // Tells the services the scroll bar bits changed so they recalculate the new scroll style.
    if (ITextServices* services = host()->GetServices()) {
        services->OnTxPropertyBitsChange(TXTBIT_SCROLLBARCHANGE, TXTBIT_SCROLLBARCHANGE);
    }
    Invalidate();
}

void CRichEditUI::SetPos(RECT rc, bool invalidate) {
    // The base sets itemRect_ first, so GetTextRect reads the new position.
    CControlUI::SetPos(rc, invalidate);
    if (host_) host()->SetClientRect(GetTextRect());
}

void CRichEditUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    // Dropping the manager's focus stops a disabled box from keeping keyboard input;
    // MessageHandler also checks IsEnabled.
    if (!enabled && focused_ && manager_) manager_->SetFocus(nullptr);
}

// With RichEditDpiTextPadding the stored padding stays unscaled and is scaled on each read.
RECT CRichEditUI::GetTextPadding() const { return dpiTextPadding_ ? ScaleRect(textPadding_) : textPadding_; }

void CRichEditUI::SetTextPadding(RECT rc) {
    textPadding_ = rc;
    // The host gets the resulting text rectangle at once when it exists.
    if (host_) host()->SetClientRect(GetTextRect());
    Invalidate();
}

RECT CRichEditUI::GetTextRect() const {
    const RECT pad = GetTextPadding();
    RECT rc{itemRect_.left + pad.left, itemRect_.top + pad.top, itemRect_.right - pad.right,
            itemRect_.bottom - pad.bottom};
    // Clamping turns padding larger than the item into an empty rectangle instead of an inverted
    // one. For example, an item 20 wide with left 15 and right 10 gives right 10, which is raised
    // to 15.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void CRichEditUI::SetFont(int id) {
    // The id is kept even without a host, so DoInit can apply it later.
    font_ = id;
    if (!host_ || manager_ == nullptr) return;
    HFONT font = manager_->GetFont(id);
    // An unknown id falls back to the manager's default font; when that is missing too, the host
    // gets null.
    if (font == nullptr) {
        const FontInfo* info = manager_->GetDefaultFontInfo();
        font = info ? info->font.get() : nullptr;
    }
    host()->SetFont(font);
    Invalidate();
}

void CRichEditUI::SetTextColor(DWORD argb) {
    // Stored as ARGB because paintCaret reuses it; the host receives only the RGB part.
    textColor_ = argb;
    if (host_) host()->SetTextColor(colorRefOf(argb));
    Invalidate();
}

void CRichEditUI::SetReadOnly(bool readOnly) {
    // Also kept in readOnly_, which ReplaceSel, Cut, Paste and the context menu check on their
    // own.
    readOnly_ = readOnly;
    if (host_) host()->SetPropertyBit(TXTBIT_READONLY, readOnly);
}

void CRichEditUI::SetPasswordMode(bool password) {
    // Password mode also makes Copy and Cut refuse, and greys them in the context menu.
    password_ = password;
    if (host_) host()->SetPropertyBit(TXTBIT_USEPASSWORD, password);
    Invalidate();
}

void CRichEditUI::SetLimitText(int maxChar) {
    // Zero or a negative value means the default, so maxchar=-1 gives 32767. ReplaceSel enforces
    // this limit itself.
    maxChar_ = maxChar > 0 ? maxChar : 32767;
    if (host_) host()->SetMaxLength(static_cast<DWORD>(maxChar_));
}

bool CRichEditUI::sendToServices(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const {
    // Returns false without a host; otherwise passes on what the host's Send reports.
    return host_ && host()->Send(message, wParam, lParam, result);
}

// --- text

const std::wstring& CRichEditUI::GetText() const {
    // Without a host, returns the text SetText stored. With one, it reads the services on every
    // call into textCache_, so the returned reference stays valid only until the next GetText.
    if (!host_) return text_;
    LRESULT length = 0;
    sendToServices(WM_GETTEXTLENGTH, 0, 0, &length);
    // One extra slot holds the terminator. The buffer starts zeroed, so a failed request yields
    // empty text.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, 0);
    GETTEXTEX request{};
    request.cb = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    request.flags = GT_USECRLF;
    request.codepage = 1200;  // UTF-16
    LRESULT copied = 0;
    sendToServices(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.data()), &copied);
    // Keeps characters only up to the first null, so a result shorter than the buffer is trimmed.
    textCache_.assign(buffer.data(), ::wcsnlen(buffer.data(), buffer.size()));
    return textCache_;
}

void CRichEditUI::SetText(const std::wstring& text) {
    // text_ is updated even with a host, but GetText reads the services then, so text_ matters
    // only before DoInit.
    text_ = text;
    if (!host_) return;
    if (ITextServices* services = host()->GetServices()) services->TxSetText(text.c_str());
    Invalidate();
}

void CRichEditUI::SetSel(long start, long end) {
    CHARRANGE range{start, end};
    // Without a host the message is not sent and the selection is unchanged.
    sendToServices(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditUI::GetSel(long& start, long& end) const {
    // Both ends come back 0 when there is no host.
    CHARRANGE range{0, 0};
    sendToServices(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    start = range.cpMin;
    end = range.cpMax;
}

std::wstring CRichEditUI::GetSelText() const {
    long start = 0, end = 0;
    GetSel(start, end);
    const std::wstring& text = GetText();
    // Rejects a start the text cannot hold. An end past the text is allowed because substr clips
    // the count: select-all can report one past the end.
    if (start < 0 || end < start || static_cast<size_t>(start) > text.size()) return {};
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void CRichEditUI::OnTxTextChanged() {
    // The host calls this. DoInit turns on ENM_CHANGE only after setting the initial text, so that
    // text sends no notification.
    if (manager_ != nullptr) manager_->SendNotify(this, L"textchanged");
}

// --- clipboard

bool CRichEditUI::ReplaceSel(const std::wstring& text, bool canUndo) {
    if (!host_ || readOnly_) return false;
    std::wstring piece = text;
    // A single-line box keeps only what precedes the first CR or LF, so "ab\r\ncd" becomes "ab".
    if (!multiLine_) {
        const size_t lineEnd = piece.find_first_of(L"\r\n");
        if (lineEnd != std::wstring::npos) piece.resize(lineEnd);
    }
    // The limit holds for pasted text as for typed text (the services do not apply it to
    // replacements everywhere); a surrogate pair is never split.
    const std::wstring before = GetText();
    long start = 0, end = 0;
    GetSel(start, end);
    // Select-all reaches past the end (the final paragraph mark is selectable).
    const long length = static_cast<long>(before.size());
    // Worked example: text length 5, limit 8, selection 1..3 gives kept 3 and room 5. A
    // 7-character piece is cut to 5, or to 4 when piece[4] is a high surrogate.
    start = std::min(std::max(start, 0L), length);
    end = std::min(std::max(end, start), length);
    const long kept = length - (end - start);
    const long room = std::max(0L, static_cast<long>(maxChar_) - kept);
    if (static_cast<long>(piece.size()) > room) {
        size_t cut = static_cast<size_t>(room);
        if (cut > 0 && IS_HIGH_SURROGATE(piece[cut - 1])) --cut;
        piece.resize(cut);
    }
    // With nothing to insert and nothing selected the text could not change, so no message is
    // sent.
    if (piece.empty() && start == end) return false;
    sendToServices(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    // Compares the whole text, so replacing a selection with identical text reports false.
    return GetText() != before;
}

bool CRichEditUI::Copy() {
    long start = 0, end = 0;
    GetSel(start, end);
    // With an empty selection there is nothing to copy. Otherwise the result is what the services
    // report.
    if (password_ || start == end) return false;  // a password never leaves the box
    return sendToServices(WM_COPY, 0, 0);
}

bool CRichEditUI::Cut() {
    long start = 0, end = 0;
    GetSel(start, end);
    // Cutting changes the text, so a read-only box refuses as well.
    if (password_ || readOnly_ || start == end) return false;
    return sendToServices(WM_CUT, 0, 0);
}

// The services' own paste replaces the whole text of a single-line box on some
// platforms; pasting the clipboard's plain text as a replacement of the selection is the
// same for a plain-text box everywhere.
bool CRichEditUI::Paste() {
    if (!host_ || readOnly_) return false;
    // The paint window opens the clipboard when there is a manager; otherwise it is opened with no
    // owner.
    const std::wstring text = clipboardText(manager_ ? manager_->GetPaintWindow() : nullptr);
    if (text.empty()) return false;
    // Goes through ReplaceSel so the single-line cut, the character limit and undo all apply.
    return ReplaceSel(text, true);
}

}  // namespace SkinUI
