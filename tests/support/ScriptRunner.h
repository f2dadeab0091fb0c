#pragma once
// A private script engine for one test, with the host function library: runs snippets,
// reads back globals and call results, and records this process's debug traces meanwhile.
// Snippets run under pcall, so a script error (a failed eq check or a host function's
// own error) comes back as text instead of the engine's fatal report box, which would end
// the test process. Scripts that must meet that box run in lua_script_host.exe instead
// (HostCommandLine).
#include <string>
#include <vector>

#include "tests/support/LuaLiteral.h"
#include "tests/support/TraceRecorder.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace orltest {

class ScriptRunner {
public:
    // Defines two helpers for the scripts: eq(actual, expected, what) raises
    // "<what>: expected <e>, got <a>" when they differ; failure(f, ...) is the message f
    // raises without its script position, "" when it raises none.
    ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // "" when the snippet ran through, otherwise the error text (with its script position)
    // or "chunk did not load".
    std::string Run(const std::string& source);
    // Evaluates a call and describes its results joined with ",": "true", "false", "nil",
    // "s:<text>" and "n:<number>"; "" when it returned no value at all and
    // "<error: text>" when it raised one.
    std::string Call(const std::string& call);

    void SetText(const char* global, const std::wstring& value);  // as UTF-8
    std::string Type(const char* global);
    bool Bool(const char* global);
    double Number(const char* global);
    std::wstring Text(const char* global);  // UTF-8 global as UTF-16
    // t[1..n] of a table global, as text.
    std::vector<std::wstring> List(const char* global);

    // Traces sent since the runner was made (or since ClearTraces).
    std::vector<std::wstring> Traces() const;
    std::wstring TraceText() const;  // every trace, each followed by "\n"
    void ClearTraces();

    ORLScriptEngine& Engine() { return engine_; }
    lua_State* State() const { return engine_.State(); }

    // The command line that runs a script file (and its arguments) in a process of its own.
    static std::wstring HostCommandLine(const std::wstring& scriptFile, const std::wstring& arguments = L"");

private:
    TraceRecorder traces_;
    ORLScriptEngine engine_;
};

}  // namespace orltest
