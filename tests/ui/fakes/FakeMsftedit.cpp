// A library named like the system's text services library, for the test that the edit
// box loads that library from the system folder only: placed beside a program, it must
// never be the one that program uses. Its services can never be created.
#include <windows.h>
#include <unknwn.h>

extern "C" __declspec(dllexport) HRESULT WINAPI CreateTextServices(IUnknown*, void*, IUnknown** out) {
    if (out != nullptr) *out = nullptr;
    return E_FAIL;
}

// The id the edit box reads from the library; any value serves, nothing can match it.
extern "C" __declspec(dllexport) const IID IID_ITextServices = {0x0BADF00D, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
