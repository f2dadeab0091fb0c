#pragma once
// Sees native window messages before the manager handles them; setting handled ends
// processing with the returned result.
#include <windows.h>

namespace SkinUI {

class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;
};

}  // namespace SkinUI
