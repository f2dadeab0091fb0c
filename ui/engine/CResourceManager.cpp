/*
 * Process-wide layout-name table, reached through one shared instance.
 */
#include "ui/engine/CResourceManager.h"

namespace SkinUI {

// A function-local static, made on first call.
CResourceManager& CResourceManager::GetInstance() {
    static CResourceManager instance;
    return instance;
}

std::wstring CResourceManager::GetLayoutName(const std::wstring& name) const {
    auto it = layouts_.find(name);
    return it == layouts_.end() ? std::wstring() : it->second;
}

}  // namespace SkinUI
