#pragma once

#include "platform/content/Color.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string_view>

namespace Zerk {

class Camera;
class Component;
class Runtime;
class SceneObject;
class Template;
class Text;
class Zerk_IngameMain;

// The match controller a HUD module works for: the authored one, or else the one of the loaded
// scenes (a module placed from a template cannot point at the scene's controller). Null when
// there is none.
Zerk_IngameMain* matchControllerFor(const Component& module, Ref<Zerk_IngameMain>& main);

// Shows `text` exactly as written, whether or not the element reads colour tags: names and causes
// from other players can neither open nor close a tag.
void setLiteralText(Text& element, std::string_view text);

// Instantiates a template as the last child of `parent` at local scale 1: one line of a list.
SceneObject& instantiateRow(const Template& tpl, SceneObject& parent);

// The colour with its alpha set to `alpha` clamped to 0..1.
Color withAlpha(Color c, float alpha);

// A handler of the renderer's after-camera notice owned by one component, subscribed while the
// component is enabled. A copy of the component starts without it and subscribes on its own.
class CameraRenderedHook {
public:
    CameraRenderedHook() = default;
    CameraRenderedHook(const CameraRenderedHook&) {}
    CameraRenderedHook& operator=(const CameraRenderedHook&) { return *this; }

    void subscribe(Runtime& runtime, std::function<void(Camera&)> handler);
    void unsubscribe(Runtime& runtime);

private:
    SubscriptionId id_ = 0;
};

} // namespace Zerk
