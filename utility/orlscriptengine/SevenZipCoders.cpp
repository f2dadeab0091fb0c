// The stages that read packed data: packed streams, Copy, LZMA, LZMA2 and PPMd. Their
// end checks are the LZMA SDK's own (exact output size, all input consumed, end marks).
#include <lzma/7zAlloc.h>
#include <lzma/Lzma2Dec.h>
#include <lzma/LzmaDec.h>
#include <lzma/Ppmd7.h>

#include <cstring>
#include <new>

#include "utility/orlscriptengine/SevenZipCoder.h"

namespace orl {
namespace {

// All SDK decoder state and PPMd memory is allocated and freed through this one allocator.
const ISzAlloc kAlloc = {SzAlloc, SzFree};

// A stretch of the archive. In memory it is handed out in place; from a file it comes
// through a buffer of its own.
class PackStream final : public SevenZipCoder {
public:
    PackStream(SevenZipPackReader& reader, UInt64 offset, UInt64 size) : reader_(reader), offset_(offset), left_(size) {}

    SRes Look(const Byte** data, size_t* size) override {
        // A new window is fetched only once the current one is fully skipped. With nothing left,
        // the empty window tells the consumer the stream has ended.
        if (cur_ == end_ && left_) {
            size_t n = left_ > kInPlaceWindow ? kInPlaceWindow : static_cast<size_t>(left_);
            // A reader that can expose the archive in memory hands out up to 16 MiB in place.
            // Otherwise reads go through a 256 KiB buffer, allocated on first use.
            if (const Byte* in = reader_.InPlace(offset_, n)) {
                cur_ = in;
            } else {
                if (!buffer_) buffer_.reset(new (std::nothrow) Byte[kBufferSize]);
                if (!buffer_) return SZ_ERROR_MEM;
                if (n > kBufferSize) n = kBufferSize;
                if (const SRes res = reader_.ReadAt(offset_, buffer_.get(), n)) return res;
                cur_ = buffer_.get();
            }
            end_ = cur_ + n;
            offset_ += n;
            left_ -= n;
        }
        *data = cur_;
        *size = static_cast<size_t>(end_ - cur_);
        return SZ_OK;
    }
    void Skip(size_t n) override { cur_ += n; }

private:
    static constexpr size_t kInPlaceWindow = 1 << 24;
    static constexpr size_t kBufferSize = 1 << 18;
    SevenZipPackReader& reader_;
    UInt64 offset_;
    UInt64 left_;
    std::unique_ptr<Byte[]> buffer_;
    const Byte* cur_ = nullptr;
    const Byte* end_ = nullptr;
};

class CopyCoder final : public SevenZipCoder {
public:
    CopyCoder(SevenZipCoderPtr in, UInt64 size) : in_(std::move(in)), left_(size) {}

    SRes Look(const Byte** data, size_t* size) override {
        if (const SRes res = in_->Look(data, size)) return res;
        // Once the output size is reached, any further input is an error rather than being
        // dropped.
        if (left_ == 0) return *size ? SZ_ERROR_DATA : SZ_OK;  // input longer than the output
        if (*size == 0) return SZ_ERROR_DATA;
        // The window is trimmed to the output still owed, so Skip never takes left_ below zero.
        if (*size > left_) *size = static_cast<size_t>(left_);
        return SZ_OK;
    }
    void Skip(size_t n) override {
        in_->Skip(n);
        left_ -= n;
    }

private:
    SevenZipCoderPtr in_;
    UInt64 left_;
};

// LZMA and LZMA2: the decoder's dictionary is the output window. It is allocated no
// larger than the stage's output, so a small block of an archive made with a huge
// dictionary costs only its own size.
class DictionaryCoder : public SevenZipCoder {
public:
    DictionaryCoder(SevenZipCoderPtr in, UInt64 size, bool markRequired)
        : outSize_(size), in_(std::move(in)), left_(size), markRequired_(markRequired) {}

