// The installer window's responsiveness, measured from outside as a person sees it:
// 1. time from process start to the first paint of the window (the install button's blue
//    on the screen) against a minimal Win32 window program (its solid colour), rounds
//    alternating, in the same run;
// 2. the longest time the window thread leaves a message unanswered while installing: a
//    probe thread sends WM_NULL back to back and times each answer, from the install
//    click to the completion page; the same probe on the idle minimal window is the
//    reference (the probe's own floor under Wine).
// Usage: window_bench.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchClock.h"
#include "tests/e2e/ProductState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackCollector.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "tests/windowed/InstallerWindow.h"

using namespace windowed;

namespace {



uint32_t screenPixel(HWND window, int clientX, int clientY) {
    POINT pt{clientX, clientY};
    ::ClientToScreen(window, &pt);
    const uitest::Capture one = uitest::CaptureScreen(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1});
    return one.width ? one.At(0, 0) : 0;
}

bool isInstallBlue(uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, b = rgb & 0xFF;
    return b > 180 && b - r > 120;
}

struct StartTiming {
    double visible = -1;  // seconds from CreateProcess to the visible window
    double painted = -1;  // ... to the probe pixel showing the window's paint
};

// Starts commandLine and polls for the window of className and then for its paint at a
// client point (scaled from the 96-DPI layout); leaves the program running in child.
StartTiming timeStart(orltest::ChildProcess& child, const std::wstring& commandLine, const wchar_t* className,
                      int layoutX, int layoutY, bool (*painted)(uint32_t)) {
    StartTiming timing;
    const double start = orlbench::Now();
    if (!child.Start(commandLine)) return timing;
    HWND window = nullptr;
    while (!window && child.Running() && orlbench::Now() - start < 60) {
        window = orltest::FindProcessWindow(child.Id(), className);
        if (!window) ::Sleep(2);
    }
    if (!window) return timing;
    timing.visible = orlbench::Now() - start;
    RECT rc{};
    ::GetClientRect(window, &rc);
    const double scale = rc.right / static_cast<double>(layout::kWidth);
    const int x = static_cast<int>(layoutX * scale), y = static_cast<int>(layoutY * scale);
    while (orlbench::Now() - start < 60) {
        if (painted(screenPixel(window, x, y))) {
            timing.painted = orlbench::Now() - start;
            break;
        }
        ::Sleep(2);
    }
    return timing;
}

void closeWindowOf(orltest::ChildProcess& child, const wchar_t* className) {
    if (HWND window = orltest::FindProcessWindow(child.Id(), className)) ::PostMessageW(window, WM_CLOSE, 0, 0);
    child.Wait(20000);
}

// Sends WM_NULL to a window back to back and keeps (send time, answer time) of each.
class MessageProbe {
public:
    explicit MessageProbe(HWND window) : window_(window), thread_([this] { run(); }) {}
    ~MessageProbe() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The longest answer among probes sent within [from, to], and when it was sent.
    double Longest(double from, double to, size_t* count = nullptr, double* sentAt = nullptr) const {
        std::lock_guard<std::mutex> guard(lock_);
        double longest = 0;
        size_t n = 0;
        for (const auto& s : samples_) {
            if (s.first < from || s.first > to) continue;
            if (s.second > longest) {
                longest = s.second;
                if (sentAt) *sentAt = s.first;
            }
            ++n;
        }
        if (count) *count = n;
        return longest;
    }

private:
    void run() {
        while (!stop_) {
            const double sent = orlbench::Now();
            DWORD_PTR result = 0;
            if (!::SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) break;
            const double answered = orlbench::Now();
            {
                std::lock_guard<std::mutex> guard(lock_);
                samples_.emplace_back(sent, answered - sent);
            }
            ::Sleep(1);
        }
    }

    HWND window_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<std::pair<double, double>> samples_;
    std::thread thread_;
};

