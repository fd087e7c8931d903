/*
 * Draws the screen effects and the widget trees through ImGui draw lists, then turns the frame's
 * pointer and keyboard input into calls on the widgets. Walking a canvas paints each object before
 * its children and records the hit rectangles in the same order; the pointer code searches them
 * backwards to find what lies on top, so drawing has to come before input. A stack of clip
 * rectangles narrows both the painting and the hits. The reference sizes of the canvases, the open
 * dropdown and the control being dragged last from one frame to the next.
 */
#include "platform/render/UiDrawer.h"

#include "platform/core/Error.h"
#include "platform/core/Runtime.h"
#include "platform/render/ScreenEffects.h"
#include "platform/render/SpriteTextures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include <imgui.h>

namespace Zerk {

namespace {

// The sizes the font is baked at; widgets scale the nearer one to their font size.
constexpr float kFontPixels = 32;
constexpr float kLargeFontPixels = 96;
constexpr float kLineSpacing = 1.15f; // line height over font size
constexpr float kWheelStep = 0.1f;    // scroll bar travel per wheel notch
// Triangles in a full radial fill; a partial one uses its share of them, rounded up.
constexpr int kRadialSegments = 48;
constexpr float kHoverLift = 0.2f;    // how far a control under the pointer brightens towards white
constexpr float kLockedAlpha = 0.45f; // how much of itself a control that cannot be used shows

ImU32 toU32(const Color& c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

ImVec2 im(glm::vec2 v) {
    return {v.x, v.y};
}

// Pieces a text wraps between: words with their trailing spaces, and line breaks alone.
template <class Fn>
void forEachPiece(const std::string& text, Fn&& fn) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            fn(std::string_view(text).substr(i, 1));
            ++i;
            continue;
        }
        // "go  now\nok" comes out as "go  ", "now", a line break and "ok". Every piece holds at
        // least one character, even when the text starts with spaces, so the loop always moves on.
        size_t end = text.find_first_of(" \n", i);
        end = end == std::string::npos ? text.size() : text.find_first_not_of(' ', end);
        end = end == std::string::npos ? text.size() : end;
        fn(std::string_view(text).substr(i, end - i));
        i = end;
    }
}

ImFont* fontFor(const UiFonts& fonts, float pixels) {
    return fonts.large && pixels >= fonts.largeFrom ? fonts.large : fonts.small;
}

// The text is a view into a run and owns nothing, so the lines must be used up before the Text
// they came from changes. `x` is in pixels from the start of the line, before any alignment.
struct TextPiece {
    std::string_view text;
    ImU32 color;
    float x;
};
struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;
};

// `text` at `size` pixels in lines for a box `width` pixels wide: a word that would pass the end
// of a line starts the next one (a box narrower than a letter keeps each line whole).
std::vector<TextLine> breakLines(const Text& text, ImFont* font, float size, float width) {
    const Color base = text.drawnColor();
    // The font size stands in for the width of a letter here.
    const bool wrap = width > size;
    // There is a line from the start, so back() is always valid and an empty text counts as one
    // line.
    std::vector<TextLine> lines(1);
    for (const TextRun& run : text.runs()) {
        Color c = run.color ? *run.color : base;
        // A run with its own colour is still multiplied by the alpha of the text's colour, so it
        // fades with the rest; the base colour already carries that alpha and must not take it
        // twice.
        const ImU32 color = toU32(c, run.color ? base.a : 1.0f);
        forEachPiece(run.text, [&](std::string_view piece) {
            if (piece == "\n") {
                lines.emplace_back();
                return;
            }
            const float pieceWidth =
                font->CalcTextSizeA(size, FLT_MAX, 0, piece.data(), piece.data() + piece.size()).x;
            // The width test keeps a word that is wider than the box from leaving an empty line
            // before it. The half pixel absorbs rounding in the measured widths.
            if (wrap && lines.back().width > 0 && lines.back().width + pieceWidth > width + 0.5f)
                lines.emplace_back();
            lines.back().pieces.push_back({piece, color, lines.back().width});
            lines.back().width += pieceWidth;
        });
    }
    return lines;
}

