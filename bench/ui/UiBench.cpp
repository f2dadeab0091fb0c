// Markup parse-and-build time per element for generated layouts of 1k, 10k and 100k
// elements (flat when nothing is quadratic), and a warm image lookup beside a cold load
// (a warm lookup reads no file and decodes nothing).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "ui/control/CControlUI.h"
#include "ui/core/CMarkup.h"
#include "ui/engine/CDialogBuilder.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CSkinFile.h"

using namespace SkinUI;

namespace {


// A layout of exactly `elements` elements: Window, one VerticalLayout, then rows of a
// HorizontalLayout holding a Label and a Button, with typical attributes.
std::wstring layout(int elements) {
    // The opening tags count as two elements (Window and VerticalLayout), so `made` starts at 2.
    // Each row then adds up to three more: the HorizontalLayout, then a Label once two remain,
    // then a Button once three remain.
    std::wstring s = L"<Window size=\"600,460\" caption=\"0,0,0,66\">\n<VerticalLayout name=\"root\" inset=\"1,2,3,4\">\n";
    int made = 2, row = 0;
    while (made < elements) {
        const std::wstring n = std::to_wstring(row++);
        const int room = elements - made;
        s += L"<HorizontalLayout name=\"h" + n + L"\" height=\"30\" padding=\"0,,5,0\">";
        if (room >= 2) s += L"<Label name=\"l" + n + L"\" text=\"row &amp; " + n + L"\" textcolor=\"#FF333333\" width=\"80\"/>";
        if (room >= 3) s += L"<Button name=\"b" + n + L"\" normalimage=\"file='Image/a.png' dest='0,0,10,10'\" tooltip=\"t\"/>";
        s += L"</HorizontalLayout>\n";
        // For 1000 elements, 998 remain after the header: 332 full rows bring `made` to 998, and
        // the last row gets room 2 (HorizontalLayout and Label), ending at exactly 1000.
        made += std::min(room, 3);
    }
    return s + L"</VerticalLayout>\n</Window>\n";
}

// Best of `reps` runs: seconds for one parse and build.
double parseAndBuild(const std::wstring& text, int reps) {
    // The first run always replaces 1e9, so any count of runs above zero returns a measured time.
    double best = 1e9;
    for (int r = 0; r < reps; ++r) {
        // A fresh paint manager for each run is constructed before t0, so its setup is not timed;
        // the markup text itself is passed to Create.
        CPaintManagerUI pm;
        const double t0 = orlbench::Now();
        CDialogBuilder builder;
        CControlUI* root = builder.Create(text.c_str(), nullptr, nullptr, &pm);
        const double t1 = orlbench::Now();
        // The time is taken before the null check; -1 tells main to exit with 1.
        if (root == nullptr) { std::printf("build failed: %ls\n", builder.GetLastErrorMessage().c_str()); return -1; }
        // The tree is freed after t1, so teardown is not in the measured time.
        delete root;
        best = std::min(best, t1 - t0);
    }
    return best;
}

// Reads the whole file in 64 KiB chunks; a file that cannot be opened gives an empty string and no
// message.
std::string readFile(const std::wstring& path) {
    std::string bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
    return bytes;
}

// Best of `reps` runs: seconds for parsing alone.
double parseOnly(const std::wstring& text, int reps) {
    double best = 1e9;
    for (int r = 0; r < reps; ++r) {
        CMarkup doc;
        const double t0 = orlbench::Now();
        const bool ok = doc.Load(text.c_str());
        // Only Load is timed; constructing the empty document is not.
        best = std::min(best, orlbench::Now() - t0);
        if (!ok) return -1;
    }
    return best;
}

}  // namespace

int main() {
    std::printf("%-34s %14s %14s %8s\n", "measurement", "ours", "reference", "ratio");
    const int sizes[] = {1000, 10000, 100000};
    // Fewer runs for larger layouts: 15 of 1k, 5 of 10k, 2 of 100k, which keeps the total time
    // near the same for each size.
    const int reps[] = {15, 5, 2};
    double perElement[3] = {}, parsePerElement[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::wstring text = layout(sizes[i]);
        const double p = parseOnly(text, reps[i]);
        const double t = parseAndBuild(text, reps[i]);
        if (t < 0 || p < 0) return 1;
        // Microseconds per element: 0.05 s for 100000 elements gives 0.5 us.
        perElement[i] = t / sizes[i] * 1e6;
        parsePerElement[i] = p / sizes[i] * 1e6;
        char label[64];
        std::snprintf(label, sizeof label, "parse+build %dk elements (ms)", sizes[i] / 1000);
        std::printf("%-34s %14.2f %14s %8s\n", label, t * 1e3, "-", "-");
    }
    for (int i = 0; i < 3; ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "parse only per element %dk (us)", sizes[i] / 1000);
        // The 1k row is the reference, so its ratio is 1.00; ratios near 1 for 10k and 100k mean
        // the cost grows linearly.
        std::printf("%-34s %14.3f %14.3f %8.2f\n", label, parsePerElement[i], parsePerElement[0],
                    parsePerElement[i] / parsePerElement[0]);
    }
    for (int i = 0; i < 3; ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "per element %dk vs 1k (us)", sizes[i] / 1000);
        std::printf("%-34s %14.3f %14.3f %8.2f\n", label, perElement[i], perElement[0], perElement[i] / perElement[0]);
    }

    // A separate ratio between the two largest sizes, where any quadratic cost shows most.
    std::printf("%-34s %14.3f %14.3f %8.2f\n", "per element 100k vs 10k (us)", perElement[2], perElement[1],
                perElement[2] / perElement[1]);

    const std::string zip = readFile(std::wstring(ORL_UI_SKIN_DIR) + L"\\skin.zip");
    CPaintManagerUI::SetResourceZip(zip.data(), zip.size(), L"skin-pw");
    CPaintManagerUI pm;
    const int kCold = 50;
    double cold = 0;
    for (int i = 0; i < kCold; ++i) {
        // Emptying the image cache before each round makes every one of the 50 lookups a load;
        // `cold` becomes their mean.
        pm.RemoveAllImages();
        const double t0 = orlbench::Now();
        const ImageInfo* image = pm.GetImageEx(L"Image/BkViewInit.png");
        cold += orlbench::Now() - t0;
        if (image == nullptr) { std::printf("image missing\n"); return 1; }
    }
    cold /= kCold;
    // The read count is taken after the cold rounds, so the difference below counts only reads
    // made by warm lookups.
    const long reads = CSkinFile::GetReadCount();
    const int kWarm = 200000;
    const double t0 = orlbench::Now();
    const ImageInfo* last = nullptr;
    // The result is kept in `last` and printed, so the 200000 lookups are not dropped as unused.
    for (int i = 0; i < kWarm; ++i) last = pm.GetImageEx(L"Image/BkViewInit.png");
    const double warm = (orlbench::Now() - t0) / kWarm;
    const long warmReads = CSkinFile::GetReadCount() - reads;
    std::printf("%-34s %14.3f %14.3f %8.4f\n", "image lookup warm vs cold (us)", warm * 1e6, cold * 1e6, warm / cold);
    std::printf("%-34s %14ld %14s %8s\n", "file reads in warm lookups", warmReads, "0", last ? "ok" : "none");
    CPaintManagerUI::Term();
    // The exit code is 0 only when no warm lookup read the skin.
    return warmReads == 0 ? 0 : 1;
}
