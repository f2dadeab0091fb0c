#pragma once
// Registry of creatable control classes by lower-cased class name ("cbuttonui"). Only
// classes that are built are registered; any other name answers nullptr.
#include <map>
#include <string>

namespace SkinUI {

class CControlUI;
using CreateClass = CControlUI* (*)();

class CControlFactory {
public:
    static CControlFactory& GetInstance();
    CControlUI* CreateControl(const std::wstring& className) const;
    void RegistControl(const std::wstring& className, CreateClass creator);
    size_t GetCount() const { return creators_.size(); }

private:
    CControlFactory();
    static std::wstring lowered(const std::wstring& name);
    std::map<std::wstring, CreateClass> creators_;
};

}  // namespace SkinUI