// The rectangle of `object` on the screen, for a canvas placed at `offset` with `size` canvas
// units at `scale` pixels each.
ScreenBox boxOnScreen(const SceneObject& object, const Transform& canvas, glm::vec2 size,
                      float scale, glm::vec2 offset) {
    const RectTransform* rect = object.getComponent<RectTransform>();
    const Rect r = rect ? rect->rect() : Rect{};
    // Canvas space has its origin in the centre with y up, the screen has it in the top left
    // corner with y down. On a 1280x720 canvas at scale 1.5, the point (0, 0) lands at (960, 540)
    // and (-640, 360) at (0, 0).
    const auto toScreen = [&](glm::vec2 local) {
        const glm::vec3 world = object.transform().transformPoint(glm::vec3(local, 0));
        const glm::vec3 p = canvas.inverseTransformPoint(world);
        return offset + glm::vec2(p.x + size.x * 0.5f, size.y * 0.5f - p.y) * scale;
    };
    // Only two opposite corners are placed. Turning y over swaps their order, which min and max
    // put right.
    const glm::vec2 a = toScreen(r.min), b = toScreen(r.max());
    return {glm::min(a, b), glm::max(a, b)};
}

} // namespace

std::string defaultUiFontFile() {
    return ZERK_DEFAULT_FONT;
}

UiFonts addUiFonts(ImFontAtlas& atlas, const std::string& fontFile) {
    // ImGui asserts by default when it cannot load a font file, so a missing one is caught here
    // and gives an empty result instead.
    if (fontFile.empty() || !std::filesystem::is_regular_file(fontFile))
        return {};
    UiFonts fonts;
    fonts.small = atlas.AddFontFromFileTTF(fontFile.c_str(), kFontPixels);
    fonts.large = atlas.AddFontFromFileTTF(fontFile.c_str(), kLargeFontPixels);
    // That is 48 pixels: a 40 pixel text enlarges the small font by 1.25, while a 60 pixel text
    // shrinks the large one to 0.625 of its size.
    fonts.largeFrom = kFontPixels * 1.5f;
    return fonts;
}

UiTextMeasure::UiTextMeasure(const std::string& fontFile)
    : atlas_(std::make_unique<ImFontAtlas>()), fonts_(addUiFonts(*atlas_, fontFile)) {
    if (!fonts_.small)
        throw Error("cannot read the font " + fontFile);
    // Glyph widths exist only once the atlas is built, and this private atlas has no window to
    // build it.
    atlas_->Build();
}

UiTextMeasure::~UiTextMeasure() = default;

// Measures with the unscaled font size, so `width` has to be in canvas units too; drawText
// multiplies both by the canvas scale.
int UiTextMeasure::lineCount(const Text& text, float width) const {
    const float size = static_cast<float>(text.fontSize);
    return static_cast<int>(breakLines(text, fontFor(fonts_, size), size, width).size());
}

ScreenBox screenBox(const SceneObject& widget, glm::vec2 windowSize) {
    const Canvas* canvas = nullptr;
    // The search goes on past the first canvas it meets, so the outermost one wins, just as draw()
    // starts only from canvases without another above them.
    for (const SceneObject* o = &widget; o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>())
            canvas = c;
    if (!canvas || !widget.getComponent<RectTransform>())
        return {};
    // The width alone gives the scale because drawCanvas has fitted the canvas to the window's
    // proportions: 1920 pixels over 1280 units is 1.5. The lower limit of 1 avoids dividing by
    // zero.
    const glm::vec2 size = glm::max(canvas->size(), glm::vec2(1));
    return boxOnScreen(widget, canvas->transform(), size, windowSize.x / size.x, glm::vec2(0));
}

