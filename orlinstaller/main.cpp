#include <windows.h>

#include "orlinstaller/Startup.h"
#include "utility/base/TrustedLocations.h"

namespace {

// Runs when the process attaches, before the C runtime and any constructor: from here on
// delay imports and libraries loaded by name come from System32 only, never from the
// folder the installer was downloaded to.
void NTAPI limitLibrarySearch(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) orl::LimitLibrarySearchToSystem();
}

}  // namespace

// The loader calls the callbacks listed in the .CRT$XL* sections (the image's TLS directory).
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK orl_limit_library_search =
    limitLibrarySearch;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunInstaller(instance); }
