/*
 * Owns a uniquely named scratch folder under the temp directory for the life of one object and
 * runs a program copied into it. The constructor creates the folder. Run copies the program in,
 * launches it with quoted arguments plus a /from switch, and waits for its exit code. The
 * destructor deletes the folder with whatever is left in it. When no folder could be made, folder_
 * stays empty, Run returns -1 and the destructor does nothing.
 */
#include "payload/uninstaller/TemporaryCopy.h"

#include <windows.h>

#include <shellapi.h>

#include "log/DebugTrace.h"
#include "payload/uninstaller/UninstallOptions.h"
#include "utility/common/UniqueResource.h"

TemporaryCopy::TemporaryCopy() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // Each attempt adds its index to the tick count, giving up to 100 different names, for example
    // PelmoCleanUninst_4120_998001 and then _998002, when a name already exists.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring candidate = std::wstring(temp) + L"PelmoCleanUninst_" +
                                       std::to_wstring(GetCurrentProcessId()) + L"_" +
                                       std::to_wstring(GetTickCount() + attempt);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            folder_ = candidate;
            return;
        }
    }
    orl::XmTrace(L"no temporary folder for the uninstaller\r\n");
}

TemporaryCopy::~TemporaryCopy() {
    if (folder_.empty()) return;
    // pFrom needs two terminators: the one added here plus the one c_str supplies.
    std::wstring from = folder_ + L'\0';  // double-terminated list
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // FOF_NO_UI deletes recursively without confirmation, progress or error dialogs.
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

int TemporaryCopy::Run(const std::wstring& program, const std::vector<std::wstring>& args,
                       const std::wstring& sourceFolder) {
    if (folder_.empty()) return -1;
    const std::wstring copy = folder_ + L"\\Uninstall.exe";
    // FALSE lets the copy overwrite an existing Uninstall.exe.
    if (!CopyFileW(program.c_str(), copy.c_str(), FALSE)) {
        XM_REPORT_FAILURE(L"CopyFileW");
        return -1;
    }
    std::wstring line = UninstallOptions::QuoteArgument(copy);
    for (const std::wstring& arg : args) line += L" " + UninstallOptions::QuoteArgument(arg);
    line += L" " + UninstallOptions::QuoteArgument(L"/from=" + sourceFolder);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Started in the temporary folder's parent: a current folder is held open, so neither
    // the installation folder nor this one may be it.
    const std::wstring parent = folder_.substr(0, folder_.find_last_of(L'\\'));
    // CreateProcessW may write into the command line, so it gets the string's writable buffer.
    if (!CreateProcessW(copy.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, parent.c_str(), &startup,
                        &info)) {
        XM_REPORT_FAILURE(L"CreateProcessW");
        return -1;
    }
    // Both handles are owned so they are closed on every return; the thread handle is not
    // otherwise used.
    orl::UniqueHandle process(info.hProcess);
    orl::UniqueHandle thread(info.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}
