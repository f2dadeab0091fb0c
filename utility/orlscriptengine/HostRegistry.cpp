// Registry functions for scripts: read, write and delete values and key trees. All go
// through the process's default registry view.
#include <windows.h>

#include <vector>

#include "log/DebugTrace.h"
#include "log/OperationLog.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/RegBinaryText.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

// Also for reading: reading under HKLM therefore needs write rights to the key.
constexpr REGSAM kKeyAccess = KEY_READ | KEY_WRITE;

// Matches only the exact, case-sensitive short hive names; anything else, such as "hklm" or
// "HKEY_LOCAL_MACHINE", gives nullptr, which the callers turn into a failure without touching the
// registry.
HKEY RootByName(const std::wstring& name) {
    static const struct {
        const wchar_t* name;
        HKEY root;
    } kRoots[] = {
        {L"HKCR", HKEY_CLASSES_ROOT}, {L"HKCU", HKEY_CURRENT_USER}, {L"HKLM", HKEY_LOCAL_MACHINE},
        {L"HKU", HKEY_USERS},         {L"HKCC", HKEY_CURRENT_CONFIG},
    };
    for (const auto& entry : kRoots)
        if (name == entry.name) return entry.root;
    return nullptr;
}

// A null root returns ERROR_INVALID_HANDLE here, so the caller's single result check also covers
// an unknown hive name.
LONG OpenKey(HKEY root, const std::wstring& subkey, UniqueRegKey& key) {
    if (!root) return ERROR_INVALID_HANDLE;
    return RegOpenKeyExW(root, subkey.c_str(), 0, kKeyAccess, key.put());
}

// Always pushes exactly one value. REG_SZ and REG_EXPAND_SZ become text (the latter left
// unexpanded) and REG_DWORD becomes a number. A missing value, any other type, or a failed second
// read gives nil.
void PushValue(lua_State* L, HKEY key, const std::wstring& name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        lua_pushnil(L);
        return;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // One unit more than the data, zeroed: stored text need not end in a NUL.
        std::vector<wchar_t> text((size + 1) / 2 + 1, L'\0');
        // The vector size rounds the byte count up to whole units and adds one spare unit. For
        // example, 7 bytes gives (7+1)/2+1 = 5 units, and 4 of them (8 bytes) are offered to the
        // read, so the last unit stays NUL. If the value grew after the first query, this read
        // fails and nil is pushed.
        DWORD bytes = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
        if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &bytes) ==
            ERROR_SUCCESS) {
            PushText(L, text.data());
            return;
        }
    } else if (type == REG_DWORD) {
        DWORD value = 0, bytes = sizeof value;
        if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes) ==
            ERROR_SUCCESS) {
            lua_pushnumber(L, static_cast<lua_Number>(value));
            return;
        }
    }
    lua_pushnil(L);
}

// The size is a byte count, not a character count, and is narrowed to DWORD for the call.
LONG SetValue(HKEY key, const std::wstring& name, DWORD type, const void* data, size_t bytes) {
    return RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes));
}

