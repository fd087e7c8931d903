#pragma once

#include "platform/core/Ref.h"

#include <string_view>

namespace Zerk {

class Component;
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

} // namespace Zerk
