/*
 * Reads packed data at absolute offsets. InPlace points straight into an in-memory archive, while
 * ReadAt seeks and then loops on Read until the range is full.
 */
#include "utility/orlscriptengine/SevenZipPackReader.h"

namespace orl {

const Byte* SevenZipPackReader::InPlace(UInt64 offset, size_t size) const {
    // Starts inside the head are refused, because the memory there differs from the presented
    // bytes.
    if (!bytes_.data || offset < bytes_.headSize || offset > bytes_.size || size > bytes_.size - offset) return nullptr;
    return bytes_.data + static_cast<size_t>(offset);
}

SRes SevenZipPackReader::ReadAt(UInt64 offset, void* buffer, size_t size) {
    if (offset > static_cast<UInt64>(INT64_MAX)) return SZ_ERROR_INPUT_EOF;
    int64_t position = static_cast<int64_t>(offset);
    if (!stream_.Seek(&position, SevenZipInStream::Origin::Begin)) return SZ_ERROR_READ;
    Byte* out = static_cast<Byte*>(buffer);
    while (size) {
        size_t got = size;
        if (!stream_.Read(out, &got)) return SZ_ERROR_READ;
        if (got == 0) return SZ_ERROR_INPUT_EOF;
        out += got;
        size -= got;
    }
    return SZ_OK;
}

}  // namespace orl
