/*
 * Turns uninstaller arguments into an UninstallOptions value and quotes arguments for a new
 * command line. Parse runs each argument through splitSwitch, which accepts /name or -name with an
 * optional =value or :value and lowercases the name. Parse then sets the field that name selects,
 * and a later switch of the same name overwrites an earlier one. QuoteArgument undoes the C
 * runtime's argument splitting and is used to build the command line for the copied uninstaller.
 */
#include "payload/uninstaller/UninstallOptions.h"

#include <cwctype>

namespace {

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// "/name=value" → name "name", value "value", hasValue true.
bool splitSwitch(const std::wstring& arg, std::wstring& name, std::wstring& value, bool& hasValue) {
    if (arg.size() < 2 || (arg[0] != L'/' && arg[0] != L'-')) return false;
    // The first = or : splits the switch, so /from=C:\x gives the name from and the value C:\x,
    // and the colon inside the value is kept.
    const size_t separator = arg.find_first_of(L"=:", 1);
    hasValue = separator != std::wstring::npos;
    name = lower(arg.substr(1, hasValue ? separator - 1 : std::wstring::npos));
    value = hasValue ? arg.substr(separator + 1) : std::wstring();
    return !name.empty();
}

}  // namespace

UninstallOptions UninstallOptions::Parse(const std::vector<std::wstring>& args) {
    UninstallOptions options;
    for (const std::wstring& arg : args) {
        std::wstring name, value;
        bool hasValue = false;
        if (!splitSwitch(arg, name, value, hasValue)) continue;
        // Flag switches must carry no value and the others must carry one: /S=1 or a bare /reason
        // is ignored.
        if (name == L"s" && !hasValue) {
            options.unattended = true;
        } else if (name == L"clear" && !hasValue) {
            options.clearUserData = true;
        } else if (name == L"reason" && hasValue) {
            options.reasonIds = value;
            // Even an empty /reason= marks feedback as given.
            options.feedbackGiven = true;
        } else if (name == L"suggest" && hasValue) {
            options.suggestion = value;
            options.feedbackGiven = true;
        } else if (name == L"contact" && hasValue) {
            options.contact = value;
            options.feedbackGiven = true;
        } else if (name == L"path" && hasValue) {
            options.installPath = value;
        } else if (name == L"from" && hasValue) {
            options.sourceFolder = value;
        }
    }
    return options;
}

std::wstring UninstallOptions::QuoteArgument(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count literally unless a quote follows: then they are doubled and
        // the quote escaped.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');  // before the closing quote
    return out + L"\"";
}
