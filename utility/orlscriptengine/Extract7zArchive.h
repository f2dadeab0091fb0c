#pragma once
// Extracts a 7z archive into a folder: the LZMA SDK's database, and the solid blocks
// decoded as streams by our own coder chains (SevenZipCoderChain) on a thread of their
// own while the files are written, one entry after the other, in archive order. Entries
// whose name would land outside the folder, and blocks whose coders we do not decode
// (Deflate, BZip2, AES...), make the whole archive refused before anything is written.
#include <windows.h>

#include <functional>
#include <string>

#include <lzma/7zTypes.h>

#include "utility/orlscriptengine/SevenZipInStream.h"

namespace orl {

// Result codes besides 0 (success) and the decoder's own codes, taken from the decoder's
// set so that one number means one thing whoever returns it.
constexpr int kExtractNoMemory = SZ_ERROR_MEM;        // the file name buffer could not grow
constexpr int kExtractFileFailed = SZ_ERROR_FAIL;     // an output file could not be created, written or closed
constexpr int kExtractUnsafeName = SZ_ERROR_ARCHIVE;  // "bad archive": an entry leaves the folder

// Called with the full path of each file after it has been written and closed.
using ExtractedFileCallback = std::function<void(const std::wstring& path)>;
// Called when an output file cannot be created, with its path and the system error code;
// answers 0 (try once more), 1 (skip the entry) or anything else (stop).
using CreateFailureCallback = std::function<int(const std::wstring& path, DWORD error)>;

// folder: an existing folder (a separator is always added after it). Either callback may
// be empty. Returns 0 when every entry was handled.
int Extract7zArchive(SevenZipInStream& stream, const std::wstring& folder, const ExtractedFileCallback& perFile,
                     const CreateFailureCallback& onFailure);

}  // namespace orl
