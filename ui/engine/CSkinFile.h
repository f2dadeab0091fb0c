#pragma once
// Finds a named skin file: inside the resource archive when one is set (cached or opened
// for the request), else under the resource path on disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SkinUI {

class CSkinFile {
public:
    // maxSize 0 = no limit. On failure *error (when given) holds the loader's message.
    static bool Read(const std::wstring& name, size_t maxSize, std::vector<uint8_t>* out, std::wstring* error);
    static bool Exists(const std::wstring& name);
    // A plain file path read as it is (no resource path).
    static bool ReadPlainFile(const std::wstring& path, size_t maxSize, std::vector<uint8_t>* out,
                              std::wstring* error);
    // How many reads were attempted so far (checks that warm lookups read nothing).
    static long GetReadCount();
};

}  // namespace SkinUI
