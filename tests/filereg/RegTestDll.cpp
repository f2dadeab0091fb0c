// A library for the COM registration tests. Its entry points append "register" or
// "unregister" to the file named by ORL_FILEREG_RECORD and fail with E_FAIL when
// ORL_FILEREG_RESULT is "fail", so a test sees which entry ran, how often and in
// which process.
#include <windows.h>

#include <cstdio>

namespace {

HRESULT record(const char* what) {
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ORL_FILEREG_RECORD", path, MAX_PATH) && path[0]) {
        if (FILE* f = _wfopen(path, L"ab")) {
            std::fprintf(f, "%s %lu\n", what, GetCurrentProcessId());
            std::fclose(f);
        }
    }
    wchar_t result[16] = {};
    GetEnvironmentVariableW(L"ORL_FILEREG_RESULT", result, 16);
    return lstrcmpW(result, L"fail") == 0 ? E_FAIL : S_OK;
}

}  // namespace

extern "C" HRESULT __stdcall DllRegisterServer() { return record("register"); }
extern "C" HRESULT __stdcall DllUnregisterServer() { return record("unregister"); }
