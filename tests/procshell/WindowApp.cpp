// procshell_window.exe <window class> honour|ignore|report
// A top-level window that tests close, message or kill. Exit codes tell what it got:
//   honour: WM_CLOSE ends it with 3;
//   ignore: WM_CLOSE and SC_CLOSE are swallowed, only termination ends it;
//   report: SC_CLOSE ends it with 60, a posted message 0 (both parameters 0) with 50,
//           WM_APP+1 with 1000 + 10 * wParam + lParam.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring g_mode;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        if (g_mode == L"ignore") return 0;
        if (g_mode == L"report") {
            PostQuitMessage(60);
            return 0;
        }
    }
    if (message == WM_CLOSE) {
        if (g_mode == L"honour") PostQuitMessage(3);
        return 0;
    }
    if (message == WM_APP + 1 && g_mode == L"report") {
        PostQuitMessage(static_cast<int>(1000 + 10 * wParam + lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3) return 2;
    const std::wstring className = argv[1];
    g_mode = argv[2];
    LocalFree(argv);

    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszClassName = className.c_str();
    if (!RegisterClassW(&wc)) return 4;
    HWND window = CreateWindowW(className.c_str(), L"procshell test window", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, instance, nullptr);
    if (!window) return 5;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (g_mode == L"report" && msg.hwnd == window && msg.message == 0 && msg.wParam == 0 && msg.lParam == 0)
            return 50;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
