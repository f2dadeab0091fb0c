// The UI tests' window: a WindowImplBase that builds a layout from a skin folder, writes
// every notification (and what its message map chose) to a journal file, and runs small
// commands sent with WM_COPYDATA so a test driver can reach the engine's own operations.
//
//   ui_test_window.exe <skin folder> <layout file> <journal> [--alldpi N] [--monitordpi]
//                      [--processdpi N]
// --alldpi and --monitordpi apply a DPI from InitWindow as the installer does;
// --processdpi sets the process DPI before the window exists (for autodpi layouts).
//
// Journal lines (UTF-8): "notify <type> <sender> <wParam> <lParam>", "map <handler>
// <sender> ...", "dpimsg <old> <new>", "init", "cmd <command> -> <result>".
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/window/TestWindowProtocol.h"
#include "ui/control/CControlUI.h"
#include "ui/control/CLabelUI.h"
#include "ui/control/IContainerUI.h"
#include "ui/engine/CDialogBuilder.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CShadowUI.h"
#include "ui/engine/MonitorDpi.h"
#include "ui/engine/WindowImplBase.h"
#include "utility/common/StringConv.h"

using namespace SkinUI;

namespace {

std::wstring g_journal;

// The file is opened in append mode and closed for each line, so every line is on disk before the
// next step and a driver polling the file sees whole lines. When the file cannot be opened, the
// line is dropped without notice.
void journal(const std::wstring& line) {
    FILE* f = _wfopen(g_journal.c_str(), L"ab");
    if (f == nullptr) return;
    const std::string bytes = orl::WideToUtf8(line + L"\n");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Gives "-" for no control and "(<class>)" for a control with an empty name, so a journal line
// always has the same number of words.
std::wstring nameOf(CControlUI* c) {
    if (c == nullptr) return L"-";
    return c->GetName().empty() ? std::wstring(L"(") + c->GetClass() + L")" : c->GetName();
}

// Any kind not listed is journaled as "other".
const wchar_t* eventName(int kind) {
    switch (kind) {
    case UIEVENT_KEYDOWN: return L"keydown";
    case UIEVENT_KEYUP: return L"keyup";
    case UIEVENT_CHAR: return L"char";
    case UIEVENT_SYSKEY: return L"syskey";
    case UIEVENT_MOUSEMOVE: return L"mousemove";
    case UIEVENT_MOUSELEAVE: return L"mouseleave";
    case UIEVENT_MOUSEENTER: return L"mouseenter";
    case UIEVENT_MOUSEHOVER: return L"mousehover";
    case UIEVENT_BUTTONDOWN: return L"buttondown";
    case UIEVENT_BUTTONUP: return L"buttonup";
    case UIEVENT_RBUTTONDOWN: return L"rbuttondown";
    case UIEVENT_RBUTTONUP: return L"rbuttonup";
    case UIEVENT_DBLCLICK: return L"dblclick";
    case UIEVENT_CONTEXTMENU: return L"contextmenu";
    case UIEVENT_SCROLLWHEEL: return L"scrollwheel";
    case UIEVENT_DRAGBEGIN: return L"dragbegin";
    case UIEVENT_DRAGMOVE: return L"dragmove";
    case UIEVENT_DRAGMOVING: return L"dragmoving";
    case UIEVENT_DRAGEND: return L"dragend";
    case UIEVENT_KILLFOCUS: return L"killfocus";
    case UIEVENT_SETFOCUS: return L"setfocus";
    case UIEVENT_WINDOWSIZE: return L"windowsize";
    case UIEVENT_SETCURSOR: return L"setcursor";
    case UIEVENT_TIMER: return L"timer";
    default: return L"other";
    }
}

// Splits on whitespace, so a command argument can never contain a space.
std::vector<std::wstring> words(const std::wstring& text) {
    std::wistringstream in(text);
    std::vector<std::wstring> out;
    std::wstring w;
    while (in >> w) out.push_back(w);
    return out;
}

class TestWindow : public WindowImplBase {
public:
    TestWindow(std::wstring layout, int allDpi, bool monitorDpi)
        : layout_(std::move(layout)), allDpi_(allDpi), monitorDpi_(monitorDpi) {}

    // "init" is journaled before any DPI change. --monitordpi wins over --alldpi, and an allDpi of
    // 0 or less leaves the DPI as it is.
    void InitWindow() override {
        journal(L"init");
        if (monitorDpi_) CPaintManagerUI::SetAllDPI(MonitorDpi::GetDpiOfWindow(hwnd_));
        else if (allDpi_ > 0) CPaintManagerUI::SetAllDPI(allDpi_);
        CenterWindow();
    }

    // The notify line is written before WindowImplBase::Notify runs, so it comes ahead of any line
    // the base class's dispatch produces for the same message.
    void Notify(NotifyMessage& msg) override {
        journal(L"notify " + msg.type + L" " + nameOf(msg.sender) + L" " + std::to_wstring(msg.wParam) + L" " +
                std::to_wstring(msg.lParam));
        WindowImplBase::Notify(msg);
    }

    SKINUI_DECLARE_NOTIFY_MAP(TestWindow)

protected:
    // The layout name is resolved against the resource path that wWinMain sets to the skin folder.
    std::wstring GetSkinFile() override { return layout_; }
    const wchar_t* GetWindowClassName() const override { return kTestWindowClass; }
    // Posting the quit message ends CPaintManagerUI::MessageLoop in wWinMain.
    void OnFinalMessage(HWND) override { ::PostQuitMessage(0); }
    // Returns true after journaling, so the tests only see the key code in a "defaultkey" line.
    bool ResponseDefaultKeyEvent(WPARAM key) override {
        journal(L"defaultkey " + std::to_wstring(key));
        return true;
    }

    void OnClick(NotifyMessage& msg) override {
        journal(L"map base-click " + nameOf(msg.sender));
        WindowImplBase::OnClick(msg);
    }
    void OnNamedClick(NotifyMessage& msg) { journal(L"map named-click " + nameOf(msg.sender)); }
    void OnAnySelect(NotifyMessage& msg) { journal(L"map any-select " + nameOf(msg.sender)); }
    void OnNamedSelect(NotifyMessage& msg) { journal(L"map named-select " + nameOf(msg.sender)); }
    // Reached through the SKINUI_NOTIFY_PARAMS entry, which hands over the raw wParam and lParam
    // instead of a NotifyMessage.
    void OnTimerParams(WPARAM wParam, LPARAM lParam) {
        journal(L"map timer-params " + std::to_wstring(wParam) + L" " + std::to_wstring(lParam));
    }

    // Messages not matched here leave handled false and return 0, so the base class goes on
    // processing them. A WM_COPYDATA with a different dwData is also passed on.
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (message == kTestSyncMessage) {
            journal(L"sync " + std::to_wstring(wParam));
        } else if (message == WM_USER_DPICHANGED) {
            journal(L"dpimsg " + std::to_wstring(wParam) + L" " + std::to_wstring(lParam));
        } else if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data != nullptr && data->dwData == kTestCommandId) {
                // cbData counts bytes, so it is divided by the size of wchar_t. The text carries
                // no terminator, so it is built from this length.
                const std::wstring command(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
                const std::wstring result = run(command);
                // The driver finds the answer by searching the journal for this exact "cmd
                // <command> -> " prefix.
                journal(L"cmd " + command + L" -> " + result);
                // Returning 1 with handled set is the answer SendMessageTimeout receives.
                handled = true;
                return 1;
            }
        }
        handled = false;
        return 0;
    }

private:
    CControlUI* find(const std::wstring& name) { return pm_.FindControl(name); }

