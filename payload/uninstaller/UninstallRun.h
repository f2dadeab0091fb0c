#pragma once
// One uninstallation: the configuration chunk "Uninst.dar0" and the uninstall chunk
// "Uninst.dar1" from the uninstaller's folder run in one script state, then the hooks.
#include <string>

#include "payload/uninstaller/UninstallOptions.h"

class UninstallRun {
public:
    // Exit codes of the uninstaller.
    enum Result { Done = 0, Cancelled = 1, ChunksMissing = 2, ChunkFailed = 3, NotStarted = 4 };

    // folder: the installation folder, where the chunks are.
    UninstallRun(std::wstring folder, UninstallOptions options);
    static bool ChunksPresent(const std::wstring& folder);
    Result Run();

private:
    void initLog() const;
    bool confirm() const;
    void setGlobals() const;

    std::wstring folder_;
    UninstallOptions options_;
};
