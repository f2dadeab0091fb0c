#pragma once
// Reader of the skin archive (ZIP) from a file or a memory block: stored and deflated
// entries, traditional PKWARE encryption. Entry names are decoded from UTF-8 and cleaned
// (drive prefix, leading separators and everything up to a "..", part dropped) and found
// case-insensitively with '/' as separator. Every offset and size read from the archive
// is checked against the data before use: damaged archives give errors, never reads
// outside the block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SkinUI {

// Results of the reader, as the archive functions return them.
enum ZipResult : unsigned {
    ZR_OK = 0x00000000,
    ZR_NOFILE = 0x00000200,   // the archive could not be opened
    ZR_ARGS = 0x00010000,     // bad arguments
    ZR_NOTFOUND = 0x00000500, // no such entry
    ZR_MORE = 0x00000600,     // the buffer held only part of the entry
    ZR_CORRUPT = 0x00000700,  // damaged archive or entry
    ZR_PASSWORD = 0x00001000, // wrong password
    ZR_FLATE = 0x05000000,    // inflating failed
    ZR_NOALLOC = 0x00000300,  // entry too large
};

class CZipReader {
public:
    struct Entry {
        std::wstring name;      // cleaned
        uint16_t flags = 0;
        uint16_t method = 0;
        uint16_t dosTime = 0;
        uint16_t dosDate = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t localOffset = 0;
        uint32_t attributes = 0;
    };
    // Entries larger than this are refused rather than allocated.
    static constexpr uint32_t kMaxEntrySize = 64u << 20;

    // Copies the block; password in the ANSI code page (may be empty).
    ZipResult OpenMemory(const void* data, size_t length, const std::string& password);
    ZipResult OpenFile(const std::wstring& path, const std::string& password);
    void Close();
    bool IsOpen() const { return open_; }

    size_t GetCount() const { return entries_.size(); }
    const Entry* GetEntry(size_t index) const { return index < entries_.size() ? &entries_[index] : nullptr; }
    // Index of the entry, or -1. '\\' in name counts as '/'.
    int Find(const std::wstring& name, bool ignoreCase) const;
    ZipResult Extract(size_t index, std::vector<uint8_t>* out) const;

    static std::wstring CleanName(const std::wstring& name);

private:
    ZipResult readDirectory();

    std::vector<uint8_t> data_;
    std::string password_;
    std::vector<Entry> entries_;
    bool open_ = false;
};

}  // namespace SkinUI