void UiDrawer::draw(Runtime& runtime, glm::vec2 windowSize, const UiFrameInput& input) {
    // This list lies below ImGui's windows; an open dropdown list uses the foreground one to stay
    // above every widget.
    list_ = ImGui::GetBackgroundDrawList();
    hits_.clear();
    clips_.clear();
    // What the pointer was over at the end of the last frame: controls light up under it.
    const UiInput* dispatcher = runtime.findObjectOfType<UiInput>();
    hovered_ = dispatcher ? dispatcher->hovered() : nullptr;
    drawScreenEffects(runtime, windowSize);

    std::unordered_set<int64_t> seen;
    for (Canvas* canvas : runtime.findObjectsOfType<Canvas>()) {
        const SceneObject* parent = canvas->object().parent();
        // A canvas inside another is reached by drawObject when it walks the outer tree, so
        // starting from it here as well would draw it twice.
        if (!canvas->enabled() || canvas->space != CanvasSpace::Screen ||
            (parent && parent->getComponentInParent<Canvas>()))
            continue;
        seen.insert(canvas->instanceId());
        drawCanvas(*canvas, windowSize);
    }
    // A canvas that was not drawn this frame loses its remembered size; it is read from the canvas
    // again when it next appears.
    std::erase_if(referenceSizes_, [&](const auto& entry) { return !seen.count(entry.first); });

    // The open list lies over everything, so it gets the press first and tells handlePointer
    // whether it used it up.
    const bool pressTaken = drawDropdownList(input);
    // Keys first: a frame's input keeps no order between its keys and its press, and a person
    // types a name and then clicks the button that sends it (one frame may carry both).
    handleKeyboard(runtime, input);
    handlePointer(runtime, input, pressTaken);
}

void UiDrawer::drawScreenEffects(Runtime& runtime, glm::vec2 windowSize) {
    const glm::vec2 centre = windowSize * 0.5f;
    for (ScopeOverlay* scope : runtime.findObjectsOfType<ScopeOverlay>()) {
        if (!scope->enabled())
            continue;
        const float r = std::max(scope->radius, 0.0f) * windowSize.y;
        // In a 1280x720 window with radius 0.45, r is 324 and outer about 736: a line about 412
        // thick around a radius of about 530 covers everything from the circle to beyond the
        // corners.
        const float outer = glm::length(centre) + 2;
        // A ring from the circle out past the corners covers all but the view.
        list_->AddCircle(im(centre), (r + outer) * 0.5f, toU32(scope->color), 96, outer - r);
        if (scope->crosshair) {
            const ImU32 line = toU32(scope->color);
            list_->AddLine({centre.x - r, centre.y}, {centre.x + r, centre.y}, line, 2);
            list_->AddLine({centre.x, centre.y - r}, {centre.x, centre.y + r}, line, 2);
        }
        // One scope is enough: the first enabled one is drawn and the others are skipped.
        break;
    }
    // Drawn after the scope, so a flash also washes over the covered part, and before the
    // canvases, so these stay readable above it.
    for (BlindFlash* flash : runtime.findObjectsOfType<BlindFlash>())
        if (flash->enabled() && flash->amount() > 0)
            list_->AddRectFilled({0, 0}, im(windowSize), toU32(flash->color, flash->amount()));
}

void UiDrawer::drawCanvas(Canvas& canvas, glm::vec2 windowSize) {
    // try_emplace keeps the size the canvas had when first drawn. The setSize call below
    // overwrites the canvas's own size, so reading the reference from there each frame would lose
    // it.
    auto [it, added] = referenceSizes_.try_emplace(canvas.instanceId(), canvas.size());
    const glm::vec2 reference = glm::max(it->second, glm::vec2(1));
    // The smaller ratio lets the whole reference area fit, and the spare room becomes extra canvas
    // units. A 1280x720 reference in a 1920x1200 window gets scale 1.5 and a size of 1280x800.
    const float scale = std::min(windowSize.x / reference.x, windowSize.y / reference.y);
    const glm::vec2 size = windowSize / scale;
    // The tolerance keeps rounding noise from resizing the canvas every frame.
    if (glm::any(glm::greaterThan(glm::abs(canvas.size() - size), glm::vec2(0.01f))))
        canvas.setSize(size);
    // Without an enabled raycaster the canvas is drawn but records no hits, so the pointer passes
    // through it.
    const UiRaycaster* raycaster = canvas.getComponent<UiRaycaster>();
    drawObject(canvas.object(), canvas, CanvasPlacement{size, scale, glm::vec2(0)},
               raycaster && raycaster->enabled());
}

