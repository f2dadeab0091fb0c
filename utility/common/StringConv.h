#pragma once
// Text conversions between the encodings the installer meets: UTF-8 (scripts), UTF-16
// (Windows) and the thread's ANSI code page (log file, narrow APIs, error report).
#include <string>
#include <string_view>

namespace orl {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);

}  // namespace orl
