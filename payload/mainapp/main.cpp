// RODOzizoreDezi.exe: a stand-in for the product's main program. It owns a top-level
// window of class "PelmoCleanWnd" while it runs and records how it was started: one line
// "pid=<id> args=<arguments>" (UTF-8) appended to the file named by
// %PELMOCLEAN_JOURNAL%, else to "RODOzizoreDezi.journal" beside the program.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

namespace {

const wchar_t kWindowClass[] = L"PelmoCleanWnd";

std::wstring journalPath() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"PELMOCLEAN_JOURNAL", buffer, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return std::wstring(buffer, n);
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer, length);
    const size_t slash = path.find_last_of(L"\\/");
    path.erase(slash == std::wstring::npos ? 0 : slash + 1);
    return path + L"RODOzizoreDezi.journal";
}

void recordStart() {
    std::wstring args;
    for (int i = 1; i < __argc; ++i) args += (i > 1 ? L" " : L"") + std::wstring(__wargv[i]);
    const std::string line = "pid=" + std::to_string(GetCurrentProcessId()) + " args=" + orl::WideToUtf8(args) + "\n";
    orl::UniqueHandle file(CreateFileW(journalPath().c_str(), FILE_APPEND_DATA,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    recordStart();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return 1;
    HWND window = CreateWindowExW(0, kWindowClass, L"PelmoClean", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 320, 160, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    // Started at logon ("/auto") it stays in the background.
    const bool background = __argc > 1 && _wcsicmp(__wargv[1], L"/auto") == 0;
    ShowWindow(window, background ? SW_SHOWMINNOACTIVE : show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
