#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace Zerk {

class CanvasGroup;
class RefRemap;
class SceneObject;
class Text;

// The warning display of the ping limiter.
class Zerk_PingLimitUIBase : public Component {
public:
    virtual void DisplayWarning(float currentPing, int warningNumber) = 0;
};

// The warning display of the idle limiter.
class Zerk_AfkLimitUIBase : public Component {
public:
    virtual void DisplayWarning(float timePlayerWasAfk, float kickIn, int warningNumber) = 0;
};

// A warning panel that fades in over half a second, stays five seconds and fades out. Each
// warning starts its own fade and leaves one already running alone, so two close warnings both
// drive the opacity (the later text shows).
template <class Base>
class LimitWarningPanel : public Base {
public:
    Ref<SceneObject> root;
    Ref<CanvasGroup> uiAlpha;
    Ref<Text> uiText;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void showWarning(std::string text);

private:
    Routine fade(std::string text);
};

class Zerk_PingLimitUISimple
    : public Cloneable<Zerk_PingLimitUISimple, LimitWarningPanel<Zerk_PingLimitUIBase>> {
public:
    void DisplayWarning(float currentPing, int warningNumber) override;
};

class Zerk_AfkLimitUISimple
    : public Cloneable<Zerk_AfkLimitUISimple, LimitWarningPanel<Zerk_AfkLimitUIBase>> {
public:
    void DisplayWarning(float timePlayerWasAfk, float kickIn, int warningNumber) override;
};

// The texts of the two displays.
std::string pingWarningText(float currentPing, int warningNumber);
std::string afkWarningText(float timePlayerWasAfk, float kickIn, int warningNumber);

} // namespace Zerk
