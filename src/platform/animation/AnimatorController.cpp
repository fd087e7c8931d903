/*
 * Looks up states and parameters by linear search, where the first match wins and -1 means none.
 */
#include "platform/animation/AnimatorController.h"

namespace Zerk {

int AnimatorLayer::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n)
            return static_cast<int>(i);
    // In layer "Arms", "Arms.Reload" is retried as "Reload", while "Arms." is too short.
    if (n.size() > name.size() + 1 && n.substr(0, name.size()) == name && n[name.size()] == '.')
        return findState(n.substr(name.size() + 1));
    return -1;
}

int AnimatorController::findParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n)
            return static_cast<int>(i);
    return -1;
}

} // namespace Zerk
