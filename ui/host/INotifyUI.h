#pragma once
// Receives every notification of a manager, after the sender's own handlers.
#include "ui/host/NotifyMessage.h"

namespace SkinUI {

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(NotifyMessage& msg) = 0;
};

}  // namespace SkinUI
