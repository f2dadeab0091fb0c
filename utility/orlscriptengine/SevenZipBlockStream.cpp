/*
 * A producer thread started by Start decodes the listed blocks in order into a fixed pool of
 * kChunks buffers, while the reader pulls bytes with Wait, Crc, Next and Consume. Under mutex_ the
 * two sides share free_ (indices of empty chunks), filled_ (a queue of chunk and size), readPos_
 * in the front chunk, ready_ (the unread byte total) and the flags finished_, failed_ and stop_.
 * The producer blocks in Acquire when every chunk is filled, so decoding runs at most a pool ahead
 * of reading. The destructor sets stop_, which Acquire turns into kStopped, and then joins the
 * thread.
 */
#include "utility/orlscriptengine/SevenZipBlockStream.h"

#include <lzma/7zCrc.h>

#include <cstring>
#include <new>
#include <system_error>

#include "utility/orlscriptengine/SevenZipCoderChain.h"

namespace orl {
namespace {
// The decoder's own code for "stopped by the reader", never reported.
constexpr SRes kStopped = -1;
}  // namespace

SevenZipBlockStream::~SevenZipBlockStream() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

SRes SevenZipBlockStream::Start(std::vector<UInt32> blocks) {
    blocks_ = std::move(blocks);
    // With no blocks, no thread is started, and a reader asking for bytes gets SZ_ERROR_DATA at
    // once.
    if (blocks_.empty()) {
        finished_ = true;
        return SZ_OK;
    }
    try {
        // A failed chunk allocation or a failed thread creation is reported as SZ_ERROR_MEM.
        for (size_t i = 0; i < kChunks; ++i) {
            chunks_.emplace_back(new Byte[kChunkSize]);
            free_.push_back(i);
        }
        thread_ = std::thread(&SevenZipBlockStream::Run, this);
    } catch (const std::bad_alloc&) {
        return SZ_ERROR_MEM;
    } catch (const std::system_error&) {
        return SZ_ERROR_MEM;
    }
    return SZ_OK;
}

void SevenZipBlockStream::Run() {
    SRes res = SZ_OK;
    for (UInt32 block : blocks_) {
        res = DecodeBlock(block);
        if (res != SZ_OK) break;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // kStopped comes only from the destructor and is not recorded as a failure.
        if (res == SZ_OK) finished_ = true;
        else if (res != kStopped) failed_ = res;
    }
    changed_.notify_all();
}

SRes SevenZipBlockStream::DecodeBlock(UInt32 block) {
    SevenZipCoderChain chain;
    if (const SRes res = chain.Open(db_, block, reader_)) return res;
    SevenZipCoder& out = chain.Output();
    const UInt64 total = SzAr_GetFolderUnpackSize(&db_.db, block);
    const bool checkCrc = SzBitWithVals_Check(&db_.db.FolderCRCs, block);
    UInt32 crc = CRC_INIT_VAL;
    UInt64 produced = 0;
    for (;;) {
        size_t chunk = 0;
        if (!Acquire(&chunk)) return kStopped;
        Byte* buffer = chunks_[chunk].get();
        size_t size = 0;
        SRes res = SZ_OK;
        // Fills one chunk until it is full, the block's unpack size is reached, or an error
        // occurs.
        while (res == SZ_OK && size < kChunkSize && produced < total) {
            const Byte* data = nullptr;
            size_t n = 0;
            res = out.Look(&data, &n);
            if (res != SZ_OK) break;
            if (n == 0) {
                res = SZ_ERROR_DATA;  // the chain ended before the block's size
                break;
            }
            // Clipped first to the room left in the chunk, then to what the block still owes: with
            // 6 bytes of room, 4 owed and 16 looked at, n is 4.
            if (n > kChunkSize - size) n = kChunkSize - size;
            if (n > total - produced) n = static_cast<size_t>(total - produced);
            std::memcpy(buffer + size, data, n);
            out.Skip(n);
            size += n;
            produced += n;
        }
        // The CRC is updated chunk by chunk before each push, so it covers exactly the block's
        // bytes, in order.
        if (res == SZ_OK && checkCrc) crc = CrcUpdate(crc, buffer, size);
        if (res == SZ_OK && produced == total) {
            // The block's end: nothing more may come out, its inputs must be used up.
            const Byte* data = nullptr;
            size_t n = 0;
            res = out.Look(&data, &n);
            if (res == SZ_OK && n) res = SZ_ERROR_DATA;
            if (res == SZ_OK && checkCrc && CRC_GET_DIGEST(crc) != db_.db.FolderCRCs.Vals[block]) res = SZ_ERROR_CRC;
        }
        // The failing chunk goes back to the pool unpushed; earlier chunks of the same block may
        // already be queued.
        if (res != SZ_OK) {
            Release(chunk);
            return res;
        }
        // A chunk with size 0, as when a block's size is 0, goes straight back to free_.
        Push(chunk, size);
        if (produced == total) return SZ_OK;
    }
}

bool SevenZipBlockStream::Acquire(size_t* chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
    if (stop_) return false;
    *chunk = free_.back();
    free_.pop_back();
    return true;
}

void SevenZipBlockStream::Push(size_t chunk, size_t size) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only non-empty chunks enter filled_, so ready_ > 0 always means the front has unread
        // bytes.
        if (size == 0) {
            free_.push_back(chunk);
            return;
        }
        filled_.push_back({chunk, size});
        ready_ += size;
    }
    changed_.notify_all();
}

