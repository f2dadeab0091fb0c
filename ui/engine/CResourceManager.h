#pragma once
// Process-wide map from layout names to the files that hold them (empty = no mapping).
#include <map>
#include <string>

namespace SkinUI {

class CResourceManager {
public:
    static CResourceManager& GetInstance();
    void SetLayoutName(const std::wstring& name, const std::wstring& file) { layouts_[name] = file; }
    std::wstring GetLayoutName(const std::wstring& name) const;
    void ResetLayoutNames() { layouts_.clear(); }

private:
    std::map<std::wstring, std::wstring> layouts_;
};

}  // namespace SkinUI