    // Bytes are handed out straight from the dictionary between out_ and dicPos. Decoding resumes
    // only when all of them have been skipped.
    SRes Look(const Byte** data, size_t* size) override {
        CLzmaDec& d = Dec();
        if (out_ == d.dicPos) {
            if (left_ == 0) {
                *data = nullptr;
                *size = 0;
                return End();
            }
            if (const SRes res = Decode()) return res;
        }
        *data = d.dic + out_;
        *size = d.dicPos - out_;
        return SZ_OK;
    }
    void Skip(size_t n) override { out_ += n; }

protected:
    // The dictionary is ours: exactly the archive's size, or the output's when smaller.
    // (The decoder's own allocation would round it up.)
    SRes AllocateDictionary(UInt32 dictionarySize) {
        // For an output of 1000 bytes and a 16 MiB dictionary, 1000 bytes are allocated. A zero
        // output still gets 1 byte so the buffer is never empty.
        const UInt64 size = outSize_ < dictionarySize ? (outSize_ ? outSize_ : 1) : dictionarySize;
        dictionary_.reset(new (std::nothrow) Byte[static_cast<size_t>(size)]);
        if (!dictionary_) return SZ_ERROR_MEM;
        Dec().dic = dictionary_.get();
        Dec().dicBufSize = static_cast<SizeT>(size);
        return SZ_OK;
    }
    virtual CLzmaDec& Dec() = 0;
    virtual SRes Step(SizeT dicLimit, const Byte* src, SizeT* srcLen, ELzmaFinishMode mode, ELzmaStatus* status) = 0;

private:
    // Decodes at least one byte into the dictionary, up to its end or the output size.
    SRes Decode() {
        CLzmaDec& d = Dec();
        // The dictionary wraps to its start only after every byte was handed out, so no window
        // still in use is overwritten.
        if (d.dicPos == d.dicBufSize) d.dicPos = out_ = 0;
        const SizeT start = d.dicPos;
        const SizeT room = d.dicBufSize - start;
        const bool last = left_ <= room;
        // Decoding stops at the dictionary's end or at the output size, whichever comes first. For
        // example, with 300 bytes left and 1000 bytes of room, the limit is start + 300 and the
        // finish mode is LZMA_FINISH_END.
        const SizeT limit = start + (last ? static_cast<SizeT>(left_) : room);
        while (d.dicPos == start) {
            const Byte* src = nullptr;
            size_t avail = 0;
            if (const SRes res = in_->Look(&src, &avail)) return res;
            SizeT used = avail;
            const SRes res = Step(limit, src, &used, last ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status_);
            in_->Skip(used);
            if (res != SZ_OK) return SZ_ERROR_DATA;
            // No output with no input taken, or an end mark reached early, would otherwise loop
            // forever.
            if (d.dicPos == start && (used == 0 || status_ == LZMA_STATUS_FINISHED_WITH_MARK)) return SZ_ERROR_DATA;
        }
        left_ -= d.dicPos - start;
        // An end mark before the output size: the stream is shorter than the archive says.
        if (left_ && status_ == LZMA_STATUS_FINISHED_WITH_MARK) return SZ_ERROR_DATA;
        return SZ_OK;
    }

    // After the last byte: read an end mark that may follow, then the input must be over.
    SRes End() {
        CLzmaDec& d = Dec();
        for (;;) {
            const Byte* src = nullptr;
            size_t avail = 0;
            if (const SRes res = in_->Look(&src, &avail)) return res;
            // LZMA may end without a mark once the input is exhausted. LZMA2 (markRequired_)
            // always needs its end mark.
            if (status_ == LZMA_STATUS_FINISHED_WITH_MARK ||
                (!markRequired_ && avail == 0 && status_ == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK)) {
                return avail == 0 ? SZ_OK : SZ_ERROR_DATA;
            }
            if (avail == 0) return SZ_ERROR_DATA;
            const SizeT pos = d.dicPos;
            SizeT used = avail;
            // The limit equals the current position, so this step may only consume input, such as
            // an end mark. Any new output is an error.
            const SRes res = Step(pos, src, &used, LZMA_FINISH_END, &status_);
            in_->Skip(used);
            if (res != SZ_OK || d.dicPos != pos || (used == 0 && status_ != LZMA_STATUS_FINISHED_WITH_MARK)) {
                return SZ_ERROR_DATA;
            }
        }
    }