// The terminating NUL is stored too: "abc" is written as 4 units, 8 bytes.
LONG SetText(HKEY key, const std::wstring& name, const std::wstring& text) {
    return SetValue(key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// Writes argument 5 as the type named `type`; an unknown name writes nothing. Returns the
// registry's result (ERROR_INVALID_PARAMETER when nothing could be written).
LONG WriteValue(lua_State* L, HKEY key, const std::wstring& name, const std::wstring& type) {
    if (type == L"REG_SZ") {
        std::wstring text;
        // Expanded into 260 units; text that does not fit is not stored cut short.
        return ArgExpandedPath(L, 5, text) ? SetText(key, name, text) : ERROR_INVALID_PARAMETER;
    }
    if (type == L"REG_EXPAND_SZ") return SetText(key, name, ArgText(L, 5));  // unexpanded, yet of type REG_SZ
    // The value is always stored as exactly four bytes.
    if (type == L"REG_DWORD") {
        const DWORD value = static_cast<DWORD>(ArgUnsigned(L, 5));
        return SetValue(key, name, REG_DWORD, &value, sizeof value);
    }
    // The stored length is whatever byte count RegBinaryFromText produced from the text.
    if (type == L"REG_BINARY") {
        const std::vector<unsigned char> bytes = RegBinaryFromText(ArgText(L, 5));
        return SetValue(key, name, REG_BINARY, bytes.data(), bytes.size());
    }
    // Type names are matched case-sensitively, so "reg_sz" also ends up here.
    return ERROR_INVALID_PARAMETER;
}

// Subkeys of `key`'s subkey `name` first, then the subkey itself.
LONG DeleteKeyTree(HKEY key, const std::wstring& name) {
    UniqueRegKey sub;
    if (RegOpenKeyExW(key, name.c_str(), 0, kKeyAccess, sub.put()) == ERROR_SUCCESS) {
        // All names are gathered before anything is deleted. Deleting a subkey renumbers the
        // remaining ones, so deleting inside the enumeration would skip entries.
        std::vector<std::wstring> children;
        wchar_t child[256];
        for (DWORD i = 0;; ++i) {
            // 256 units holds the longest key name plus its NUL. The length is reset on each pass
            // because the call overwrites it with the name's length.
            DWORD length = 256;
            if (RegEnumKeyExW(sub.get(), i, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            children.emplace_back(child, length);
        }
        // Child results are not checked. If a child survives, the final RegDeleteKeyW fails
        // because the key still has subkeys, and that error is what the caller gets.
        for (const std::wstring& c : children) DeleteKeyTree(sub.get(), c);
    }
    // The handle to the subkey is released before the subkey itself is deleted. When the open
    // failed there is no handle, and RegDeleteKeyW still runs and returns its own error, for
    // example for a missing key.
    sub.reset();
    return RegDeleteKeyW(key, name.c_str());
}

// An empty subkey (or only separators) names the root itself: deleting its tree would
// wipe the whole hive.
bool NamesRoot(const std::wstring& subkey) { return subkey.find_first_not_of(L'\\') == std::wstring::npos; }

}  // namespace

// Arguments are hive name, subkey and value name. Returns one result, nil when the key cannot be
// opened with kKeyAccess.
int Lua_RegQuery(lua_State* L) {
    UniqueRegKey key;
    if (OpenKey(RootByName(ArgText(L, 1)), ArgText(L, 2), key) != ERROR_SUCCESS) {
        lua_pushnil(L);
        return 1;
    }
    PushValue(L, key.get(), ArgText(L, 3));
    return 1;
}

// Arguments are hive, subkey, value name, type name, data and overwrite flag. Pushes true in every
// case; success or failure reaches only the operation log.
int Lua_RegAdd(lua_State* L) {
    const HKEY root = RootByName(ArgText(L, 1));
    const std::wstring subkey = ArgText(L, 2);
    const std::wstring name = ArgText(L, 3);
    const std::wstring valuePath = ArgText(L, 1) + L"\\" + subkey + L"\\" + name;
    UniqueRegKey key;
    // RegCreateKeyExW opens the key when it exists and otherwise creates it together with any
    // missing parent keys.
    const LONG created = root ? RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                kKeyAccess, nullptr, key.put(), nullptr)
                              : ERROR_INVALID_HANDLE;
    if (created == ERROR_SUCCESS) {
        // Without the flag, a value is written only when the query reports it absent. Any other
        // query error also leaves it unwritten and is logged as kept.
        const bool write = ArgFlag(L, 6) ||
                           RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                               ERROR_FILE_NOT_FOUND;
        if (write) {
            const LONG written = WriteValue(L, key.get(), name, ArgText(L, 4));
            LogOperation("WriteRegValue", {valuePath}, Outcome(written == ERROR_SUCCESS, "written", written));
        } else {
            LogOperation("WriteRegValue", {valuePath}, "kept (exists)");
        }
    } else {
        LogOperation("WriteRegValue", {valuePath}, FailedOutcome(created));
    }
    lua_pushboolean(L, true);
    return 1;
}

// With three or more arguments one value is deleted; with two, a key and all its subkeys. Pushes
// true in every case.
int Lua_RegDel(lua_State* L) {
    const std::wstring rootName = ArgText(L, 1);
    const HKEY root = RootByName(rootName);
    const std::wstring subkey = ArgText(L, 2);
    UniqueRegKey key;
    if (lua_gettop(L) >= 3) {
        // A key that cannot be opened is passed over with neither trace nor log entry.
        if (OpenKey(root, subkey, key) == ERROR_SUCCESS) {
            const std::wstring name = ArgText(L, 3);
            const LONG deleted = RegDeleteValueW(key.get(), name.c_str());
            LogOperation("DeleteRegValue", {rootName + L"\\" + subkey + L"\\" + name},
                         Outcome(deleted == ERROR_SUCCESS, "deleted", deleted));
            XmTrace(L"Delete Value %ls, %ls, %ls", rootName.c_str(), subkey.c_str(), name.c_str());
        }
    } else if (const LONG opened = OpenKey(root, L"", key); opened != ERROR_SUCCESS) {
        XmTrace(L"OpenKey %ls failed, errcode: %ld\r\n", rootName.c_str(), opened);
    } else if (NamesRoot(subkey)) {
        XmTrace(L"DeleteSubKey %ls refused: it names the root %ls", subkey.c_str(), rootName.c_str());
    } else {
        const LONG deleted = DeleteKeyTree(key.get(), subkey);
        if (deleted != ERROR_SUCCESS) XmTrace(L"DeleteSubKey %ls failed, errcode: %ld", subkey.c_str(), deleted);
        LogOperation("DeleteRegKey", {rootName + L"\\" + subkey}, Outcome(deleted == ERROR_SUCCESS, "deleted", deleted));
    }
    lua_pushboolean(L, true);
    return 1;
}

}  // namespace orl
