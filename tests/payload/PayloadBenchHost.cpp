// payload_bench_host.exe <folder>: extracts this program's APP.7Z resource into the
// folder with Lua_UnCompress7z, as the install script does, and prints one line:
//   ok=<0|1> seconds=<extraction> resource=<bytes> base_private=<bytes> peak_private=<bytes>
// Private memory is sampled by a thread while the extraction runs (Wine keeps no peak
// of its own).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace {

// Committed private memory (what Windows counts as private bytes), summed over the
// address space: Wine's process counters leave PrivateUsage at 0.
size_t PrivateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const char* p = nullptr; VirtualQuery(p, &info, sizeof(info)) == sizeof(info);
         p = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        if (static_cast<const char*>(info.BaseAddress) + info.RegionSize < p) break;
    }
    return total;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    HRSRC res = FindResourceW(nullptr, L"APP.7Z", L"_7Z");
    const size_t resourceSize = res ? SizeofResource(nullptr, res) : 0;
    ORLScriptEngine engine;
    engine.SetGlobalText("target", argv[1]);

    const size_t base = PrivateBytes();
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{base};
    std::thread sampler([&] {
        while (!done.load()) {
            peak = std::max(peak.load(), PrivateBytes());
            Sleep(2);
        }
    });
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    const char script[] = "ok = Lua_UnCompress7z('APP.7Z', target)";
    const bool ran = engine.DoBufferLua(script, sizeof(script) - 1, "bench");
    QueryPerformanceCounter(&t1);
    done = true;
    sampler.join();
    peak = std::max(peak.load(), PrivateBytes());
    const bool ok = ran && engine.GetGlobalBoolean("ok");
    std::printf("ok=%d seconds=%.3f resource=%zu base_private=%zu peak_private=%zu\n", ok ? 1 : 0,
                double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart), resourceSize, base, peak.load());
    return ok ? 0 : 1;
}
