#pragma once
// The seekable input that Extract7zArchive reads an archive through: over an open file
// or over a block of memory.
#include <cstddef>
#include <cstdint>

namespace orl {

class SevenZipInStream {
public:
    enum class Origin { Begin, Current, End };

    virtual ~SevenZipInStream() = default;

    // Fills up to *size bytes and sets *size to the count read (0 at the end). False on a
    // read error.
    virtual bool Read(void* buffer, size_t* size) = 0;
    // Moves by *offset from origin and sets *offset to the new absolute position. False
    // when the position would fall before the start.
    virtual bool Seek(int64_t* offset, Origin origin) = 0;
    // The whole archive when it is already in memory (it is then read in place): its bytes,
    // and the first few to present instead of the stored ones (a payload resource keeps its
    // first two exchanged). Empty when the archive is not in memory.
    struct InPlace {
        const uint8_t* data = nullptr;
        size_t size = 0;
        uint8_t head[2] = {0, 0};
        size_t headSize = 0;  // 0 or 2
    };
    virtual InPlace Bytes() const { return {}; }
};

}  // namespace orl
