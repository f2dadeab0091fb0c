#pragma once
// What the built-in skin tests share: the skin archive as the built installer carries it,
// and the image names and strings its layout uses, read from the markup itself.
#include <set>
#include <string>
#include <vector>

namespace skintest {

// Resource "ZIP" 249 of the built installer; empty when the resource is missing.
std::string InstallerSkinBytes();

// Every image-valued attribute of the layout (names ending in "image", on elements and
// inside the Style lists they use), with the element's name attribute for messages.
struct ImageUse {
    std::wstring control;
    std::wstring attribute;
    std::wstring imageString;
};
std::vector<ImageUse> LayoutImageStrings(const std::string& layoutUtf8);

// The image name an image string refers to: the file= or res= value, else the string.
std::wstring ImageName(const std::wstring& imageString);

// The carousel backgrounds the window switches to by name ("Image/InstallBk%d.png").
std::vector<std::wstring> CarouselImages();

// "Image/X.png" -> "Image/X@125.png".
std::wstring Variant(const std::wstring& name, int scale);

extern const int kScales[5];  // 100, 125, 150, 175, 200

}  // namespace skintest
