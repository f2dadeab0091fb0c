// The edit box in a real skinned window under Wine, driven with real input (SendInput
// keys, Unicode characters, input-method composition and mouse clicks): typing, Return,
// selection, the clipboard, the context menu, read-only and length limits, focus and Tab,
// removal while focused, a box without text services, and where the text services come
// from.
#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/ui/RichEditFixture.h"
#include "ui/control/IContainerUI.h"

using namespace richedit_test;

namespace {

TEST_F(RichEdit, FirstfocusBoxHasTheFocusOnceTheWindowShows) {
    EXPECT_EQ(window_->GetPaintManager().GetFocus(), edit(L"locked"));
    EXPECT_EQ(count(L"setfocus", L"locked"), 1);
}

TEST_F(RichEdit, TypedLatinAndChineseTextReachesTheBoxAndEachChangeIsNotified) {
    ASSERT_TRUE(edit(L"edit")->HasTextServices());
    focus(L"edit");
    type(L"Ab");
    EXPECT_TRUE(waitText(L"edit", L"Ab")) << orl::WideToUtf8(edit(L"edit")->GetText());
    type(L"\u4E2D\u6587");  // 中文 as Unicode key packets
    EXPECT_TRUE(waitText(L"edit", L"Ab\u4E2D\u6587"));
    // Characters posted as WM_CHAR, as an input method without composition delivers them.
    ::PostMessageW(hwnd_, WM_CHAR, 0x6D4B, 1);
    ::PostMessageW(hwnd_, WM_CHAR, 0x8BD5, 1);
    EXPECT_TRUE(waitText(L"edit", L"Ab\u4E2D\u6587\u6D4B\u8BD5"));
    EXPECT_EQ(count(L"textchanged", L"edit"), 6);
    EXPECT_EQ(count(L"textchanged", L"second"), 0);
}

TEST_F(RichEdit, FinishedCompositionOfTheInputMethodIsInserted) {
    focus(L"edit");
    type(L"a");
    ASSERT_TRUE(waitText(L"edit", L"a"));
    // The window's input context finishes a composition of two characters, as an input
    // method does when the user picks them.
    HIMC context = ::ImmGetContext(hwnd_);
    ASSERT_NE(context, nullptr);
    const std::wstring word = L"\u8F93\u5165";  // 输入
    ASSERT_TRUE(::ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(word.c_str()),
                                           static_cast<DWORD>(word.size() * sizeof(wchar_t)), nullptr, 0));
    ASSERT_TRUE(::ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    ::ImmReleaseContext(hwnd_, context);
    EXPECT_TRUE(waitText(L"edit", L"a" + word)) << orl::WideToUtf8(edit(L"edit")->GetText());
}

TEST_F(RichEdit, ReturnNotifiesAndNeverBreaksTheLine) {
    focus(L"edit");
    type(L"x");
    ASSERT_TRUE(waitText(L"edit", L"x"));
    const int keydownsBefore = count(L"keydown", L"edit");
    press(VK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return count(L"return", L"edit") == 1; }));
    pumpFor(100);
    EXPECT_EQ(edit(L"edit")->GetText(), L"x");
    EXPECT_EQ(count(L"keydown", L"edit"), keydownsBefore + 1);
    const auto last = std::find_if(window_->notes.rbegin(), window_->notes.rend(),
                                   [](const Note& n) { return n.type == L"keydown"; });
    ASSERT_NE(last, window_->notes.rend());
    EXPECT_EQ(last->wParam, static_cast<WPARAM>(VK_RETURN));
    // Ctrl+Return in a box without wantctrlreturn is a Return too.
    press(VK_RETURN, {VK_CONTROL});
    EXPECT_TRUE(pumpUntil([&] { return count(L"return", L"edit") == 2; }));
    EXPECT_EQ(edit(L"edit")->GetText(), L"x");
}

TEST_F(RichEdit, BoxThatWantsReturnBreaksTheLineAndAutoselallSelectsOnFocus) {
    edit(L"multi")->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return window_->GetPaintManager().GetFocus() == edit(L"multi"); }));
    EXPECT_EQ(edit(L"multi")->GetSelText(), L"pre");
    type(L"x");
    EXPECT_TRUE(waitText(L"multi", L"x"));
    press(VK_RETURN);
    type(L"y");
    EXPECT_TRUE(waitText(L"multi", L"x\r\ny")) << orl::WideToUtf8(edit(L"multi")->GetText());
    EXPECT_EQ(count(L"return", L"multi"), 0);
    EXPECT_EQ(count(L"keydown", L"multi"), 3);  // every key down, the character packets included
}

