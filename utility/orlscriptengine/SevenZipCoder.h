#pragma once
// One stage of a solid block's coder chain, pulled from the block's end: each stage hands
// out its output in windows that stay valid until its next call, so a block is decoded
// as a stream with no buffer larger than a decoder's dictionary (capped at the stage's
// own output size) and a few fixed ones.
#include <lzma/7zTypes.h>

#include <memory>
#include <vector>

#include "utility/orlscriptengine/SevenZipPackReader.h"

namespace orl {

class SevenZipCoder {
public:
    virtual ~SevenZipCoder() = default;
    // Points *data at the next output bytes and sets *size to their count. A count of 0
    // means the stage produced exactly its output size and its input ended exactly where
    // the archive says (end marks, leftover input and the inputs' own ends are checked).
    virtual SRes Look(const Byte** data, size_t* size) = 0;
    // Consumes n bytes (at most the last window's count).
    virtual void Skip(size_t n) = 0;
};

using SevenZipCoderPtr = std::unique_ptr<SevenZipCoder>;

// Coder properties are little-endian.
inline UInt32 ReadUi32(const Byte* p) {
    return p[0] | (static_cast<UInt32>(p[1]) << 8) | (static_cast<UInt32>(p[2]) << 16) |
           (static_cast<UInt32>(p[3]) << 24);
}

// Method identifiers of the coders and filters a chain can hold.
enum SevenZipMethod : UInt32 {
    kMethodCopy = 0,
    kMethodDelta = 3,
    kMethodArm64 = 0xA,
    kMethodRiscv = 0xB,
    kMethodLzma2 = 0x21,
    kMethodLzma = 0x30101,
    kMethodBcj = 0x3030103,
    kMethodBcj2 = 0x303011B,
    kMethodPpc = 0x3030205,
    kMethodIa64 = 0x3030401,
    kMethodArm = 0x3030501,
    kMethodArmt = 0x3030701,
    kMethodSparc = 0x3030805,
    kMethodPpmd = 0x30401,
};

// SZ_OK when a stage of this method with this many input streams and these properties
// can be built; SZ_ERROR_UNSUPPORTED otherwise (unknown methods: Deflate, BZip2, AES...).
SRes CheckSevenZipCoder(UInt32 method, unsigned numInputs, const Byte* props, size_t propsSize);

// A stage decoding `inputs` into exactly outSize bytes. SZ_ERROR_MEM when its buffers
// cannot be had.
SRes MakeSevenZipCoder(UInt32 method, const Byte* props, size_t propsSize, std::vector<SevenZipCoderPtr> inputs,
                       UInt64 outSize, SevenZipCoderPtr* out);

// The branch converters, Delta and BCJ2 (SevenZipFilters.cpp); the two functions above
// hand every other method to these.
SRes CheckSevenZipFilter(UInt32 method, unsigned numInputs, const Byte* props, size_t propsSize);
SRes MakeSevenZipFilter(UInt32 method, const Byte* props, size_t propsSize, std::vector<SevenZipCoderPtr> inputs,
                        UInt64 outSize, SevenZipCoderPtr* out);

// The packed stream [offset, offset + size) of the archive as a stage.
SevenZipCoderPtr MakeSevenZipPackStream(SevenZipPackReader& reader, UInt64 offset, UInt64 size);

}  // namespace orl