    const UInt64 outSize_;
    std::unique_ptr<Byte[]> dictionary_;
    SevenZipCoderPtr in_;
    UInt64 left_;
    const bool markRequired_;
    SizeT out_ = 0;  // next dictionary byte to hand out
    ELzmaStatus status_ = LZMA_STATUS_NOT_SPECIFIED;
};

class LzmaCoder final : public DictionaryCoder {
public:
    LzmaCoder(SevenZipCoderPtr in, UInt64 size) : DictionaryCoder(std::move(in), size, false) {
        LzmaDec_CONSTRUCT(&dec_)
    }
    ~LzmaCoder() override { LzmaDec_FreeProbs(&dec_, &kAlloc); }

    SRes Init(const Byte* props, size_t propsSize) {
        // Besides the properties, Init allocates the decoder's probabilities and a dictionary
        // sized as AllocateDictionary says.
        if (propsSize != LZMA_PROPS_SIZE) return SZ_ERROR_UNSUPPORTED;
        if (const SRes res = LzmaDec_AllocateProbs(&dec_, props, LZMA_PROPS_SIZE, &kAlloc)) return res;
        if (const SRes res = AllocateDictionary(dec_.prop.dicSize)) return res;
        LzmaDec_Init(&dec_);
        return SZ_OK;
    }

private:
    CLzmaDec& Dec() override { return dec_; }
    SRes Step(SizeT limit, const Byte* src, SizeT* srcLen, ELzmaFinishMode mode, ELzmaStatus* status) override {
        return LzmaDec_DecodeToDic(&dec_, limit, src, srcLen, mode, status);
    }
    CLzmaDec dec_;
};

class Lzma2Coder final : public DictionaryCoder {
public:
    Lzma2Coder(SevenZipCoderPtr in, UInt64 size) : DictionaryCoder(std::move(in), size, true) {
        Lzma2Dec_CONSTRUCT(&dec_)
    }
    ~Lzma2Coder() override { Lzma2Dec_FreeProbs(&dec_, &kAlloc); }

    SRes Init(const Byte* props, size_t propsSize) {
        // Dictionary property values above 40 are refused here, as in CheckSevenZipCoder.
        if (propsSize != 1 || props[0] > 40) return SZ_ERROR_UNSUPPORTED;
        if (const SRes res = Lzma2Dec_AllocateProbs(&dec_, props[0], &kAlloc)) return res;
        if (const SRes res = AllocateDictionary(dec_.decoder.prop.dicSize)) return res;
        Lzma2Dec_Init(&dec_);
        return SZ_OK;
    }

private:
    CLzmaDec& Dec() override { return dec_.decoder; }
    SRes Step(SizeT limit, const Byte* src, SizeT* srcLen, ELzmaFinishMode mode, ELzmaStatus* status) override {
        return Lzma2Dec_DecodeToDic(&dec_, limit, src, srcLen, mode, status);
    }
    CLzma2Dec dec_;
};

// PPMd (variant H with the 7z range coder), one symbol at a time into a fixed buffer.
class PpmdCoder final : public SevenZipCoder {
public:
    PpmdCoder(SevenZipCoderPtr in, UInt64 size) : in_(std::move(in)), left_(size) {
        Ppmd7_Construct(&ppmd_);
        byteIn_.vt.Read = &ByteIn::Read;
        // The range decoder pulls bytes one at a time through byteIn_, which windows over the
        // input stage.
        byteIn_.in = in_.get();
    }
    ~PpmdCoder() override { Ppmd7_Free(&ppmd_, &kAlloc); }

