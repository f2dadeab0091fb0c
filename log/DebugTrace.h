#pragma once
// Debug output: every trace is one OutputDebugStringW line tagged "xm ". A failure
// report is three such lines naming the source file, the line and the last error.
// Each line also goes to the installer log (when it is set up) with the caller's
// location, because on a user's machine the debug output is seen by nobody.
#include <windows.h>

namespace orl {

// Where a trace comes from. Built implicitly from the format text at the call site, so
// every caller of XmTrace names its own file, function and line without a macro.
struct TraceFormat {
    TraceFormat(const wchar_t* text, const char* file = __builtin_FILE(),
                const char* function = __builtin_FUNCTION(), int line = __builtin_LINE())
        : text(text), file(file), function(function), line(line) {}
    const wchar_t* text;
    const char* file;
    const char* function;
    int line;
};

// Sends "xm " followed by the printf-formatted text (use %ls for wide strings). The
// buffer holds 1024 units; a longer text is cut at 1020 units, never overrun.
void XmTrace(TraceFormat format, ...);

// The same line for the debug output only: for callers that write their own log line.
void XmTraceDebugOnly(const wchar_t* format, ...);

// Three lines: message + "xm file:<path>", message + "xm line:<n>", message + "xm err:<code>".
void XmReportFailureAt(const wchar_t* message, const char* file, const char* function, int line,
                       DWORD error);

// Tests install a sink to see every line as it is sent (nullptr removes it). Set it
// before other threads trace; the debug output itself is always written too.
using DebugTraceSink = void (*)(const wchar_t* line);
void SetDebugTraceSink(DebugTraceSink sink);

}  // namespace orl

// The last error is taken before the message argument is evaluated.
#define XM_REPORT_FAILURE(message)                                                        \
    do {                                                                                  \
        const DWORD xmLastError_ = ::GetLastError();                                      \
        ::orl::XmReportFailureAt((message), __FILE__, __func__, __LINE__, xmLastError_); \
    } while (0)