    // A control that is not a container gives nullptr from GetInterface, so callers fall back to
    // "none".
    static IContainerUI* containerOf(CControlUI* c) {
        return c != nullptr ? static_cast<IContainerUI*>(c->GetInterface(L"IContainer")) : nullptr;
    }

    // The caller must pass a non-null control.
    std::wstring rectOf(CControlUI* c) {
        const RECT& r = c->GetPos();
        return std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right) + L" " +
               std::to_wstring(r.bottom);
    }

    // A missing word gives an empty text or 0. A non-numeric word also gives 0, because wcstol
    // parses nothing.
    struct Args {
        std::vector<std::wstring> words;
        std::wstring Text(size_t i) const { return i < words.size() ? words[i] : std::wstring(); }
        int Number(size_t i) const { return i < words.size() ? std::wcstol(words[i].c_str(), nullptr, 10) : 0; }
    };

    // Each command answers one line; unknown controls answer "none", unknown commands
    // "unknown".
    std::wstring run(const std::wstring& text) {
        // The command groups are tried in order and the first one that knows the first word
        // answers. The others are skipped by the short-circuit ||.
        Args a{words(text)};
        if (a.words.empty()) return L"empty";
        std::wstring result;
        if (treeCommand(a, result) || inputCommand(a, result) || timerCommand(a, result) || dpiCommand(a, result)) {
            return result;
        }
        return L"unknown";
    }

    // Names, places and the tree: finding, removing, adding, renaming, attaching.
    bool treeCommand(const Args& a, std::wstring& result) {
        const std::wstring& op = a.words[0];
        if (op == L"find") return answer(result, find(a.Text(1)) != nullptr ? L"found" : L"none");
        if (op == L"rect") {
            CControlUI* c = find(a.Text(1));
            return answer(result, c != nullptr ? rectOf(c) : L"none");
        }
        if (op == L"visible") {
            CControlUI* c = find(a.Text(1));
            return answer(result, c == nullptr ? L"none" : (c->IsVisible() ? L"yes" : L"no"));
        }
        if (op == L"remove") {
            CControlUI* c = find(a.Text(1));
            IContainerUI* parent = c != nullptr ? containerOf(c->GetParent()) : nullptr;
            // A control without a container parent, or a Remove that returns false, both answer
            // "none".
            return answer(result, parent != nullptr && parent->Remove(c) ? L"removed" : L"none");
        }
        if (op == L"removeonclick") {
            // The control removes itself from its parent inside its own click handler.
            CControlUI* c = find(a.Text(1));
            if (c == nullptr) return answer(result, L"none");
            // Each call adds one more handler, so arming the same control twice removes it twice
            // and journals twice.
            c->OnNotify.push_back([](NotifyMessage& msg) {
                if (msg.type != L"click" || msg.sender == nullptr) return true;
                CControlUI* self = msg.sender;
                if (IContainerUI* parent = containerOf(self->GetParent())) parent->Remove(self);
                journal(L"removed-in-handler " + nameOf(self));
                return true;
            });
            return answer(result, L"armed");
        }
        if (op == L"reattachonclick") {
            // The control's click handler replaces the whole tree it belongs to.
            CControlUI* c = find(a.Text(1));
            if (c == nullptr) return answer(result, L"none");
            // The raw manager pointer is captured; the handler relies on the window outliving the
            // control that holds it.
            CPaintManagerUI* pm = &pm_;
            c->OnNotify.push_back([pm](NotifyMessage& msg) {
                if (msg.type != L"click") return true;
                CDialogBuilder builder;
                // The new tree is built for the same paint manager, then attached in place of the
                // current root while the clicked control's own handler is still running.
                CControlUI* root = builder.Create(
                    L"<Window><VerticalLayout name=\"newRoot\" bkcolor=\"#FF00FF00\"><Button name=\"newBtn\" "
                    L"height=\"40\" bkcolor=\"#FFFF00FF\"/></VerticalLayout></Window>",
                    nullptr, nullptr, pm);
                journal(std::wstring(L"reattached ") + (pm->AttachDialog(root) ? L"yes" : L"no"));
                return true;
            });
            return answer(result, L"armed");
        }
        // Attaches the root the manager already has and reports whether AttachDialog accepts it.
        if (op == L"reattachsame") return answer(result, pm_.AttachDialog(pm_.GetRoot()) ? L"kept" : L"failed");
        if (op == L"addlabel") {
            IContainerUI* parent = containerOf(find(a.Text(1)));
            if (parent == nullptr) return answer(result, L"none");
            // The label is given the second word as its name and added to the container named by
            // the first word.
            auto* label = new CLabelUI();
            label->SetName(a.Text(2));
            return answer(result, parent->Add(label) ? L"added" : L"failed");
        }
        if (op == L"rename") {
            CControlUI* c = find(a.Text(1));
            if (c == nullptr) return answer(result, L"none");
            c->SetName(a.Text(2));
            return answer(result, L"renamed");
        }
        return false;
    }

    // Focus, events and the window's own state.
    bool inputCommand(const Args& a, std::wstring& result) {
        const std::wstring& op = a.words[0];
        if (op == L"getfocus") return answer(result, nameOf(pm_.GetFocus()));
        if (op == L"focus") {
            CControlUI* c = find(a.Text(1));
            if (c == nullptr) return answer(result, L"none");
            // The answer is whatever holds the focus after SetFocus, so it can differ from the
            // requested control.
            c->SetFocus();
            return answer(result, nameOf(pm_.GetFocus()));
        }
        if (op == L"watch") {
            // Every event the control gets: "event <control> <kind> <x> <y> <wParam>".
            CControlUI* c = find(a.Text(1));
            if (c == nullptr) return answer(result, L"none");
            // Handlers are appended, so repeated watch commands journal each event once per call.
            c->OnEvent.push_back([](UiEvent& e) {
                journal(L"event " + nameOf(e.sender) + L" " + eventName(e.kind) + L" " + std::to_wstring(e.mouse.x) +
                        L" " + std::to_wstring(e.mouse.y) + L" " + std::to_wstring(e.wParam));
                return true;
            });
            return answer(result, L"watching");
        }
        if (op == L"blur") {
            // Another window of this thread takes the focus.
            static HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20,
                                                  nullptr, nullptr, nullptr, nullptr);
            ::SetActiveWindow(other);
            ::SetFocus(other);
            return answer(result, ::GetFocus() == other ? L"blurred" : L"kept");
        }
        if (op == L"activate") {
            ::SetActiveWindow(hwnd_);
            ::SetFocus(hwnd_);
            // Gives the focus back to the test window after a blur.
            return answer(result, ::GetFocus() == hwnd_ ? L"active" : L"inactive");
        }
        if (op == L"zoomed") return answer(result, ::IsZoomed(hwnd_) ? L"yes" : L"no");
        if (op == L"iconic") return answer(result, ::IsIconic(hwnd_) ? L"yes" : L"no");
        return false;
    }

    // Timers of a control.
    bool timerCommand(const Args& a, std::wstring& result) {
        const std::wstring& op = a.words[0];
        if (op == L"settimer") {
            // settimer <control> <first id> <count> <ms>: count timers with ids first...
            CControlUI* c = find(a.Text(1));
            if (c == nullptr) return answer(result, L"none");
            // A count of 0 or less is treated as 1. For example "settimer t 5 3 100" sets timers
            // 5, 6 and 7 at 100 ms, and the answer is how many SetTimer calls succeeded.
            const int first = a.Number(2), count = a.Number(3) > 0 ? a.Number(3) : 1;
            int ok = 0;
            for (int i = 0; i < count; ++i) ok += pm_.SetTimer(c, first + i, static_cast<UINT>(a.Number(4))) ? 1 : 0;
            return answer(result, std::to_wstring(ok));
        }
        if (op == L"killtimer") {
            CControlUI* c = find(a.Text(1));
            // An unknown control answers "false", like a failed KillTimer.
            return answer(result, c != nullptr && pm_.KillTimer(c, static_cast<UINT>(a.Number(2))) ? L"true" : L"false");
        }
        return false;
    }

    // DPI, fonts, monitors and the shadow.
    bool dpiCommand(const Args& a, std::wstring& result) {
        const std::wstring& op = a.words[0];
        if (op == L"setdpi") return answer(result, pm_.SetDPI(a.Number(1)) ? L"true" : L"false");
        if (op == L"setalldpi") {
            CPaintManagerUI::SetAllDPI(a.Number(1));
            return answer(result, L"done");
        }
        if (op == L"scale") return answer(result, std::to_wstring(pm_.GetDPIObj()->GetScale()));
        if (op == L"fontheight") {
            // fontheight <id>: the native font's height in pixels.
            HFONT font = pm_.GetFont(a.Number(1));
            LOGFONTW lf{};
            const bool known = font != nullptr && ::GetObjectW(font, sizeof(lf), &lf) != 0;
            // lfHeight follows LOGFONT, so a negative value is a character height and a positive
            // one a cell height.
            return answer(result, known ? std::to_wstring(lf.lfHeight) : L"none");
        }
        if (op == L"monitordpi") return answer(result, std::to_wstring(MonitorDpi::GetDpiOfWindow(hwnd_)));
        if (op == L"mainmonitordpi") return answer(result, std::to_wstring(MonitorDpi::GetMainMonitorDpi()));
        if (op == L"screendpi") return answer(result, std::to_wstring(MonitorDpi::GetScreenDpi()));
        if (op == L"shadow") {
            // The shadow window handle is printed as an integer, so 0 means the shadow has no
            // window.
            return answer(result, std::to_wstring(reinterpret_cast<UINT_PTR>(pm_.GetShadow()->GetShadowWindow())));
        }
        if (op == L"shadowsize") return answer(result, pm_.GetShadow()->SetSize(a.Number(1)) ? L"accepted" : L"refused");
        return false;
    }
    // Always returns true, so "return answer(...)" both sets the result and tells run() that the
    // command was recognized.
    static bool answer(std::wstring& result, const std::wstring& value) {
        result = value;
        return true;
    }

    std::wstring layout_;
    int allDpi_ = 0;
    bool monitorDpi_ = false;
};

