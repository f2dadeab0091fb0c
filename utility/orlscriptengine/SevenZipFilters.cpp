// The filter stages: the branch converters (BCJ, ARM, ARMT, ARM64, PPC, SPARC, IA64,
// RISCV), Delta and BCJ2 with its four input streams. Each converts its input as it
// comes, through a fixed buffer, exactly as a whole-block conversion would.
#include <lzma/Bcj2.h>
#include <lzma/Bra.h>
#include <lzma/Delta.h>

#include <cstring>
#include <new>

#include "utility/orlscriptengine/SevenZipCoder.h"

namespace orl {
namespace {

// Ends with the input: it must have nothing left either.
SRes InputEnded(SevenZipCoder& in) {
    const Byte* data = nullptr;
    size_t size = 0;
    if (const SRes res = in.Look(&data, &size)) return res;
    return size ? SZ_ERROR_DATA : SZ_OK;
}

// Converters that keep a few bytes back until the following ones are known; at the end
// of the input those pass unconverted, as they do in a whole-block conversion.
class BranchCoder final : public SevenZipCoder {
public:
    BranchCoder(SevenZipCoderPtr in, UInt64 size, UInt32 method) : in_(std::move(in)), left_(size), method_(method) {}

    SRes Init(const Byte* props, size_t propsSize) {
        buffer_.reset(new (std::nothrow) Byte[kBufferSize]);
        if (!buffer_) return SZ_ERROR_MEM;
        if (method_ == kMethodDelta) {
            delta_ = props[0] + 1u;
            Delta_Init(deltaState_);
        } else if (propsSize == 4) {
            pc_ = ReadUi32(props);
        }
        return SZ_OK;
    }

    SRes Look(const Byte** data, size_t* size) override {
        if (out_ == ready_) {
            // The converted part is handed out: keep the tail, refill behind it.
            std::memmove(buffer_.get(), buffer_.get() + ready_, filled_ - ready_);
            filled_ -= ready_;
            out_ = ready_ = 0;
            *data = nullptr;
            *size = 0;
            if (left_ == 0) return filled_ ? SZ_ERROR_DATA : InputEnded(*in_);
            if (const SRes res = Fill()) return res;
            if (filled_ == 0) return SZ_ERROR_DATA;  // the input ended before the output size
            size_t done = Convert(buffer_.get(), filled_);
            if (inputEnded_) done = filled_;
            if (done > left_) return SZ_ERROR_DATA;
            ready_ = done;
            left_ -= done;
        }
        *data = buffer_.get() + out_;
        *size = ready_ - out_;
        return SZ_OK;
    }
    void Skip(size_t n) override { out_ += n; }

private:
    SRes Fill() {
        while (filled_ < kBufferSize && !inputEnded_) {
            const Byte* data = nullptr;
            size_t size = 0;
            if (const SRes res = in_->Look(&data, &size)) return res;
            if (size == 0) {
                inputEnded_ = true;
                break;
            }
            if (size > kBufferSize - filled_) size = kBufferSize - filled_;
            std::memcpy(buffer_.get() + filled_, data, size);
            in_->Skip(size);
            filled_ += size;
        }
        return SZ_OK;
    }

    size_t Convert(Byte* data, size_t size) {
        Byte* end = data + size;
        switch (method_) {
            case kMethodDelta: Delta_Decode(deltaState_, delta_, data, size); break;
            case kMethodBcj: end = z7_BranchConvSt_X86_Dec(data, size, pc_, &x86State_); break;
            case kMethodArm: end = z7_BranchConv_ARM_Dec(data, size, pc_); break;
            case kMethodArmt: end = z7_BranchConv_ARMT_Dec(data, size, pc_); break;
            case kMethodArm64: end = z7_BranchConv_ARM64_Dec(data, size, pc_); break;
            case kMethodPpc: end = z7_BranchConv_PPC_Dec(data, size, pc_); break;
            case kMethodSparc: end = z7_BranchConv_SPARC_Dec(data, size, pc_); break;
            case kMethodIa64: end = z7_BranchConv_IA64_Dec(data, size, pc_); break;
            case kMethodRiscv: end = z7_BranchConv_RISCV_Dec(data, size, pc_); break;
        }
        const size_t done = static_cast<size_t>(end - data);
        pc_ += static_cast<UInt32>(done);
        return done;
    }

