#pragma once
// A private script engine for one test: runs snippets, describes what a call returned
// and records the debug traces sent meanwhile.
#include <string>
#include <vector>

#include "tests/support/LuaLiteral.h"
#include "tests/support/TraceRecorder.h"
#include "utility/orlscriptengine/orlscriptengine.h"

class LuaRunner {
public:
    LuaRunner() = default;
    LuaRunner(const LuaRunner&) = delete;
    LuaRunner& operator=(const LuaRunner&) = delete;

    // Runs source text; false when it does not load or run.
    bool Run(const std::string& source);
    // Evaluates a call and describes its results joined with ",": "true", "false", "nil",
    // "s:<text>" and "n:<number>"; "" when it returned no value at all.
    std::string Call(const std::string& call);
    ORLScriptEngine& Engine() { return engine_; }

    // Traces sent since the runner was made (or since ClearTraces).
    std::wstring Traces() const;
    void ClearTraces();

private:
    orltest::TraceRecorder traces_;
    ORLScriptEngine engine_;
};
