#pragma once
// The uninstaller in the installation folder does not run the scripts itself: it starts a
// copy of itself from a fresh folder under %TEMP%, so that the scripts' working folder
// (where the statistics library copy is loaded from) is outside the folder they delete.
#include <string>
#include <vector>

class TemporaryCopy {
public:
    TemporaryCopy();
    ~TemporaryCopy();  // removes the folder and everything the copy left in it
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    // Copies program into the folder and runs it with args and "/from=<sourceFolder>",
    // waiting for its end. Its exit code, or -1 when it could not be started.
    int Run(const std::wstring& program, const std::vector<std::wstring>& args, const std::wstring& sourceFolder);

    const std::wstring& Folder() const { return folder_; }

private:
    std::wstring folder_;
};