void row(const char* what, double ours, double reference, const char* goal) {
    std::printf("%-56s %10.1f %10.1f %8.2f  %s\n", what, ours * 1e3, reference * 1e3,
                reference > 0 ? ours / reference : 0.0, goal);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    orltest::TempFolder work;
    const std::wstring installer = work / L"setup.exe";
    const std::wstring folder = work / L"PelmoClean";
    if (!::CopyFileW(orltest::BinPath(L"orlinstaller.exe").c_str(), installer.c_str(), FALSE)) {
        std::printf("orlinstaller.exe missing in %ls\n", orltest::BinDir().c_str());
        return 1;
    }
    // The installed product's statistics go nowhere (a loopback port nobody listens on).
    const std::wstring collector = L"http://127.0.0.1:" + std::to_wstring(orltest::LoopbackCollector::UnusedPort());
    orltest::ScopedEnv collectorEnv(L"KQSTAT_COLLECTOR", collector.c_str());
    const std::wstring journal = work / L"kqstat.journal";
    orltest::ScopedEnv journalEnv(L"KQSTAT_JOURNAL", journal.c_str());
    const std::wstring mainJournal = work / L"main.journal";
    orltest::ScopedEnv mainJournalEnv(L"PELMOCLEAN_JOURNAL", mainJournal.c_str());
    e2e::ResetProduct(folder);

    // 1. Start to first paint, rounds alternating so both see the same machine load.
    const std::wstring installerLine = orltest::Quoted(installer) + L" /path:" + folder;
    const std::wstring minimalLine = orltest::Quoted(orltest::BinPath(L"window_bench_minimal.exe"));
    std::vector<double> oursPaint, oursVisible, refPaint, refVisible;
    for (int i = 0; i < rounds; ++i) {
        {
            orltest::ChildProcess child;
            const StartTiming t = timeStart(child, minimalLine, L"OrlBenchMinimalWindow", layout::kWidth / 2,
                                            layout::kHeight / 2, [](uint32_t rgb) { return rgb == 0x2E5BFF; });
            closeWindowOf(child, L"OrlBenchMinimalWindow");
            if (t.painted < 0) {
                std::printf("the minimal window never painted\n");
                return 1;
            }
            refVisible.push_back(t.visible);
            refPaint.push_back(t.painted);
        }
        {
            orltest::ChildProcess child;
            const StartTiming t = timeStart(child, installerLine, InstallerWindow::kClassName, layout::kBtnInstall.MidX(),
                                            layout::kBtnInstall.MidY(), isInstallBlue);
            closeWindowOf(child, InstallerWindow::kClassName);
            if (t.painted < 0) {
                std::printf("the installer window never painted its first page\n");
                return 1;
            }
            oursVisible.push_back(t.visible);
            oursPaint.push_back(t.painted);
        }
    }

    // 2. The window thread's longest silence while a real installation runs.
    double clickAt = 0, progressAt = 0, doneAt = 0;
    double longestAll = 0, longestWorker = 0, longestIdle = 0, longestAt = 0;
    size_t probesAll = 0, probesIdle = 0;
    {
        InstallerWindow window;
        if (!window.Start(installerLine)) {
            std::printf("no installer window for the installation\n");
            return 1;
        }
        MessageProbe probe(window.Window());
        ::Sleep(300);
        clickAt = orlbench::Now();
        window.Click(layout::kBtnInstall);
        if (!window.WaitForPage(Page::kProgress, 60000)) {
            std::printf("the progress page never showed\n");
            return 1;
        }
        progressAt = orlbench::Now();
        if (!window.WaitForPage(Page::kCompletion, 600000)) {
            std::printf("the completion page never showed\n");
            return 1;
        }
        doneAt = orlbench::Now();
        probe.Stop();
        longestAll = probe.Longest(clickAt, doneAt, &probesAll);
        longestWorker = probe.Longest(progressAt, doneAt, nullptr, &longestAt);
        ::PostMessageW(window.Window(), WM_CLOSE, 0, 0);
        window.WaitForExit(20000);
    }
    {
        orltest::ChildProcess child;
        timeStart(child, minimalLine, L"OrlBenchMinimalWindow", layout::kWidth / 2, layout::kHeight / 2,
                  [](uint32_t rgb) { return rgb == 0x2E5BFF; });
        MessageProbe probe(orltest::FindProcessWindow(child.Id(), L"OrlBenchMinimalWindow"));
        const double from = orlbench::Now();
        ::Sleep(static_cast<DWORD>(std::min(10.0, doneAt - progressAt) * 1000));
        probe.Stop();
        longestIdle = probe.Longest(from, orlbench::Now(), &probesIdle);
        closeWindowOf(child, L"OrlBenchMinimalWindow");
    }
    e2e::ResetProduct(folder);

    std::printf("%-56s %10s %10s %8s  %s\n", "measurement", "ours ms", "ref ms", "ratio", "goal");
    char what[96];
    std::snprintf(what, sizeof what, "process start -> first paint (median of %d)", rounds);
    row(what, orlbench::Median(oursPaint), orlbench::Median(refPaint), "<= 3x the minimal window");
    row("  process start -> window visible (median)", orlbench::Median(oursVisible), orlbench::Median(refVisible), "");
    std::snprintf(what, sizeof what, "longest message gap, install click -> completion (%zu probes)", probesAll);
    row(what, longestAll, longestIdle, longestAll < 0.050 ? "< 50 ms: ok" : "< 50 ms: MISSED");
    row("  of which while the worker runs (progress page shown)", longestWorker, longestIdle,
        longestWorker < 0.050 ? "< 50 ms: ok" : "< 50 ms: MISSED");
    std::printf("installation: click -> progress page %.0f ms, progress page -> completion page %.0f ms; the "
                "longest gap began %.0f ms after the progress page showed; reference: the idle minimal window "
                "probed %zu times\n",
                (progressAt - clickAt) * 1e3, (doneAt - progressAt) * 1e3, (longestAt - progressAt) * 1e3, probesIdle);
    return 0;
}