void UiDrawer::drawObject(SceneObject& object, const Canvas& canvas, const CanvasPlacement& space,
                          bool raycast) {
    // Returning here leaves out the whole subtree, both its drawing and its hits.
    if (!object.activeInHierarchy())
        return;
    const RectTransform* rect = object.getComponent<RectTransform>();
    const ScreenBox box =
        boxOnScreen(object, canvas.transform(), space.size, space.scale, space.offset);
    const glm::vec2 min = box.min, max = box.max;
    const float alpha = groupAlpha(object);

    // Set once an enabled component that draws something is found; a bare container never catches
    // the pointer.
    bool target = false;
    for (Component* c : object.components()) {
        if (!c->enabled())
            continue;
        if (auto* image = dynamic_cast<Image*>(c)) {
            target = true;
            drawImage(*image, min, max, controlTint(object, image->drawnColor()));
        } else if (auto* raw = dynamic_cast<RawImage*>(c)) {
            target = true;
            if (raw->texture)
                // Textures the renderer makes run bottom to top.
                list_->AddImage(
                    reinterpret_cast<ImTextureID>(static_cast<intptr_t>(raw->texture.id)), im(min),
                    im(max), {0, 1}, {1, 0}, toU32(raw->drawnColor()));
            else
                list_->AddRectFilled(im(min), im(max), toU32(raw->drawnColor()));
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            target = true;
            drawText(*text, min, max, space.scale);
        } else if (auto* slider = dynamic_cast<Slider*>(c)) {
            target = true;
            const float y = (min.y + max.y) * 0.5f;
            const float x = min.x + (max.x - min.x) * slider->normalizedValue();
            const float thick = std::max(2.0f, (max.y - min.y) * 0.25f);
            list_->AddLine({min.x, y}, {max.x, y}, toU32({0.25f, 0.25f, 0.28f, 1}, alpha), thick);
            list_->AddLine({min.x, y}, {x, y}, toU32({0.85f, 0.85f, 0.9f, 1}, alpha), thick);
            list_->AddCircleFilled({x, y}, thick * 1.6f, toU32(Colors::white, alpha));
        } else if (auto* bar = dynamic_cast<Scrollbar*>(c)) {
            target = true;
            // With a height of 200 and a size of 0.25 the handle is 50 high; value 1 puts it at
            // the top and value 0 leaves it 150 lower. The lower clamp keeps a handle to grab
            // however long the content is.
            const float h = max.y - min.y, handle = h * std::clamp(bar->size, 0.05f, 1.0f);
            const float top = min.y + (h - handle) * (1 - bar->value());
            list_->AddRectFilled(im(min), im(max), toU32({0.1f, 0.1f, 0.12f, 0.6f}, alpha));
            list_->AddRectFilled({min.x, top}, {max.x, top + handle},
                                 toU32({0.8f, 0.8f, 0.85f, 0.9f}, alpha));
        } else if (dynamic_cast<Dropdown*>(c)) {
            target = true;
            const float s = (max.y - min.y) * 0.25f;
            const glm::vec2 tip{max.x - s * 2, (min.y + max.y) * 0.5f + s * 0.5f};
            list_->AddTriangleFilled({tip.x - s, tip.y - s}, {tip.x + s, tip.y - s}, im(tip),
                                     toU32(Colors::white, alpha));
        }
    }
    // What its groups fade out completely cannot be seen, so it does not catch the pointer either
    // (a faded-out window over a menu would swallow the menu's clicks).
    if (raycast && target && rect && alpha > 0)
        addHit(min, max, object);

    // A scroll view shows its content only inside its window: its viewport, or itself.
    const ScrollRect* scroll = object.getComponent<ScrollRect>();
    const bool ownWindow = scroll && scroll->enabled() && !scroll->viewport && rect;
    const bool isViewport = [&] {
        const SceneObject* parent = object.parent();
        if (!parent || !rect)
            return false;
        const ScrollRect* owner = parent->getComponentInParent<ScrollRect>();
        // Only the viewport of the nearest scroll view above counts, and only while that scroll
        // view is enabled.
        return owner && owner->enabled() && owner->viewport.get() == rect;
    }();
    const bool clipped = ownWindow || isViewport;
    // Pushed after the object's own graphics and hit, so the window limits its children and not
    // itself.
    if (clipped)
        pushClip(min, max);
    for (SceneObject* child : object.children())
        drawObject(*child, canvas, space, raycast);
    if (clipped)
        popClip();
}