TEST_F(RichEdit, ShiftArrowsAndCtrlASelectAndTypingReplacesTheSelection) {
    focus(L"edit");
    type(L"hello");
    ASSERT_TRUE(waitText(L"edit", L"hello"));
    press(VK_LEFT, {VK_SHIFT});
    press(VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(edit(L"edit")->GetSelText(), L"lo");
    type(L"X");
    EXPECT_TRUE(waitText(L"edit", L"helX"));
    press('A', {VK_CONTROL});
    EXPECT_EQ(edit(L"edit")->GetSelText(), L"helX");
    type(L"Z");
    EXPECT_TRUE(waitText(L"edit", L"Z"));
    press(VK_HOME);
    type(L"Y");
    EXPECT_TRUE(waitText(L"edit", L"YZ"));
    press(VK_BACK);
    EXPECT_TRUE(waitText(L"edit", L"Z"));
}

TEST_F(RichEdit, ClickPlacesTheCaretWhereTheTextIsHit) {
    focus(L"edit");
    type(L"hello");
    ASSERT_TRUE(waitText(L"edit", L"hello"));
    click(L"edit", 16, 20);  // on the text's left edge (padding 15)
    type(L"A");
    EXPECT_TRUE(waitText(L"edit", L"Ahello")) << orl::WideToUtf8(edit(L"edit")->GetText());
    click(L"edit", 400, 20);  // right of the text
    type(L"Z");
    EXPECT_TRUE(waitText(L"edit", L"AhelloZ")) << orl::WideToUtf8(edit(L"edit")->GetText());
}

TEST_F(RichEdit, CopyCutAndPasteGoThroughTheSystemClipboard) {
    focus(L"edit");
    type(L"copy me");
    ASSERT_TRUE(waitText(L"edit", L"copy me"));
    press('A', {VK_CONTROL});
    press('C', {VK_CONTROL});
    EXPECT_TRUE(pumpUntil([] { return clipboardText() == L"copy me"; })) << orl::WideToUtf8(clipboardText());

    // Text another program put there; a single-line box keeps its first line.
    setClipboardText(L"\u8DEF\u5F84 D:\\Apps\r\nsecond line");
    press(VK_END);
    press('V', {VK_CONTROL});
    EXPECT_TRUE(waitText(L"edit", L"copy me\u8DEF\u5F84 D:\\Apps")) << orl::WideToUtf8(edit(L"edit")->GetText());
    press(VK_INSERT, {VK_SHIFT});  // the other paste key
    EXPECT_TRUE(waitText(L"edit", L"copy me\u8DEF\u5F84 D:\\Apps\u8DEF\u5F84 D:\\Apps"));

    // Cut takes the selection out and onto the clipboard.
    press(VK_HOME);
    for (int i = 0; i < 4; ++i) press(VK_RIGHT, {VK_SHIFT});
    press('X', {VK_CONTROL});
    EXPECT_TRUE(pumpUntil([] { return clipboardText() == L"copy"; }));
    EXPECT_EQ(edit(L"edit")->GetText().substr(0, 3), L" me");
}

TEST_F(RichEdit, RightClickMenuOffersTheEditCommands) {
    focus(L"second");
    type(L"menu text");
    ASSERT_TRUE(waitText(L"second", L"menu text"));
    press(VK_HOME);
    // The menu runs its own loop on this thread; another thread picks "select all" by its
    // access key once the menu shows.
    bool menuSeen = false;
    std::thread picker([&menuSeen] {
        for (int i = 0; i < 100 && !menuSeen; ++i) {
            HWND menu = ::FindWindowW(L"#32768", nullptr);
            if (menu != nullptr && ::IsWindowVisible(menu)) {
                menuSeen = true;
                ::Sleep(150);
                INPUT in[2] = {orltest::KeyInput('A', false), orltest::KeyInput('A', true)};
                ::SendInput(2, in, sizeof(INPUT));
            }
            ::Sleep(50);
        }
    });
    click(L"second", 60, 20, true, true);
    picker.join();
    pumpFor(200);
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(edit(L"second")->GetSelText(), L"menu text");
}

TEST_F(RichEdit, PasswordTextNeverReachesTheClipboard) {
    setClipboardText(L"before");
    focus(L"secret");
    press('A', {VK_CONTROL});
    press('C', {VK_CONTROL});
    press('X', {VK_CONTROL});
    pumpFor(100);
    EXPECT_EQ(clipboardText(), L"before");
    EXPECT_EQ(edit(L"secret")->GetText(), L"hunter2");
}

TEST_F(RichEdit, ReadOnlyBoxRefusesTypingPastingAndDeleting) {
    focus(L"locked");
    setClipboardText(L"pasted");
    type(L"abc");
    press('V', {VK_CONTROL});
    press(VK_BACK);
    press(VK_DELETE);
    press('X', {VK_CONTROL});
    pumpFor(100);
    EXPECT_EQ(edit(L"locked")->GetText(), L"fixed");
    EXPECT_EQ(count(L"textchanged", L"locked"), 0);
}

TEST_F(RichEdit, MaxcharLimitsTypingAndPasting) {
    focus(L"short");
    type(L"abcdefgh");
    EXPECT_TRUE(waitText(L"short", L"abcde")) << orl::WideToUtf8(edit(L"short")->GetText());
    setClipboardText(L"123456789");
    press('V', {VK_CONTROL});
    pumpFor(100);
    EXPECT_EQ(edit(L"short")->GetText(), L"abcde");
    press('A', {VK_CONTROL});
    press('V', {VK_CONTROL});
    EXPECT_TRUE(waitText(L"short", L"12345")) << orl::WideToUtf8(edit(L"short")->GetText());
}

TEST_F(RichEdit, FocusMovesWithClicksAndIsNotifiedOnBothSides) {
    focus(L"edit");
    EXPECT_EQ(count(L"setfocus", L"edit"), 1);
    focus(L"second");
    EXPECT_EQ(count(L"killfocus", L"edit"), 1);
    EXPECT_EQ(count(L"setfocus", L"second"), 1);
    const auto kill = std::find_if(window_->notes.begin(), window_->notes.end(),
                                   [](const Note& n) { return n.type == L"killfocus" && n.sender == L"edit"; });
    ASSERT_NE(kill, window_->notes.end());
    EXPECT_EQ(kill->wParam, reinterpret_cast<WPARAM>(edit(L"second")));
    // Keys follow the focus.
    type(L"q");
    EXPECT_TRUE(waitText(L"second", L"q"));
    EXPECT_EQ(edit(L"edit")->GetText(), L"");
}



TEST_F(RichEdit, TabMovesTheFocusUnlessTheBoxWantsTab) {
    focus(L"edit");
    press(VK_TAB);
    EXPECT_TRUE(pumpUntil([&] { return window_->GetPaintManager().GetFocus() == edit(L"second"); }));
    EXPECT_EQ(edit(L"edit")->GetText(), L"");
    // "second" wants Tab: it keeps the focus and the key types.
    press(VK_TAB);
    EXPECT_TRUE(waitText(L"second", L"\t")) << orl::WideToUtf8(edit(L"second")->GetText());
    EXPECT_EQ(window_->GetPaintManager().GetFocus(), edit(L"second"));
}

TEST_F(RichEdit, BoxRemovedWhileFocusedAndBlinkingLeavesTheWindowWorking) {
    focus(L"edit");
    type(L"abc");
    ASSERT_TRUE(waitText(L"edit", L"abc"));
    CRichEditUI* gone = edit(L"edit");
    auto* parent = static_cast<IContainerUI*>(gone->GetParent()->GetInterface(L"IContainer"));
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(parent->Remove(gone));
    // Keys, the caret's timer and repaints go on after the box is freed.
    type(L"def");
    press(VK_RETURN);
    pumpFor(::GetCaretBlinkTime() * 2 + 200);
    EXPECT_EQ(window_->GetPaintManager().FindControl(L"edit"), nullptr);
    EXPECT_EQ(count(L"return", L"edit"), 0);
    focus(L"second");
    type(L"ok");
    EXPECT_TRUE(waitText(L"second", L"ok"));
}

// A box that never got its text services (no window manager attached it) keeps the text
// it was given and ignores input instead of failing.
TEST(RichEditWithoutServices, KeepsItsTextAndIgnoresInput) {
    CRichEditUI box;
    box.SetAttribute(L"text", L"C:\\Apps");
    box.SetAttribute(L"maxchar", L"3");
    ASSERT_FALSE(box.HasTextServices());
    bool handled = false;
    box.MessageHandler(WM_CHAR, L'x', 1, handled);
    EXPECT_FALSE(handled);
    UiEvent key;
    key.kind = UIEVENT_CHAR;
    key.key = L'y';
    key.wParam = L'y';
    box.Event(key);
    EXPECT_FALSE(box.ReplaceSel(L"z"));
    EXPECT_FALSE(box.Paste());
    EXPECT_FALSE(box.Cut());
    box.SelectAll();
    EXPECT_EQ(box.GetSelText(), L"");
    EXPECT_EQ(box.GetText(), L"C:\\Apps");
    box.SetText(L"D:\\");
    EXPECT_EQ(box.GetText(), L"D:\\");
}

// A program that has a library named msftedit.dll beside it still edits through the
// system's text services: the copy of this test program below runs the typing test with
// a library beside it whose services can never be made.
TEST(RichEditLibrary, TextServicesComeFromTheSystemFolderOnly) {
    orltest::TempFolder dir;
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring copy = dir / L"richedit_copy.exe", fake = dir / L"msftedit.dll";
    ASSERT_TRUE(::CopyFileW(self, copy.c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(orltest::BinPath(L"fake-msftedit\\msftedit.dll").c_str(), fake.c_str(), FALSE));
    {
        // The stand-in is a working library with the names the edit box looks up.
        HMODULE module = ::LoadLibraryExW(fake.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module, nullptr);
        const auto* iid = reinterpret_cast<const IID*>(::GetProcAddress(module, "IID_ITextServices"));
        ASSERT_NE(iid, nullptr);
        EXPECT_EQ(iid->Data1, 0x0BADF00Du);
        EXPECT_NE(::GetProcAddress(module, "CreateTextServices"), nullptr);
        ::FreeLibrary(module);
    }
    orltest::ChildProcess child;
    ASSERT_TRUE(child.Start(orltest::Quoted(copy) +
                                L" --gtest_filter=RichEdit.TypedLatinAndChineseTextReachesTheBoxAndEachChangeIsNotified",
                            dir.Path().c_str()));
    ASSERT_TRUE(child.Wait(120000));
    EXPECT_EQ(child.ExitCode(), 0u);
}

}  // namespace
