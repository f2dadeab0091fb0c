#pragma once
// The window thread's reads and writes of configuration variables. The install worker
// runs stages on the same script state, so every access here holds the engine's script
// lock.
#include <string>

class ScriptGlobals {
public:
    static std::wstring Text(const char* name);
    static long long Integer(const char* name);
    static bool Boolean(const char* name);
    static void SetText(const char* name, const std::wstring& text);
    static void SetBoolean(const char* name, bool flag);
    static void SetNumber(const char* name, double number);
    // Writes only when no stage holds the lock at this moment; false when it did not.
    static bool TrySetNumber(const char* name, double number);
};