// The overlap with the enclosing window is worked out here, and ImGui is told not to intersect
// again, so that clips_ holds the very rectangle that is painted through and addHit can cut hits
// to it. Every push needs its popClip, or later siblings would be cut too.
void UiDrawer::pushClip(glm::vec2 min, glm::vec2 max) {
    if (!clips_.empty()) {
        min = glm::max(min, clips_.back().first);
        max = glm::min(max, clips_.back().second);
    }
    clips_.emplace_back(min, max);
    list_->PushClipRect(im(min), im(max), false);
}

void UiDrawer::popClip() {
    clips_.pop_back();
    list_->PopClipRect();
}

void UiDrawer::addHit(glm::vec2 min, glm::vec2 max, SceneObject& object) {
    // What a scroll view hides cannot be pointed at either.
    if (!clips_.empty()) {
        min = glm::max(min, clips_.back().first);
        max = glm::min(max, clips_.back().second);
    }
    // A widget scrolled wholly out of its window has no overlap left and gets no hit at all.
    if (min.x < max.x && min.y < max.y)
        hits_.push_back({min, max, &object});
}

Color UiDrawer::controlTint(const SceneObject& object, Color color) const {
    const Selectable* control = object.getComponent<Selectable>();
    if (!control || !control->enabled())
        return color;
    // Tested before the pointer, so a locked control fades but never lights up.
    if (!control->isInteractable()) {
        color.a *= kLockedAlpha;
        return color;
    }
    // The pointer may be over a child, such as a label on a button, so the search climbs from
    // there to the control. A channel at 0.5 rises to 0.6.
    for (const SceneObject* o = hovered_; o; o = o->parent()) {
        if (o == &object) {
            color.r += (1 - color.r) * kHoverLift;
            color.g += (1 - color.g) * kHoverLift;
            color.b += (1 - color.b) * kHoverLift;
            break;
        }
    }
    return color;
}

void UiDrawer::drawImage(const Image& image, glm::vec2 min, glm::vec2 max, Color tint) {
    const ImU32 color = toU32(tint);
    const unsigned sprite = sprites_ ? sprites_->texture(image.sprite) : 0;
    const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(sprite));
    const float fill = image.fillAmount();
    // The shown part of the rectangle and of the picture (u right, v down).
    glm::vec2 lo = min, hi = max, uv0{0, 0}, uv1{1, 1};
    switch (image.type) {
    case ImageType::Simple:
        break;
    // The picture is cropped along with the rectangle and not squeezed into it. The vertical fill
    // grows from the bottom: a quarter of a 100 pixel box shows its lowest 25 pixels and the
    // picture from v 0.75 down.
    case ImageType::FilledHorizontal:
        hi.x = min.x + (max.x - min.x) * fill;
        uv1.x = fill;
        break;
    case ImageType::FilledVertical:
        lo.y = max.y - (max.y - min.y) * fill;
        uv0.y = 1 - fill;
        break;
    case ImageType::FilledRadial: {
        // Clockwise from the top, as a fan around the centre.
        const int steps = static_cast<int>(std::ceil(fill * kRadialSegments));
        if (steps == 0)
            return;
        const glm::vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
        // Every ImGui vertex samples a texture, so a fan without a picture points at the white
        // pixel of the font atlas to keep its plain colour.
        const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
        if (sprite)
            list_->PushTextureID(texture);
        // PrimVtx writes one vertex and one index, so the reservation has to match the three calls
        // made per step exactly.
        list_->PrimReserve(steps * 3, steps * 3);
        const auto vertex = [&](glm::vec2 p) {
            const glm::vec2 uv = (p - min) / glm::max(max - min, glm::vec2(1e-3f));
            list_->PrimVtx(im(p), sprite ? im(uv) : white, color);
        };
        for (int i = 0; i < steps; ++i) {
            const auto at = [&](int k) {
                const float angle =
                    fill * static_cast<float>(k) / static_cast<float>(steps) * 6.2831853f;
                // With y pointing down, angle 0 is straight up and growing angles run clockwise.
                // Scaling by `half` makes an ellipse in a box that is not square.
                return centre + glm::vec2(std::sin(angle), -std::cos(angle)) * half;
            };
            vertex(centre);
            vertex(at(i));
            vertex(at(i + 1));
        }
        if (sprite)
            list_->PopTextureID();
        return;
    }
    }
    if (sprite)
        list_->AddImage(texture, im(lo), im(hi), im(uv0), im(uv1), color);
    else
        list_->AddRectFilled(im(lo), im(hi), color);
}

