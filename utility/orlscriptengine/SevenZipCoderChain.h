#pragma once
// The coder chain of one solid block (a 7z "folder"): its coders and filters wired as the
// archive's bonds say, from the packed streams to the block's output, built from the
// stages in SevenZipCoder.h.
#include <lzma/7z.h>

#include "utility/orlscriptengine/SevenZipCoder.h"

namespace orl {

class SevenZipCoderChain {
public:
    // SZ_OK when every coder of the block is one the chain decodes and the wiring reaches
    // each coder and packed stream exactly once; SZ_ERROR_UNSUPPORTED otherwise. Sets
    // *method to the first coder refused (for the trace).
    static SRes Check(const CSzArEx& db, UInt32 block, UInt32* method);

    // Builds the chain over the block's packed streams; Output() then reads the block.
    SRes Open(const CSzArEx& db, UInt32 block, SevenZipPackReader& reader);
    SevenZipCoder& Output() { return *output_; }

private:
    SevenZipCoderPtr output_;
};

}  // namespace orl
