#pragma once
// RAII owner for Win32 handles and other C resources: one template, a traits type per
// kind of handle (what "no handle" is and how it is released).
#include <windows.h>
#include <objbase.h>
#include <utility>

namespace orl {

template <typename Traits>
class UniqueResource {
public:
    using value_type = typename Traits::value_type;

    UniqueResource() noexcept : value_(Traits::invalid()) {}
    explicit UniqueResource(value_type v) noexcept : value_(v) {}
    ~UniqueResource() { reset(); }

    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& o) noexcept : value_(o.release()) {}
    UniqueResource& operator=(UniqueResource&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }

    value_type get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return Traits::valid(value_); }

    value_type release() noexcept { return std::exchange(value_, Traits::invalid()); }
    void reset(value_type v = Traits::invalid()) noexcept {
        value_type old = std::exchange(value_, v);
        if (Traits::valid(old)) Traits::close(old);
    }
    // For out-parameters of API calls; releases what was held before.
    value_type* put() noexcept { reset(); return &value_; }

private:
    value_type value_;
};

struct KernelHandleTraits {  // CreateFile and friends: both null and INVALID mean none
    using value_type = HANDLE;
    static HANDLE invalid() noexcept { return nullptr; }
    static bool valid(HANDLE h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { ::CloseHandle(h); }
};
struct FindHandleTraits {
    using value_type = HANDLE;
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void close(HANDLE h) noexcept { ::FindClose(h); }
};
struct RegKeyTraits {
    using value_type = HKEY;
    static HKEY invalid() noexcept { return nullptr; }
    static bool valid(HKEY h) noexcept { return h != nullptr; }
    static void close(HKEY h) noexcept { ::RegCloseKey(h); }
};
struct ModuleTraits {
    using value_type = HMODULE;
    static HMODULE invalid() noexcept { return nullptr; }
    static bool valid(HMODULE h) noexcept { return h != nullptr; }
    static void close(HMODULE h) noexcept { ::FreeLibrary(h); }
};
struct ServiceHandleTraits {
    using value_type = SC_HANDLE;
    static SC_HANDLE invalid() noexcept { return nullptr; }
    static bool valid(SC_HANDLE h) noexcept { return h != nullptr; }
    static void close(SC_HANDLE h) noexcept { ::CloseServiceHandle(h); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueRegKey = UniqueResource<RegKeyTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;
using UniqueServiceHandle = UniqueResource<ServiceHandleTraits>;

// COM interface pointers (released) and LocalAlloc'ed blocks such as CommandLineToArgvW's.
template <typename Interface>
struct ComPtrTraits {
    using value_type = Interface*;
    static Interface* invalid() noexcept { return nullptr; }
    static bool valid(Interface* p) noexcept { return p != nullptr; }
    static void close(Interface* p) noexcept { p->Release(); }
};
template <typename Interface>
using UniqueComPtr = UniqueResource<ComPtrTraits<Interface>>;

struct LocalMemTraits {
    using value_type = HLOCAL;
    static HLOCAL invalid() noexcept { return nullptr; }
    static bool valid(HLOCAL h) noexcept { return h != nullptr; }
    static void close(HLOCAL h) noexcept { ::LocalFree(h); }
};
using UniqueLocalMem = UniqueResource<LocalMemTraits>;

// Blocks the shell and COM hand out with CoTaskMemAlloc (item id lists, display names).
template <typename Pointer>
struct CoTaskMemTraits {
    using value_type = Pointer;
    static Pointer invalid() noexcept { return nullptr; }
    static bool valid(Pointer p) noexcept { return p != nullptr; }
    static void close(Pointer p) noexcept { ::CoTaskMemFree(p); }
};
template <typename Pointer>
using UniqueCoTaskMem = UniqueResource<CoTaskMemTraits<Pointer>>;

// GDI objects of the UI engine (bitmaps, fonts: DeleteObject) and private fonts added
// from memory (RemoveFontMemResourceEx).
template <typename GdiObject>
struct GdiObjectTraits {
    using value_type = GdiObject;
    static GdiObject invalid() noexcept { return nullptr; }
    static bool valid(GdiObject h) noexcept { return h != nullptr; }
    static void close(GdiObject h) noexcept { ::DeleteObject(h); }
};
using UniqueBitmap = UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniqueFont = UniqueResource<GdiObjectTraits<HFONT>>;
struct FontMemResourceTraits {
    using value_type = HANDLE;
    static HANDLE invalid() noexcept { return nullptr; }
    static bool valid(HANDLE h) noexcept { return h != nullptr; }
    static void close(HANDLE h) noexcept { ::RemoveFontMemResourceEx(h); }
};
using UniqueFontMemResource = UniqueResource<FontMemResourceTraits>;
struct MemoryDcTraits {  // CreateCompatibleDC
    using value_type = HDC;
    static HDC invalid() noexcept { return nullptr; }
    static bool valid(HDC h) noexcept { return h != nullptr; }
    static void close(HDC h) noexcept { ::DeleteDC(h); }
};
using UniqueMemoryDC = UniqueResource<MemoryDcTraits>;

}  // namespace orl
