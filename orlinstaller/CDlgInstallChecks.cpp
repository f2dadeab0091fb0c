// The first page's folder box, folder picker and install button: what is checked before
// an installation starts and how the page's choices reach the scripts.
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <vector>

#include "log/DebugTrace.h"
#include "orlinstaller/CDlgInstall.h"
#include "orlinstaller/InstallPathChecks.h"
#include "orlinstaller/ScriptGlobals.h"
#include "orlinstaller/installmgr.h"
#include "ui/control/CContainerUI.h"
#include "ui/control/COptionUI.h"
#include "ui/control/CRichEditUI.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using namespace SkinUI;

namespace {

// Stands in for an empty folder box when the picker needs a start folder.
const wchar_t kFolderBoxPlaceholder[] = L"$global_install_path$";

struct OptionCollector {
    std::vector<COptionUI*> options;
    static CControlUI* proc(CControlUI* control, void* data) {
        if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option")))
            static_cast<OptionCollector*>(data)->options.push_back(option);
        return nullptr;  // visit everything
    }
};

// The picker opens here: the folder, else its parent, else Program Files.
std::wstring pickerStartFolder(const std::wstring& boxText) {
    wchar_t folder[MAX_PATH] = {};
    lstrcpynW(folder, boxText.empty() ? kFolderBoxPlaceholder : boxText.c_str(), MAX_PATH);
    if (!PathFileExistsW(folder)) {
        PathRemoveFileSpecW(folder);
        if (!PathFileExistsW(folder)) SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PROGRAM_FILES, FALSE);
    }
    orl::XmTrace(L"%ls", folder);
    return folder;
}

// The folder the user picks in the system's folder dialog; empty when there is no dialog
// or the user cancels.
std::wstring pickFolder(HWND owner, const std::wstring& startFolder) {
    orl::UniqueComPtr<IFileDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                reinterpret_cast<void**>(dialog.put()))))
        return std::wstring();
    orl::UniqueCoTaskMem<PIDLIST_ABSOLUTE> idList;
    if (SUCCEEDED(SHParseDisplayName(startFolder.c_str(), nullptr, idList.put(), 0, nullptr))) {
        orl::UniqueComPtr<IShellItem> item;
        if (SUCCEEDED(SHCreateItemFromIDList(idList.get(), IID_IShellItem, reinterpret_cast<void**>(item.put())))) {
            dialog.get()->SetDefaultFolder(item.get());
            dialog.get()->SetFolder(item.get());
        }
    }
    dialog.get()->SetOptions(FOS_PICKFOLDERS);
    if (FAILED(dialog.get()->Show(owner))) return std::wstring();
    orl::UniqueComPtr<IShellItem> result;
    if (FAILED(dialog.get()->GetResult(result.put()))) return std::wstring();
    orl::UniqueCoTaskMem<PWSTR> path;
    if (FAILED(result.get()->GetDisplayName(SIGDN_FILESYSPATH, path.put()))) return std::wstring();
    return path.get();
}

}  // namespace

// The folder box's first "$name$" becomes the variable's text (the layout ships
// "$global_install_path$").
void CDlgInstall::substituteFolderText() {
    if (vertInitView_ == nullptr || editInstallPath_ == nullptr) return;
    const std::wstring text = editInstallPath_->GetText();
    orl::XmTrace(L"%ls", text.c_str());
    if (text.empty()) return;
    const orl::FolderVariable variable = orl::FindFolderVariable(text);
    if (!variable.found) return;
    orl::XmTrace(L"%ls", variable.name.c_str());
    const std::wstring value = ScriptGlobals::Text(orl::WideToUtf8(variable.name).c_str());
    if (value.empty()) return;
    const std::wstring replaced = orl::SubstituteFolderVariable(text, variable.token, value);
    editInstallPath_->SetText(replaced);
    orl::XmTrace(L"-----------------------------");
    orl::XmTrace(L"%ls", replaced.c_str());
    orl::XmTrace(L"-----------------------------");
}

void CDlgInstall::OnSelectPathClick(NotifyMessage&) {
    if (editInstallPath_ == nullptr) return;
    const std::wstring chosen = pickFolder(hwnd_, pickerStartFolder(editInstallPath_->GetText()));
    PostMessage(kRefreshSurfaceMessage, 1);  // the dialog is gone: the window is in front
    if (chosen.empty()) return;
    const std::wstring base = ScriptGlobals::Text("global_install_basepath");
    editInstallPath_->SetText(orl::FolderWithBaseName(chosen, base));
    editInstallPath_->Invalidate();
}

void CDlgInstall::OnInstallClick(NotifyMessage&) {
    // A click queued behind the first one must not start a second installation.
    if (editInstallPath_ == nullptr || phase_ != Phase::kChoosing) return;
    std::wstring folder = editInstallPath_->GetText();
    if (!checkFolders(folder)) return;
    if (!checkFreeSpace(folder)) return;
    CInstallMgr::Instance().ORLSE_BeforeInstall();
    StartInstall();
    reportOptionActions();
}

// The folder is usable (and now exists), the page's choices go to the scripts, and a
// configured backup folder is usable too; a refusal says which one and installs nothing.
// folder comes back as the scripts got it.
bool CDlgInstall::checkFolders(std::wstring& folder) {
    if (!orl::IsValidFolder(folder)) {
        showMessage(L"安装路径非法，请重新修改！", L"错误", MB_ICONWARNING);
        return false;
    }
    folder = orl::FolderForScript(folder);
    storeFirstPageChoices(folder);
    const std::wstring backup = ScriptGlobals::Text("BackUpPath");
    if (backup.empty()) return true;
    orl::XmTrace(L"backpath = %ls", backup.c_str());
    if (!orl::IsValidFolder(backup)) {
        showMessage(L"备份路径非法，请重新修改！", L"错误", MB_ICONWARNING);
        return false;
    }
    return true;
}

// The folder under the box's user-data name, each option's tick under its own.
void CDlgInstall::storeFirstPageChoices(const std::wstring& folder) {
    ScriptGlobals::SetText(orl::WideToUtf8(editInstallPath_->GetUserData()).c_str(), folder);
    OptionCollector collector;
    vertInitView_->FindControl(&OptionCollector::proc, &collector, UIFIND_ALL);
    for (COptionUI* option : collector.options)
        ScriptGlobals::SetBoolean(orl::WideToUtf8(option->GetUserData()).c_str(), option->IsSelected());
}

// Free bytes of the folder's volume against global_need_disk_space, before anything is
// written, so that a full disk is told up front rather than midway.
bool CDlgInstall::checkFreeSpace(const std::wstring& folder) {
    const uint64_t freeBytes = orl::FreeBytesOfVolume(folder);
    const uint64_t needed = orl::ParseNeededBytes(ScriptGlobals::Text("global_need_disk_space"));
    if (freeBytes >= needed) return true;
    showMessage(orl::FreeSpaceMessage(needed).c_str(), L"提示", MB_ICONINFORMATION);
    return false;
}

int CDlgInstall::showMessage(const wchar_t* text, const wchar_t* title, UINT icon) {
    const int pressed = MessageBoxW(hwnd_, text, title, MB_OK | icon);
    PostMessage(kRefreshSurfaceMessage, 1);  // the box is gone: the window is in front
    return pressed;
}
