#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Runtime;
class Scene;
class SceneObject;

// Reads and operates a widget tree the way a player would, for tests and the room harness, with
// nothing drawn. Paths are object names separated by '/': the first name matches an object
// anywhere in the scenes (inactive ones too), each later one a child of the previous
// ("pm_root/pm_main/Resume"). Missing objects and widgets throw Error naming the path.
class UiReader {
public:
    // Every scene the runtime has loaded at the time of each call.
    explicit UiReader(Runtime& runtime);
    explicit UiReader(Scene& scene);

    // Null when no object matches.
    SceneObject* find(std::string_view path) const;
    SceneObject& get(std::string_view path) const;

    // The visible text (tags removed) of the input field or text element on the object, or else of
    // the first text element below it (a button's label).
    std::string text(std::string_view path) const;
    bool isActive(std::string_view path) const;
    // Whether a player sees the text or image on the object (see Graphic::isVisible).
    bool isShown(std::string_view path) const;
    // Presses the button on the object as the player would; false when it is not interactable.
    bool click(std::string_view path) const;

    // The widget of type T on the object; throws Error when it has none.
    template <class T>
    T& widget(std::string_view path) const;

private:
    std::vector<Scene*> scenes() const;
    [[noreturn]] void missing(std::string_view path, std::string_view what) const;

    Runtime* runtime_ = nullptr;
    Scene* scene_ = nullptr;
};

} // namespace Zerk

#include "platform/core/SceneObject.h"

template <class T>
T& Zerk::UiReader::widget(std::string_view path) const {
    T* found = get(path).getComponent<T>();
    if (!found)
        missing(path, "widget of that type");
    return *found;
}
