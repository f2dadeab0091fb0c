#pragma once
// Presents a SevenZipInStream to the LZMA SDK as its look-ahead input. An archive already
// in memory is handed to the decoder in place; any other stream is read through a buffer.
#include <lzma/7zTypes.h>

#include <memory>

#include "utility/orlscriptengine/SevenZipInStream.h"

namespace orl {

class SevenZipLookStream {
public:
    explicit SevenZipLookStream(SevenZipInStream& stream);
    ~SevenZipLookStream();
    SevenZipLookStream(const SevenZipLookStream&) = delete;
    SevenZipLookStream& operator=(const SevenZipLookStream&) = delete;

    // Null when the read buffer could not be had.
    ILookInStreamPtr Get() const;

private:
    struct InPlace;   // ILookInStream over the stream's own bytes
    struct Buffered;  // the SDK's look-to-read buffer over a seek-and-read adapter
    std::unique_ptr<InPlace> inPlace_;
    std::unique_ptr<Buffered> buffered_;
};

}  // namespace orl
