#pragma once
// A font declared by markup: the native font and what it was made from (the size is
// kept unscaled so it can be rebuilt after a DPI change).
#include <windows.h>

#include <string>

#include "utility/common/UniqueResource.h"

namespace SkinUI {

struct FontInfo {
    orl::UniqueFont font;
    std::wstring face;
    int size = 0;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    TEXTMETRICW tm{};
};

}  // namespace SkinUI
