/*
 * Reads the central directory of a ZIP held wholly in memory and extracts single entries from it.
 * Opening copies the bytes, locates the end-of-directory record, and builds an entry table with
 * cleaned names. Find and Extract then work from that table. A failed open calls Close, so the
 * reader is either fully open or empty. Extract decrypts when the entry is marked encrypted, then
 * copies or inflates the data and checks the result against the recorded size and CRC before
 * handing it out.
 */
#include "ui/core/CZipReader.h"

#include <cstdio>
#include <cstring>

#include <zlib.h>

#include "ui/core/CZipCrypto.h"
#include "ui/core/TextDecode.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace SkinUI {
namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;

// Fields in ZIP records are little-endian, so values are assembled byte by byte, independent of
// the host's byte order.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

wchar_t lowerUnit(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 32);
#ifdef _WIN32
    // CharLowerW treats a pointer whose high word is zero as a single character and returns the
    // lowered character in the same form.
    if (c >= 0x80) return static_cast<wchar_t>(reinterpret_cast<uintptr_t>(::CharLowerW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(c)))));
#endif
    return c;
}

// Lengths are compared first. Each code unit is then compared with '\\' read as '/', so
// "img\\a.png" and "img/a.png" match.
bool sameName(const std::wstring& a, const std::wstring& b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] == L'\\' ? L'/' : a[i];
        wchar_t y = b[i] == L'\\' ? L'/' : b[i];
        if (ignoreCase) { x = lowerUnit(x); y = lowerUnit(y); }
        if (x != y) return false;
    }
    return true;
}

// Reads in 64 KiB chunks. On a read error, out is left as it was and false is returned.
bool readWholeFile(const std::wstring& path, std::vector<uint8_t>* out) {
#ifdef _WIN32
    FILE* f = _wfopen(path.c_str(), L"rb");
#else
    std::string narrow(path.begin(), path.end());
    FILE* f = std::fopen(narrow.c_str(), "rb");
#endif
    if (f == nullptr) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (ok) out->swap(bytes);
    return ok;
}

}  // namespace

// Strips, repeatedly, a drive prefix, leading separators, a leading ".." part, and everything up
// to and including any inner "..". For example, "C:\\skin\\..\\img/a.png" loses "C:", then "\\",
// then "skin\\..\\", leaving "img/a.png"; "../../x" becomes "x".
std::wstring CZipReader::CleanName(const std::wstring& name) {
    static const wchar_t* const kUp[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
    size_t start = 0;
    for (;;) {
        // The size subtraction is safe because start never passes name.size(), and the zero check
        // keeps a leading NUL from being taken as a drive letter.
        if (name.size() - start >= 2 && name[start] != 0 && name[start + 1] == L':') { start += 2; continue; }
        if (start < name.size() && (name[start] == L'/' || name[start] == L'\\')) { ++start; continue; }
        // A leading ".." part climbs out of the archive as well.
        if (name.compare(start, 3, L"../") == 0 || name.compare(start, 3, L"..\\") == 0) { start += 3; continue; }
        size_t cut = std::wstring::npos;
        for (const wchar_t* up : kUp) {
            size_t at = name.find(up, start);
            // Cutting at the first inner ".." and looping again removes every later one as well.
            if (at != std::wstring::npos) { cut = at + 4; break; }
        }
        if (cut == std::wstring::npos) break;
        start = cut;
    }
    return name.substr(start);
}

ZipResult CZipReader::OpenMemory(const void* data, size_t length, const std::string& password) {
    Close();
    // A null pointer is accepted only with length 0, which opens an empty block and then fails as
    // corrupt.
    if (data == nullptr && length != 0) return ZR_ARGS;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    data_.assign(bytes, bytes + length);
    password_ = password;
    ZipResult r = readDirectory();
    // Close drops the copied bytes and any partial entry table, so IsOpen stays false after any
    // failure.
    if (r != ZR_OK) { Close(); return r; }
    open_ = true;
    return ZR_OK;
}

ZipResult CZipReader::OpenFile(const std::wstring& path, const std::string& password) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, &bytes)) { Close(); return ZR_NOFILE; }
    return OpenMemory(bytes.data(), bytes.size(), password);
}

void CZipReader::Close() {
    data_.clear();
    data_.shrink_to_fit();
    entries_.clear();
    password_.clear();
    open_ = false;
}

