// procshell_marker.exe <marker file> [sleep ms] [more words...]
// Sleeps, then writes three UTF-8 lines to the marker file: its command line, its current
// folder and the show state it was started with. Tests see from it that, how and when
// a program was started.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "utility/common/StringConv.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    if (argc >= 3) Sleep(static_cast<DWORD>(_wtoi(argv[2])));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    const int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    // Written under a temporary name and renamed, so a poller never sees half a file.
    std::wstring part = std::wstring(argv[1]) + L".part";
    FILE* out = _wfopen(part.c_str(), L"wb");
    if (!out) return 3;
    const std::wstring text =
        std::wstring(GetCommandLineW()) + L"\n" + folder + L"\n" + std::to_wstring(show) + L"\n";
    const std::string utf8 = orl::WideToUtf8(text);
    fwrite(utf8.data(), 1, utf8.size(), out);
    fclose(out);
    MoveFileExW(part.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING);
    LocalFree(argv);
    return 0;
}
