#include "log/CQNBaseLog.h"
#include "log/DebugTrace.h"
#include "utility/base/StringConv.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {

int Lua_Logout(lua_State* L) {
    const std::wstring text = ArgText(L, 1);
    XmTrace(L"%ls", text.c_str());
    ORL_LOG("log:{}", WideToAnsi(text));
    return 0;
}

}  // namespace orl
