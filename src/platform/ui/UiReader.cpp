/*
 * Finds objects by slash-separated names and reads or clicks what is there. The first name may
 * match at any depth of a scene, while each further name must be a direct child of the one before.
 * Where a result is required, a failed lookup throws an error with the path and the scene names
 * instead of returning null.
 */
#include "platform/ui/UiReader.h"

#include "platform/core/Error.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Selectable.h"

#include <fmt/format.h>

namespace Zerk {

namespace {

// Empty pieces are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty piece, so
// front() is valid on the result. The pieces point into `path`, which must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

SceneObject* descend(SceneObject& from, const std::vector<std::string_view>& parts) {
    SceneObject* at = &from;
    // Starts at 1 because the caller has already matched the first name to `from`.
    for (size_t p = 1; p < parts.size() && at; ++p) {
        SceneObject* next = nullptr;
        // Among siblings of the same name the first one wins, even if the rest of the path exists
        // only under another.
        for (SceneObject* child : at->children())
            if (!next && child->name() == parts[p])
                next = child;
        at = next;
    }
    return at;
}

} // namespace

// The reader keeps only a pointer, so the runtime or scene must outlive it. With a runtime, the
// loaded scenes are asked for anew on each lookup.
UiReader::UiReader(Runtime& runtime) : runtime_(&runtime) {}
UiReader::UiReader(Scene& scene) : scene_(&scene) {}

std::vector<Scene*> UiReader::scenes() const {
    if (runtime_)
        return runtime_->scenes().loadedScenes();
    return {scene_};
}

SceneObject* UiReader::find(std::string_view path) const {
    const std::vector<std::string_view> parts = splitPath(path);
    SceneObject* found = nullptr;
    for (Scene* scene : scenes()) {
        for (SceneObject* root : scene->rootObjects()) {
            root->visit([&](SceneObject& o) {
                // If the rest of the path fails here, `found` stays null and the visit goes on, so
                // "Row/Name" passes over a Row that has no Name.
                if (o.alive() && o.name() == parts.front())
                    found = descend(o, parts);
                return found == nullptr;
            });
            if (found)
                return found;
        }
    }
    return nullptr;
}

SceneObject& UiReader::get(std::string_view path) const {
    SceneObject* o = find(path);
    if (!o)
        missing(path, "object");
    return *o;
}

std::string UiReader::text(std::string_view path) const {
    SceneObject& o = get(path);
    // An input field answers with its own text before any text element in the branch is
    // considered.
    if (const auto* field = o.getComponent<InputField>())
        return field->text();
    if (const auto* text = o.getComponentInChildren<Text>())
        return text->visible();
    missing(path, "text");
}

bool UiReader::isActive(std::string_view path) const {
    return get(path).activeInHierarchy();
}

bool UiReader::isShown(std::string_view path) const {
    return widget<Graphic>(path).isVisible();
}

bool UiReader::click(std::string_view path) const {
    return widget<Button>(path).click();
}

// Must not return: get() would go on to dereference null, and text() has no value to give after
// the call.
void UiReader::missing(std::string_view path, std::string_view what) const {
    std::string names;
    for (const Scene* scene : scenes())
        names += (names.empty() ? "" : ", ") + scene->name();
    throw Error(fmt::format("[UI] No {} at \"{}\" in scene(s) {}", what, path, names));
}

} // namespace Zerk
