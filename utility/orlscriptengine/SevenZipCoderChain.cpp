/*
 * Turns one block's stored coder wiring into a tree of stages, built depth first from the coder
 * that yields the block's output. Each coder input is resolved either through a bond to another
 * coder's output or to one of the block's packed streams. The same walk serves two uses. With a
 * reader it builds stages for Open; with a null reader it only checks methods and wiring for
 * Check, allocating no stages. Bitmasks of coders and packed streams used make a second visit fail
 * and let the end of the walk demand that each was reached.
 */
#include "utility/orlscriptengine/SevenZipCoderChain.h"

#include <new>

namespace orl {
namespace {

// The block's wiring as the archive stores it.
struct Wiring {
    CSzFolder folder;
    const Byte* props = nullptr;  // the coders' properties
    UInt32 firstStream[SZ_NUM_CODERS_IN_FOLDER_MAX];

    SRes Parse(const CSzAr& ar, UInt32 block) {
        CSzData sd;
        sd.Data = ar.CodersData + ar.FoCodersOffsets[block];
        // The block's coder records run up to the next block's offset.
        sd.Size = ar.FoCodersOffsets[block + 1] - ar.FoCodersOffsets[block];
        props = sd.Data;
        if (const SRes res = SzGetNextFolderItem(&folder, &sd)) return res;
        UInt32 stream = 0;
        for (UInt32 c = 0; c < folder.NumCoders; ++c) {
            // Input streams are numbered across coders in order: with coder 0 taking 1 stream and
            // coder 1 taking 4, coder 1's inputs are streams 1 to 4.
            firstStream[c] = stream;
            stream += folder.Coders[c].NumStreams;
        }
        return SZ_OK;
    }
};

// Builds coder c and, depth first, what feeds it. Every coder and packed stream may be
// used once; hostile wiring (loops, dangling streams) is refused.
class Builder {
public:
    Builder(const CSzArEx& db, UInt32 block, const Wiring& w, SevenZipPackReader* reader)
        : db_(db), block_(block), w_(w), reader_(reader) {}

    SRes Build(UInt32 c, SevenZipCoderPtr* out) {
        // A coder already marked used means the bonds form a loop or share an output, so the
        // wiring is refused.
        if (c >= w_.folder.NumCoders || (usedCoders_ & (1u << c))) return SZ_ERROR_UNSUPPORTED;
        usedCoders_ |= 1u << c;
        const CSzCoderInfo& coder = w_.folder.Coders[c];
        const Byte* props = w_.props + coder.PropsOffset;
        if (const SRes res = CheckSevenZipCoder(coder.MethodID, coder.NumStreams, props, coder.PropsSize)) {
            // Only the method that failed the check is kept, for Check to report.
            refused_ = coder.MethodID;
            return res;
        }
        std::vector<SevenZipCoderPtr> inputs;
        try {
            inputs.resize(coder.NumStreams);
        } catch (const std::bad_alloc&) {
            return SZ_ERROR_MEM;
        }
        for (UInt32 j = 0; j < coder.NumStreams; ++j) {
            // Each input resolves recursively, so an error deep in the tree returns straight out
            // with no stage built for this coder.
            if (const SRes res = Input(w_.firstStream[c] + j, &inputs[j])) return res;
        }
        // Each coder's unpack size is looked up from the block's first entry, offset by the coder
        // index.
        const UInt64 size = db_.db.CoderUnpackSizes[db_.db.FoToCoderUnpackSizes[block_] + c];
        if (!reader_) return SZ_OK;
        return MakeSevenZipCoder(coder.MethodID, props, coder.PropsSize, std::move(inputs), size, out);
    }

    bool AllUsed() const {
        // With 2 coders the full mask is (1 << 2) - 1 = 0b11, so a coder the walk never reached
        // leaves a bit clear.
        return usedCoders_ == (1u << w_.folder.NumCoders) - 1 && usedPacks_ == (1u << w_.folder.NumPackStreams) - 1;
    }
    UInt32 Refused() const { return refused_; }

private:
    // Input stream s: another coder's output through a bond, or a packed stream.
    SRes Input(UInt32 s, SevenZipCoderPtr* out) {
        // A bond from another coder's output takes precedence over a packed stream with the same
        // index.
        for (UInt32 b = 0; b < w_.folder.NumBonds; ++b) {
            if (w_.folder.Bonds[b].InIndex == s) return Build(w_.folder.Bonds[b].OutIndex, out);
        }
        for (UInt32 k = 0; k < w_.folder.NumPackStreams; ++k) {
            if (w_.folder.PackStreams[k] != s) continue;
            if (usedPacks_ & (1u << k)) return SZ_ERROR_UNSUPPORTED;
            usedPacks_ |= 1u << k;
            if (!reader_) return SZ_OK;
            const UInt32 pack = db_.db.FoStartPackStreamIndex[block_] + k;
            const UInt64 start = db_.db.PackPositions[pack];
            out->reset();
            *out = MakeSevenZipPackStream(*reader_, db_.dataPos + start, db_.db.PackPositions[pack + 1] - start);
            return *out ? SZ_OK : SZ_ERROR_MEM;
        }
        // A stream fed by neither a bond nor a packed stream is dangling.
        return SZ_ERROR_UNSUPPORTED;
    }

    const CSzArEx& db_;
    const UInt32 block_;
    const Wiring& w_;
    SevenZipPackReader* reader_;  // null: only check
    UInt32 usedCoders_ = 0;
    UInt32 usedPacks_ = 0;
    UInt32 refused_ = 0;
};

SRes BuildChain(const CSzArEx& db, UInt32 block, SevenZipPackReader* reader, SevenZipCoderPtr* out, UInt32* refused) {
    Wiring w;
    if (const SRes res = w.Parse(db.db, block)) return res;
    Builder builder(db, block, w, reader);
    // The walk starts at the coder whose output is the block's unpacked data.
    const SRes res = builder.Build(w.folder.UnpackStream, out);
    if (refused) *refused = builder.Refused();
    if (res != SZ_OK) return res;
    // Even when every stage built, wiring that leaves a coder or packed stream unreached is
    // refused.
    return builder.AllUsed() ? SZ_OK : SZ_ERROR_UNSUPPORTED;
}

}  // namespace

SRes SevenZipCoderChain::Check(const CSzArEx& db, UInt32 block, UInt32* method) {
    *method = 0;
    return BuildChain(db, block, nullptr, nullptr, method);
}

SRes SevenZipCoderChain::Open(const CSzArEx& db, UInt32 block, SevenZipPackReader& reader) {
    // Any chain from an earlier Open is released before the new one is built.
    output_.reset();
    return BuildChain(db, block, &reader, &output_, nullptr);
}

}  // namespace orl
