#pragma once
// Answers the dialogs (message boxes, class "#32770") of a process under test, and of the
// processes it starts, from a background thread: each dialog that appears is recorded (caption, text, buttons) and
// answered with the next button id of the script, or IDOK / IDCANCEL when it runs out.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orltest {

struct SeenDialog {
    std::wstring caption;
    std::wstring text;
    int pressed = 0;
    DWORD process = 0;  // the process that showed it
};

class DialogAnswerer {
public:
    DialogAnswerer(DWORD pid, std::vector<int> answers = {});
    ~DialogAnswerer();

    std::vector<SeenDialog> Seen() const;
    // Waits until at least count dialogs were answered.
    bool WaitForCount(size_t count, DWORD timeoutMs = 20000) const;

private:
    void run();
    bool answerOne();

    DWORD pid_;
    std::vector<int> answers_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<SeenDialog> seen_;
    std::thread thread_;
};

// Reads a message box's text and caption.
SeenDialog ReadDialog(HWND dialog);

// The caption of the script engine's fatal error report.
inline const wchar_t kScriptErrorCaption[] = L":-( 杯具，脚本执行时发生错误";

}  // namespace orltest