    SRes Init(const Byte* props, size_t propsSize) {
        if (const SRes res = CheckProps(props, propsSize)) return res;
        order_ = props[0];
        buffer_.reset(new (std::nothrow) Byte[kBufferSize]);
        // The property bytes give the model order, then the model memory size as a little-endian
        // 32-bit value.
        if (!buffer_ || !Ppmd7_Alloc(&ppmd_, ReadUi32(props + 1), &kAlloc)) return SZ_ERROR_MEM;
        ppmd_.rc.dec.Stream = &byteIn_.vt;
        return SZ_OK;
    }
    static SRes CheckProps(const Byte* props, size_t propsSize) {
        if (propsSize != 5) return SZ_ERROR_UNSUPPORTED;
        const UInt32 memory = ReadUi32(props + 1);
        if (props[0] < PPMD7_MIN_ORDER || props[0] > PPMD7_MAX_ORDER || memory < PPMD7_MIN_MEM_SIZE ||
            memory > PPMD7_MAX_MEM_SIZE) {
            return SZ_ERROR_UNSUPPORTED;
        }
        return SZ_OK;
    }

    SRes Look(const Byte** data, size_t* size) override {
        if (!started_) {
            started_ = true;
            // Initialising the range decoder reads input bytes, so it waits for the first Look.
            // Reading past the input's end already fails here.
            if (!Ppmd7z_RangeDec_Init(&ppmd_.rc.dec) || byteIn_.extra) return Failed();
            Ppmd7_Init(&ppmd_, order_);
        }
        if (cur_ == end_) {
            cur_ = end_ = buffer_.get();
            if (left_ == 0) {
                *data = nullptr;
                *size = 0;
                return End();
            }
            // At most kBufferSize symbols are decoded per window, never beyond the output size.
            const size_t n = left_ < kBufferSize ? static_cast<size_t>(left_) : kBufferSize;
            for (size_t i = 0; i < n; ++i) {
                const int symbol = Ppmd7z_DecodeSymbol(&ppmd_);
                // Any read past the input's end fails the block, even though Read returned a 0
                // byte in its place.
                if (byteIn_.extra || symbol < 0) return Failed();
                buffer_[i] = static_cast<Byte>(symbol);
            }
            end_ += n;
            left_ -= n;
        }
        *data = cur_;
        *size = static_cast<size_t>(end_ - cur_);
        return SZ_OK;
    }
    void Skip(size_t n) override { cur_ += n; }

private:
    struct ByteIn {
        IByteIn vt;
        SevenZipCoder* in = nullptr;
        const Byte* begin = nullptr;
        const Byte* cur = nullptr;
        const Byte* end = nullptr;
        bool extra = false;  // read past the input's end
        SRes res = SZ_OK;

        static Byte Read(IByteInPtr p) {
            // vt is the first member, so the interface pointer the decoder passes back is the
            // ByteIn itself.
            ByteIn* self = reinterpret_cast<ByteIn*>(const_cast<IByteIn*>(p));
            if (self->cur == self->end && !self->extra) self->Refill();
            if (self->cur != self->end) return *self->cur++;
            self->extra = true;
            return 0;
        }
        void Refill() {
            // Only called once the window is used up, so the whole previous window is skipped on
            // the input stage.
            in->Skip(static_cast<size_t>(end - begin));
            begin = cur = end = nullptr;
            size_t n = 0;
            res = in->Look(&begin, &n);
            if (res != SZ_OK) n = 0, begin = nullptr;
            cur = begin;
            end = begin + n;
        }
    };

