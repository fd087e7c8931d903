// Feeds one document to the content loader beside a few fixed ones it may refer to. The first byte
// picks what the document is (project, assets, template or scene); the rest is its text. Content
// that loads is also instantiated and its scenes built, so copying and reference remapping run too.
// A scene is listed in the project under the name "fuzz".

#include "content/TestTypes.h"
#include "platform/content/ContentBuilder.h"
#include "platform/core/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Zerk;

const TypeRegistry& registry() {
    // Built once: a registry is read-only while content loads.
    static const TypeRegistry types = [] {
        TypeRegistry r;
        Testing::registerTestTypes(r);
        return r;
    }();
    return types;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const char* paths[] = {"project.json", "weapons/fuzz.json", "templates/fuzz.json",
                                  "scenes/fuzz.json"};
    std::string path = paths[data[0] % 4];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    ContentBuilder builder(registry());
    // A scene document is listed for the build, so that it is loaded into the runtime below.
    if (path == "scenes/fuzz.json")
        builder.add("project.json", R"({"layers": ["Default", "Player"], "scenes": ["fuzz"]})",
                    "project.json");
    else if (path != "project.json")
        builder.add("project.json", R"({"layers": ["Default", "Player"], "scenes": []})",
                    "project.json");
    builder.add("weapons/ak.json",
                R"({"type": "TestWeapon", "id": "ak", "weaponName": "AK", "firstPerson": "Gun"})",
                "weapons/ak.json");
    builder.add("templates/gun.json",
                R"({"name": "Gun", "components": [{"type": "TestRenderer", "muzzle": "m"}],
                    "children": [{"id": "m", "components": [{"type": "TestLight"}]}]})",
                "templates/gun.json");
    builder.add(path, text, path);
    std::unique_ptr<Content> content = builder.build();
    if (!content)
        return 0;

    Runtime runtime;
    runtime.log().setConsole(false);
    content->installInto(runtime);
    for (const std::string& name : content->buildList())
        runtime.scenes().loadScene(name);
    for (const char* name : {"Gun", "fuzz"})
        if (const Template* t = content->findTemplate(name))
            runtime.instantiate(*t);
    runtime.step(1.0 / 60);
    return 0;
}
