#pragma once
// Lets a window supply texts for its controls by id (for language switching).
#include <string>

namespace SkinUI {

class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    virtual std::wstring QueryControlText(const std::wstring& textId, const std::wstring& type) = 0;
};

}  // namespace SkinUI
