#pragma once
// What the manager delivers to a control's DoEvent: one record per native input, focus,
// size, cursor or timer happening, already translated to the control it concerns.
#include <windows.h>

namespace SkinUI {

class CControlUI;

// In this order; the drag kinds are produced only for controls with drag or dragmove.
enum UiEventKind : int {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SYSKEY,
    UIEVENT__KEYEND,
    UIEVENT__MOUSEBEGIN,
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSEHOVER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_RBUTTONDOWN,
    UIEVENT_RBUTTONUP,
    UIEVENT_MBUTTONDOWN,
    UIEVENT_MBUTTONUP,
    UIEVENT_DBLCLICK,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    UIEVENT_DRAGBEGIN,    // the pressed mouse moved 5 pixels over a drag control
    UIEVENT_DRAGMOVE,     // a dragmove control starts moving
    UIEVENT_DRAGMOVING,   // movement while dragging
    UIEVENT_DRAGEND,      // button released after a drag
    UIEVENT__MOUSEEND,
    UIEVENT_KILLFOCUS,
    UIEVENT_SETFOCUS,
    UIEVENT_WINDOWSIZE,
    UIEVENT_SETCURSOR,
    UIEVENT_TIMER,
    UIEVENT__LAST,
};

struct UiEvent {
    int kind = 0;
    CControlUI* sender = nullptr;
    DWORD timestamp = 0;
    POINT mouse{};       // client coordinates
    wchar_t key = 0;     // virtual key or character
    WORD keyState = 0;   // MK_* / modifier bits
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Key-state bits carried in UiEvent::keyState besides the MK_* mouse bits.
enum : WORD { UIKEYSTATE_ALT = 0x2000 };

}  // namespace SkinUI