void UiDrawer::drawText(const Text& text, glm::vec2 min, glm::vec2 max, float scale) {
    const float size = static_cast<float>(text.fontSize) * scale;
    if (size < 1)
        return;
    ImFont* font = fontFor(fonts_, size);
    const std::vector<TextLine> lines = breakLines(text, font, size, max.x - min.x);
    // The alignment counts row by row through a 3x3 grid: 5 gives 5 % 3 = 2, right, and 5 / 3 = 1,
    // middle.
    const int anchor = static_cast<int>(text.alignment);
    const float across = static_cast<float>(anchor % 3) * 0.5f; // 0 left, 0.5 centre, 1 right
    const float down = static_cast<float>(anchor / 3) * 0.5f;   // 0 upper, 0.5 middle, 1 lower
    const float lineHeight = size * kLineSpacing;
    // The last line counts without its spacing: three lines at 20 pixels take 2 x 23 + 20 = 66.
    // breakLines returns at least one line, so the subtraction cannot wrap.
    const float height = lineHeight * static_cast<float>(lines.size() - 1) + size;
    float y = min.y + (max.y - min.y - height) * down;
    for (const TextLine& line : lines) {
        // A trailing space does not count towards where a line sits.
        float width = line.width;
        if (!line.pieces.empty()) {
            const TextPiece& last = line.pieces.back();
            // For a piece of nothing but spaces the search returns npos, and adding 1 wraps to 0,
            // which leaves an empty view.
            const std::string_view trimmed =
                last.text.substr(0, last.text.find_last_not_of(' ') + 1);
            width = last.x + font->CalcTextSizeA(size, FLT_MAX, 0, trimmed.data(),
                                                 trimmed.data() + trimmed.size())
                                 .x;
        }
        const float x = min.x + (max.x - min.x - width) * across;
        for (const TextPiece& p : line.pieces)
            list_->AddText(font, size, {x + p.x, y}, p.color, p.text.data(),
                           p.text.data() + p.text.size());
        y += lineHeight;
    }
}

bool UiDrawer::drawDropdownList(const UiFrameInput& input) {
    Dropdown* dropdown = openDropdown_.get();
    // A dropdown that was destroyed or switched off while open closes its list here.
    if (!dropdown || !dropdown->isActiveAndEnabled()) {
        openDropdown_.reset();
        return false;
    }
    ImDrawList* top = ImGui::GetForegroundDrawList();
    // Each option takes the height of the closed control, and the rows are stacked directly below
    // it.
    const float row = dropdownMax_.y - dropdownMin_.y;
    const float size = row * 0.6f;
    ImFont* font = fontFor(fonts_, size);
    const glm::vec2 mouse = input.pointer;
    const int count = dropdown->optionCount();
    top->AddRectFilled({dropdownMin_.x, dropdownMax_.y},
                       {dropdownMax_.x, dropdownMax_.y + row * static_cast<float>(count)},
                       IM_COL32(24, 26, 30, 240));
    int picked = -1;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 lo{dropdownMin_.x, dropdownMax_.y + row * static_cast<float>(i)};
        const glm::vec2 hi{dropdownMax_.x, lo.y + row};
        const auto inRow = [&](glm::vec2 p) {
            // The far edges are left out, so a point on the border between two rows belongs to one
            // of them only.
            return p.x >= lo.x && p.x < hi.x && p.y >= lo.y && p.y < hi.y;
        };
        const bool over = inRow(mouse);
        if (over || i == dropdown->value())
            top->AddRectFilled(im(lo), im(hi),
                               over ? IM_COL32(70, 90, 130, 255) : IM_COL32(50, 55, 65, 255));
        // The press has its own position, because the pointer may have moved on within the same
        // frame.
        if (input.pressed && inRow(input.pressAt))
            picked = i;
        float x = lo.x + size * 0.4f;
        for (const TextRun& run : parseRichText(dropdown->optionText(i))) {
            const ImU32 color = toU32(run.color ? *run.color : Colors::white);
            top->AddText(font, size, {x, lo.y + (row - size) * 0.5f}, color, run.text.c_str());
            x += font->CalcTextSizeA(size, FLT_MAX, 0, run.text.c_str()).x;
        }
    }
    if (!input.pressed)
        return false;
    // Any press closes the list; one on an option chooses it.
    openDropdown_.reset();
    if (picked >= 0) {
        dropdown->setValue(picked);
        dropdown->refreshShownValue();
    }
    // The press is used up even outside the list. Otherwise it would also reach the widget
    // underneath, and a press on the dropdown itself would open the list again at once.
    return true;
}

