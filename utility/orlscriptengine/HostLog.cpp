#include "log/CQNBaseLog.h"
#include "log/DebugTrace.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {

int Lua_Logout(lua_State* L) {
    const std::wstring text = ArgText(L, 1);
    XmTraceDebugOnly(L"%ls", text.c_str());  // the log gets the line below, once
    ORL_LOG("log:{}", WideToAnsi(text));
    return 0;
}

}  // namespace orl
