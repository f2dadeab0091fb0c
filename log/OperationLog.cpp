/*
 * Builds a wide line from the verb, the quoted arguments and the outcome, then hands it with the
 * caller's location to the installer log.
 */
#include "log/OperationLog.h"

#include "log/CQNBaseLog.h"

namespace orl {

void LogOperation(const char* verb, std::initializer_list<std::wstring_view> arguments,
                  std::string_view outcome, const char* file, const char* function, int line) {
    std::wstring text;
    // Each byte is widened as it stands, so only ASCII verbs and outcomes come out as written.
    for (const char* c = verb; *c; ++c) text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    text += L':';
    const wchar_t* separator = L" ";
    for (std::wstring_view argument : arguments) {
        text.append(separator).append(L"\"").append(argument).append(L"\"");
        // With no arguments the line is just "verb: outcome".
        separator = L" -> ";
    }
    text += L' ';
    for (char c : outcome) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    CQNBaseLog::Instance().LogWide(file, function, line, text.c_str());
}

std::string FailedOutcome(long error) { return "failed (error " + std::to_string(error) + ")"; }

std::string Outcome(bool ok, const char* success, long error) {
    return ok ? std::string(success) : FailedOutcome(error);
}

}  // namespace orl
