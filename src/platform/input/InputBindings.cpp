/*
 * Checks a binding table for mistakes and tells the type registry how the input types are laid out
 * in content. The check walks axes, buttons and on-screen button names in turn and gathers one
 * text per mistake, changing nothing in the table, so an empty result means none was found. The
 * registration ties string names to enum values and member pointers, and those strings stand apart
 * from the C++ names: AxisBinding goes by "InputAxis" and ButtonBinding by "InputButton".
 */
#include "platform/input/InputBindings.h"

#include "platform/content/TypeRegistry.h"
#include "platform/input/VirtualButton.h"

#include <set>

#include <fmt/format.h>

namespace Zerk {

namespace {

// Adds a problem for an empty name or one seen before among `seen`.
void checkName(const std::string& name, const char* what, std::set<std::string>& seen,
               std::vector<std::string>& out) {
    // An empty name never enters `seen`, so two nameless entries give two "has no name" texts and
    // no duplicate. A name used three times is reported twice, once for each repeat.
    if (name.empty())
        out.push_back(fmt::format("a {} has no name", what));
    else if (!seen.insert(name).second)
        out.push_back(fmt::format("{} \"{}\" is defined twice", what, name));
}

} // namespace

std::vector<std::string> InputBindings::problems() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const AxisBinding& a : axes) {
        checkName(a.name, "axis", seen, out);
        // Zero passes, because a speed of 0 means the value jumps at once.
        if (a.sensitivity < 0 || a.gravity < 0)
            out.push_back(fmt::format("axis \"{}\" has a negative speed", a.name));
        // 0 is allowed and 1 is not: with a dead zone of 1 the whole stick travel would count as
        // rest.
        if (a.deadZone < 0 || a.deadZone >= 1)
            out.push_back(fmt::format("axis \"{}\" needs a dead zone in [0, 1)", a.name));
    }
    // Names must be unique within their own list only, so an axis and a button may both be called
    // "Fire".
    seen.clear();
    for (const ButtonBinding& b : buttons)
        checkName(b.name, "button", seen, out);
    seen.clear();
    for (const std::string& v : virtualButtons)
        checkName(v, "virtual button", seen, out);
    return out;
}

void registerInputTypes(TypeRegistry& registry) {
    registry.enumeration<AxisSource>("AxisSource", {{"Keys", AxisSource::Keys},
                                                    {"MouseX", AxisSource::MouseX},
                                                    {"MouseY", AxisSource::MouseY},
                                                    {"MouseWheel", AxisSource::MouseWheel}});
    registry.enumeration<ControllerAxis>("ControllerAxis",
                                         {{"None", ControllerAxis::None},
                                          {"LeftX", ControllerAxis::LeftX},
                                          {"LeftY", ControllerAxis::LeftY},
                                          {"RightX", ControllerAxis::RightX},
                                          {"RightY", ControllerAxis::RightY},
                                          {"LeftTrigger", ControllerAxis::LeftTrigger},
                                          {"RightTrigger", ControllerAxis::RightTrigger}});
    // Only the name is required; the other members have defaults in the struct, such as a
    // sensitivity of 3.
    registry.record<AxisBinding>("InputAxis")
        .required("name", &AxisBinding::name)
        .field("source", &AxisBinding::source)
        .field("negative", &AxisBinding::negative)
        .field("positive", &AxisBinding::positive)
        .field("sensitivity", &AxisBinding::sensitivity)
        .field("gravity", &AxisBinding::gravity)
        .field("snap", &AxisBinding::snap)
        .field("controllerAxis", &AxisBinding::controllerAxis)
        .field("invert", &AxisBinding::invert)
        .field("deadZone", &AxisBinding::deadZone)
        .field("controllerSensitivity", &AxisBinding::controllerSensitivity);
    registry.record<ButtonBinding>("InputButton")
        .required("name", &ButtonBinding::name)
        .field("keys", &ButtonBinding::keys);
    registry.asset<InputBindings>("InputBindings")
        .field("axes", &InputBindings::axes)
        .field("buttons", &InputBindings::buttons)
        .field("virtualButtons", &InputBindings::virtualButtons);
    registry.component<VirtualButton>("VirtualButton")
        .required("buttonName", &VirtualButton::buttonName)
        .field("anchorMin", &VirtualButton::anchorMin)
        .field("anchorMax", &VirtualButton::anchorMax);
}

} // namespace Zerk
