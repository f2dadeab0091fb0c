#include "utility/orlscriptengine/SevenZipFileStream.h"

namespace orl {

bool SevenZipFileStream::Read(void* buffer, size_t* size) {
    // ReadFile takes a 32-bit count; the decoder asks for far less at a time anyway.
    const DWORD wanted = *size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(*size);
    DWORD got = 0;
    const BOOL ok = ReadFile(file_, buffer, wanted, &got, nullptr);
    *size = got;
    return ok != FALSE;
}

bool SevenZipFileStream::Seek(int64_t* offset, Origin origin) {
    const DWORD method = origin == Origin::Begin ? FILE_BEGIN : origin == Origin::Current ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = *offset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file_, distance, &position, method)) return false;
    *offset = position.QuadPart;
    return true;
}

}  // namespace orl
