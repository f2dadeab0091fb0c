#pragma once
// Keyboard input as a person makes it, for SendInput: key chords and typed text.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace orltest {

inline INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// vk pressed and released while the modifiers are held; modifiers released in reverse.
inline std::vector<INPUT> KeyChordInputs(WORD vk, std::initializer_list<WORD> modifiers) {
    std::vector<INPUT> in;
    for (WORD m : modifiers) in.push_back(KeyInput(m, false));
    in.push_back(KeyInput(vk, false));
    in.push_back(KeyInput(vk, true));
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) in.push_back(KeyInput(*it, true));
    return in;
}

// Characters as the keyboard's Unicode packets (no keyboard layout involved).
inline std::vector<INPUT> UnicodeTextInputs(const std::wstring& text) {
    std::vector<INPUT> in;
    for (wchar_t ch : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = ch;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    return in;
}

}  // namespace orltest
