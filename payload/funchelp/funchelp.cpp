// funchelp.dll: the product's helper functions that the install script calls through
// the native call bridge (stdcall, UTF-16 text arguments).
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "payload/funchelp/FolderAccess.h"
#include "utility/common/ComApartment.h"
#include "utility/common/UniqueResource.h"

#define FUNCHELP_EXPORT extern "C" __declspec(dllexport)

namespace {

std::wstring folderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

// Lets the local Users group modify the folder and everything in it, so that the
// product can update its own files when it runs without elevation.
FUNCHELP_EXPORT BOOL __stdcall AllowAccountPrivilege(const wchar_t* folder) {
    return funchelp::AllowUsersModify(folder) ? TRUE : FALSE;
}

// Puts "<product name>.lnk" on the user's desktop, starting the main program from its
// folder with its own icon. The window class is part of the call and not needed here.
FUNCHELP_EXPORT BOOL __stdcall CreateDesktopShortcut(const wchar_t* program, const wchar_t* /*windowClass*/,
                                                     const wchar_t* productName) {
    if (!program || !*program || !productName || !*productName) return FALSE;
    wchar_t desktop[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr, 0, desktop)))
        return FALSE;
    const std::wstring link = std::wstring(desktop) + L"\\" + productName + L".lnk";

    orl::ComApartment com(false);  // left alone when the caller has its own
    orl::UniqueComPtr<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shellLink.put()))))
        return FALSE;
    shellLink.get()->SetPath(program);
    shellLink.get()->SetWorkingDirectory(folderOf(program).c_str());
    shellLink.get()->SetIconLocation(program, 0);
    shellLink.get()->SetDescription(productName);

    orl::UniqueComPtr<IPersistFile> file;
    if (FAILED(shellLink.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))))
        return FALSE;
    const BOOL saved = SUCCEEDED(file.get()->Save(link.c_str(), TRUE));
    if (saved) SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, link.c_str(), nullptr);
    return saved;
}
