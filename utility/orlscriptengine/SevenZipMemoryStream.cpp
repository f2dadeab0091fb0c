#include "utility/orlscriptengine/SevenZipMemoryStream.h"

#include <cstring>

namespace orl {

bool SevenZipMemoryStream::Read(void* buffer, size_t* size) {
    const size_t left = pos_ < size_ ? size_ - pos_ : 0;
    if (*size > left) *size = left;
    if (*size) std::memcpy(buffer, data_ + pos_, *size);
    pos_ += *size;
    return true;
}

bool SevenZipMemoryStream::Seek(int64_t* offset, Origin origin) {
    int64_t base = 0;
    if (origin == Origin::Current) base = static_cast<int64_t>(pos_);
    if (origin == Origin::End) base = static_cast<int64_t>(size_);
    // Offsets come from the archive's own fields; keep the sum from overflowing.
    if ((*offset > 0 && base > INT64_MAX - *offset) || base + *offset < 0) return false;
    const int64_t target = base + *offset;
    // Past the end is allowed (reads then give nothing), as for a file.
    pos_ = target > static_cast<int64_t>(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(target);
    *offset = target;
    return true;
}

}  // namespace orl