// Passes: 1. find the end-of-directory record in the last 64 KiB + 22 bytes;
// 2. check the directory lies inside the data; 3. read its entries one by one.
ZipResult CZipReader::readDirectory() {
    const size_t n = data_.size();
    // 22 bytes is the smallest end-of-directory record.
    if (n < 22) return ZR_CORRUPT;
    size_t eocd = SIZE_MAX;
    // The record can be followed by a comment of up to 0xFFFF bytes, so the search stops that far
    // back. With n = 100, it covers offsets 78 down to 0.
    const size_t lowest = n > 22 + 0xFFFF ? n - 22 - 0xFFFF : 0;
    // The scan starts at the last offset where a whole record fits and moves backward, so the last
    // signature found in the data wins.
    for (size_t at = n - 22 + 1; at-- > lowest;) {
        if (le32(&data_[at]) == kEndOfDirectory) { eocd = at; break; }
    }
    if (eocd == SIZE_MAX) return ZR_CORRUPT;
    const uint16_t count = le16(&data_[eocd + 10]);
    const uint32_t dirSize = le32(&data_[eocd + 12]);
    const uint32_t dirOffset = le32(&data_[eocd + 16]);
    // The directory must end at or before the record. The subtraction form cannot overflow the way
    // dirOffset + dirSize could.
    if (dirOffset > eocd || dirSize > eocd - dirOffset) return ZR_CORRUPT;
    size_t at = dirOffset;
    const size_t dirEnd = static_cast<size_t>(dirOffset) + dirSize;
    entries_.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        // Each entry needs its 46-byte fixed header inside the directory. The check at 597 keeps
        // at <= dirEnd, so this subtraction never wraps.
        if (dirEnd - at < 46 || le32(&data_[at]) != kDirectoryEntry) return ZR_CORRUPT;
        const uint8_t* h = &data_[at];
        Entry e;
        e.flags = le16(h + 8);
        e.method = le16(h + 10);
        e.dosTime = le16(h + 12);
        e.dosDate = le16(h + 14);
        e.crc = le32(h + 16);
        e.compressedSize = le32(h + 20);
        e.size = le32(h + 24);
        const size_t nameLength = le16(h + 28);
        // Extra-field and comment lengths are both skipped; neither is read.
        const size_t extra = static_cast<size_t>(le16(h + 30)) + le16(h + 32);
        e.attributes = le32(h + 38);
        e.localOffset = le32(h + 42);
        // Name, extra field and comment must all lie within the directory before the name is
        // decoded or the cursor moves past them.
        if (dirEnd - at - 46 < nameLength + extra) return ZR_CORRUPT;
        e.name = CleanName(DecodeUtf8(h + 46, nameLength));
        entries_.push_back(std::move(e));
        at += 46 + nameLength + extra;
    }
    return ZR_OK;
}

// Returns the first matching entry in directory order, so a later entry with the same cleaned name
// is not reachable.
int CZipReader::Find(const std::wstring& name, bool ignoreCase) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (sameName(entries_[i].name, name, ignoreCase)) return static_cast<int>(i);
    }
    return -1;
}

// Passes: 1. locate the data behind the local header; 2. decrypt (header check byte);
// 3. copy or inflate into exactly the recorded size; 4. verify the CRC.
ZipResult CZipReader::Extract(size_t index, std::vector<uint8_t>* out) const {
    out->clear();
    if (!open_ || index >= entries_.size()) return ZR_ARGS;
    const Entry& e = entries_[index];
    // The size limit is checked before the result buffer is allocated from the recorded size.
    if (e.size > kMaxEntrySize) return ZR_NOALLOC;
    const size_t n = data_.size();
    if (e.localOffset > n || n - e.localOffset < 30 || le32(&data_[e.localOffset]) != kLocalHeader) {
        return ZR_CORRUPT;
    }
    // The local header's own name and extra lengths are used, and they can differ from those in
    // the central directory.
    const size_t header = 30 + static_cast<size_t>(le16(&data_[e.localOffset + 26])) + le16(&data_[e.localOffset + 28]);
    const size_t start = e.localOffset + header;
    // The compressed bytes must lie wholly inside the block behind the local header.
    if (start > n || n - start < e.compressedSize) return ZR_CORRUPT;
    const uint8_t* src = &data_[start];
    size_t srcLength = e.compressedSize;

    std::vector<uint8_t> plain;
    if (e.flags & 1) {
        // Encrypted data starts with a 12-byte header, so anything shorter cannot hold one.
        if (srcLength < 12) return ZR_CORRUPT;
        CZipCrypto crypto(password_);
        uint8_t head[12];
        for (int i = 0; i < 12; ++i) head[i] = crypto.Decrypt(src[i]);
        // The last header byte must equal the CRC's high byte. When flag bit 3 marks a trailing
        // data descriptor, it must instead equal the DOS time's high byte, since the CRC was not
        // known before the data was written.
        const uint8_t check = (e.flags & 8) ? static_cast<uint8_t>(e.dosTime >> 8) : static_cast<uint8_t>(e.crc >> 24);
        if (head[11] != check) return ZR_PASSWORD;
        plain.resize(srcLength - 12);
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = crypto.Decrypt(src[12 + i]);
        src = plain.data();
        srcLength = plain.size();
    }

    // One spare unit lets inflate show a stream longer than recorded.
    std::vector<uint8_t> result(static_cast<size_t>(e.size) + 1);
    // A stored entry must be exactly its recorded size.
    if (e.method == 0) {
        if (srcLength != e.size) return ZR_CORRUPT;
        if (srcLength != 0) std::memcpy(result.data(), src, srcLength);
    } else if (e.method == 8) {
        z_stream z{};
        // Negative window bits make zlib inflate raw deflate data with no zlib header or trailer,
        // as ZIP stores it.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return ZR_FLATE;
        z.next_in = const_cast<Bytef*>(src);
        z.avail_in = static_cast<uInt>(srcLength);
        z.next_out = result.data();
        z.avail_out = static_cast<uInt>(result.size());
        int rc = inflate(&z, Z_FINISH);
        const size_t produced = result.size() - z.avail_out;
        inflateEnd(&z);
        // The stream must end and produce exactly the recorded size. A longer stream fills the
        // spare unit and fails here.
        if (rc != Z_STREAM_END || produced != e.size) return ZR_FLATE;
    } else {
        // Methods other than stored (0) and deflate (8) are rejected.
        return ZR_ARGS;
    }
    // Drops the spare unit so that the CRC and the returned data cover exactly size bytes.
    result.resize(e.size);
    if (crc32(0L, result.data(), static_cast<uInt>(result.size())) != e.crc) return ZR_CORRUPT;
    out->swap(result);
    return ZR_OK;
}

}  // namespace SkinUI
