/*
 * Owns one Lua state. The constructor opens the standard libraries, requires the bridge modules as
 * globals, then builds GLibTab and registers the host functions. Resource chunks, buffer chunks
 * and global hooks all run through SafeCall, which puts OnScriptError under the called function as
 * its message handler. That handler builds the report with its call stack, shows it and ends the
 * process. Every method does nothing when the state could not be created.
 */
#include "utility/orlscriptengine/orlscriptengine.h"

#include <windows.h>

#include <cstdio>

#include "log/DebugTrace.h"
#include "utility/base/InstallExitCode.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/DllManager.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/RawBuffer.h"
#include "utility/orlscriptengine/ScriptArgs.h"
#include "utility/orlscriptengine/TextObjects.h"

namespace {

const wchar_t kReportRequest[] = L"请向我们反馈以上错误信息，以便我们改善产品质量！";
const wchar_t kReportCaption[] = L":-( 杯具，脚本执行时发生错误";

// lua_tostring also converts a number, and any other value is described by its type name instead.
std::string errorValueText(lua_State* L, int index) {
    if (const char* s = lua_tostring(L, index)) return s;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(error object is a %s value)", luaL_typename(L, index));
    return buffer;
}

void appendCallStack(lua_State* L, std::string& report) {
    lua_Debug ar;
    char line[512];
    // Walks the levels from 0 until lua_getstack fails. The header comes before the first entry,
    // and only that entry gets the arrow prefix. snprintf cuts lines longer than 511 characters.
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "nSlu", &ar);
        if (level == 0) report += "      <call stack>\n";
        const char* prefix = level == 0 ? "-> | " : "--  | ";
        if (ar.name)
            std::snprintf(line, sizeof line, "%s%s() : line %d [%s : line %d]\n", prefix, ar.name,
                          ar.currentline, ar.short_src, ar.linedefined);
        else
            std::snprintf(line, sizeof line, "%sunknown : line %d [%s : line %d]\n", prefix, ar.currentline,
                          ar.short_src, ar.linedefined);
        report += line;
    }
}

}  // namespace

ORLScriptEngine& ORLScriptEngine::Instance() {
    // A function-local static: it is built on the first call and destroyed at exit, which closes
    // the state.
    static ORLScriptEngine engine;
    return engine;
}

ORLScriptEngine::ORLScriptEngine() : L_(luaL_newstate()) {
    // With no state, L_ stays null, and each method checks it before touching the stack.
    if (!L_) {
        XM_REPORT_FAILURE(L"luaL_newstate failed.");
        return;
    }
    luaL_openlibs(L_);
    // The native call bridge: each module is required (package.loaded and a global of
    // its name), then GLibTab, which hands out DllManager objects.
    const luaL_Reg bridgeModules[] = {{"AString", &orl::OpenAString},
                                      {"WString", &orl::OpenWString},
                                      {"RawBuffer", &orl::OpenRawBuffer},
                                      {"DllManager", &orl::OpenDllManager}};
    for (const luaL_Reg& module : bridgeModules) {
        // The last argument 1 also sets each module as a global. The copy that luaL_requiref
        // leaves on the stack is popped.
        luaL_requiref(L_, module.name, module.func, 1);
        lua_pop(L_, 1);
    }
    orl::CreateGLibTab(L_);
    orl::RegisterHostFunctions(L_);
}

ORLScriptEngine::~ORLScriptEngine() {
    if (L_) lua_close(L_);
}

bool ORLScriptEngine::DoResLua(const wchar_t* type, const wchar_t* name) {
    // Looks in the executable's own module. A missing resource or a failed load is traced and
    // reported, while an empty one is only traced.
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(self, name, type);
    HGLOBAL handle = info ? LoadResource(self, info) : nullptr;
    if (!handle) {
        orl::XmTrace(L"LoadResource failed. Type : %ls ID : %ls\r\n", type, name);
        XM_REPORT_FAILURE(L"");
        return false;
    }
    const void* data = LockResource(handle);
    if (!data) {
        XM_REPORT_FAILURE(L"LockResource failed.");
        return false;
    }
    const DWORD size = SizeofResource(self, info);
    if (size == 0) {
        orl::XmTrace(L"ResSize == 0\r\n");
        return false;
    }
    const std::string chunkName = orl::WideToAnsi(name);
    return DoBufferLua(static_cast<const char*>(data), size, chunkName.c_str());
}

