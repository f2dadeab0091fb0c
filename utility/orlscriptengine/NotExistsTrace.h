#pragma once
// The trace shared by the file and registration functions when the path they were
// given is missing.
#include <string>

namespace orl {

// "Fun:<function>, Description:<path> it's not exists!\r\n"
void TraceNotExists(const wchar_t* function, const std::wstring& path);

}  // namespace orl
