// kqstat.dll: a stand-in for the maker's statistics library. It keeps the exports,
// their argument shapes and the standard calling convention the installer relies on,
// writes every call to a journal, and really posts the HTTP reports.
#include <windows.h>

#include <cstring>
#include <string>

#include "payload/kqstat/HttpPost.h"
#include "payload/kqstat/StatJournal.h"
#include "utility/common/StringConv.h"

using kqstat::StatJournal;

#define KQSTAT_EXPORT extern "C" __declspec(dllexport)

namespace {

std::string call(const char* name, std::initializer_list<std::string> args) {
    std::string line = std::string(name) + "(";
    bool first = true;
    for (const std::string& arg : args) {
        if (!first) line += ",";
        line += arg;
        first = false;
    }
    return line + ")";
}

std::string num(long long value) { return StatJournal::Number(value); }
std::string text(const char* value) { return StatJournal::Text(value); }

void journal(const char* name, std::initializer_list<std::string> args) {
    StatJournal::Append(call(name, args));
}

bool envFlag(const wchar_t* name) {
    wchar_t value[8] = {};
    return GetEnvironmentVariableW(name, value, 8) > 0 && value[0] == L'1';
}

}  // namespace

// Identification and addresses.
KQSTAT_EXPORT void __stdcall stat_appid(unsigned char appId) { journal("stat_appid", {num(appId)}); }
KQSTAT_EXPORT void __stdcall stat_unionid(int unionId) { journal("stat_unionid", {num(unionId)}); }
KQSTAT_EXPORT void __stdcall stat_level(int level) { journal("stat_level", {num(level)}); }
KQSTAT_EXPORT void __stdcall stat_version(const char* version) { journal("stat_version", {text(version)}); }
KQSTAT_EXPORT void __stdcall stat_version_ex(int major, int minor, int build, int revision) {
    journal("stat_version_ex", {num(major), num(minor), num(build), num(revision)});
}
KQSTAT_EXPORT void __stdcall stat_proxy(const char* host, int port) { journal("stat_proxy", {text(host), num(port)}); }
KQSTAT_EXPORT void __stdcall stat_dispatch_addr(const char* host, int port) {
    journal("stat_dispatch_addr", {text(host), num(port)});
}
KQSTAT_EXPORT void __stdcall stat_online_addr(const char* host, int port) {
    journal("stat_online_addr", {text(host), num(port)});
}
KQSTAT_EXPORT void __stdcall stat_action_addr(const char* host, int port) {
    journal("stat_action_addr", {text(host), num(port)});
}
KQSTAT_EXPORT void __stdcall stat_install_addr(const char* host, int port) {
    journal("stat_install_addr", {text(host), num(port)});
}
KQSTAT_EXPORT void __stdcall stat_loginout_addr(const char* host, int port) {
    journal("stat_loginout_addr", {text(host), num(port)});
}

// Ready to report. %KQSTAT_INIT_FAIL%=1 makes it refuse, for callers' failure paths.
KQSTAT_EXPORT BOOL __stdcall stat_init() {
    const BOOL ready = envFlag(L"KQSTAT_INIT_FAIL") ? FALSE : TRUE;
    StatJournal::Append(call("stat_init", {}) + " -> " + num(ready));
    return ready;
}

// Reports.
KQSTAT_EXPORT void __stdcall stat_online() { journal("stat_online", {}); }
KQSTAT_EXPORT void __stdcall stat_offline() { journal("stat_offline", {}); }
KQSTAT_EXPORT void __stdcall stat_action(int actionId, unsigned char flag) {
    journal("stat_action", {num(actionId), num(flag)});
}
KQSTAT_EXPORT void __stdcall stat_mutilaction(const unsigned int* actionIds, int count, unsigned char flag) {
    std::string ids = "[";
    for (int i = 0; actionIds && i < count; ++i) ids += (i ? "," : "") + num(actionIds[i]);
    journal("stat_mutilaction", {ids + "]", num(count), num(flag)});
}
KQSTAT_EXPORT int __stdcall stat_install(int kind) {
    StatJournal::Append(call("stat_install", {num(kind)}) + " -> 1");
    return 1;
}
KQSTAT_EXPORT void __stdcall stat_app_install(int kind) { journal("stat_app_install", {num(kind)}); }

// 1 when the collector accepted the report (HTTP 2xx), 0 when it answered otherwise,
// -1 when it could not be reached. The journal line also carries the HTTP status.
KQSTAT_EXPORT int __stdcall stat_http_post(const char* url, const char* body, int length, BOOL flag) {
    std::string data;
    // The body is a text: a length beyond its end is not read past the terminator.
    if (body && length > 0) data.assign(body, strnlen(body, static_cast<size_t>(length)));
    int status = 0;
    const kqstat::PostResult result = url ? kqstat::PostReport(orl::AnsiToWide(url), data, &status)
                                          : kqstat::PostResult::Failed;
    const int answer = result == kqstat::PostResult::Accepted ? 1 : result == kqstat::PostResult::Refused ? 0 : -1;
    StatJournal::Append(call("stat_http_post", {text(url), text(body), num(length), num(flag)}) + " -> " +
                        num(answer) + " status=" + num(status));
    return answer;
}

KQSTAT_EXPORT void __stdcall stat_close(int value) { journal("stat_close", {num(value)}); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        StatJournal::SetModule(instance);
    }
    return TRUE;
}
