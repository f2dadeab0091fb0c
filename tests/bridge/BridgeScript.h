#pragma once
// Runs bridge test scripts in a private engine. A script's own checks use eq(actual,
// expected, what); every error (its checks and the bridge's script errors alike) is
// caught inside the script with pcall and handed back as text, so a failing case is a
// test failure and not the engine's fatal report box.
#include <string>

#include "tests/support/LuaLiteral.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace bridgetest {

class BridgeScript {
public:
    BridgeScript();
    // "" when the script ran through; otherwise the error text (or "load failed").
    std::string Run(const std::string& source);
    ORLScriptEngine& Engine() { return engine_; }

private:
    ORLScriptEngine engine_;
};

}  // namespace bridgetest
