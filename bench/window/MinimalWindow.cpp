// The reference for the window benchmark: the least a Win32 program does to show a
// 600x460 window, centred, painted in one solid colour (the installer's blue) on WM_PAINT.
#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            // The brush is created and deleted on each paint, and only the invalid rectangle is
            // filled; this colour is the 0x2E5BFF that WindowBench checks for.
            HBRUSH brush = CreateSolidBrush(RGB(0x2E, 0x5B, 0xFF));
            FillRect(dc, &ps.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_DESTROY:
            // Posting WM_QUIT makes GetMessageW return 0, which ends the loop in wWinMain.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"OrlBenchMinimalWindow";
    if (!RegisterClassW(&windowClass)) return 1;
    const int width = 600, height = 460;
    // The window is centred on the primary screen; a screen narrower than 600 pixels gives a
    // negative x.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"minimal", WS_POPUP | WS_VISIBLE, x, y, width,
                                  height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    MSG msg;
    // GetMessageW returns -1 on error, so testing for > 0 ends the loop on error as well as on
    // WM_QUIT.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
