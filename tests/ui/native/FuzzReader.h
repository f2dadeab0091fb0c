#pragma once
// Turns a fuzzer's bytes into integers and rectangles for the arithmetic fuzz targets.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ui/core/DpiScaler.h"

namespace uifuzz {

struct Reader {
    const uint8_t* data;
    size_t size;
    int smallRange;  // what "mostly small" values stay below

    int next() {
        int v = 0;
        const size_t n = size < 4 ? size : 4;
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
    // Mostly small values, sometimes the full int range.
    int value() {
        const int v = next();
        return (v & 0x100) ? v : (v >> 16) % smallRange;
    }
    int small(int limit) { return static_cast<int>(static_cast<unsigned>(next()) % static_cast<unsigned>(limit)); }
    SkinUI::UiRect rect() { return SkinUI::UiRect{value(), value(), value(), value()}; }
};

}  // namespace uifuzz
