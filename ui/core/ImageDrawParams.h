#pragma once
// How an image attribute string is drawn: the image name (after choosing a DPI variant)
// and the keys of the string and its modifier. Built by ParseImageDrawParams, which needs
// no window: the caller tells it the scale and how to ask whether a skin file exists.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/DpiScaler.h"

namespace SkinUI {

struct ImageDrawParams {
    std::wstring imageString;
    std::wstring modifyString;
    std::wstring name;
    std::wstring resType;
    UiRect dest;
    UiRect source;
    UiRect corner;
    uint32_t mask = 0;
    int fade = 255;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
    bool hsl = false;
    UiSize iconSize;
    std::wstring iconAlign;
    bool dpiSpecific = false;  // a variant for the current scale was chosen
};

// scaler: the manager's DPI object, or nullptr without a manager (nothing is scaled and
// no variant is looked for). exists: whether the skin has a file of that name.
ImageDrawParams ParseImageDrawParams(const std::wstring& imageString, const std::wstring& modifyString,
                                 const DpiScaler* scaler, const std::function<bool(const std::wstring&)>& exists);

// "Image/a.png" at 125 -> "Image/a@125.png" (every '.' gains the suffix before it).
std::wstring DpiVariantName(const std::wstring& name, int scale);

// For SVG names "x@125.svg": the render scale (1.25) and the name without the suffix.
// Returns 1.0 and the name unchanged when there is no '@' before the first '.'.
double SvgScaleFromName(std::wstring* name);

}  // namespace SkinUI
