#pragma once
// A control that owns children and lays them out (the layouts derive from it). Holds the
// container attributes; the layout passes themselves come with the window host.
#include <memory>
#include <vector>

#include "ui/control/CControlUI.h"
#include "ui/control/IContainerUI.h"

namespace SkinUI {

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override { return static_cast<int>(items_.size()); }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    RECT GetInset() const;  // scaled when DPIInset is set
    void SetInset(RECT rc) { inset_ = rc; }
    int GetChildPadding() const;
    int GetChildVPadding() const;
    UINT GetChildAlign() const { return childAlign_; }
    UINT GetChildVAlign() const { return childVAlign_; }
    bool IsMouseChildEnabled() const { return mouseChild_; }
    bool HasVScrollBar() const { return vscroll_; }
    bool HasHScrollBar() const { return hscroll_; }

    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

protected:
    std::vector<std::unique_ptr<CControlUI>> items_;
    RECT inset_{};
    int childPadding_ = 0, childVPadding_ = 0;
    UINT childAlign_ = DT_LEFT, childVAlign_ = DT_TOP;
    bool mouseChild_ = true, vscroll_ = false, hscroll_ = false, scrollDynamic_ = false;
    bool dpiInset_ = true, dpiChildPadding_ = true;
    std::wstring vscrollStyle_, hscrollStyle_, selRangeImage_;
    int scrollStepSize_ = 0;
};

}  // namespace SkinUI
