/*
 * Each trace is formatted once into a 1024-unit stack buffer behind the "xm " tag. The line goes
 * to the debug output and to the test sink, if one is set. XmTrace and failure reports also send
 * it to the installer log with the caller's location, and restore the caller's last error
 * afterwards.
 */
#include "log/DebugTrace.h"

#include <atomic>
#include <cstdarg>
#include <cwchar>

#include "log/CQNBaseLog.h"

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

void formatLine(wchar_t (&buffer)[kBufferUnits], const wchar_t* format, va_list args) {
    std::wmemcpy(buffer, kTag, kTagUnits);
    // vsnwprintf cuts at the given size; the terminator is set explicitly because the
    // Microsoft runtime leaves it out when the text does not fit.
    const size_t room = kBufferUnits - kTagUnits;
    int n = std::vswprintf(buffer + kTagUnits, room, format, args);
    // Example: with a 2000-unit text, only room (1021 units) is written and the buffer's last unit
    // is forced to the terminator, so 1020 units of text follow the tag.
    if (n < 0 || static_cast<size_t>(n) >= room) buffer[kBufferUnits - 1] = L'\0';
}

// Tracing must not change the last error a caller reports after it.
void traceAt(const TraceFormat& where, const wchar_t* format, va_list args) {
    const DWORD lastError = ::GetLastError();
    wchar_t buffer[kBufferUnits];
    formatLine(buffer, format, args);
    sendLine(buffer);
    CQNBaseLog::Instance().LogWide(where.file, where.function, where.line, buffer);
    ::SetLastError(lastError);
}

// Gathers its arguments into a va_list, so that lines built here take the same path as XmTrace.
void traceAtV(const TraceFormat& where, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    traceAt(where, format, args);
    va_end(args);
}

}  // namespace

void XmTrace(TraceFormat format, ...) {
    va_list args;
    va_start(args, format);
    // The one TraceFormat gives both the call site and the format text.
    traceAt(format, format.text, args);
    va_end(args);
}

void XmTraceDebugOnly(const wchar_t* format, ...) {
    wchar_t buffer[kBufferUnits];
    va_list args;
    va_start(args, format);
    formatLine(buffer, format, args);
    va_end(args);
    sendLine(buffer);
}

void XmReportFailureAt(const wchar_t* message, const char* file, const char* function, int line,
                       DWORD error) {
    // A null message prints as nothing, so each of the three lines then starts with "xm file:",
    // "xm line:" or "xm err:".
    const wchar_t* m = message ? message : L"";
    const TraceFormat where(m, file, function, line);
    traceAtV(where, L"%lsxm file:%hs\r\n", m, file);
    traceAtV(where, L"%lsxm line:%d\r\n", m, line);
    traceAtV(where, L"%lsxm err:%d\r\n", m, static_cast<int>(error));
}

void SetDebugTraceSink(DebugTraceSink sink) { g_sink.store(sink); }

}  // namespace orl
