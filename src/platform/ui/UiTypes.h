#pragma once

namespace Zerk {

class TypeRegistry;

// Makes the widget components authorable in content under their class names ("Text", "Button",
// "LayoutGroup", ...), with their fields. Values that must stay in a range (a slider's value, a
// choice, a fill or an alpha) are brought into it, without a notification, when the widget is
// created, and a rectangle's authored "anchoredPosition" becomes its transform's position then.
// Click and change handlers are bound by code, not content.
void registerUiTypes(TypeRegistry& registry);

} // namespace Zerk
