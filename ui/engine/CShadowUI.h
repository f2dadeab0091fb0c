#pragma once
// The drop-shadow parameters a window's markup sets (showshadow, shadowsize, ...).
// Out-of-range values are refused. The shadow window itself comes with DPI/shadow support.
#include <windows.h>

#include <string>

namespace SkinUI {

class CShadowUI {
public:
    void ShowShadow(bool show) { show_ = show; }
    bool IsShowShadow() const { return show_; }
    bool SetSize(int size);             // -35..35
    bool SetSharpness(unsigned sharp);  // 0..35
    bool SetDarkness(unsigned dark);    // 0..255
    bool SetPosition(int x, int y);     // each -35..35
    bool SetColor(COLORREF color);
    void SetImage(const std::wstring& image) { image_ = image; }
    void SetShadowCorner(RECT rc) { corner_ = rc; }

    int GetSize() const { return size_; }
    unsigned GetSharpness() const { return sharpness_; }
    unsigned GetDarkness() const { return darkness_; }
    POINT GetPosition() const { return POINT{x_, y_}; }
    COLORREF GetColor() const { return color_; }
    const std::wstring& GetImage() const { return image_; }
    RECT GetShadowCorner() const { return corner_; }

private:
    bool show_ = false;
    int size_ = 0;
    unsigned sharpness_ = 5;
    unsigned darkness_ = 150;
    int x_ = 0, y_ = 0;
    COLORREF color_ = 0;
    std::wstring image_;
    RECT corner_{};
};

}  // namespace SkinUI
