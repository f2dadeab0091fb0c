#pragma once
// The uninstaller's command line. Switches start with "/" or "-", names are matched
// without regard to case, and a value follows "=" or ":":
//   /S                 unattended: no question, nothing shown
//   /clear             also delete the product's data (ClearUserData)
//   /reason=<ids>      feedback: the ticked reasons, e.g. 1,3 (ReasonID)
//   /suggest=<text>    feedback: the user's suggestion (tbSuggest)
//   /contact=<text>    feedback: the user's contact (tbContact)
//   /path=<folder>     the installation folder (default: the uninstaller's own folder)
//   /from=<folder>     internal: the copy in the temporary folder runs the chunks of
//                      <folder>, the installation folder it was started from
// Feedback counts as given when any of the three feedback switches is present; the
// others are then empty texts. Anything else on the line is ignored.
#include <string>
#include <vector>

struct UninstallOptions {
    bool unattended = false;
    bool clearUserData = false;
    bool feedbackGiven = false;
    std::wstring reasonIds;
    std::wstring suggestion;
    std::wstring contact;
    std::wstring installPath;  // empty: not given
    std::wstring sourceFolder;  // empty: this is the uninstaller in the installation folder

    // args: the arguments after the program name.
    static UninstallOptions Parse(const std::vector<std::wstring>& args);

    // One argument written for a command line so that the C runtime's parsing (and
    // CommandLineToArgvW) gives it back unchanged: quotes, blanks, backslashes included.
    static std::wstring QuoteArgument(const std::wstring& arg);
};
