/*
 * Ties string names to the UI enums, the Padding record and the widget components, so that content
 * can name a type and set its fields. The order matters: enums and Padding come first because
 * later fields hold them, and each abstract base (Graphic, Selectable) comes before the classes
 * that give it as their parent. Each field call pairs a literal key with a pointer to a data
 * member, so the registry reaches the member itself and no setter of the widget is involved.
 * Nothing here creates a widget.
 */
#include "platform/ui/UiTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"

namespace Zerk {

// A new widget goes after its parent and after the types of its fields. A member with no field
// call here cannot be authored under this type, which is how runtime state is kept out of content.
void registerUiTypes(TypeRegistry& r) {
    // The pairs tie a string to an enumerator by name, so reordering the C++ enum leaves them
    // intact, while changing a string cuts off content that uses the old one. A new enumerator
    // needs its own pair before content can choose it.
    r.enumeration<CanvasSpace>("CanvasSpace",
                               {{"Screen", CanvasSpace::Screen}, {"World", CanvasSpace::World}});
    r.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                             {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight},
                                             {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter},
                                             {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft},
                                             {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});
    // These strings are the values of Image's "imageType" key below; how far a filled image is
    // drawn comes from the separate "fillAmount".
    r.enumeration<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                           {"FilledHorizontal", ImageType::FilledHorizontal},
                                           {"FilledVertical", ImageType::FilledVertical},
                                           {"FilledRadial", ImageType::FilledRadial}});
    r.enumeration<InputContent>("InputContent", {{"Standard", InputContent::Standard},
                                                 {"Password", InputContent::Password}});
    r.enumeration<LayoutAxis>(
        "LayoutAxis", {{"Vertical", LayoutAxis::Vertical}, {"Horizontal", LayoutAxis::Horizontal}});
    // A plain value with no object of its own, registered ahead of LayoutGroup because that
    // component's "padding" field holds one.
    r.record<Padding>("Padding")
        .field("left", &Padding::left)
        .field("right", &Padding::right)
        .field("top", &Padding::top)
        .field("bottom", &Padding::bottom);

    // Keys leave out the trailing underscore that some members carry, so "size" reaches size_.
    // Renaming a member is free as long as its key stays the same.
    r.component<Canvas>("Canvas").field("space", &Canvas::space).field("size", &Canvas::size_);
    // No fields to author, but the type still needs its entry so that content can put one on an
    // object by name. UiInput, PointerEvents and RawImage are registered bare for the same reason.
    r.component<UiRaycaster>("UiRaycaster");
    // "anchoredPosition" goes to authoredPosition_, a holding value and not the live position,
    // because the transform takes it over only when the widget is created. Writing to it after
    // that is not the way to move a rectangle.
    r.component<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("sizeDelta", &RectTransform::sizeDelta_)
        .field("anchoredPosition", &RectTransform::authoredPosition_);
    r.component<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    r.component<LayoutGroup>("LayoutGroup")
        .field("axis", &LayoutGroup::axis)
        .field("padding", &LayoutGroup::padding)
        .field("spacing", &LayoutGroup::spacing)
        .field("stretchChildren", &LayoutGroup::stretchChildren)
        .field("fitContent", &LayoutGroup::fitContent);
    r.component<UiInput>("UiInput");
    r.component<PointerEvents>("PointerEvents");

    // Holds the "color" key once for Text, Image and RawImage, which name Graphic as their parent
    // and so do not repeat it.
    r.abstractComponent<Graphic>("Graphic").field("color", &Graphic::color);
    r.component<Text, Graphic>("Text")
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize)
        .field("richText", &Text::richText)
        .field("alignment", &Text::alignment);
    // The key is "imageType" although the member is just type, so the two must not be assumed to
    // match when searching content for a field.
    r.component<Image, Graphic>("Image")
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)
        .field("fillAmount", &Image::fillAmount_);
    r.component<RawImage, Graphic>("RawImage");

    // "interactable" is declared once here for the controls below. CanvasGroup has a key of the
    // same name, but that is a separate member on a separate component.
    r.abstractComponent<Selectable>("Selectable").field("interactable", &Selectable::interactable);
    r.component<Button, Selectable>("Button");
    r.component<Toggle, Selectable>("Toggle")
        .field("isOn", &Toggle::isOn_)
        .field("checkmark", &Toggle::checkmark);
    // The value is written as authored, even outside minValue and maxValue, and is brought into
    // range at creation. With limits 0 and 10, an authored 12 becomes 10 by then, without a change
    // notification.
    r.component<Slider, Selectable>("Slider")
        .field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_);
    r.component<Dropdown, Selectable>("Dropdown")
        .field("options", &Dropdown::options_)
        .field("value", &Dropdown::value_)
        .field("captionText", &Dropdown::captionText);
    r.component<InputField, Selectable>("InputField")
        .field("text", &InputField::text_)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("contentType", &InputField::contentType);
    r.component<Scrollbar, Selectable>("Scrollbar")
        .field("value", &Scrollbar::value_)
        .field("size", &Scrollbar::size);
    // Not a Selectable, so it takes no "interactable" key, unlike the Scrollbar registered just
    // above.
    r.component<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("verticalScrollbar", &ScrollRect::verticalScrollbar);
}

} // namespace Zerk
