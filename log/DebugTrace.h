#pragma once
// Debug output: every trace is one OutputDebugStringW line tagged "xm ". A failure
// report is three such lines naming the source file, the line and the last error.
#include <windows.h>

namespace orl {

// Sends "xm " followed by the printf-formatted text (use %ls for wide strings). The
// buffer holds 1024 units; a longer text is cut at 1020 units, never overrun.
void XmTrace(const wchar_t* format, ...);

// Three lines: message + "xm file:<path>", message + "xm line:<n>", message + "xm err:<code>".
void XmReportFailureAt(const wchar_t* message, const char* file, int line, DWORD error);

// Tests install a sink to see every line as it is sent (nullptr removes it). Set it
// before other threads trace; the debug output itself is always written too.
using DebugTraceSink = void (*)(const wchar_t* line);
void SetDebugTraceSink(DebugTraceSink sink);

}  // namespace orl

// The last error is taken before the message argument is evaluated.
#define XM_REPORT_FAILURE(message)                                              \
    do {                                                                        \
        const DWORD xmLastError_ = ::GetLastError();                            \
        ::orl::XmReportFailureAt((message), __FILE__, __LINE__, xmLastError_); \
    } while (0)
