#pragma once
// An archive held in memory, read in place: a file mapped by the caller or the payload
// resource, whose first two bytes are stored exchanged and are presented swapped back
// (the memory itself is never written). The bytes are borrowed and must outlive the stream.
#include "utility/orlscriptengine/SevenZipInStream.h"

namespace orl {

class SevenZipMemoryStream : public SevenZipInStream {
public:
    SevenZipMemoryStream(const uint8_t* data, size_t size, bool firstTwoExchanged = false);

    bool Read(void* buffer, size_t* size) override;
    bool Seek(int64_t* offset, Origin origin) override;
    InPlace Bytes() const override { return bytes_; }

private:
    InPlace bytes_;
    size_t pos_ = 0;
};

}  // namespace orl
