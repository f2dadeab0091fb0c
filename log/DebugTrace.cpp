#include "log/DebugTrace.h"

#include <atomic>
#include <cstdarg>
#include <cwchar>

namespace orl {
namespace {

constexpr size_t kBufferUnits = 1024;
constexpr wchar_t kTag[] = L"xm ";
constexpr size_t kTagUnits = 3;

std::atomic<DebugTraceSink> g_sink{nullptr};

void sendLine(const wchar_t* line) {
    ::OutputDebugStringW(line);
    if (DebugTraceSink sink = g_sink.load()) sink(line);
}

void traceV(const wchar_t* format, va_list args) {
    wchar_t buffer[kBufferUnits];
    std::wmemcpy(buffer, kTag, kTagUnits);
    // vsnwprintf cuts at the given size; the terminator is set explicitly because the
    // Microsoft runtime leaves it out when the text does not fit.
    const size_t room = kBufferUnits - kTagUnits;
    int n = std::vswprintf(buffer + kTagUnits, room, format, args);
    if (n < 0 || static_cast<size_t>(n) >= room) buffer[kBufferUnits - 1] = L'\0';
    sendLine(buffer);
}

}  // namespace

void XmTrace(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    traceV(format, args);
    va_end(args);
}

void XmReportFailureAt(const wchar_t* message, const char* file, int line, DWORD error) {
    const wchar_t* m = message ? message : L"";
    XmTrace(L"%lsxm file:%hs\r\n", m, file);
    XmTrace(L"%lsxm line:%d\r\n", m, line);
    XmTrace(L"%lsxm err:%d\r\n", m, static_cast<int>(error));
}

void SetDebugTraceSink(DebugTraceSink sink) { g_sink.store(sink); }

}  // namespace orl
