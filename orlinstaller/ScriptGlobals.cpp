/*
 * Each accessor holds the engine's script lock only for the one engine call and releases it when
 * the lock object leaves scope at return, so a window-thread read or write never interleaves with
 * a stage the worker runs. Only TrySetNumber uses the non-blocking lock.
 */
#include "orlinstaller/ScriptGlobals.h"

#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/orlscriptengine.h"

std::wstring ScriptGlobals::Text(const char* name) {
    auto lock = ORLScriptEngine::Instance().ScriptLock();
    return ORLScriptEngine::Instance().GetGlobalText(name);
}

long long ScriptGlobals::Integer(const char* name) {
    auto lock = ORLScriptEngine::Instance().ScriptLock();
    return ORLScriptEngine::Instance().GetGlobalInteger(name);
}

bool ScriptGlobals::Boolean(const char* name) {
    auto lock = ORLScriptEngine::Instance().ScriptLock();
    return ORLScriptEngine::Instance().GetGlobalBoolean(name);
}

void ScriptGlobals::SetText(const char* name, const std::wstring& text) {
    auto lock = ORLScriptEngine::Instance().ScriptLock();
    ORLScriptEngine::Instance().SetGlobalText(name, text);
}

void ScriptGlobals::SetBoolean(const char* name, bool flag) {
    auto lock = ORLScriptEngine::Instance().ScriptLock();
    ORLScriptEngine::Instance().SetGlobalBoolean(name, flag);
}

void ScriptGlobals::SetNumber(const char* name, double number) {
    auto lock = ORLScriptEngine::Instance().ScriptLock();
    ORLScriptEngine::Instance().SetGlobalNumber(name, number);
}

bool ScriptGlobals::TrySetNumber(const char* name, double number) {
    // TryScriptLock returns at once instead of waiting, so the caller is never held behind a
    // running stage; when the lock is busy the number is not written at all.
    auto lock = ORLScriptEngine::Instance().TryScriptLock();
    if (!lock.owns_lock()) return false;
    ORLScriptEngine::Instance().SetGlobalNumber(name, number);
    return true;
}
