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

// Most handles: null means none, and one function releases them.
template <typename Handle, auto Close>
struct NullHandleTraits {
    using value_type = Handle;
    static Handle invalid() noexcept { return nullptr; }
    static bool valid(Handle h) noexcept { return h != nullptr; }
    static void close(Handle h) noexcept { Close(h); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueRegKey = UniqueResource<NullHandleTraits<HKEY, &::RegCloseKey>>;
using UniqueModule = UniqueResource<NullHandleTraits<HMODULE, &::FreeLibrary>>;
using UniqueServiceHandle = UniqueResource<NullHandleTraits<SC_HANDLE, &::CloseServiceHandle>>;

// COM interface pointers (released) and LocalAlloc'ed blocks such as CommandLineToArgvW's.
template <typename Interface>
void ReleaseInterface(Interface* p) noexcept { p->Release(); }
template <typename Interface>
using UniqueComPtr = UniqueResource<NullHandleTraits<Interface*, &ReleaseInterface<Interface>>>;
using UniqueLocalMem = UniqueResource<NullHandleTraits<HLOCAL, &::LocalFree>>;

// Blocks the shell and COM hand out with CoTaskMemAlloc (item id lists, display names).
template <typename Pointer>
using UniqueCoTaskMem = UniqueResource<NullHandleTraits<Pointer, &::CoTaskMemFree>>;

// GDI objects of the UI engine (bitmaps, fonts, pens, brushes, regions: DeleteObject),
// private fonts added from memory and memory DCs.
template <typename GdiObject>
using GdiObjectTraits = NullHandleTraits<GdiObject, &::DeleteObject>;
using UniqueBitmap = UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniqueFont = UniqueResource<GdiObjectTraits<HFONT>>;
using UniqueFontMemResource = UniqueResource<NullHandleTraits<HANDLE, &::RemoveFontMemResourceEx>>;
using UniqueMemoryDC = UniqueResource<NullHandleTraits<HDC, &::DeleteDC>>;  // CreateCompatibleDC

}  // namespace orl
