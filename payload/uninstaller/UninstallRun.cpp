/*
 * Drives one uninstall. It reads the two script chunks from the folder, runs them in the shared
 * script engine, asks the user, passes the options to the scripts as globals, and calls the script
 * hooks in a fixed order. Run returns ChunksMissing or ChunkFailed before anything is shown,
 * Cancelled when the user declines, and Done after the last hook. ChunksPresent lets a caller
 * check for both chunk files without running anything. confirm reads a global from the engine, so
 * it only runs after the chunks.
 */
#include "payload/uninstaller/UninstallRun.h"

#include <windows.h>

#include <objbase.h>
#include <shlwapi.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "log/CQNBaseLog.h"
#include "log/DebugTrace.h"
#include "utility/common/ComApartment.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace {

bool readFile(const std::wstring& path, std::string& bytes) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    // An empty file counts as missing, so a zero-length chunk gives ChunksMissing.
    return !bytes.empty();
}

}  // namespace

UninstallRun::UninstallRun(std::wstring folder, UninstallOptions options)
    : folder_(std::move(folder)), options_(std::move(options)) {}

bool UninstallRun::ChunksPresent(const std::wstring& folder) {
    for (const wchar_t* name : {L"\\Uninst.dar0", L"\\Uninst.dar1"}) {
        const DWORD attributes = GetFileAttributesW((folder + name).c_str());
        // A directory carrying a chunk's name does not count as the chunk.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    }
    return true;
}

// The script's log lines go to PLUninstall_YYYY-MM-DD.log in the temporary folder,
// beside the installer's own log.
void UninstallRun::initLog() const {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // PathAddBackslashW adds a separator only when the path lacks one.
    PathAddBackslashW(temp);
    // The logger takes the path in the ANSI code page.
    CQNBaseLog::Instance().InitLogger(orl::WideToAnsi(std::wstring(temp) + L"PLUninstall.log"));
}

bool UninstallRun::confirm() const {
    if (options_.unattended) return true;
    // The product name is read from the engine after both chunks have run.
    const std::wstring product = ORLScriptEngine::Instance().GetGlobalText("global_product_name");
    const std::wstring question = L"确定要完全移除 " + product + L" 吗？";
    return MessageBoxW(nullptr, question.c_str(), (product + L" 卸载").c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

void UninstallRun::setGlobals() const {
    ORLScriptEngine& engine = ORLScriptEngine::Instance();
    // A /path value takes precedence over the folder the chunks were read from.
    engine.SetGlobalText("global_install_path", options_.installPath.empty() ? folder_ : options_.installPath);
    engine.SetGlobalBoolean("ClearUserData", options_.clearUserData);
    // Without feedback, the three feedback globals are left unset rather than set to empty texts.
    if (options_.feedbackGiven) {
        engine.SetGlobalText("ReasonID", options_.reasonIds);
        engine.SetGlobalText("tbSuggest", options_.suggestion);
        engine.SetGlobalText("tbContact", options_.contact);
    }
}

// 1. Both chunks must be there before either runs. 2. Configuration, then the uninstall
// chunk, in one state. 3. The user confirms (unless unattended). 4. The hooks, with the
// feedback before the last one, which unloads the statistics library.
UninstallRun::Result UninstallRun::Run() {
    initLog();
    std::string configChunk, uninstallChunk;
    // Both files are read before either runs, so a pair with one file missing runs nothing.
    if (!readFile(folder_ + L"\\Uninst.dar0", configChunk) || !readFile(folder_ + L"\\Uninst.dar1", uninstallChunk)) {
        orl::XmTrace(L"Uninst.dar0 or Uninst.dar1 missing in %ls\r\n", folder_.c_str());
        return ChunksMissing;
    }

    orl::ComApartment com(false);  // for the shell functions the script calls (shortcuts, unpinning)
    ORLScriptEngine& engine = ORLScriptEngine::Instance();
    // Both chunks run in the same engine, the configuration first, so the uninstall chunk sees
    // what Uninst.dar0 defined; the second is skipped when the first fails.
    if (!engine.DoBufferLua(configChunk.data(), configChunk.size(), "Uninst.dar0") ||
        !engine.DoBufferLua(uninstallChunk.data(), uninstallChunk.size(), "Uninst.dar1")) {
        orl::XmTrace(L"running the uninstall chunks failed\r\n");
        return ChunkFailed;
    }
    if (!confirm()) return Cancelled;

    // Globals are set after confirmation and before the first hook, so every hook sees the
    // command-line options.
    setGlobals();
    engine.CallHook("ORLSE_BeforeInit");
    engine.CallHook("ORLSE_OnUninstall");
    if (options_.feedbackGiven) engine.CallHook("ORLSE_FeedBack");
    engine.CallHook("ORLSE_AfterUnintall");
    // Hook results are not checked, so Done is returned whatever the hooks do.
    return Done;
}
