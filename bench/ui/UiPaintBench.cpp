// Full repaint of a 600x460 layered window built from a layout with every control the
// installer uses (nine-grid and SVG images, gradients, rounded borders, GDI+ text, options,
// progress, tabs, the edit box), beside a plain premultiplied UpdateLayeredWindow of the
// same area in the same run; and the skin reads during repeated paints (none expected:
// images, draw descriptions and fonts are cached after the first paint).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "ui/control/CControlUI.h"
#include "ui/engine/CDialogBuilder.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CSkinFile.h"
#include "ui/render/AlphaBlit.h"
#include "ui/render/GdiplusScope.h"
#include "ui/render/RenderSurface.h"

using namespace SkinUI;

namespace {

// One size for both windows, both surfaces and the paint rectangle, so the timed pushes cover the
// same area.
constexpr int kWidth = 600, kHeight = 460;



// Written to the temp folder as bench.xml; its file='...' names must match the SVG files written
// beside it.
const char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="600,460" caption="0,0,0,40" bktrans="true" gdiplustext="true" textrenderinghint="5">
  <Font id="0" name="Tahoma" size="12" default="true"/>
  <Font id="1" name="Tahoma" size="20" bold="true"/>
  <Font id="2" name="Tahoma" size="12" underline="true"/>
  <VerticalLayout name="root" bkimage="file='bg.svg' corner='10,10,10,10'" inset="10,0,10,10">
    <HorizontalLayout name="caption" height="40">
      <Label name="title" text="Installer paint benchmark" font="1" textcolor="#FF203040" autocalcwidth="true"/>
      <Control/>
      <Button name="minbtn" width="24" height="24" normalimage="file='btn.svg' corner='4,4,4,4'" hotimage="file='btn.svg' fade='160'"/>
      <Button name="closebtn" width="24" height="24" normalimage="file='btn.svg' corner='4,4,4,4'" bkcolor="#40C00000"/>
    </HorizontalLayout>
    <Label name="lead" height="60" text="A longer paragraph of text that wraps over more than one line, drawn anti-aliased with GDI+ into the layered window, as the installer's pages do." wordbreak="true" textcolor="#FF404040" textpadding="4,4,4,4"/>
    <HorizontalLayout name="pathRow" height="34" padding="0,6,0,6">
      <RichEdit name="path" width="420" text="C:\Program Files\Product" bkcolor="#FFFFFFFF" bordersize="1" bordercolor="#FFB0B0B0" textpadding="8,8,0,8"/>
      <Control width="8"/>
      <Button name="browse" width="80" text="Browse" textcolor="#FFFFFFFF" normalimage="file='btn.svg' corner='4,4,4,4'" borderround="6,6"/>
    </HorizontalLayout>
    <HorizontalLayout name="optionRow" height="30">
      <Option name="licence" width="180" text="I accept the licence" selected="true" textpadding="20,0,0,0" normalimage="file='check.svg' dest='0,8,14,22'" selectedimage="file='check.svg' dest='0,8,14,22' fade='255'" textcolor="#FF303030"/>
      <Button name="licenceLink" width="120" text="licence agreement" font="2" textcolor="#FF2060C0"/>
      <Control/>
      <Option name="autorun" width="160" text="Start with Windows" group="runmode" textpadding="20,0,0,0" normalimage="file='check.svg' dest='0,8,14,22'"/>
    </HorizontalLayout>
    <HorizontalLayout name="gradients" height="60" padding="0,6,0,6">
      <Control width="140" bkcolor="#FF2050A0" bkcolor2="#FF80B0F0"/>
      <Control width="140" bkcolor="#FFF0A020" bkcolor2="#FFF0F0F0" bkcolor3="#FFA02020" gradient="hor"/>
      <Control width="140" bkcolor="#80000000" bordersize="2" bordercolor="#FF000000" borderround="10,10"/>
      <Control width="140" bkimage="file='grid.svg' xtiled='true' ytiled='true'"/>
    </HorizontalLayout>
    <Progress name="progress" height="12" value="60" bkimage="file='btn.svg' corner='4,4,4,4' fade='80'" foreimage="file='btn.svg' corner='4,4,4,4'" padding="0,10,0,10"/>
    <TabLayout name="pages" height="80">
      <VerticalLayout name="page0">
        <Label text="Installing, please wait..." textcolor="#FF505050" align="center"/>
        <Label text="&#x2714;" textcolor="#FF20A020" align="center"/>
      </VerticalLayout>
      <VerticalLayout name="page1"><Label text="Done" /></VerticalLayout>
    </TabLayout>
    <Control/>
    <HorizontalLayout name="bottom" height="48">
      <Control/>
      <Button name="install" width="160" height="40" text="Install now" font="1" textcolor="#FFFFFFFF" normalimage="file='btn.svg' corner='6,6,6,6'" hotimage="file='btn.svg' corner='6,6,6,6' fade='200'"/>
      <Control/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>
)";

