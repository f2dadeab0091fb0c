#pragma once
// A window's drop shadow: the parameters its markup sets (showshadow, shadowsize, ...;
// out-of-range values are refused) and the layered, click-through popup that carries it
// behind the owner, following it through moves, sizes, hiding and destruction.
#include <windows.h>

#include <string>

namespace SkinUI {

class CPaintManagerUI;

class CShadowUI {
public:
    CShadowUI() = default;
    ~CShadowUI();
    CShadowUI(const CShadowUI&) = delete;
    CShadowUI& operator=(const CShadowUI&) = delete;

    void ShowShadow(bool show) { show_ = show; }
    bool IsShowShadow() const { return show_; }
    bool SetSize(int size);             // -35..35
    bool SetSharpness(unsigned sharp);  // 0..35
    bool SetDarkness(unsigned dark);    // 0..255
    bool SetPosition(int x, int y);     // each -35..35
    // ARGB as the colour parser reads it; the alpha byte is not used.
    bool SetColor(DWORD argb);
    void SetImage(const std::wstring& image) { image_ = image; }
    void SetShadowCorner(RECT rc) { corner_ = rc; }

    int GetSize() const { return size_; }
    unsigned GetSharpness() const { return sharpness_; }
    unsigned GetDarkness() const { return darkness_; }
    POINT GetPosition() const { return POINT{x_, y_}; }
    DWORD GetColor() const { return color_; }
    const std::wstring& GetImage() const { return image_; }
    RECT GetShadowCorner() const { return corner_; }

    // Makes the shadow window for the manager's window and starts following it.
    bool Create(CPaintManagerUI* manager);
    // Places the shadow around owner and pushes its pixels.
    void Update(HWND owner);
    HWND GetShadowWindow() const { return shadow_; }

private:
    static LRESULT CALLBACK ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void followOwner(UINT message, WPARAM wParam, LPARAM lParam);
    void place(HWND owner);
    POINT origin(const RECT& owner) const;
    void destroy();

    bool show_ = false;
    int size_ = 0;
    unsigned sharpness_ = 5;
    unsigned darkness_ = 150;
    int x_ = 0, y_ = 0;
    DWORD color_ = 0;
    std::wstring image_;
    RECT corner_{};
    // The window and its link to the owner.
    enum : BYTE { kEnabled = 1, kVisible = 2, kParentVisible = 4 };
    BYTE status_ = 0;
    HWND shadow_ = nullptr;
    HWND owner_ = nullptr;
    WNDPROC ownerOldProc_ = nullptr;
    CPaintManagerUI* manager_ = nullptr;
    SIZE lastOwnerSize_{};
};

}  // namespace SkinUI