    static constexpr size_t kBufferSize = 1 << 16;
    SevenZipCoderPtr in_;
    UInt64 left_;
    const UInt32 method_;
    UInt32 pc_ = 0;
    UInt32 x86State_ = Z7_BRANCH_CONV_ST_X86_STATE_INIT_VAL;
    unsigned delta_ = 1;
    Byte deltaState_[DELTA_STATE_SIZE];
    std::unique_ptr<Byte[]> buffer_;
    size_t filled_ = 0;  // bytes in the buffer
    size_t ready_ = 0;   // of them converted
    size_t out_ = 0;     // of them handed out
    bool inputEnded_ = false;
};

// BCJ2: the main stream, the call and jump addresses, and the range-coded choices. Each
// input is copied into a buffer of its own; the address streams are handed to the
// decoder in whole 4-byte values.
class Bcj2Coder final : public SevenZipCoder {
public:
    Bcj2Coder(std::vector<SevenZipCoderPtr> inputs, UInt64 size) : left_(size) {
        for (unsigned s = 0; s < BCJ2_NUM_STREAMS; ++s) inputs_[s].source = std::move(inputs[s]);
    }

    SRes Init(const Byte*, size_t) {
        Bcj2Dec_Init(&dec_);
        output_.reset(new (std::nothrow) Byte[kOutputSize]);
        if (!output_) return SZ_ERROR_MEM;
        for (unsigned s = 0; s < BCJ2_NUM_STREAMS; ++s) {
            Input& in = inputs_[s];
            in.capacity = s == BCJ2_STREAM_MAIN ? kOutputSize : kSideSize;
            in.buffer.reset(new (std::nothrow) Byte[in.capacity]);
            if (!in.buffer) return SZ_ERROR_MEM;
            dec_.bufs[s] = dec_.lims[s] = in.end = in.buffer.get();
        }
        return SZ_OK;
    }

    SRes Look(const Byte** data, size_t* size) override {
        if (cur_ == end_) {
            *data = nullptr;
            *size = 0;
            if (left_ == 0) return End();
            dec_.dest = output_.get();
            dec_.destLim = output_.get() + (left_ < kOutputSize ? static_cast<size_t>(left_) : kOutputSize);
            for (;;) {
                if (Bcj2Dec_Decode(&dec_) != SZ_OK) return SZ_ERROR_DATA;
                if (dec_.dest == dec_.destLim) break;
                if (dec_.state >= BCJ2_NUM_STREAMS) return SZ_ERROR_DATA;
                bool more = false;
                if (const SRes res = Refill(dec_.state, &more)) return res;
                if (!more) return SZ_ERROR_DATA;  // an input ended before the output size
            }
            cur_ = output_.get();
            end_ = dec_.dest;
            left_ -= static_cast<size_t>(end_ - cur_);
        }
        *data = cur_;
        *size = static_cast<size_t>(end_ - cur_);
        return SZ_OK;
    }
    void Skip(size_t n) override { cur_ += n; }

private:
    struct Input {
        SevenZipCoderPtr source;
        std::unique_ptr<Byte[]> buffer;
        size_t capacity = 0;
        const Byte* end = nullptr;  // copied bytes end here; the decoder's limit may stop short
    };

