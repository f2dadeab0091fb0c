#pragma once
// COM and OLE initialised for the current thread for as long as the owner lives, and
// uninitialised in the reverse order (only what succeeded is undone).
#include <windows.h>
#include <ole2.h>

namespace orl {

class ComApartment {
public:
    // withOle: OleInitialize after CoInitialize, for drag and drop, clipboard and the like.
    explicit ComApartment(bool withOle)
        : com_(SUCCEEDED(::CoInitialize(nullptr))), ole_(withOle && SUCCEEDED(::OleInitialize(nullptr))) {}
    ~ComApartment() {
        if (ole_) ::OleUninitialize();
        if (com_) ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool com_;
    bool ole_;
};

}  // namespace orl