// The four images are saved as bg.svg, btn.svg, check.svg and grid.svg, the names the layout uses.
const char kBackground[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60">
<rect x="0" y="0" width="60" height="60" rx="10" fill="#F4F7FA"/><rect x="1" y="1" width="58" height="58" rx="9" fill="none" stroke="#C0C8D0"/></svg>)";
const char kButton[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">
<rect x="0" y="0" width="24" height="24" rx="4" fill="#2A6FD6"/></svg>)";
const char kCheck[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="14">
<rect x="0.5" y="0.5" width="13" height="13" rx="2" fill="#FFFFFF" stroke="#2A6FD6"/><path d="M3 7 L6 10 L11 4" stroke="#2A6FD6" stroke-width="2" fill="none"/></svg>)";
const char kGrid[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">
<rect x="0" y="0" width="4" height="4" fill="#80808080"/><rect x="4" y="4" width="4" height="4" fill="#80808080"/></svg>)";

// Returns false only when the file cannot be opened; the text is written without its terminating
// zero.
bool writeFile(const std::wstring& path, const char* text) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f == nullptr) return false;
    std::fwrite(text, 1, std::strlen(text), f);
    std::fclose(f);
    return true;
}

// Null until the manager is initialised and again before the windows are destroyed; while null,
// windowProc sends every message to DefWindowProcW.
CPaintManagerUI* g_manager = nullptr;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // When MessageHandler returns true it has handled the message and set `result`.
    if (g_manager != nullptr && g_manager->MessageHandler(message, wParam, lParam, result)) return result;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND makeLayeredWindow(const wchar_t* title, int x) {
    // The class must be registered before this call, and main does that first. The reference
    // window is placed at x=620, 20 pixels right of the 600-wide skinned one, so the two never
    // overlap.
    return ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"UiPaintBench", title, WS_POPUP | WS_VISIBLE, x, 0,
                             kWidth, kHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

void pump() {
    MSG msg;
    // PeekMessageW does not wait, so pump returns as soon as the queue is empty, and a timed round
    // ends once its queued messages are handled.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

int main() {
    // GdiplusScope lasts for all of main, which covers every paint, since the layout asks for GDI+
    // text.
    GdiplusScope gdiplus;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash. An existing folder is reused, and an unwritable
    // one is caught by writeFile below.
    const std::wstring dir = std::wstring(temp) + L"orl-paint-bench\\";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    if (!writeFile(dir + L"bench.xml", kLayout) || !writeFile(dir + L"bg.svg", kBackground) ||
        !writeFile(dir + L"btn.svg", kButton) || !writeFile(dir + L"check.svg", kCheck) ||
        !writeFile(dir + L"grid.svg", kGrid)) {
        std::printf("cannot write the bench skin to %ls\n", dir.c_str());
        return 1;
    }
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    // Set before building so that the bare names bench.xml and the SVG files are found in `dir`.
    CPaintManagerUI::SetResourcePath(dir);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = windowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"UiPaintBench";
    ::RegisterClassExW(&wc);

    // 1. The skinned window: built, attached, painted once (loads images and fonts).
    CPaintManagerUI manager;
    HWND window = makeLayeredWindow(L"skinned", 0);
    if (window == nullptr) {
        std::printf("no window (is there a display?)\n");
        return 1;
    }
    manager.Init(window, L"bench");
    // g_manager is set only after Init, so messages sent while the window is created go to
    // DefWindowProcW.
    g_manager = &manager;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"bench.xml", nullptr, nullptr, &manager);
    // Short-circuit: AttachDialog runs only for a built root.
    if (root == nullptr || !manager.AttachDialog(root)) {
        std::printf("layout failed: %ls\n", builder.GetLastErrorMessage().c_str());
        return 1;
    }
    manager.SetLayered(true);
    pump();
    // The untimed first paint loads images, SVGs and fonts, so later rounds measure only drawing
    // and pushing.
    manager.Invalidate();
    pump();

    // 2. Repeated full repaints: invalidate everything, let the window paint and push.
    const int reps = 60;
    // Taken after the first paint, so only reads during the 60 timed repaints count.
    const long readsBefore = CSkinFile::GetReadCount();
    std::vector<double> skinned, treeOnly, plain;
    for (int i = 0; i < reps; ++i) {
        const double t0 = orlbench::Now();
        manager.Invalidate();
        pump();
        skinned.push_back(orlbench::Now() - t0);
    }
    const long reads = CSkinFile::GetReadCount() - readsBefore;

    // 3. The tree's drawing alone into a surface of the same size (no composition), with
    // the system's AlphaBlend and with the software fallback.
    RenderSurface surface;
    surface.Create(kWidth, kHeight);
    const RECT all{0, 0, kWidth, kHeight};
    auto drawTree = [&](std::vector<double>& times) {
        for (int i = 0; i < reps; ++i) {
            const double t0 = orlbench::Now();
            // Clearing to zero before each round stops one round's pixels from blending into the
            // next.
            std::fill(surface.GetBits(), surface.GetBits() + kWidth * kHeight, 0u);
            manager.GetRoot()->Paint(surface.GetDC(), all, nullptr);
            ::GdiFlush();
            times.push_back(orlbench::Now() - t0);
        }
    };
    std::vector<double> treeSoftware;
    drawTree(treeOnly);
    // The second pass runs with the software fallback, and the system blend is switched back on
    // afterwards.
    EnableSystemAlphaBlend(false);
    drawTree(treeSoftware);
    EnableSystemAlphaBlend(true);

    // 4. Reference: a second layered window pushed from a ready premultiplied surface.
    HWND reference = makeLayeredWindow(L"reference", 620);
    RenderSurface pixels;
    pixels.Create(kWidth, kHeight);
    // The surface is filled once before the loop, so the reference times only the push to the
    // screen.
    std::fill(pixels.GetBits(), pixels.GetBits() + kWidth * kHeight, 0xC0406080u);
    POINT origin{0, 0}, at{620, 0};
    SIZE size{kWidth, kHeight};
    // AC_SRC_ALPHA with constant alpha 255 composes each pixel by its own alpha, which
    // UpdateLayeredWindow expects premultiplied.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (int i = 0; i < reps; ++i) {
        const double t0 = orlbench::Now();
        ::UpdateLayeredWindow(reference, nullptr, &at, &size, pixels.GetDC(), &origin, 0, &blend, ULW_ALPHA);
        pump();
        plain.push_back(orlbench::Now() - t0);
    }

    // With 60 samples, Median returns the 31st smallest time (index 30).
    const double s = orlbench::Median(skinned), t = orlbench::Median(treeOnly), p = orlbench::Median(plain);
    std::printf("%-58s %10s %10s %8s\n", "measurement (median of 60)", "ours ms", "ref ms", "ratio");
    std::printf("%-58s %10.3f %10.3f %8.2f\n", "full repaint 600x460 layered vs plain UpdateLayeredWindow", s * 1e3,
                p * 1e3, s / p);
    std::printf("%-58s %10.3f %10.3f %8.2f\n", "  of which the control tree's drawing alone", t * 1e3, p * 1e3, t / p);
    const double w = orlbench::Median(treeSoftware);
    std::printf("%-58s %10.3f %10.3f %8.2f\n", "  the same with the software blend instead of AlphaBlend", w * 1e3, p * 1e3, w / p);
    // Any read during the timed repaints is reported as FAIL and gives exit code 1.
    std::printf("%-58s %10ld %10s %8s\n", "skin file reads during 60 repeated repaints", reads, "0", reads == 0 ? "ok" : "FAIL");
    ::DestroyWindow(reference);
    // Cleared before DestroyWindow, so destruction messages go to DefWindowProcW and not to the
    // manager.
    g_manager = nullptr;
    ::DestroyWindow(window);
    return reads == 0 ? 0 : 1;
}
