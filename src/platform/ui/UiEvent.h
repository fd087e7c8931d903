#pragma once

#include "platform/core/Event.h"

namespace Zerk {

// A widget's notification. A copy of a widget (a template instance) starts without listeners:
// closures capture what the code that bound them had at hand, which is the original's
// surroundings, so code binds them again on the instance it created.
template <class... Args>
class UiEvent : public Event<Args...> {
public:
    UiEvent() = default;
    UiEvent(const UiEvent&) : Event<Args...>() {}
    UiEvent& operator=(const UiEvent&) {
        this->clear();
        return *this;
    }
};

} // namespace Zerk
