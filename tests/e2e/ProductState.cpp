/*
 * Reads back what an installation left on the machine (registry values, shortcuts, folder
 * contents, service state and service binary) through the system's registry, shell-link, folder
 * and service-control interfaces, and removes all of it in ResetProduct. Each reader opens its own
 * handles through the orl owning wrappers and gives an empty optional, empty string or zero when
 * what it reads is absent, so a test can check a first installation without special cases.
 * ResetProduct takes no state from the readers beyond ServiceState, which its service removal
 * polls.
 */
#include "tests/e2e/ProductState.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <ctime>

#include "tests/support/TestEnv.h"
#include "utility/common/ComApartment.h"
#include "utility/common/UniqueResource.h"

namespace e2e {

// Reinterprets the raw bytes as UTF-16 units, with integer division dropping an odd trailing byte,
// then strips every trailing NUL, so a value stored with or without its terminator reads the same:
// 6 bytes holding "ab\0" give 3 units and then "ab".
std::wstring RegValue::Text() const {
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// Returns 0 unless exactly four bytes are stored, so a missing, string or eight-byte value reads
// as 0 instead of a slice of its bytes; the stored type is not checked.
DWORD RegValue::Dword() const {
    DWORD v = 0;
    if (bytes.size() == sizeof v) memcpy(&v, bytes.data(), sizeof v);
    return v;
}

// Two queries: the first, with no buffer, only learns type and size; the buffer is then sized and
// filled, and trimmed to the size the second query reports. A missing key or value, or a value
// that grew between the queries so the second one fails, gives nullopt.
std::optional<RegValue> ReadValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    orl::UniqueRegKey k;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, k.put()) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    RegValue value;
    value.type = type;
    value.bytes.resize(size);
    if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, value.bytes.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    return value;
}

// True only if the key opens for reading, so a key that exists but refuses KEY_READ counts as
// absent.
bool KeyExists(HKEY root, const std::wstring& key) {
    orl::UniqueRegKey k;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS;
}

// Loads the .lnk through the shell link object inside a COM apartment held for this call; a
// missing file or any failing creation, interface query or load gives nullopt.
std::optional<Shortcut> ReadShortcut(const std::wstring& lnkPath) {
    if (!Exists(lnkPath)) return std::nullopt;
    orl::ComApartment com(false);
    orl::UniqueComPtr<IShellLinkW> link;
    orl::UniqueComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.put()))) ||
        FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) ||
        FAILED(file.get()->Load(lnkPath.c_str(), STGM_READ)))
        return std::nullopt;
    // One buffer serves all four getters and is emptied before each, so a getter that writes
    // nothing leaves its field empty instead of repeating the previous field; the getters' results
    // are not checked.
    wchar_t buffer[MAX_PATH * 2] = {};
    Shortcut s;
    link.get()->GetPath(buffer, MAX_PATH * 2, nullptr, 0);
    s.target = buffer;
    buffer[0] = 0;
    link.get()->GetArguments(buffer, MAX_PATH * 2);
    s.arguments = buffer;
    buffer[0] = 0;
    link.get()->GetWorkingDirectory(buffer, MAX_PATH * 2);
    s.workingDir = buffer;
    buffer[0] = 0;
    link.get()->GetDescription(buffer, MAX_PATH * 2);
    s.description = buffer;
    return s;
}

// On failure the zeroed buffer is returned, so the result is an empty string.
std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Gives bare names, not paths, of files and subfolders in the order the search returns them; a
// missing or unreadable folder gives an empty list.
std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    orl::UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!search) return names;
    do {
        if (wcscmp(entry.cFileName, L".") && wcscmp(entry.cFileName, L"..")) names.push_back(entry.cFileName);
    } while (FindNextFileW(search.get(), &entry));
    return names;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Local time, not UTC; eight digits and the terminator fit well within the 16 units.
std::wstring TodayYmd() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    wchar_t text[16];
    wcsftime(text, 16, L"%Y%m%d", &local);
    return text;
}

// No service manager, or no such service, gives 0; the status query's result is not checked, so a
// failed query also gives 0 from the zeroed status.
DWORD ServiceState(const wchar_t* name) {
    orl::UniqueServiceHandle scm(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    orl::UniqueServiceHandle service(scm ? OpenServiceW(scm.get(), name, SERVICE_QUERY_STATUS) : nullptr);
    if (!service) return 0;
    SERVICE_STATUS status{};
    QueryServiceStatus(service.get(), &status);
    return status.dwCurrentState;
}

// The first query, with no buffer, is expected to fail and only reports the size needed; the
// second fills it. Any failure gives an empty string.
std::wstring ServiceBinary(const wchar_t* name) {
    orl::UniqueServiceHandle scm(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    orl::UniqueServiceHandle service(scm ? OpenServiceW(scm.get(), name, SERVICE_QUERY_CONFIG) : nullptr);
    if (!service) return {};
    DWORD size = 0;
    QueryServiceConfigW(service.get(), nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service.get(), config, size, &size)) return {};
    return config->lpBinaryPathName ? config->lpBinaryPathName : L"";
}

namespace {

// Matches the image name alone, ignoring case, so every process of that name is ended whatever
// folder it runs from; each wait lasts at most 5 seconds. A failed snapshot makes the first
// enumeration call fail and nothing is ended.
void killByName(const wchar_t* exe) {
    orl::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, exe) != 0) continue;
        orl::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (process) {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 5000);
        }
    }
}

// Asks the service to stop, then polls up to 50 times 100 ms (5 seconds) for SERVICE_STOPPED and
// deletes it whether or not it stopped; a missing service returns quietly.
void removeService(const wchar_t* name) {
    orl::UniqueServiceHandle scm(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    orl::UniqueServiceHandle service(scm ? OpenServiceW(scm.get(), name, SERVICE_ALL_ACCESS) : nullptr);
    if (!service) return;
    SERVICE_STATUS status{};
    ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
    for (int i = 0; i < 50 && ServiceState(name) != SERVICE_STOPPED; ++i) Sleep(100);
    DeleteService(service.get());
}

}  // namespace

// Order: service first, then processes by name, then registry keys in both hives, the per-user Run
// value, the start menu folder and desktop shortcuts, then the install folder. No step checks its
// result, so a reset on a machine without the product is harmless; an empty folder argument skips
// the folder removal.
void ResetProduct(const std::wstring& installFolder) {
    removeService(L"PelmoCleanSvc");
    for (const wchar_t* exe : {L"RODOzizoreDezi.exe", L"cleanhost.exe", L"Uninstall.exe"}) killByName(exe);
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) RegDeleteTreeW(root, L"SOFTWARE\\PelmoClean");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelmoClean");
    orl::UniqueRegKey run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_SET_VALUE,
                      run.put()) == ERROR_SUCCESS)
        RegDeleteValueW(run.get(), L"PelmoClean");
    orltest::RemoveTree(KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\TovliC盘清理");
    DeleteFileW((KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\TovliC盘清理.lnk").c_str());
    DeleteFileW((KnownFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\TovliC盘清理.lnk").c_str());
    if (!installFolder.empty()) orltest::RemoveTree(installFolder);
}

}  // namespace e2e