void UiDrawer::handlePointer(Runtime& runtime, const UiFrameInput& in, bool pressTaken) {
    const glm::vec2 mouse = in.pointer;
    // The topmost widget under a point.
    const auto under = [&](glm::vec2 p) -> SceneObject* {
        for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
            if (p.x >= it->min.x && p.y >= it->min.y && p.x <= it->max.x && p.y <= it->max.y)
                return it->object;
        return nullptr;
    };
    SceneObject* target = under(mouse);
    UiInput* input = runtime.findObjectOfType<UiInput>();
    const bool live = input && input->isActiveAndEnabled();
    // Passes null when nothing is under the pointer; the next draw() reads the result back as
    // hovered_ for the highlight.
    if (live)
        input->pointerOver(target);

    const auto rectOf = [&](const SceneObject& o) -> const Hit* {
        for (const Hit& h : hits_)
            if (h.object == &o)
                return &h;
        return nullptr;
    };

    SceneObject* pressed = in.pressed && !pressTaken ? under(in.pressAt) : nullptr;
    if (pressed && live) {
        auto* slider = pressed->getComponentInParent<Slider>();
        auto* bar = pressed->getComponentInParent<Scrollbar>();
        auto* dropdown = pressed->getComponentInParent<Dropdown>();
        // Usable sliders, scroll bars and dropdowns are handled here, found from whichever child
        // was pressed. Anything else, locked ones included, goes to UiInput.
        if (slider && slider->isInteractable()) {
            dragging_ = Ref<Selectable>(slider);
        } else if (bar && bar->isInteractable()) {
            dragging_ = Ref<Selectable>(bar);
        } else if (dropdown && dropdown->isInteractable()) {
            if (const Hit* h = rectOf(dropdown->object())) {
                // The rectangle is copied when the list opens, so the list stays there even if the
                // control moves afterwards.
                openDropdown_ = Ref<Dropdown>(dropdown);
                dropdownMin_ = h->min;
                dropdownMax_ = h->max;
                input->setSelected(&dropdown->object());
            }
        } else {
            input->press(*pressed);
        }
    }
    if (Selectable* held = dragging_.get()) {
        // The value follows the pointer from the press until the button is let go (a click that
        // goes down and up within one frame sets it once).
        if (const Hit* h = rectOf(held->object())) {
            // The pointer as a fraction of the control's box, which can leave 0..1 while dragging
            // outside it. A quarter of the way along a slider from 0 to 10 gives 2.5. The divisor
            // is at least one pixel.
            const glm::vec2 f = (mouse - h->min) / glm::max(h->max - h->min, glm::vec2(1));
            if (auto* slider = dynamic_cast<Slider*>(held))
                slider->setValue(slider->minValue() +
                                 std::clamp(f.x, 0.0f, 1.0f) *
                                     (slider->maxValue() - slider->minValue()));
            else if (auto* bar = dynamic_cast<Scrollbar*>(held))
                bar->setValue(1 - f.y);
        }
        if (!in.down)
            dragging_.reset();
    }
    if (in.wheel != 0 && target && live) {
        // The wheel moves the nearest scroll view at or above the widget under the pointer; two
        // notches change its value by 0.2.
        if (ScrollRect* scroll = target->getComponentInParent<ScrollRect>())
            scroll->setVerticalScrollbarValue(scroll->verticalScrollbarValue() +
                                              in.wheel * kWheelStep);
    }
}

void UiDrawer::handleKeyboard(Runtime& runtime, const UiFrameInput& input) {
    if (input.typed.empty())
        return;
    for (InputField* field : runtime.findObjectsOfType<InputField>()) {
        // The first focused field takes all the typed input of the frame, and no other field sees
        // it.
        if (field->isFocused()) {
            field->typeKeys(input.typed);
            return;
        }
    }
}

} // namespace Zerk
