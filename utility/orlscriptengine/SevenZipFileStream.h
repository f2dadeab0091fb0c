#pragma once
// An archive read from an open file handle (borrowed; the caller closes it).
#include <windows.h>

#include "utility/orlscriptengine/SevenZipInStream.h"

namespace orl {

class SevenZipFileStream : public SevenZipInStream {
public:
    explicit SevenZipFileStream(HANDLE file) : file_(file) {}

    bool Read(void* buffer, size_t* size) override;
    bool Seek(int64_t* offset, Origin origin) override;

private:
    HANDLE file_;
};

}  // namespace orl
