/*
 * Gives the LZMA SDK an ILookInStream over a SevenZipInStream. When Bytes() reports the archive in
 * memory, the constructor builds an InPlace stream that serves Look and Read straight from those
 * bytes, with the presented head laid over the stored one. Otherwise it builds a Buffered pair: an
 * adapter exposes the stream's Read and Seek as an ISeekInStream, and the SDK's CLookToRead2 reads
 * through it into an owned buffer. Get returns whichever interface was built, valid while this
 * object lives.
 */
#include "utility/orlscriptengine/SevenZipLookStream.h"

#include <cstring>
#include <new>

namespace orl {
namespace {

// The vtable is the first member of each adapter, so the SDK's interface pointer is the
// adapter's address.
template <typename T, typename V>
T* Self(const V* vt) {
    // This works only because vt is the first member of InPlace and Adapter, so the interface
    // pointer and the struct share an address.
    return reinterpret_cast<T*>(const_cast<V*>(vt));
}

// Any value other than the three known origins gives false, which Buffered::Seek turns into
// SZ_ERROR_PARAM.
bool ToOrigin(ESzSeek origin, SevenZipInStream::Origin* out) {
    switch (origin) {
        case SZ_SEEK_SET: *out = SevenZipInStream::Origin::Begin; return true;
        case SZ_SEEK_CUR: *out = SevenZipInStream::Origin::Current; return true;
        case SZ_SEEK_END: *out = SevenZipInStream::Origin::End; return true;
    }
    return false;
}

// The number of bytes CLookToRead2 may hold from one fill: 262144.
constexpr size_t kReadBufferSize = 1 << 18;

}  // namespace

struct SevenZipLookStream::InPlace {
    ILookInStream vt;
    SevenZipInStream::InPlace bytes;
    UInt64 pos;  // may lie past the end after a seek; reads there give nothing

    // Bytes from pos to the end, or 0 once pos reaches or passes the end: size 100 and pos 40 give
    // 60, and pos 150 gives 0.
    size_t Left() const { return pos < bytes.size ? bytes.size - static_cast<size_t>(pos) : 0; }

    // Look leaves pos alone. With pos 0, headSize 2 and 10 asked for, only the two head bytes come
    // back. With nothing left it gives *size 0 and the end address rather than one past it.
    static SRes Look(ILookInStreamPtr p, const void** buf, size_t* size) {
        InPlace* self = Self<InPlace>(p);
        const size_t left = self->Left();
        if (*size > left) *size = left;
        if (self->pos < self->bytes.headSize) {
            // The presented head differs from the stored bytes: hand it out on its own.
            const size_t inHead = self->bytes.headSize - static_cast<size_t>(self->pos);
            if (*size > inHead) *size = inHead;
            *buf = self->bytes.head + self->pos;
            return SZ_OK;
        }
        *buf = self->bytes.data + (left ? static_cast<size_t>(self->pos) : self->bytes.size);
        return SZ_OK;
    }
    static SRes Skip(ILookInStreamPtr p, size_t offset) {
        InPlace* self = Self<InPlace>(p);
        // Skip stops at the end: with 5 bytes left, Skip(8) moves pos by 5.
        self->pos += offset > self->Left() ? self->Left() : offset;
        return SZ_OK;
    }
    static SRes Read(ILookInStreamPtr p, void* buf, size_t* size) {
        InPlace* self = Self<InPlace>(p);
        const size_t left = self->Left();
        if (*size > left) *size = left;
        if (*size) std::memcpy(buf, self->bytes.data + self->pos, *size);
        // The copy takes the stored bytes, and this loop then overwrites those inside the head.
        // For example, reading 3 bytes from pos 1 puts head[1] at buf[0].
        for (size_t i = static_cast<size_t>(self->pos); i < self->bytes.headSize && i < self->pos + *size; ++i) {
            static_cast<Byte*>(buf)[i - self->pos] = self->bytes.head[i];
        }
        self->pos += *size;
        return SZ_OK;
    }
    static SRes Seek(ILookInStreamPtr p, Int64* pos, ESzSeek origin) {
        InPlace* self = Self<InPlace>(p);
        Int64 base = 0;
        if (origin == SZ_SEEK_CUR) base = static_cast<Int64>(self->pos);
        else if (origin == SZ_SEEK_END) base = static_cast<Int64>(self->bytes.size);
        else if (origin != SZ_SEEK_SET) return SZ_ERROR_PARAM;
        // Refuses a sum that would overflow or fall before the start. With size 100, SZ_SEEK_END
        // and -10, pos becomes 90, and 90 is written back.
        if ((*pos > 0 && base > INT64_MAX - *pos) || base + *pos < 0) return SZ_ERROR_PARAM;
        *pos += base;
        self->pos = static_cast<UInt64>(*pos);
        return SZ_OK;
    }
};

struct SevenZipLookStream::Buffered {
    struct Adapter {
        ISeekInStream vt;
        SevenZipInStream* stream;
    };
    Adapter adapter;
    CLookToRead2 look;
    std::unique_ptr<Byte[]> buffer;

    // A zero count from the stream passes through as the end of data.
    static SRes Read(ISeekInStreamPtr p, void* buf, size_t* size) {
        return Self<Adapter>(p)->stream->Read(buf, size) ? SZ_OK : SZ_ERROR_READ;
    }
    static SRes Seek(ISeekInStreamPtr p, Int64* pos, ESzSeek origin) {
        SevenZipInStream::Origin o;
        if (!ToOrigin(origin, &o)) return SZ_ERROR_PARAM;
        int64_t offset = *pos;
        if (!Self<Adapter>(p)->stream->Seek(&offset, o)) return SZ_ERROR_READ;
        *pos = offset;
        return SZ_OK;
    }
};

SevenZipLookStream::SevenZipLookStream(SevenZipInStream& stream) {
    const SevenZipInStream::InPlace bytes = stream.Bytes();
    if (bytes.data) {
        // The functions follow ILookInStream's field order: Look, Skip, Read, Seek. If this
        // allocation fails, both members stay null and Get gives null.
        inPlace_.reset(new (std::nothrow) InPlace{{&InPlace::Look, &InPlace::Skip, &InPlace::Read, &InPlace::Seek}, bytes, 0});
        return;
    }
    std::unique_ptr<Byte[]> buffer(new (std::nothrow) Byte[kReadBufferSize]);
    // The buffer is allocated before Buffered, so any failed allocation returns with Get giving
    // null.
    if (!buffer) return;
    buffered_.reset(new (std::nothrow) Buffered{});
    if (!buffered_) return;
    buffered_->adapter.vt.Read = &Buffered::Read;
    buffered_->adapter.vt.Seek = &Buffered::Seek;
    buffered_->adapter.stream = &stream;
    buffered_->buffer = std::move(buffer);
    // buf, bufSize and realStream must be set after the vtable and before LookToRead2_INIT, which
    // empties the buffer window.
    LookToRead2_CreateVTable(&buffered_->look, False);
    buffered_->look.buf = buffered_->buffer.get();
    buffered_->look.bufSize = kReadBufferSize;
    buffered_->look.realStream = &buffered_->adapter.vt;
    LookToRead2_INIT(&buffered_->look);
}

SevenZipLookStream::~SevenZipLookStream() = default;

ILookInStreamPtr SevenZipLookStream::Get() const {
    if (inPlace_) return &inPlace_->vt;
    if (buffered_ && buffered_->buffer) return &buffered_->look.vt;
    return nullptr;
}

}  // namespace orl
