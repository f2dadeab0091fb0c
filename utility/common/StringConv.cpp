/*
 * Each public conversion picks a code page and calls one of two helpers. Each helper measures the
 * output first and then converts into a string of exactly that size.
 */
#include "utility/common/StringConv.h"

#include <windows.h>

namespace orl {
namespace {

std::wstring toWide(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    // The first call, with no buffer, returns the count of UTF-16 units needed. The length is
    // passed explicitly, so embedded NULs are converted and no terminator is added.
    int n = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string toNarrow(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    int n = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                  nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                          nullptr);
    return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) { return toWide(CP_UTF8, text); }
std::string WideToUtf8(std::wstring_view text) { return toNarrow(CP_UTF8, text); }
std::wstring AnsiToWide(std::string_view text) { return toWide(CP_ACP, text); }
std::string WideToAnsi(std::wstring_view text) { return toNarrow(CP_ACP, text); }

}  // namespace orl
