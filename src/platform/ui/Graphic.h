#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/RichText.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Zerk {

class TypeRegistry;

// Something a canvas draws: a tinted element. The component's enabled flag shows or hides it.
class Graphic : public Component {
public:
    Color color = Colors::white;

    // The tint with the alpha of the canvas groups above: what is drawn.
    Color drawnColor() const;
    // Whether a player could see it: active and enabled, under an enabled canvas, and not fully
    // transparent.
    bool isVisible() const;
};

// Where a text's lines sit in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text element. With rich text on (the default) its colour tags are interpreted; see
// parseRichText for the markup.
class Text : public Cloneable<Text, Graphic> {
public:
    int fontSize = 14;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;

    const std::string& text() const { return text_; }
    void setText(std::string text);

    // The text as it is drawn, in coloured runs (one uncoloured run without rich text).
    const std::vector<TextRun>& runs() const;
    // What a reader sees: the runs' texts joined.
    std::string visible() const;

    friend void registerUiTypes(TypeRegistry& registry);

private:
    std::string text_;
    mutable std::vector<TextRun> runs_;
    mutable bool parsed_ = false;
    mutable bool parsedAsRich_ = false;
};

enum class ImageType { Simple, FilledHorizontal, FilledVertical, FilledRadial };

// A sprite by name, tinted; the filled types show only `fillAmount` of it (progress bars).
class Image : public Cloneable<Image, Graphic> {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number is ignored.
    void setFillAmount(float amount);

protected:
    // Authored amounts may lie outside 0..1.
    void onCreate() override { setFillAmount(fillAmount_); }

    friend void registerUiTypes(TypeRegistry& registry);

private:
    float fillAmount_ = 1;
};

// A texture the renderer made at run time (a screen capture), by the renderer's id.
struct TextureRef {
    uint64_t id = 0;
    glm::ivec2 size{0};

    explicit operator bool() const { return id != 0; }
};

class RawImage : public Cloneable<RawImage, Graphic> {
public:
    TextureRef texture;
};

} // namespace Zerk
