#pragma once
// Every call into the library is written as one line to a journal file, so that a test
// can check which exports were called, in which order and with which values.
// Location: the file named by %KQSTAT_JOURNAL%, else "kqstat.journal" beside the library.
// Line format: name(arg,arg,...) [-> result]; texts are quoted with \" \\ \n \r \t \xNN
// escapes, a null text is written as null. With %KQSTAT_JOURNAL_THREAD%=1 every line ends
// in " thread=<id of the calling thread>", so a test can tell which thread called.
#include <windows.h>

#include <string>

namespace kqstat {

class StatJournal {
public:
    // The library's own module, to find its folder.
    static void SetModule(HMODULE module);

    // Appends one line (a newline is added); several threads may call at once.
    static void Append(const std::string& line);

    static std::string Text(const char* text);  // quoted and escaped, or null
    static std::string Number(long long value);

private:
    static std::wstring Path();
    static bool WithThread();
};

}  // namespace kqstat
