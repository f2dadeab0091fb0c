#pragma once
// The packed streams of an archive, read at absolute positions by the coder chains: in
// place when the archive is in memory, else through the stream (each chain stage keeps
// its own position, so interleaved streams such as BCJ2's four need no shared cursor).
// Used by one thread at a time.
#include <lzma/7zTypes.h>

#include "utility/orlscriptengine/SevenZipInStream.h"

namespace orl {

class SevenZipPackReader {
public:
    explicit SevenZipPackReader(SevenZipInStream& stream) : stream_(stream), bytes_(stream.Bytes()) {}

    // The bytes [offset, offset + size) where they lie in memory, or null when the archive
    // is not in memory, the range leaves it, or it covers the presented head.
    const Byte* InPlace(UInt64 offset, size_t size) const;
    // Exactly size bytes at offset: SZ_ERROR_INPUT_EOF when the archive ends first,
    // SZ_ERROR_READ when reading fails.
    SRes ReadAt(UInt64 offset, void* buffer, size_t size);

private:
    SevenZipInStream& stream_;
    SevenZipInStream::InPlace bytes_;
};

}  // namespace orl
