#include "utility/orlscriptengine/SevenZipMemoryStream.h"

#include <cstring>

namespace orl {

SevenZipMemoryStream::SevenZipMemoryStream(const uint8_t* data, size_t size, bool firstTwoExchanged) {
    bytes_.data = data;
    bytes_.size = size;
    if (firstTwoExchanged && size >= 2) {
        bytes_.head[0] = data[1];
        bytes_.head[1] = data[0];
        bytes_.headSize = 2;
    }
}

bool SevenZipMemoryStream::Read(void* buffer, size_t* size) {
    const size_t left = pos_ < bytes_.size ? bytes_.size - pos_ : 0;
    if (*size > left) *size = left;
    if (*size) std::memcpy(buffer, bytes_.data + pos_, *size);
    for (size_t i = pos_; i < bytes_.headSize && i < pos_ + *size; ++i) static_cast<uint8_t*>(buffer)[i - pos_] = bytes_.head[i];
    pos_ += *size;
    return true;
}

bool SevenZipMemoryStream::Seek(int64_t* offset, Origin origin) {
    int64_t base = 0;
    if (origin == Origin::Current) base = static_cast<int64_t>(pos_);
    if (origin == Origin::End) base = static_cast<int64_t>(bytes_.size);
    // Offsets come from the archive's own fields; keep the sum from overflowing.
    if ((*offset > 0 && base > INT64_MAX - *offset) || base + *offset < 0) return false;
    const int64_t target = base + *offset;
    // Past the end is allowed (reads then give nothing), as for a file.
    pos_ = target > static_cast<int64_t>(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(target);
    *offset = target;
    return true;
}

}  // namespace orl
