#pragma once
// An archive held in memory (the private copy of a resource). The bytes are borrowed and
// must outlive the stream.
#include "utility/orlscriptengine/SevenZipInStream.h"

namespace orl {

class SevenZipMemoryStream : public SevenZipInStream {
public:
    SevenZipMemoryStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Read(void* buffer, size_t* size) override;
    bool Seek(int64_t* offset, Origin origin) override;
    const uint8_t* Bytes(size_t* size) const override {
        *size = size_;
        return data_;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace orl
