// lua_script_host.exe <script file> [args...]: runs a Lua source file through the
// installer's script engine in a process of its own, for tests whose script ends the
// process (error report, Abort) or must run beside the test. The script reports through
// its exit code (os.exit) or files; a normal end exits with 0.
#include <windows.h>

#include <shellapi.h>

#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/orlscriptengine.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    const std::string source = orltest::ReadFileBytes(argv[1]);
    const std::string name = orl::WideToAnsi(argv[1]);
    LocalFree(argv);
    if (source.empty()) return 3;
    return ORLScriptEngine::Instance().DoBufferLua(source.data(), source.size(), name.c_str()) ? 0 : 1;
}
