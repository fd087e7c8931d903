#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/input/Key.h"

#include <string>
#include <vector>

namespace Zerk {

class TypeRegistry;

// Where an axis takes its value from.
enum class AxisSource {
    Keys,       // negative and positive keys (and a controller stick), -1..1, smoothed
    MouseX,     // mouse movement this frame to the right, times sensitivity
    MouseY,     // mouse movement this frame upwards, times sensitivity
    MouseWheel, // wheel notches this frame away from the player, times sensitivity
};

enum class ControllerAxis { None, LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
constexpr int kControllerAxisCount = 7;

// One named axis ("Horizontal", "Mouse X").
struct AxisBinding {
    std::string name;
    AxisSource source = AxisSource::Keys;
    std::vector<Key> negative;
    std::vector<Key> positive;
    // Keys: how fast the value moves towards a held direction and back to rest, in units per
    // second; 0 jumps at once. Mouse sources: the factor on the movement.
    float sensitivity = 3;
    float gravity = 3;
    // Keys: reversing the direction starts from 0 instead of gliding through it.
    bool snap = true;
    // A controller stick or trigger that drives the axis too. Sticks read up and right as
    // positive; `invert` flips that.
    ControllerAxis controllerAxis = ControllerAxis::None;
    bool invert = false;
    // Stick travel that counts as rest.
    float deadZone = 0.2f;
    // Mouse sources: what a fully deflected stick adds per second.
    float controllerSensitivity = 60;
};

// One named button ("Crouch"): held while any of its keys is held.
struct ButtonBinding {
    std::string name;
    std::vector<Key> keys;
};

// The binding table: every named axis, named button and on-screen button name the game reads.
class InputBindings : public ModuleAsset {
public:
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    std::vector<std::string> virtualButtons;

    // What is wrong with the table (empty and duplicated names, negative speeds), one text each.
    std::vector<std::string> problems() const;
};

void registerInputTypes(TypeRegistry& registry);

} // namespace Zerk
