/*
 * Loads the statistics library that sits beside the running executable and looks up its twenty
 * exports into a table indexed by the Export enum. It then passes the library the application id,
 * channel id, product version and dispatch address before calling its init export. Each action
 * report is wrapped in a task and run on the single worker inherited from ThreadPoolImpl, which
 * calls the multi-action export with one id. Uninit stops the worker first, then calls offline and
 * close, unloads the library and nulls the table, so later calls through Function find null and
 * are skipped.
 */
#include "stat/QNStatModule.h"

#include <cstdint>
#include <system_error>
#include <vector>

#include "log/DebugTrace.h"
#include "stat/EasyTask0.h"
#include "utility/common/StringConv.h"

namespace {

// The library's exports, in the order of the module's function table.
const char* const kExportNames[] = {
    "stat_init",        "stat_proxy",        "stat_dispatch_addr", "stat_online_addr", "stat_action_addr",
    "stat_install_addr", "stat_loginout_addr", "stat_unionid",       "stat_appid",       "stat_level",
    "stat_version",     "stat_version_ex",   "stat_online",        "stat_offline",     "stat_action",
    "stat_mutilaction", "stat_install",      "stat_close",         "stat_app_install", "stat_http_post",
};

// Every export takes its arguments as 32-bit words and removes them itself.
using StatInitFn = bool(__stdcall*)();
using StatAddrFn = void(__stdcall*)(const char* host, int port);
using StatWordFn = void(__stdcall*)(std::uint32_t value);
using StatByteFn = void(__stdcall*)(std::uint8_t value);
using StatVersionExFn = void(__stdcall*)(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                                          std::uint32_t revision);
using StatNoArgsFn = void(__stdcall*)();
using StatMutilActionFn = void(__stdcall*)(const std::uint32_t* actionIds, int count, std::uint8_t flag);

// Init looks the library up in the executable's own folder, not by the search order alone.
const wchar_t kLibraryName[] = L"kqstat.dll";
// ChannelId returns this when the registry value is unusable; a stored 57 gives 4003, a stored 100
// gives 100.
const DWORD kFallbackChannelId = 4003;
const DWORD kLowestChannelId = 100;
// Sent with the dispatch host in Init.
const int kDispatchPort = 8700;
// Passed to the close export in Uninit.
const std::uint32_t kCloseValue = 200;

// Full path of the running executable (not limited to MAX_PATH).
std::wstring OwnExecutablePath() {
    // GetModuleFileNameW returns the buffer size when it truncates, so n == size means retry with
    // twice the room (260, 520, 1040, ...); n == 0 is failure and gives an empty path.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

struct ProductVersion {
    std::uint32_t major = 1, minor = 0, build = 0, revision = 1;  // when there is no version resource
};

// The product version of the fixed part of the executable's own version resource.
ProductVersion OwnProductVersion(const std::wstring& path) {
    ProductVersion version;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return version;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return version;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root block "\\" yields the fixed part; a null pointer or a short block falls back to the
    // defaults.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return version;
    // Each 32-bit half holds two 16-bit parts: dwProductVersionMS 0x00020005 gives major 2, minor
    // 5.
    version.major = HIWORD(fixed->dwProductVersionMS);
    version.minor = LOWORD(fixed->dwProductVersionMS);
    version.build = HIWORD(fixed->dwProductVersionLS);
    version.revision = LOWORD(fixed->dwProductVersionLS);
    return version;
}

}  // namespace

// LookUpExports indexes these names with the same i as the Export enum, whose 20 values come
// before kExportCount, so the counts must match.
static_assert(sizeof kExportNames / sizeof kExportNames[0] == 20, "one name per function table entry");

// One worker, so reports run in posting order; the table starts null, so Function returns null
// until LookUpExports.
QNStatModule::QNStatModule() : ThreadPoolImpl(1) { ClearExports(); }

// The worker is stopped before the function table and the library go, so a report that is
// running at exit finishes against a loaded library.
QNStatModule::~QNStatModule() {
    // Shutdown throws when this runs on the pool's own worker; catching it keeps the destructor
    // from throwing.
    try {
        Shutdown();
    } catch (const std::system_error&) {
    }
}

bool QNStatModule::Init(int applicationId, const std::wstring& registryKey, const std::wstring& dispatchHost,
                        const std::wstring& /*dataFileName*/) {
    applicationId_ = applicationId;
    registryKey_ = registryKey;
    dispatchHost_ = dispatchHost;
    // The worker starts before the library loads, so even when Init returns false, posted reports
    // run and find null exports.
    Start();

    const std::wstring exePath = OwnExecutablePath();
    // Either separator is accepted; with none, only the file name is passed and LoadLibraryW uses
    // its search order.
    const size_t slash = exePath.find_last_of(L"\\/");
    const std::wstring libraryPath = exePath.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + kLibraryName;
    orl::UniqueModule library(LoadLibraryW(libraryPath.c_str()));
    if (!library) {
        orl::XmTrace(L"stat library not loaded: %ls (error %lu)", libraryPath.c_str(), GetLastError());
        return false;
    }
    library_ = std::move(library);
    // Needs library_ to be set, since the lookups use its handle; exports that are missing stay
    // null.
    LookUpExports();

    // Only the low byte is passed: an id of 0x1234 arrives as 0x34.
    if (auto appId = Function<StatByteFn>(kStatAppId)) appId(static_cast<std::uint8_t>(applicationId_ & 0xFF));
    if (auto unionId = Function<StatWordFn>(kStatUnionId)) unionId(ChannelId());
    if (auto versionEx = Function<StatVersionExFn>(kStatVersionEx)) {
        const ProductVersion v = OwnProductVersion(exePath);
        versionEx(v.major, v.minor, v.build, v.revision);
    }
    if (auto dispatch = Function<StatAddrFn>(kStatDispatchAddr)) {
        // The export takes char*, so the host is converted to the ANSI code page.
        const std::string host = orl::WideToAnsi(dispatchHost_);
        dispatch(host.c_str(), kDispatchPort);
    }
    // The identification calls above must come before init; a missing init export gives false.
    auto init = Function<StatInitFn>(kStatInit);
    return init ? init() : false;
}

void QNStatModule::ReportAction(int actionId, int flag) {
    // The module outlives its tasks: its destructor stops the worker before anything the
    // task uses goes away, so the task may refer to it directly.
    PostTask(std::make_shared<EasyTask0>([this, actionId, flag] { ReportOnWorker(actionId, flag); }));
}

void QNStatModule::ReportOnWorker(int actionId, int flag) {
    auto mutilAction = Function<StatMutilActionFn>(kStatMutilAction);
    if (!mutilAction) return;
    // A one-element array with count 1 for the multi-action export.
    const std::uint32_t actions[1] = {static_cast<std::uint32_t>(actionId)};
    // Only the flag's low byte is passed.
    mutilAction(actions, 1, static_cast<std::uint8_t>(flag));
}

void QNStatModule::Uninit() {
    // Stopping first keeps the worker from calling into the library while it is closed and
    // unloaded; queued reports are dropped.
    Shutdown();
    if (auto offline = Function<StatNoArgsFn>(kStatOffline)) offline();
    if (auto close = Function<StatWordFn>(kStatClose)) close(kCloseValue);
    library_.reset();
    // After the unload the table is nulled, so any later Function call is skipped instead of
    // jumping into a freed module.
    ClearExports();
}

void QNStatModule::LookUpExports() {
    // GetProcAddress gives null for an export the library lacks.
    for (int i = 0; i < kExportCount; ++i) functions_[i] = GetProcAddress(library_.get(), kExportNames[i]);
}

void QNStatModule::ClearExports() {
    for (FARPROC& function : functions_) function = nullptr;
}

DWORD QNStatModule::ChannelId() const {
    // UniqueRegKey closes the key on every return path.
    orl::UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, registryKey_.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return kFallbackChannelId;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // Only a REG_DWORD of exactly four bytes and at least kLowestChannelId is used; anything else
    // gives the fallback.
    if (RegQueryValueExW(key.get(), L"UnionId", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value || value < kLowestChannelId)
        return kFallbackChannelId;
    return value;
}