// Names btnNamed and optNamed and the handlers below are what the tests expect in "map" lines.
// Clicks from any control also reach the OnClick override.
SKINUI_BEGIN_NOTIFY_MAP(TestWindow, WindowImplBase)
SKINUI_NOTIFY_NAME(L"click", L"btnNamed", OnNamedClick)
SKINUI_NOTIFY_TYPE(L"selectchanged", OnAnySelect)
SKINUI_NOTIFY_NAME(L"selectchanged", L"optNamed", OnNamedSelect)
SKINUI_NOTIFY_PARAMS(L"timer", L"", OnTimerParams)
SKINUI_END_NOTIFY_MAP()

}  // namespace

// Returns 2 when fewer than three arguments are given and 3 when the window cannot be created.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 4) return 2;
    const std::wstring skinDir = argv[1];
    const std::wstring layout = argv[2];
    g_journal = argv[3];
    int allDpi = 0, processDpi = 0;
    bool monitorDpi = false;
    // Unknown options are ignored, and --alldpi or --processdpi without a following value is
    // ignored too.
    for (int i = 4; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--alldpi") == 0 && i + 1 < argc) allDpi = std::wcstol(argv[++i], nullptr, 10);
        else if (std::wcscmp(argv[i], L"--monitordpi") == 0) monitorDpi = true;
        else if (std::wcscmp(argv[i], L"--processdpi") == 0 && i + 1 < argc) processDpi = std::wcstol(argv[++i], nullptr, 10);
    }
    ::LocalFree(argv);
    CPaintManagerUI::SetInstance(instance);
    CPaintManagerUI::SetResourcePath(skinDir);
    // Set before the window exists, so the layout is built at that DPI from the start.
    if (processDpi > 0) CPaintManagerUI::SetAllDPI(processDpi);
    {
        // The window lives in its own block, so it is destroyed before CPaintManagerUI::Term runs.
        TestWindow window(layout, allDpi, monitorDpi);
        // As the installer makes its window: a visible captioned popup the skin strips.
        if (window.Create(nullptr, L"SkinUI test window", 0x96C80000, 0x100) == nullptr) return 3;
        CPaintManagerUI::MessageLoop();
    }
    CPaintManagerUI::Term();
    return 0;
}