    SRes Failed() const { return byteIn_.res != SZ_OK ? byteIn_.res : SZ_ERROR_DATA; }
    SRes End() {
        // The range decoder must end cleanly and the buffered input window must be fully consumed.
        // Then the input stage must report no more bytes.
        if (!Ppmd7z_RangeDec_IsFinishedOK(&ppmd_.rc.dec) || byteIn_.cur != byteIn_.end) return SZ_ERROR_DATA;
        byteIn_.Refill();
        return byteIn_.res != SZ_OK ? byteIn_.res : (byteIn_.cur != byteIn_.end ? SZ_ERROR_DATA : SZ_OK);
    }

    static constexpr size_t kBufferSize = 1 << 16;
    SevenZipCoderPtr in_;
    UInt64 left_;
    CPpmd7 ppmd_;
    ByteIn byteIn_;
    unsigned order_ = 0;
    bool started_ = false;
    std::unique_ptr<Byte[]> buffer_;
    Byte* cur_ = nullptr;
    Byte* end_ = nullptr;
};

template <typename Coder>
SRes Make(const Byte* props, size_t propsSize, SevenZipCoderPtr in, UInt64 size, SevenZipCoderPtr* out) {
    // If Init fails, the unique_ptr frees the half-built coder and *out is left untouched.
    std::unique_ptr<Coder> coder(new (std::nothrow) Coder(std::move(in), size));
    if (!coder) return SZ_ERROR_MEM;
    if (const SRes res = coder->Init(props, propsSize)) return res;
    *out = std::move(coder);
    return SZ_OK;
}

}  // namespace

SevenZipCoderPtr MakeSevenZipPackStream(SevenZipPackReader& reader, UInt64 offset, UInt64 size) {
    return SevenZipCoderPtr(new (std::nothrow) PackStream(reader, offset, size));
}

SRes CheckSevenZipCoder(UInt32 method, unsigned numInputs, const Byte* props, size_t propsSize) {
    switch (method) {
        case kMethodCopy: return numInputs == 1 && propsSize == 0 ? SZ_OK : SZ_ERROR_UNSUPPORTED;
        case kMethodLzma: return numInputs == 1 && propsSize == LZMA_PROPS_SIZE ? SZ_OK : SZ_ERROR_UNSUPPORTED;
        case kMethodLzma2: return numInputs == 1 && propsSize == 1 && props[0] <= 40 ? SZ_OK : SZ_ERROR_UNSUPPORTED;
        // PPMd's properties are checked by the same routine its Init uses.
        case kMethodPpmd: return numInputs == 1 ? PpmdCoder::CheckProps(props, propsSize) : SZ_ERROR_UNSUPPORTED;
        default: return CheckSevenZipFilter(method, numInputs, props, propsSize);
    }
}

SRes MakeSevenZipCoder(UInt32 method, const Byte* props, size_t propsSize, std::vector<SevenZipCoderPtr> inputs,
                       UInt64 outSize, SevenZipCoderPtr* out) {
    // The check is repeated with the real input count, so a stage is never built from a wiring
    // that Check would refuse.
    if (const SRes res = CheckSevenZipCoder(method, static_cast<unsigned>(inputs.size()), props, propsSize)) return res;
    for (const SevenZipCoderPtr& in : inputs) {
        // A packed stream stage that failed to allocate arrives here as null.
        if (!in) return SZ_ERROR_MEM;
    }
    switch (method) {
        case kMethodCopy:
            out->reset(new (std::nothrow) CopyCoder(std::move(inputs[0]), outSize));
            return *out ? SZ_OK : SZ_ERROR_MEM;
        case kMethodLzma: return Make<LzmaCoder>(props, propsSize, std::move(inputs[0]), outSize, out);
        case kMethodLzma2: return Make<Lzma2Coder>(props, propsSize, std::move(inputs[0]), outSize, out);
        case kMethodPpmd: return Make<PpmdCoder>(props, propsSize, std::move(inputs[0]), outSize, out);
        default: return MakeSevenZipFilter(method, props, propsSize, std::move(inputs), outSize, out);
    }
}

}  // namespace orl