bool ORLScriptEngine::DoBufferLua(const char* data, size_t size, const char* chunkName) {
    if (!L_) return false;
    // A load error is traced and then popped, so the stack is left as it was.
    if (luaL_loadbuffer(L_, data, size, chunkName) != LUA_OK) {
        const std::wstring error = orl::ArgText(L_, -1);
        lua_pop(L_, 1);
        orl::XmTrace(L"%ls\r\n", error.c_str());
        orl::XmTrace(L"luaL_loadbuffer failed!\r\n");
        return false;
    }
    const int status = SafeCall(L_, 0, 0);
    if (status != LUA_OK) lua_pop(L_, 1);  // failed without the handler (out of memory)
    return status == LUA_OK;
}

void ORLScriptEngine::CallHook(const char* hook) {
    if (!L_) return;
    lua_getglobal(L_, hook);
    // A missing global, or one that is not a function, is skipped without a message.
    if (lua_type(L_, -1) != LUA_TFUNCTION) {
        lua_pop(L_, 1);
        return;
    }
    if (SafeCall(L_, 0, 0) != LUA_OK) lua_pop(L_, 1);
}

int ORLScriptEngine::SafeCall(lua_State* L, int nargs, int nresults) {
    // Example: with top 5 and 2 arguments, the function sits at 3. The handler is inserted at 3,
    // moving the function and arguments up one. After a call with one result, removing the handler
    // at 3 leaves the result at 3.
    const int handler = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &ORLScriptEngine::OnScriptError);
    lua_insert(L, handler);
    const int status = lua_pcall(L, nargs, nresults, handler);
    lua_remove(L, handler);
    return status;
}

std::string ORLScriptEngine::BuildErrorReport(lua_State* L) {
    std::string report = errorValueText(L, -1) + "\n";
    appendCallStack(L, report);
    return report;
}

int ORLScriptEngine::OnScriptError(lua_State* L) {
    const std::wstring text = orl::AnsiToWide(BuildErrorReport(L)) + kReportRequest;
    // MessageBoxW blocks until the box is closed, and ExitProcess does not return, so lua_pcall
    // never gets control back from here.
    MessageBoxW(nullptr, text.c_str(), kReportCaption, MB_OK | MB_ICONERROR);
    // A run that stopped on a script error did not install.
    ExitProcess(orl::kExitInstallFailure);
}

std::wstring ORLScriptEngine::GetGlobalText(const char* name) {
    if (!L_) return {};
    lua_getglobal(L_, name);
    // Pushing, converting and popping leaves the stack balanced; ArgText decides how the value is
    // converted.
    std::wstring text = orl::ArgText(L_, -1);
    lua_pop(L_, 1);
    return text;
}

lua_Integer ORLScriptEngine::GetGlobalInteger(const char* name) {
    if (!L_) return 0;
    lua_getglobal(L_, name);
    lua_Integer value = orl::ArgInteger(L_, -1);
    lua_pop(L_, 1);
    return value;
}

bool ORLScriptEngine::GetGlobalBoolean(const char* name) {
    if (!L_) return false;
    lua_getglobal(L_, name);
    bool value = orl::ArgFlag(L_, -1);
    lua_pop(L_, 1);
    return value;
}

void ORLScriptEngine::SetGlobalText(const char* name, const std::wstring& text) {
    if (!L_) return;
    orl::PushText(L_, text);
    // lua_setglobal pops the pushed value, so the stack is unchanged.
    lua_setglobal(L_, name);
}

void ORLScriptEngine::SetGlobalBoolean(const char* name, bool flag) {
    if (!L_) return;
    lua_pushboolean(L_, flag);
    lua_setglobal(L_, name);
}

void ORLScriptEngine::SetGlobalNumber(const char* name, lua_Number number) {
    if (!L_) return;
    lua_pushnumber(L_, number);
    lua_setglobal(L_, name);
}
