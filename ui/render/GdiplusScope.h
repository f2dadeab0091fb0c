#pragma once
// Starts GDI+ for its lifetime. The installer's startup runs GDI+ for the whole process;
// tests, benchmarks and tools that paint windows on their own hold one of these.
#include <windows.h>
// GDI+ needs the COM property types that WIN32_LEAN_AND_MEAN leaves out.
#include <objbase.h>

#include <gdiplus.h>

namespace SkinUI {

class GdiplusScope {
public:
    GdiplusScope() {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
    }
    ~GdiplusScope() {
        if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
    }
    GdiplusScope(const GdiplusScope&) = delete;
    GdiplusScope& operator=(const GdiplusScope&) = delete;
    bool IsStarted() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};

}  // namespace SkinUI
