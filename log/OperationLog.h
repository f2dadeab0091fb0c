#pragma once
// One log line for each change a host operation makes to the system, in the style of an
// installer's runtime log: the verb, the quoted arguments, the outcome, e.g.
//   CreateShortcut: "C:\...\x.lnk" -> "C:\...\app.exe" created
// The line carries the caller's location like every other log statement.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace orl {

// Arguments are quoted and joined with " -> " (source and target, link and program).
void LogOperation(const char* verb, std::initializer_list<std::wstring_view> arguments,
                  std::string_view outcome, const char* file = __builtin_FILE(),
                  const char* function = __builtin_FUNCTION(), int line = __builtin_LINE());

// The outcome of a failed operation: "failed (error <code>)".
std::string FailedOutcome(long error);

// success when ok, otherwise FailedOutcome(error).
std::string Outcome(bool ok, const char* success, long error);

}  // namespace orl
