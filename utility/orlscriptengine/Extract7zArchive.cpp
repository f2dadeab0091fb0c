#include "utility/orlscriptengine/Extract7zArchive.h"

#include <lzma/7z.h>
#include <lzma/7zAlloc.h>
#include <lzma/7zCrc.h>

#include <mutex>
#include <new>
#include <vector>

#include "log/DebugTrace.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/ArchiveEntryName.h"
#include "utility/orlscriptengine/SevenZipBlockStream.h"
#include "utility/orlscriptengine/SevenZipCoderChain.h"
#include "utility/orlscriptengine/SevenZipLookStream.h"
#include "utility/orlscriptengine/SevenZipPackReader.h"

namespace orl {
namespace {

const ISzAlloc kAllocMain = {SzAlloc, SzFree};
const ISzAlloc kAllocTemp = {SzAllocTemp, SzFreeTemp};

// The opened database, freed on every way out.
struct Archive {
    CSzArEx db;

    Archive() { SzArEx_Init(&db); }
    ~Archive() { SzArEx_Free(&db, &kAllocMain); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
};

// Entry names as UTF-16, in a buffer that grows for longer names.
class NameReader {
public:
    explicit NameReader(const CSzArEx& db) : db_(db) {}
    // False when the buffer cannot grow.
    bool Read(UInt32 index, std::wstring& name) {
        const size_t units = SzArEx_GetFileNameUtf16(&db_, index, nullptr);
        try {
            if (units > buffer_.size()) buffer_.resize(units);
            SzArEx_GetFileNameUtf16(&db_, index, buffer_.data());
            name.assign(reinterpret_cast<const wchar_t*>(buffer_.data()));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

private:
    const CSzArEx& db_;
    std::vector<UInt16> buffer_;
};

struct Callbacks {
    const ExtractedFileCallback& perFile;
    const CreateFailureCallback& onFailure;
};

// Pass 2: every name must stay inside the folder, else nothing is written at all.
int CheckNames(const CSzArEx& db) {
    NameReader reader(db);
    std::wstring name;
    for (UInt32 i = 0; i < db.NumFiles; ++i) {
        if (!reader.Read(i, name)) return kExtractNoMemory;
        if (!IsSafeEntryName(name)) {
            XmTrace(L"Fun:%hs, Description: entry \"%ls\" would be written outside the folder, archive refused!\r\n",
                    "Extract7zArchive", name.c_str());
            return kExtractUnsafeName;
        }
    }
    return 0;
}

// Creates the folders named before each '/' of the entry and turns it into '\\'. The
// parent of the previous entry is remembered, since entries of one folder come together.
void MakeParentFolders(std::wstring& path, size_t nameStart, std::wstring& lastParent) {
    size_t lastSeparator = std::wstring::npos;
    for (size_t k = nameStart; k < path.size(); ++k) {
        if (path[k] == L'/' || path[k] == L'\\') {
            path[k] = L'\\';
            lastSeparator = k;
        }
    }
    if (lastSeparator == std::wstring::npos) return;
    if (lastParent.size() == lastSeparator && path.compare(0, lastSeparator, lastParent) == 0) return;
    for (size_t k = nameStart; k <= lastSeparator; ++k) {
        if (path[k] == L'\\') CreateDirectoryW(path.substr(0, k).c_str(), nullptr);
    }
    lastParent.assign(path, 0, lastSeparator);
}

UniqueHandle CreateOutputFile(const std::wstring& path) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && GetLastError() == ERROR_ACCESS_DENIED) {
        // A read-only file of that name is replaced once its attribute is cleared.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
            file.reset(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        } else {
            SetLastError(ERROR_ACCESS_DENIED);
        }
    }
    return file;
}

// Asks the failure callback what to do about a file that cannot be created. Returns 0
// with the file open, -1 to skip the entry (*skipCode set), or the code ending the pass.
int HandleCreateFailure(const std::wstring& path, const Callbacks& cb, UniqueHandle& file, DWORD* skipCode) {
    const DWORD error = GetLastError();
    XmTrace(L"Fun:%hs, Description: CreateFileW %ls failed, error %lu\r\n", "Extract7zArchive", path.c_str(), error);
    if (error == 0 || !cb.onFailure) return kExtractFileFailed;
    const int answer = cb.onFailure(path, error);
    if (answer == 0) {
        file = CreateOutputFile(path);
        if (file) return 0;
        XmTrace(L"Fun:%hs, Description: CreateFileW %ls failed again, error %lu\r\n", "Extract7zArchive",
                path.c_str(), GetLastError());
        return kExtractFileFailed;
    }
    if (answer == 1) {
        *skipCode = error;
        return -1;
    }
    return kExtractFileFailed;
}

// Pass 3: the solid blocks the files use, in entry order. Each must come as one run of
// its files whose sizes add up to the block, and every coder in it must be one we decode;
// otherwise the archive is refused before anything is written.
int CollectBlocks(const CSzArEx& db, std::vector<UInt32>& blocks) {
    UInt32 current = static_cast<UInt32>(-1);
    UInt64 sum = 0;
    auto blockDone = [&]() {
        return current == static_cast<UInt32>(-1) || sum == SzAr_GetFolderUnpackSize(&db.db, current);
    };
    for (UInt32 i = 0; i < db.NumFiles; ++i) {
        const UInt32 block = db.FileToFolder[i];
        if (SzArEx_IsDir(&db, i) || block == static_cast<UInt32>(-1)) continue;  // no data
        if (block != current) {
            if (!blockDone() || block >= db.db.NumFolders || (!blocks.empty() && block <= blocks.back())) {
                return SZ_ERROR_ARCHIVE;
            }
            UInt32 method = 0;
            if (SevenZipCoderChain::Check(db, block, &method) != SZ_OK) {
                XmTrace(L"Fun:%hs, Description: block %u uses method 0x%X, which is not decoded here, archive refused!\r\n",
                        "Extract7zArchive", block, method);
                return SZ_ERROR_UNSUPPORTED;
            }
            try {
                blocks.push_back(block);
            } catch (const std::bad_alloc&) {
                return kExtractNoMemory;
            }
            current = block;
            sum = 0;
        }
        sum += SzArEx_GetFileSize(&db, i);
    }
    return blockDone() ? 0 : SZ_ERROR_ARCHIVE;
}

// The entry's time and attributes, applied around the close.
struct EntryMeta {
    bool hasTime = false;
    FILETIME time{};
    DWORD attributes = 0;  // 0: leave them as created
};

EntryMeta MetaOf(const CSzArEx& db, UInt32 i) {
    EntryMeta meta;
    if (SzBitWithVals_Check(&db.MTime, i)) {
        meta.hasTime = true;
        meta.time = {db.MTime.Vals[i].Low, db.MTime.Vals[i].High};
    }
    if (SzBitWithVals_Check(&db.Attribs, i)) {
        DWORD attributes = db.Attribs.Vals[i];
        // Archives made on POSIX systems keep the mode in the high half, marked by 0x8000.
        if (attributes & 0xF0000000) attributes &= 0x7FFF;
        // A new file already has these; spare the call for the common case.
        if (attributes & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)) meta.attributes = attributes;
    }
    return meta;
}

// Drops the next size bytes of the block (a skipped entry).
SRes Discard(SevenZipBlockStream& blocks, UInt64 size) {
    while (size) {
        const Byte* data = nullptr;
        size_t n = 0;
        if (const SRes res = blocks.Next(&data, &n, size)) return res;
        blocks.Consume(n);
        size -= n;
    }
    return SZ_OK;
}

// Step 6: the file's bytes as the decoder hands them over. A damaged block noticed while
// writing (a decoder error, or a CRC that was not checked before the file was created)
// removes the file it was going into: its contents would be wrong.
int WriteEntry(SevenZipBlockStream& blocks, const std::wstring& path, UniqueHandle& file, UInt64 size,
               const UInt32* crcToCheck, const EntryMeta& meta) {
    UInt32 crc = CRC_INIT_VAL;
    SRes damaged = SZ_OK;
    while (size && damaged == SZ_OK) {
        const Byte* data = nullptr;
        size_t n = 0;
        damaged = blocks.Next(&data, &n, size);
        if (damaged != SZ_OK) break;
        DWORD written = 0;
        if (!WriteFile(file.get(), data, static_cast<DWORD>(n), &written, nullptr) || written != n) {
            XM_REPORT_FAILURE(L"WriteFile failed.");
            return kExtractFileFailed;
        }
        if (crcToCheck) crc = CrcUpdate(crc, data, n);
        blocks.Consume(n);
        size -= n;
    }
    if (damaged == SZ_OK && crcToCheck && CRC_GET_DIGEST(crc) != *crcToCheck) damaged = SZ_ERROR_CRC;
    if (damaged != SZ_OK) {
        file.reset();
        DeleteFileW(path.c_str());
        XmTrace(L"Fun:%hs, Description: entry %ls cannot be decoded, code %d\r\n", "Extract7zArchive", path.c_str(),
                damaged);
        return damaged;
    }
    if (meta.hasTime) SetFileTime(file.get(), nullptr, nullptr, &meta.time);
    if (!CloseHandle(file.release())) {
        XM_REPORT_FAILURE(L"CloseHandle failed.");
        return kExtractFileFailed;
    }
    if (meta.attributes) SetFileAttributesW(path.c_str(), meta.attributes);
    return 0;
}

// Pass 4: every entry in archive order, each finished (written, closed, reported)
// before the next one is touched. Decoding runs ahead on its own thread.
int ExtractEntries(const CSzArEx& db, SevenZipBlockStream& blocks, const std::wstring& folder, const Callbacks& cb) {
    NameReader reader(db);
    std::wstring name, path, lastParent;
    DWORD skipCode = 0;
    for (UInt32 i = 0; i < db.NumFiles; ++i) {
        // 1. The full path.
        if (!reader.Read(i, name)) return kExtractNoMemory;
        try {
            path.assign(folder).append(L"\\").append(name);
        } catch (const std::bad_alloc&) {
            return kExtractNoMemory;
        }
        const bool isFolder = SzArEx_IsDir(&db, i);
        // 2. Decode: a file that fits the decoder's ring is decoded and checked whole
        // before it is created; a bigger one is checked as it is written.
        const UInt64 size = isFolder ? 0 : SzArEx_GetFileSize(&db, i);
        const bool hasCrc = !isFolder && SzBitWithVals_Check(&db.CRCs, i);
        bool crcChecked = false;
        if (!isFolder) {
            UInt64 ready = 0;
            SRes res = blocks.Wait(size, &ready);
            if (res == SZ_OK && hasCrc && ready >= size) {
                if (blocks.Crc(size) != db.CRCs.Vals[i]) res = SZ_ERROR_CRC;
                crcChecked = true;
            }
            if (res != SZ_OK) {
                XmTrace(L"Fun:%hs, Description: entry \"%ls\" cannot be decoded, code %d\r\n", "Extract7zArchive",
                        name.c_str(), res);
                return res;
            }
            skipCode = 0;
        }
        // 3. Parent folders from the name.
        MakeParentFolders(path, folder.size() + 1, lastParent);
        // 4. A folder entry.
        if (isFolder) {
            CreateDirectoryW(path.c_str(), nullptr);
            continue;
        }
        // 5. Create the file, asking the failure callback when that fails.
        UniqueHandle file = CreateOutputFile(path);
        if (!file) {
            const int decision = HandleCreateFailure(path, cb, file, &skipCode);
            if (decision > 0) return decision;
            if (decision < 0) {
                if (const SRes res = Discard(blocks, size)) return res;
                continue;
            }
        }
        // 6. Write it out, close it, report it.
        const UInt32* crc = hasCrc && !crcChecked ? &db.CRCs.Vals[i] : nullptr;
        if (const int res = WriteEntry(blocks, path, file, size, crc, MetaOf(db, i))) return res;
        if (cb.perFile) cb.perFile(path);
    }
    return static_cast<int>(skipCode);
}

}  // namespace

int Extract7zArchive(SevenZipInStream& stream, const std::wstring& folder, const ExtractedFileCallback& perFile,
                     const CreateFailureCallback& onFailure) {
    // Pass 1: open the database.
    static std::once_flag crcTable;
    std::call_once(crcTable, [] { CrcGenerateTable(); });
    SevenZipLookStream look(stream);
    if (!look.Get()) return SZ_ERROR_MEM;
    Archive archive;
    const SRes opened = SzArEx_Open(&archive.db, look.Get(), &kAllocMain, &kAllocTemp);
    if (opened != SZ_OK) {
        XmTrace(L"Fun:%hs, Description: SzArEx_Open failed, code %d\r\n", "Extract7zArchive", opened);
        return opened;
    }
    // Pass 2: names.
    if (const int res = CheckNames(archive.db)) return res;
    // Pass 3: blocks and their coders.
    std::vector<UInt32> order;
    if (const int res = CollectBlocks(archive.db, order)) {
        if (res == SZ_ERROR_ARCHIVE) XmTrace(L"Fun:%hs, Description: blocks and files do not match\r\n", "Extract7zArchive");
        return res;
    }
    // Pass 4: entries, with the blocks decoded alongside.
    SevenZipPackReader reader(stream);
    SevenZipBlockStream blocks(archive.db, reader);
    if (const SRes res = blocks.Start(std::move(order))) {
        XmTrace(L"Fun:%hs, Description: no memory for the decoder, code %d\r\n", "Extract7zArchive", res);
        return res;
    }
    return ExtractEntries(archive.db, blocks, folder, Callbacks{perFile, onFailure});
}

}  // namespace orl
