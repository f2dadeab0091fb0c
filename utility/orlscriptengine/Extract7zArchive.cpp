#include "utility/orlscriptengine/Extract7zArchive.h"

#include <lzma/7z.h>
#include <lzma/7zAlloc.h>
#include <lzma/7zCrc.h>

#include <mutex>
#include <new>
#include <vector>

#include "log/DebugTrace.h"
#include "utility/base/UniqueResource.h"
#include "utility/orlscriptengine/ArchiveEntryName.h"
#include "utility/orlscriptengine/OutputFileWriter.h"
#include "utility/orlscriptengine/SevenZipLookStream.h"

namespace orl {
namespace {

const ISzAlloc kAllocMain = {SzAlloc, SzFree};
const ISzAlloc kAllocTemp = {SzAllocTemp, SzFreeTemp};

// The opened database and the decoded solid block, freed on every way out.
struct Archive {
    CSzArEx db;
    UInt32 blockIndex = 0xFFFFFFFF;
    Byte* block = nullptr;
    size_t blockSize = 0;

    Archive() { SzArEx_Init(&db); }
    ~Archive() {
        ISzAlloc_Free(&kAllocMain, block);
        SzArEx_Free(&db, &kAllocMain);
    }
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

// Step 6 of an entry, handed to the writer: one write, the time, the close, the attributes.
OutputFileWriter::Job MakeJob(const CSzArEx& db, UInt32 i, std::wstring path, UniqueHandle file, const Byte* data,
                              size_t size) {
    OutputFileWriter::Job job;
    job.path = std::move(path);
    job.file = std::move(file);
    job.data = data;
    job.size = size;
    if (SzBitWithVals_Check(&db.MTime, i)) {
        job.hasTime = true;
        job.time = {db.MTime.Vals[i].Low, db.MTime.Vals[i].High};
    }
    if (SzBitWithVals_Check(&db.Attribs, i)) {
        DWORD attributes = db.Attribs.Vals[i];
        // Archives made on POSIX systems keep the mode in the high half, marked by 0x8000.
        if (attributes & 0xF0000000) attributes &= 0x7FFF;
        // A new file already has these; spare the call for the common case.
        if (attributes & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)) job.attributes = attributes;
    }
    return job;
}

// Pass 3: every entry in archive order. Files are finished by the writer while the next
// ones are created; before another solid block replaces the buffer, the writer drains.
int ExtractEntriesWith(OutputFileWriter& writer, Archive& a, ILookInStreamPtr look, const std::wstring& folder,
                       const Callbacks& cb) {
    NameReader reader(a.db);
    const OutputFileWriter::Finished& finished = cb.perFile;
    std::wstring name, path, lastParent;
    DWORD skipCode = 0;
    for (UInt32 i = 0; i < a.db.NumFiles; ++i) {
        if (const int res = writer.Collect(false, finished)) return res;
        // 1. The full path.
        if (!reader.Read(i, name)) return kExtractNoMemory;
        try {
            path.assign(folder).append(L"\\").append(name);
        } catch (const std::bad_alloc&) {
            return kExtractNoMemory;
        }
        const bool isFolder = SzArEx_IsDir(&a.db, i);
        // 2. Decode (a solid block once, then its files come from the buffer).
        size_t offset = 0, size = 0;
        if (!isFolder) {
            const UInt32 block = a.db.FileToFolder[i];
            if (block != a.blockIndex && block != static_cast<UInt32>(-1)) {
                if (const int res = writer.Collect(true, finished)) return res;
            }
            const SRes res = SzArEx_Extract(&a.db, look, i, &a.blockIndex, &a.block, &a.blockSize, &offset, &size,
                                            &kAllocMain, &kAllocTemp);
            if (res != SZ_OK) {
                XmTrace(L"Fun:%hs, Description: entry \"%ls\" cannot be decoded, code %d\r\n", "Extract7zArchive",
                        name.c_str(), res);
                return res;
            }
            if (size && (offset > a.blockSize || size > a.blockSize - offset)) return SZ_ERROR_FAIL;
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
        if (!file && GetLastError() == ERROR_SHARING_VIOLATION) {
            // The same name earlier in the archive may still be open in the writer.
            if (const int res = writer.Collect(true, finished)) return res;
            file = CreateOutputFile(path);
        }
        if (!file) {
            const int decision = HandleCreateFailure(path, cb, file, &skipCode);
            if (decision < 0) continue;
            if (decision > 0) return decision;
        }
        // 6. Write it out.
        writer.Submit(MakeJob(a.db, i, path, std::move(file), a.block + offset, size));
    }
    return static_cast<int>(skipCode);
}

int ExtractEntries(Archive& a, ILookInStreamPtr look, const std::wstring& folder, const Callbacks& cb) {
    OutputFileWriter writer;
    const int res = ExtractEntriesWith(writer, a, look, folder, cb);
    // Files already handed to the writer are finished and reported on every way out.
    const int written = writer.Collect(true, cb.perFile);
    return res ? res : written;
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
    // Pass 3: entries.
    return ExtractEntries(archive, look.Get(), folder, Callbacks{perFile, onFailure});
}

}  // namespace orl
