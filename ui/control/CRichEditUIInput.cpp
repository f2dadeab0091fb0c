// The edit box's input: keyboard and IME messages of the window while it has the focus
// (message filter), mouse, focus and timer events from the manager, the caret's blink
// and the context menu.
#include <windows.h>

#include "ui/control/CRichEditUI.h"

namespace SkinUI {
namespace {

// Local timer id of the caret's blink; the text services' own timers use small ids.
constexpr UINT kCaretTimerId = 0x7E0D;

// GetKeyState sets the high bit for a key held at the time of the current message, so a negative
// value means down.
bool keyDown(int vk) { return ::GetKeyState(vk) < 0; }

using UniqueMenu = orl::UniqueResource<orl::NullHandleTraits<HMENU, &::DestroyMenu>>;

// The mouse events the services take, as the window messages they stand for.
UINT mouseMessageOf(int kind) {
    // Kinds other than mouse kinds give 0, which DoEvent reads as "not a mouse message".
    switch (kind) {
    case UIEVENT_BUTTONDOWN: return WM_LBUTTONDOWN;
    case UIEVENT_DBLCLICK: return WM_LBUTTONDBLCLK;
    case UIEVENT_BUTTONUP: return WM_LBUTTONUP;
    case UIEVENT_MOUSEMOVE: return WM_MOUSEMOVE;
    case UIEVENT_RBUTTONDOWN: return WM_RBUTTONDOWN;
    case UIEVENT_RBUTTONUP: return WM_RBUTTONUP;
    default: return 0;
    }
}

// Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is dismissed
// without a choice.
enum MenuCommand : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };

}  // namespace

LRESULT CRichEditUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Outside these conditions every message passes through untouched and handled keeps its value.
    if (!host_ || manager_ == nullptr || manager_->GetFocus() != this || !IsVisible() || !IsEnabled()) return 0;
    switch (message) {
    case WM_KEYDOWN:
        // onKeyDown returns false only for an unwanted Tab, which is left to the window for focus
        // navigation.
        handled = onKeyDown(wParam, lParam);
        return 0;
    case WM_KEYUP:
        // The key-up of an unwanted Tab is not passed on, matching its key-down.
        if (wParam == VK_TAB && !wantTab_) return 0;
        sendToServices(message, wParam, lParam);
        handled = true;
        return 0;
    case WM_CHAR:
        // A Return or Tab the box does not want never types; the paste came on key down.
        if (wParam == L'\r' || wParam == L'\n') {
            // An unwanted Return is swallowed; a wanted one reaches the services and inserts the
            // break.
            handled = !wantReturn_;
            if (handled) return 0;
        } else if (wParam == L'\t' && !wantTab_) {
            // Returning without setting handled keeps the Tab out of the box.
            return 0;
        } else if (wParam == 0x16) {
            handled = true;
            return 0;
        }
        sendToServices(message, wParam, lParam);
        handled = true;
        return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR: {
        // What the services leave (S_FALSE) goes on to the default handling, which turns
        // a finished composition into characters.
        LRESULT result = 0;
        // handled tells whether the services took the message, and their result goes back to the
        // window.
        handled = sendToServices(message, wParam, lParam, &result);
        return result;
    }
    default:
        return 0;
    }
}

bool CRichEditUI::onKeyDown(WPARAM key, LPARAM lParam) {
    const bool ctrl = keyDown(VK_CONTROL), shift = keyDown(VK_SHIFT);
    // Return is checked first. With wantreturn set and wantctrlreturn unset, a plain Return falls
    // through to the services, while Ctrl+Return only notifies "return". The clipboard shortcuts
    // run here instead of in the services, so Paste's plain text and the password and read-only
    // rules apply. "keydown" is sent for every key except an unwanted Tab.
    if (key == VK_RETURN && (!wantReturn_ || (ctrl && !wantCtrlReturn_))) {
        manager_->SendNotify(this, L"return");
    } else if (key == VK_TAB && !wantTab_) {
        return false;
    } else if ((ctrl && key == 'V') || (shift && !ctrl && key == VK_INSERT)) {
        Paste();
    } else if ((ctrl && key == 'C') || (ctrl && !shift && key == VK_INSERT)) {
        Copy();
    } else if ((ctrl && key == 'X') || (shift && !ctrl && key == VK_DELETE)) {
        Cut();
    } else {
        sendToServices(WM_KEYDOWN, key, lParam);
    }
    manager_->SendNotify(this, L"keydown", key, lParam);
    return true;
}

