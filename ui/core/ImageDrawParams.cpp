/*
 * Builds ImageDrawParams from an image string and its modifier in two phases. The name is fixed
 * first so that a DPI variant can be chosen. Only then are the other keys applied, because whether
 * source and corner are scaled depends on that choice. Helpers derive variant file names and read
 * an SVG render scale back out of a name.
 */
#include "ui/core/ImageDrawParams.h"

#include "ui/core/CAttributeList.h"
#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

// Applies one key on top of earlier ones, so a modifier key overrides the same key in the image
// string. dest is scaled whenever there is a scaler. source and corner are scaled only when a DPI
// variant was chosen. The suffixed forms such as "dest125" are taken unscaled.
void applyKey(ImageDrawParams& params, const std::wstring& key, const std::wstring& value, const DpiScaler* scaler,
              const std::wstring& scaleText) {
    // file/res chose the name in the first pass (possibly replaced by its DPI variant).
    if (key == L"file" || key == L"res") return;
    const auto rect = [&value] { return ParseRect(value.c_str()); };
    if (key == L"restype") params.resType = value;
    else if (key == L"dest") params.dest = scaler ? scaler->Scale(rect()) : rect();
    else if (key == L"source") params.source = (scaler && params.dpiSpecific) ? scaler->Scale(rect()) : rect();
    else if (key == L"corner") params.corner = (scaler && params.dpiSpecific) ? scaler->Scale(rect()) : rect();
    else if (!scaleText.empty() && key == L"dest" + scaleText) params.dest = rect();
    else if (!scaleText.empty() && key == L"source" + scaleText) params.source = rect();
    else if (key == L"mask") params.mask = ParseColor(value.c_str());
    else if (key == L"fade") {
        int fade = ParseInt(value.c_str());
        // Fade is clamped to 0..255: 300 becomes 255 and -5 becomes 0.
        params.fade = fade < 0 ? 0 : (fade > 255 ? 255 : fade);
    }
    else if (key == L"hole") params.hole = ParseBool(value.c_str());
    else if (key == L"xtiled") params.xtiled = ParseBool(value.c_str());
    else if (key == L"ytiled") params.ytiled = ParseBool(value.c_str());
    else if (key == L"hsl") params.hsl = ParseBool(value.c_str());
    else if (key == L"iconsize") {
        int v[2];
        ParseIntList(value.c_str(), v, 2);
        params.iconSize = UiSize{v[0], v[1]};
    } else if (key == L"iconalign") params.iconAlign = value;
}

}  // namespace

std::wstring DpiVariantName(const std::wstring& name, int scale) {
    const std::wstring suffix = L"@" + std::to_wstring(scale) + L".";
    std::wstring out;
    for (wchar_t c : name) {
        if (c == L'.') out += suffix;
        else out.push_back(c);
    }
    return out;
}

double SvgScaleFromName(std::wstring* name) {
    const size_t dot = name->find(L'.');
    if (dot == std::wstring::npos) return 1.0;
    const size_t at = name->rfind(L'@', dot);
    if (at == std::wstring::npos) return 1.0;
    int percent = ParseInt(name->substr(at + 1, dot - at - 1).c_str());
    name->erase(at, dot - at);
    return percent > 0 ? percent / 100.0 : 1.0;
}

// Passes: 1. the name from the whole string or a file/res key; 2. the DPI variant;
// 3. every key of string and modifier in ascending key order.
ImageDrawParams ParseImageDrawParams(const std::wstring& imageString, const std::wstring& modifyString,
                                 const DpiScaler* scaler, const std::function<bool(const std::wstring&)>& exists) {
    ImageDrawParams params;
    params.imageString = imageString;
    params.modifyString = modifyString;
    // A bare string with no file or res key is itself the name.
    params.name = imageString;
    CAttributeList lists[2] = {CAttributeList(imageString.c_str()), CAttributeList(modifyString.c_str())};
    for (const CAttributeList& list : lists) {
        for (const auto& pair : list.GetPairs()) {
            // The last file or res key wins, so the modifier's name replaces the string's.
            if (pair.first == L"file" || pair.first == L"res") params.name = pair.second;
        }
    }
    const int scale = scaler ? scaler->GetScale() : 100;
    // At scale 100, or with an empty name, no variant is tried.
    if (scaler && scale != 100 && !params.name.empty()) {
        std::wstring candidate = DpiVariantName(params.name, scale);
        // A name containing ".svg" takes the variant without calling exists. Any other name takes
        // it only when exists is given and reports the file. Either way, dpiSpecific then makes
        // applyKey scale source and corner.
        if (candidate.find(L".svg") != std::wstring::npos || (exists && exists(candidate))) {
            params.name = candidate;
            params.dpiSpecific = true;
        }
    }
    // Without a scaler, scaleText is empty, which turns off the scale-suffixed keys.
    const std::wstring scaleText = scaler ? std::to_wstring(scale) : std::wstring();
    for (const CAttributeList& list : lists) {
        for (const auto& pair : list.GetPairs()) applyKey(params, pair.first, pair.second, scaler, scaleText);
    }
    return params;
}

}  // namespace SkinUI
