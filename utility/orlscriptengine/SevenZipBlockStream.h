#pragma once
// Decodes the solid blocks an extraction needs, in entry order, on a thread of its own,
// into a small ring of fixed chunks that the extraction writes out from. Memory is the
// chains' dictionaries (each capped at its block) plus the ring, whatever the block and
// file sizes. A block's last chunk is handed over only once the block's end has been
// checked (exact size, end marks, its CRC), so a damaged block fails before its last file
// is complete.
#include <lzma/7z.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "utility/orlscriptengine/SevenZipPackReader.h"

namespace orl {

class SevenZipBlockStream {
public:
    static constexpr size_t kChunkSize = 1 << 20;
    static constexpr size_t kChunks = 8;

    SevenZipBlockStream(const CSzArEx& db, SevenZipPackReader& reader) : db_(db), reader_(reader) {}
    // Stops the decoder where it is.
    ~SevenZipBlockStream();
    SevenZipBlockStream(const SevenZipBlockStream&) = delete;
    SevenZipBlockStream& operator=(const SevenZipBlockStream&) = delete;

    // Starts decoding these blocks, in this order. SZ_ERROR_MEM when the ring or the
    // thread cannot be had.
    SRes Start(std::vector<UInt32> blocks);

    // Waits until `want` bytes are ready, the ring is full, or decoding has stopped; sets
    // *ready to the bytes ready. Returns the decoder's code when it failed short of want.
    SRes Wait(UInt64 want, UInt64* ready);
    // CRC of the next n ready bytes (n at most what Wait reported).
    UInt32 Crc(UInt64 n);
    // The next ready bytes, at most max (> 0); waits for them. The decoder's code when it
    // failed first.
    SRes Next(const Byte** data, size_t* size, UInt64 max);
    void Consume(size_t n);

private:
    struct Filled {
        size_t chunk;
        size_t size;
    };

    void Run();
    SRes DecodeBlock(UInt32 block);
    // A free chunk for the decoder; false when stopping.
    bool Acquire(size_t* chunk);
    void Push(size_t chunk, size_t size);
    void Release(size_t chunk);

    const CSzArEx& db_;
    SevenZipPackReader& reader_;
    std::vector<UInt32> blocks_;
    std::vector<std::unique_ptr<Byte[]>> chunks_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Filled> filled_;   // decoded, in order; the front is being read
    std::vector<size_t> free_;
    size_t readPos_ = 0;          // in the front chunk
    UInt64 ready_ = 0;            // bytes filled and not yet consumed
    SRes failed_ = SZ_OK;
    bool finished_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace orl