void SevenZipBlockStream::Release(size_t chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(chunk);
}

SRes SevenZipBlockStream::Wait(UInt64 want, UInt64* ready) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
        // A pool with every chunk filled also ends the wait: the producer cannot go on until bytes
        // are consumed, so *ready may then be less than want.
        return ready_ >= want || filled_.size() == chunks_.size() || failed_ != SZ_OK || finished_;
    });
    *ready = ready_;
    if (ready_ >= want || filled_.size() == chunks_.size()) return SZ_OK;
    // A stream that finished short of want without a recorded failure gives SZ_ERROR_DATA.
    return failed_ != SZ_OK ? failed_ : SZ_ERROR_DATA;
}

// Returns the CRC of the next n unread bytes without consuming them; the first span starts at
// readPos_, later ones at 0. With readPos_ 100, a first chunk of 300 bytes and n 250, it takes 200
// bytes and then 50.
UInt32 SevenZipBlockStream::Crc(UInt64 n) {
    // Filled chunks do not change until consumed, and only this thread consumes.
    std::vector<Filled> spans;
    size_t pos = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        spans.assign(filled_.begin(), filled_.end());
        pos = readPos_;
    }
    UInt32 crc = CRC_INIT_VAL;
    for (const Filled& f : spans) {
        if (n == 0) break;
        size_t take = f.size - pos;
        if (take > n) take = static_cast<size_t>(n);
        crc = CrcUpdate(crc, chunks_[f.chunk].get() + pos, take);
        n -= take;
        pos = 0;
    }
    return CRC_GET_DIGEST(crc);
}

// Gives a view of the front chunk from readPos_, limited to max bytes; nothing is consumed until
// Consume.
SRes SevenZipBlockStream::Next(const Byte** data, size_t* size, UInt64 max) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ready_ > 0 || failed_ != SZ_OK || finished_; });
    if (ready_ == 0) return failed_ != SZ_OK ? failed_ : SZ_ERROR_DATA;
    const Filled& front = filled_.front();
    *data = chunks_[front.chunk].get() + readPos_;
    *size = front.size - readPos_;
    if (*size > max) *size = static_cast<size_t>(max);
    return SZ_OK;
}

void SevenZipBlockStream::Consume(size_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        readPos_ += n;
        ready_ -= n;
        // A fully read front chunk goes back to free_, and only then is the producer woken.
        if (readPos_ < filled_.front().size) return;
        free_.push_back(filled_.front().chunk);
        filled_.pop_front();
        readPos_ = 0;
    }
    changed_.notify_all();
}

}  // namespace orl
