#pragma once
// A control that owns children. Paints itself, then its visible children clipped to its
// inner rectangle; finds controls over its children top-first when asked; places
// floating children by their fixed position, fractions or alignment. The plain container
// gives every other child its inner rectangle; the linear and tab layouts derive from it.
// Children removed from a live tree die on the manager's next asynchronous message, so a
// handler may remove its own sender.
#include <memory>
#include <vector>

#include "ui/control/CControlUI.h"
#include "ui/control/IContainerUI.h"

namespace SkinUI {

class CContainerUI : public CControlUI, public IContainerUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    CContainerUI();
    ~CContainerUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetManager(IControlHost* manager, CControlUI* parent, bool init) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override { return static_cast<int>(items_.size()); }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    void SetVisible(bool visible) override;
    void SetInternVisible(bool visible) override;
    void SetPos(RECT rc, bool invalidate = true) override;
    bool DoPaint(HDC dc, const RECT& paint, CControlUI* stop) override;
    CControlUI* FindControl(FindControlProc proc, void* data, UINT flags) override;
    // Places a floating child inside this container's rectangle.
    virtual void SetFloatPos(int index);

    RECT GetInset() const;  // scaled when DPIInset is set
    void SetInset(RECT rc) { inset_ = rc; }
    int GetChildPadding() const;
    int GetChildVPadding() const;
    UINT GetChildAlign() const { return childAlign_; }
    UINT GetChildVAlign() const { return childVAlign_; }
    bool IsMouseChildEnabled() const { return mouseChild_; }
    bool HasVScrollBar() const { return vscroll_; }
    bool HasHScrollBar() const { return hscroll_; }

protected:
    // The rectangle children are laid out in: the item minus the inset.
    RECT innerRect() const;
    // What a linear layout reads of a child.
    LayoutChild layoutChild(CControlUI* child) const;
    // Gives each visible, non-floating child its rectangle and places the floating ones;
    // the rectangles come in the order of the visible, non-floating children.
    void placeChildren(const std::vector<UiRect>& rects);
    // Visible, non-floating children in order (the ones a linear layout places).
    std::vector<CControlUI*> flowChildren() const;
    // The linear layouts' placement of the children in the inner rectangle.
    void layoutLinear(bool vertical);
    void releaseItem(std::unique_ptr<CControlUI> item);

    std::vector<std::unique_ptr<CControlUI>> items_;
    RECT inset_{};
    int childPadding_ = 0, childVPadding_ = 0;
    UINT childAlign_ = ALIGN_LEFT, childVAlign_ = ALIGN_TOP;
    bool mouseChild_ = true, vscroll_ = false, hscroll_ = false, scrollDynamic_ = false;
    bool dpiInset_ = true, dpiChildPadding_ = true;
    std::wstring vscrollStyle_, hscrollStyle_, selRangeImage_;
    int scrollStepSize_ = 0;
};

}  // namespace SkinUI
