#pragma once
// Runs Lua snippets through a private script engine inside the test program and gives
// back their globals and this process's debug traces. Snippets run under pcall, so a
// script error comes back as text instead of ending the test process.
#include <string>
#include <vector>

#include "tests/support/LuaLiteral.h"
#include "tests/support/TraceRecorder.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace procshell {

class ScriptRunner {
public:
    ScriptRunner() = default;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // "" when the snippet ran through, otherwise the error text.
    std::string Run(const std::string& source);

    lua_State* State() const { return engine_.State(); }
    std::string Type(const char* global);
    bool Bool(const char* global);
    double Number(const char* global);
    std::wstring Text(const char* global);  // UTF-8 global as UTF-16
    // t[1..n] of a table global, as text.
    std::vector<std::wstring> List(const char* global);

    std::vector<std::wstring> Traces() const;
    std::wstring TraceText() const;  // every trace, each followed by "\n"
    void ClearTraces();

private:
    orltest::TraceRecorder traces_;
    ORLScriptEngine engine_;
};

}  // namespace procshell