void CRichEditUI::sendMouse(UINT message, const UiEvent& event) {
    // Only modifier and button bits pass, and the position is packed into lParam as in a window
    // message.
    const WPARAM keys = event.keyState & (MK_CONTROL | MK_SHIFT | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    sendToServices(message, keys, MAKELPARAM(event.mouse.x, event.mouse.y));
}

void CRichEditUI::DoEvent(UiEvent& event) {
    const bool mouseEvent = event.kind > UIEVENT__MOUSEBEGIN && event.kind < UIEVENT__MOUSEEND;
    // A box that ignores the mouse hands mouse events to its parent.
    if (mouseEvent && !IsMouseEnabled()) {
        if (parent_ != nullptr) parent_->DoEvent(event);
        return;
    }
    const bool active = host_ && IsEnabled();
    if (const UINT message = mouseMessageOf(event.kind)) {
        // With no host, or while disabled, mouse events are swallowed here and never reach the
        // container.
        if (active) sendMouse(message, event);
        return;
    }
    switch (event.kind) {
    case UIEVENT_SETCURSOR:
        // A cursor set on the control wins; break lets the container apply it.
        if (cursor_ != nullptr) break;
        if (active) {
            RECT text = GetTextRect();
            // Inside the text rectangle the services choose the cursor. Outside it the box shows
            // an I-beam when enabled and an arrow when disabled.
            if (::PtInRect(&text, event.mouse)) {
                host()->GetServices()->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, &text,
                                             event.mouse.x, event.mouse.y);
                return;
            }
        }
        ::SetCursor(::LoadCursorW(nullptr, IsEnabled() ? IDC_IBEAM : IDC_ARROW));
        return;
    case UIEVENT_SETFOCUS:
        focused_ = true;
        if (active) {
            sendToServices(WM_SETFOCUS, 0, 0);
            // autoselall selects all the text each time focus arrives.
            if (autoSelAll_) SelectAll();
            startCaretBlink();
        }
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        focused_ = false;
        if (host_) sendToServices(WM_KILLFOCUS, 0, 0);
        stopCaretBlink();
        Invalidate();
        return;
    case UIEVENT_TIMER:
        // Toggles the phase. GetCaretRect is empty while the phase is off, so turning on repaints
        // the new caret rectangle and turning off repaints the old one. Other timer ids are
        // forwarded to the services.
        if (event.wParam == kCaretTimerId) {
            const RECT before = GetCaretRect();
            caretBlinkOn_ = !caretBlinkOn_;
            if (manager_) manager_->Invalidate(caretBlinkOn_ ? GetCaretRect() : before);
        } else if (host_) {
            sendToServices(WM_TIMER, event.wParam, 0);
        }
        return;
    case UIEVENT_MOUSEENTER:
        hot_ = true;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        hot_ = false;
        Invalidate();
        return;
    case UIEVENT_CONTEXTMENU:
        // The custom menu needs WantMenu and an active box; otherwise the container handles the
        // event.
        if (wantMenu_ && active) {
            showContextMenu(event.mouse);
            return;
        }
        break;
    case UIEVENT_KEYDOWN:
    case UIEVENT_KEYUP:
    case UIEVENT_CHAR:
        return;  // keys reach the services through the message filter; none without them
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

// --- caret

RECT CRichEditUI::GetCaretRect() const {
    // Empty whenever nothing should be drawn: no host, no focus, or the off phase. Callers use
    // this to skip invalidation.
    if (!host_ || !focused_ || !caretBlinkOn_) return RECT{};
    const CTxtWinHost::Caret& caret = host()->GetCaret();
    if (!caret.shown || caret.size.cy <= 0) return RECT{};
    // A zero-width caret is drawn 1 pixel wide. The clip to the text rectangle keeps a caret
    // scrolled past the edge from drawing outside it.
    const int width = caret.size.cx > 0 ? caret.size.cx : 1;
    RECT rc{caret.pos.x, caret.pos.y, caret.pos.x + width, caret.pos.y + caret.size.cy};
    const RECT text = GetTextRect();
    RECT visible{};
    return ::IntersectRect(&visible, &rc, &text) ? visible : RECT{};
}

void CRichEditUI::OnTxCaretChanged(const RECT& before) {
    if (manager_ == nullptr || !focused_) return;
    // A moved caret shows at once and stays a full blink period.
    if (!caretBlinkOn_) caretBlinkOn_ = true;
    const RECT after = GetCaretRect();
    if (::EqualRect(&before, &after)) return;
    // Restarting the timer gives the moved caret a full blink period; an unmoved caret keeps its
    // running timer.
    startCaretBlink();
    if (!::IsRectEmpty(&before)) manager_->Invalidate(before);
    if (!::IsRectEmpty(&after)) manager_->Invalidate(after);
}

void CRichEditUI::startCaretBlink() {
    if (manager_ == nullptr) return;
    caretBlinkOn_ = true;
    // The timer is killed before being set so each restart begins a full period. A blink time of 0
    // or INFINITE sets no timer and leaves the caret shown.
    manager_->KillTimer(this, kCaretTimerId);
    const UINT period = ::GetCaretBlinkTime();
    if (period != 0 && period != INFINITE) manager_->SetTimer(this, kCaretTimerId, period);
}

void CRichEditUI::stopCaretBlink() {
    // The rectangle is read before the phase is cleared, because GetCaretRect is empty afterwards.
    const RECT before = GetCaretRect();
    if (manager_ != nullptr) manager_->KillTimer(this, kCaretTimerId);
    caretBlinkOn_ = false;
    if (manager_ != nullptr && !::IsRectEmpty(&before)) manager_->Invalidate(before);
}

// --- context menu (WantMenu)

void CRichEditUI::showContextMenu(POINT pt) {
    HWND window = manager_ ? manager_->GetPaintWindow() : nullptr;
    UniqueMenu menu(::CreatePopupMenu());
    // UniqueMenu destroys the menu on every return path.
    if (!menu || window == nullptr) return;
    long start = 0, end = 0;
    GetSel(start, end);
    const bool selection = start != end;
    LRESULT canUndo = 0;
    sendToServices(EM_CANUNDO, 0, 0, &canUndo);
    // Paste is offered only when the clipboard holds Unicode text and the box is not read-only.
    const bool canPaste = !readOnly_ && ::IsClipboardFormatAvailable(CF_UNICODETEXT);
    const auto flags = [](bool on) { return MF_STRING | (on ? MF_ENABLED : MF_GRAYED); };
    ::AppendMenuW(menu.get(), flags(canUndo != 0 && !readOnly_), kUndo, L"撤销(&U)");
    ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu.get(), flags(selection && !readOnly_ && !password_), kCut, L"剪切(&T)");
    ::AppendMenuW(menu.get(), flags(selection && !password_), kCopy, L"复制(&C)");
    ::AppendMenuW(menu.get(), flags(canPaste), kPaste, L"粘贴(&P)");
    ::AppendMenuW(menu.get(), flags(selection && !readOnly_), kDelete, L"删除(&D)");
    ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu.get(), flags(!GetText().empty()), kSelectAll, L"全选(&A)");
    ::ClientToScreen(window, &pt);
    // TPM_RETURNCMD returns the chosen id instead of posting a command, and the result is 0 when
    // the menu is dismissed.
    const UINT command = static_cast<UINT>(
        ::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, pt.x, pt.y, 0, window,
                         nullptr));
    switch (command) {
    case kUndo: sendToServices(EM_UNDO, 0, 0); break;
    case kCut: Cut(); break;
    case kCopy: Copy(); break;
    case kPaste: Paste(); break;
    // Delete replaces the selection with empty text. The menu enables it only with a selection, so
    // ReplaceSel does not refuse it as a no-op.
    case kDelete: ReplaceSel(std::wstring(), true); break;
    case kSelectAll: SelectAll(); break;
    default: break;
    }
}

}  // namespace SkinUI
