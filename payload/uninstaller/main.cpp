// Uninstall.exe: the product's uninstaller. It runs the uninstall scripts that the
// installer left beside it; the switches are described in UninstallOptions.h. Started
// from the installation folder it hands over to a copy of itself in a temporary folder
// and returns that copy's exit code.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "payload/uninstaller/TemporaryCopy.h"
#include "payload/uninstaller/UninstallOptions.h"
#include "payload/uninstaller/UninstallRun.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::vector<std::wstring> args;
    for (int i = 1; i < __argc; ++i) args.emplace_back(__wargv[i]);
    const UninstallOptions options = UninstallOptions::Parse(args);
    if (!options.sourceFolder.empty()) return UninstallRun(options.sourceFolder, options).Run();

    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, n);
    const size_t slash = program.find_last_of(L'\\');
    const std::wstring folder = program.substr(0, slash == std::wstring::npos ? 0 : slash);
    if (!UninstallRun::ChunksPresent(folder)) return UninstallRun::ChunksMissing;

    // Started from inside the installation folder, this process must not keep it busy.
    wchar_t temp[MAX_PATH] = {};
    if (GetTempPathW(MAX_PATH, temp)) SetCurrentDirectoryW(temp);
    TemporaryCopy copy;
    const int code = copy.Run(program, args, folder);
    return code < 0 ? UninstallRun::NotStarted : code;
}
