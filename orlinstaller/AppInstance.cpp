#include "orlinstaller/AppInstance.h"

#include <cwchar>

#include "log/DebugTrace.h"

HANDLE CreateAppInstance(const wchar_t* baseName, int appId) {
    wchar_t objectName[MAX_PATH];
    int n = appId != 0 ? std::swprintf(objectName, MAX_PATH, L"%ls%d", baseName, appId)
                       : std::swprintf(objectName, MAX_PATH, L"%ls", baseName);
    if (n < 0) objectName[MAX_PATH - 1] = L'\0';  // cut, never overrun
    orl::XmTrace(L" szObjectName = %ls ", objectName);

    // A null access list: every user may open the mutex, whoever started first.
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, TRUE};

    HANDLE mutex = CreateMutexW(&attributes, FALSE, objectName);
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;  // ours stays open until exit

    if (HWND running = FindWindowW(L"CDlgInstall", nullptr)) SwitchToThisWindow(running, TRUE);
    return mutex;
}