    // Moves what the decoder left of stream s to the front and appends more of it.
    SRes Refill(unsigned s, bool* more) {
        Input& in = inputs_[s];
        const bool whole32 = BCJ2_IS_32BIT_STREAM(s);
        size_t n = static_cast<size_t>(in.end - dec_.bufs[s]);
        std::memmove(in.buffer.get(), dec_.bufs[s], n);
        while (n < in.capacity) {
            const Byte* data = nullptr;
            size_t size = 0;
            if (const SRes res = in.source->Look(&data, &size)) return res;
            if (size == 0) break;
            if (size > in.capacity - n) size = in.capacity - n;
            std::memcpy(in.buffer.get() + n, data, size);
            in.source->Skip(size);
            n += size;
            if (!whole32 || n >= 4) break;
        }
        dec_.bufs[s] = in.buffer.get();
        in.end = in.buffer.get() + n;
        dec_.lims[s] = in.buffer.get() + (whole32 ? n & ~static_cast<size_t>(3) : n);
        *more = dec_.lims[s] != dec_.bufs[s];
        return SZ_OK;
    }

    SRes End() {
        for (unsigned s = 0; s < BCJ2_NUM_STREAMS; ++s) {
            if (dec_.bufs[s] != inputs_[s].end) return SZ_ERROR_DATA;
            if (const SRes res = InputEnded(*inputs_[s].source)) return res;
        }
        return Bcj2Dec_IsMaybeFinished(&dec_) ? SZ_OK : SZ_ERROR_DATA;
    }

    static constexpr size_t kOutputSize = 1 << 18;
    static constexpr size_t kSideSize = 1 << 16;
    Input inputs_[BCJ2_NUM_STREAMS];
    CBcj2Dec dec_;
    UInt64 left_;
    std::unique_ptr<Byte[]> output_;
    const Byte* cur_ = nullptr;
    const Byte* end_ = nullptr;
};

bool IsBranchMethod(UInt32 method) {
    switch (method) {
        case kMethodBcj: case kMethodArm: case kMethodArmt: case kMethodArm64: case kMethodPpc: case kMethodSparc:
        case kMethodIa64: case kMethodRiscv: return true;
        default: return false;
    }
}

}  // namespace

SRes CheckSevenZipFilter(UInt32 method, unsigned numInputs, const Byte* props, size_t propsSize) {
    if (method == kMethodBcj2) return numInputs == BCJ2_NUM_STREAMS && propsSize == 0 ? SZ_OK : SZ_ERROR_UNSUPPORTED;
    if (numInputs != 1) return SZ_ERROR_UNSUPPORTED;
    if (method == kMethodDelta) return propsSize == 1 ? SZ_OK : SZ_ERROR_UNSUPPORTED;
    if (!IsBranchMethod(method)) return SZ_ERROR_UNSUPPORTED;
    if (propsSize == 0) return SZ_OK;
    // Only ARM64 and RISCV take a start address, aligned as their instructions are.
    if (propsSize != 4 || (method != kMethodArm64 && method != kMethodRiscv)) return SZ_ERROR_UNSUPPORTED;
    return ReadUi32(props) & (method == kMethodArm64 ? 3u : 1u) ? SZ_ERROR_UNSUPPORTED : SZ_OK;
}

SRes MakeSevenZipFilter(UInt32 method, const Byte* props, size_t propsSize, std::vector<SevenZipCoderPtr> inputs,
                        UInt64 outSize, SevenZipCoderPtr* out) {
    if (method == kMethodBcj2) {
        std::unique_ptr<Bcj2Coder> coder(new (std::nothrow) Bcj2Coder(std::move(inputs), outSize));
        if (!coder) return SZ_ERROR_MEM;
        if (const SRes res = coder->Init(props, propsSize)) return res;
        *out = std::move(coder);
        return SZ_OK;
    }
    std::unique_ptr<BranchCoder> coder(new (std::nothrow) BranchCoder(std::move(inputs[0]), outSize, method));
    if (!coder) return SZ_ERROR_MEM;
    if (const SRes res = coder->Init(props, propsSize)) return res;
    *out = std::move(coder);
    return SZ_OK;
}

}  // namespace orl
