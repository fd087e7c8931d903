/*
 * Small helpers the HUD modules share for finding the match controller, filling text and list
 * rows, and listening to the renderer.
 */
#include "hud/HudSupport.h"

#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

#include <algorithm>

namespace Zerk {

Zerk_IngameMain* matchControllerFor(const Component& module, Ref<Zerk_IngameMain>& main) {
    // A controller found by the search is stored in the caller's reference, so later calls skip
    // the search while it holds.
    if (!main)
        main = module.runtime().findObjectOfType<Zerk_IngameMain>();
    return main.get();
}

void setLiteralText(Text& element, std::string_view text) {
    // Escaping is only for elements that read tags.
    element.setText(element.richText ? escapeRichText(text) : std::string(text));
}

SceneObject& instantiateRow(const Template& tpl, SceneObject& parent) {
    Runtime& runtime = *parent.runtime();
    SceneObject& row = runtime.instantiate(tpl, &parent);
    row.transform().setLocalScale(glm::vec3(1));
    return row;
}

Color withAlpha(Color c, float alpha) {
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    return c;
}

void CameraRenderedHook::subscribe(Runtime& runtime, std::function<void(Camera&)> handler) {
    // Unsubscribe before subscribing again: a second id overwrites the first, whose handler could
    // then no longer be removed.
    id_ = graphics(runtime).cameraRendered.subscribe(std::move(handler));
}

void CameraRenderedHook::unsubscribe(Runtime& runtime) {
    graphics(runtime).cameraRendered.unsubscribe(id_);
    id_ = 0;
}

} // namespace Zerk
