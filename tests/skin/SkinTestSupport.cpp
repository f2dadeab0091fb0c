/*
 * Reads the skin archive out of the built installer's resources and pulls every image-valued
 * attribute out of a layout's markup, including those supplied through named Style entries, so the
 * skin tests can check each image the layout asks for. LayoutImageStrings first gathers the Style
 * map from the root's direct children and only then walks the whole tree with collect, which looks
 * up each attribute value in that map. ImageName and Variant turn the collected strings into the
 * archive entry names the tests then load.
 */
#include "SkinTestSupport.h"

#include <windows.h>

#include <map>

#include "tests/support/TestEnv.h"
#include "ui/core/CAttributeList.h"
#include "ui/core/CMarkup.h"
#include "ui/core/CMarkupNode.h"
#include "utility/common/UniqueResource.h"

namespace skintest {

// Scale percentages in ascending order, from 100 up to 200.
const int kScales[5] = {100, 125, 150, 175, 200};

std::string InstallerSkinBytes() {
    // Mapping the installer as a data file and image resource reads its resources without running
    // its code; the module is released on every return path.
    orl::UniqueModule exe(::LoadLibraryExW(orltest::BinPath(ORL_SKIN_INSTALLER).c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!exe) return {};
    // Each step runs only if the one before it succeeded, so a missing resource yields an empty
    // string rather than a failed call on a null handle.
    HRSRC info = ::FindResourceW(exe.get(), MAKEINTRESOURCEW(249), L"ZIP");
    HGLOBAL res = info ? ::LoadResource(exe.get(), info) : nullptr;
    const void* data = res ? ::LockResource(res) : nullptr;
    DWORD size = info ? ::SizeofResource(exe.get(), info) : 0;
    if (data == nullptr || size == 0) return {};
    // The bytes are copied out before the module is released, because the locked resource memory
    // belongs to that module.
    return std::string(static_cast<const char*>(data), size);
}

namespace {

// The suffix match is case-sensitive: "bkimage" and "image" qualify, but "Image" and "imagefile"
// do not.
bool isImageAttribute(const std::wstring& name) {
    return name.size() >= 5 && name.compare(name.size() - 5, 5, L"image") == 0;
}

// Walks this node and each later sibling, depth first into children. Style declarations contribute
// no uses, but their children are still walked. Any attribute value that names a Style adds that
// style's image pairs. For example, style="btn" with the value "normalimage='a.png'" adds a use
// whose attribute is normalimage. The control falls back to the element name when there is no name
// attribute.
void collect(SkinUI::CMarkupNode node, const std::map<std::wstring, std::wstring>& styles,
             std::vector<ImageUse>* out) {
    for (; node.IsValid(); node = node.GetSibling()) {
        const wchar_t* nameAttr = node.GetAttributeValue(L"name");
        std::wstring control = nameAttr ? nameAttr : node.GetName();
        bool declaration = std::wstring(node.GetName()) == L"Style";
        for (int i = 0; !declaration && i < node.GetAttributeCount(); ++i) {
            std::wstring attr = node.GetAttributeName(i), value = node.GetAttributeValue(i);
            if (isImageAttribute(attr) && !value.empty()) out->push_back({control, attr, value});
            auto style = styles.find(value);
            if (style == styles.end()) continue;
            SkinUI::CAttributeList list(style->second.c_str());
            for (const auto& [key, v] : list.GetPairs()) {
                if (isImageAttribute(key) && !v.empty()) out->push_back({control, key, v});
            }
        }
        collect(node.GetChild(), styles, out);
    }
}

}  // namespace

// Returns an empty list when the markup fails to load. Only Style elements directly under the root
// are read, and a later Style with the same name replaces an earlier one.
std::vector<ImageUse> LayoutImageStrings(const std::string& layoutUtf8) {
    SkinUI::CMarkup doc;
    std::vector<ImageUse> out;
    if (!doc.LoadFromMem(reinterpret_cast<const uint8_t*>(layoutUtf8.data()), layoutUtf8.size())) return out;
    std::map<std::wstring, std::wstring> styles;
    for (SkinUI::CMarkupNode n = doc.GetRoot().GetChild(); n.IsValid(); n = n.GetSibling()) {
        if (std::wstring(n.GetName()) == L"Style") styles[n.GetAttributeValue(L"name")] = n.GetAttributeValue(L"value");
    }
    collect(doc.GetRoot(), styles, &out);
    return out;
}

// file= wins when both keys are present; a string with neither key comes back whole.
std::wstring ImageName(const std::wstring& imageString) {
    SkinUI::CAttributeList list(imageString.c_str());
    if (const std::wstring* f = list.Find(L"file")) return *f;
    if (const std::wstring* r = list.Find(L"res")) return *r;
    return imageString;
}

std::vector<std::wstring> CarouselImages() {
    return {L"Image/InstallBk0.png", L"Image/InstallBk1.png", L"Image/InstallBk2.png"};
}

std::wstring Variant(const std::wstring& name, int scale) {
    size_t dot = name.rfind(L'.');
    return name.substr(0, dot) + L"@" + std::to_wstring(scale) + name.substr(dot);
}

}  // namespace skintest
