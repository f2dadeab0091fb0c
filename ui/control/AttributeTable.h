#pragma once
// Markup attributes as data: each control class lists the names it understands with how
// each is applied, in one table that chains to its base class's table. The base
// control's SetAttribute looks a name up from the most derived class's table down
// (names compare exactly); what no table knows becomes a custom attribute.
#include <windows.h>

#include <cstddef>
#include <string>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {

class CControlUI;

struct AttributeEntry {
    const wchar_t* name;
    void (*apply)(CControlUI& control, const wchar_t* value);
};

struct AttributeTable {
    const AttributeTable* base;  // nullptr for the base control's table
    const AttributeEntry* entries;
    size_t count;

    // The entry of that name in this class's own table only.
    const AttributeEntry* FindOwn(const wchar_t* name) const {
        for (size_t i = 0; i < count; ++i) {
            if (NameIs(name, entries[i].name)) return &entries[i];
        }
        return nullptr;
    }
};

// Entries for plain members (Class is the class that declares the member).
template <class Class, bool Class::*Member>
void ApplyBool(CControlUI& c, const wchar_t* v) { static_cast<Class&>(c).*Member = ParseBool(v); }
template <class Class, int Class::*Member>
void ApplyInt(CControlUI& c, const wchar_t* v) { static_cast<Class&>(c).*Member = ParseInt(v); }
template <class Class, DWORD Class::*Member>
void ApplyColor(CControlUI& c, const wchar_t* v) { static_cast<Class&>(c).*Member = ParseColor(v); }
template <class Class, std::wstring Class::*Member>
void ApplyText(CControlUI& c, const wchar_t* v) { static_cast<Class&>(c).*Member = v; }
template <class Class, RECT Class::*Member>
void ApplyRect(CControlUI& c, const wchar_t* v) {
    const UiRect r = ParseRect(v);
    static_cast<Class&>(c).*Member = RECT{r.left, r.top, r.right, r.bottom};
}
template <class Class, SIZE Class::*Member>
void ApplySize(CControlUI& c, const wchar_t* v) {
    int r[2];
    ParseIntList(v, r, 2);
    static_cast<Class&>(c).*Member = SIZE{r[0], r[1]};
}

// An entry whose body works on `self` (the control as Class) and `value`.
#define SKINUI_ATTRIBUTE(Class, name, ...)                                    \
    AttributeEntry {                                                          \
        name, [](CControlUI& control_, const wchar_t* value) {                \
            Class& self = static_cast<Class&>(control_);                      \
            (void)self;                                                       \
            (void)value;                                                      \
            __VA_ARGS__;                                                      \
        }                                                                     \
    }

// Declares a class's table inside its class body; define both members in its .cpp.
#define SKINUI_DECLARE_ATTRIBUTES()                                           \
protected:                                                                    \
    static const AttributeEntry kAttributeEntries[];                          \
                                                                              \
public:                                                                       \
    static const AttributeTable kAttributes;                                  \
    const AttributeTable& GetAttributeTable() const override { return kAttributes; }

#define SKINUI_DEFINE_ATTRIBUTES(Class, Base)                                 \
    const AttributeTable Class::kAttributes = {&Base::kAttributes, Class::kAttributeEntries, \
                                               sizeof(Class::kAttributeEntries) / sizeof(AttributeEntry)}

}  // namespace SkinUI
