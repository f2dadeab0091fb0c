#pragma once
// The one script state of the process: standard libraries, the host function library,
// chunks run from resources, protected calls whose errors end in the fatal report.
#include <mutex>
#include <string>

#include "utility/orlscriptengine/LuaHeaders.h"

class ORLScriptEngine {
public:
    static ORLScriptEngine& Instance();

    // A private state (tests); the installer itself uses Instance().
    ORLScriptEngine();
    ~ORLScriptEngine();
    ORLScriptEngine(const ORLScriptEngine&) = delete;
    ORLScriptEngine& operator=(const ORLScriptEngine&) = delete;

    lua_State* State() const { return L_; }

    // Runs the chunk stored in this executable's resource (type, name).
    bool DoResLua(const wchar_t* type, const wchar_t* name);
    // Loads a source or precompiled chunk from memory and runs it.
    bool DoBufferLua(const char* data, size_t size, const char* chunkName);
    // Calls the global function `hook` if there is one; errors take the fatal path.
    void CallHook(const char* hook);

    // lua_pcall of the function below the top nargs values, with OnScriptError as the
    // message handler for the duration of the call.
    static int SafeCall(lua_State* L, int nargs, int nresults);
    // Message handler: shows the error report and ends the process with exit code 1603
    // (install failure).
    static int OnScriptError(lua_State* L);
    // The report text without the closing request (exposed for tests).
    static std::string BuildErrorReport(lua_State* L);

    std::wstring GetGlobalText(const char* name);
    lua_Integer GetGlobalInteger(const char* name);
    bool GetGlobalBoolean(const char* name);
    void SetGlobalText(const char* name, const std::wstring& text);
    void SetGlobalBoolean(const char* name, bool flag);
    void SetGlobalNumber(const char* name, lua_Number number);

    // Held by any thread that touches the state while an install stage may be running on
    // another thread; the stages take the same lock. It is recursive, so a stage may
    // call back into code that takes it again.
    std::unique_lock<std::recursive_mutex> ScriptLock() { return std::unique_lock<std::recursive_mutex>(lock_); }
    // The same lock only when it is free now: the window thread must not wait for a stage
    // that runs for seconds on the install worker. Check owns_lock() on the result.
    std::unique_lock<std::recursive_mutex> TryScriptLock() {
        return std::unique_lock<std::recursive_mutex>(lock_, std::try_to_lock);
    }

private:
    lua_State* L_;
    std::recursive_mutex lock_;
};
