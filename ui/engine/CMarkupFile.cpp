// CMarkup::LoadFromFile: the skin file (archive or disk) decoded like LoadFromMem.
#include <vector>

#include "ui/core/CMarkup.h"
#include "ui/engine/CSkinFile.h"

namespace SkinUI {

bool CMarkup::LoadFromFile(const wchar_t* fileName, int encoding) {
    Release();
    errorMessage_.clear();
    errorContext_.clear();
    std::vector<uint8_t> bytes;
    std::wstring error;
    if (fileName == nullptr || !CSkinFile::Read(fileName, kMaxFileSize, &bytes, &error)) {
        errorMessage_ = fileName == nullptr ? L"Error opening file" : error;
        return false;
    }
    return LoadFromMem(bytes.data(), bytes.size(), encoding);
}

}  // namespace SkinUI
