#pragma once
// Scales layout values authored for 96 DPI to the window's DPI. Rectangles scale their
// left/top and their width/height, so a scaled rectangle keeps its proportions.
#include <cstdint>

namespace SkinUI {

// Window-independent rectangle and size (the platform's RECT/SIZE layout).
struct UiRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const UiRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
struct UiSize {
    int cx = 0, cy = 0;
};

// a * b / c rounded half away from zero; -1 when c is 0 (the platform's MulDiv).
int MulDivRound(int a, int b, int c);

class DpiScaler {
public:
    enum Awareness { kUnaware = 0, kSystemAware = 1, kPerMonitorAware = 2 };

    int Scale(int value) const;
    UiRect Scale(const UiRect& r) const;
    UiSize Scale(const UiSize& s) const;
    int ScaleBack(int value) const;
    UiRect ScaleBack(const UiRect& r) const;
    int GetScale() const;
    int GetDPI() const { return awareness_ == kUnaware ? 96 : MulDivRound(GetScale(), 96, 100); }
    void SetScale(int dpi);
    void SetAwareness(Awareness a) { awareness_ = a; }
    Awareness GetAwareness() const { return awareness_; }

private:
    int monitorScale_ = 100;
    int systemScale_ = 100;
    Awareness awareness_ = kPerMonitorAware;
};

}  // namespace SkinUI
