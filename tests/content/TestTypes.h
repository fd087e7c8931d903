/*
 * Types, a registry filler and a builder helper for turning in-memory documents into content.
 * registerTestTypes ties member pointers to the field names used in documents, and build runs a
 * map of texts through a ContentBuilder that works from that registry. The result pairs the
 * content with the errors, so a test can check both. The component types also show what remapRefs
 * must cover when a component is copied.
 */
#pragma once

// A small set of registered types shaped like what the game authors: a database that lists game
// modes (polymorphic) and weapons, weapons with fields of every kind, and components that refer to
// each other inside a template.

#include "platform/content/Color.h"
#include "platform/content/ContentBuilder.h"
#include "platform/content/Curve.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/TemplateRef.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zerk::Testing {

enum class FireMode { Semi, Auto, Burst };

struct Attachment {
    // The registration marks this field as required, while slot is optional and starts at 0.
    std::string name;
    int slot = 0;
};

class TestMap : public ModuleAsset {
public:
    std::string sceneName = "Scene here";
};

class TestModeBase : public ModuleAsset {
public:
    std::string modeName;
    std::vector<AssetRef<TestMap>> maps;
    // Pure virtual, so no plain TestModeBase can be created. It is therefore registered with
    // abstractAsset, and the references in TestDatabase::modes reach one of the derived modes.
    virtual int teams() const = 0;
};

class TestDeathmatch : public TestModeBase {
public:
    // Differs from the 2 of TestTeamMode, so a call through TestModeBase tells which derived type
    // it reached.
    int teams() const override { return 0; }
    int fragLimit = 20;
};

class TestTeamMode : public TestModeBase {
public:
    int teams() const override { return 2; }
};

class TestWeapon : public ModuleAsset {
public:
    std::string weaponName;
    float fireRate = 10;
    int magazine = 30;
    // Narrower than the int fields: it holds 0 to 255, so a larger number cannot be stored
    // unchanged.
    std::uint8_t slots = 2;
    bool automatic = false;
    FireMode mode = FireMode::Auto;
    glm::vec3 offset{0, 1, 0};
    // GLM takes w first here, so this is the identity rotation.
    glm::quat aim{1, 0, 0, 0};
    Color tint{1, 0, 0, 1};
    Curve dropOff = Curve::easeInOut(0, 1, 100, 0.5f);
    LayerMask hitLayers = LayerMask::everything();
    std::vector<Attachment> attachments;
    // std::vector<bool> packs its elements and hands out proxies, so generic field code cannot
    // bind a bool& to one of them as it could with other vectors.
    std::vector<bool> burstPattern;
    std::map<std::string, float> damageByZone;
    TemplateRef firstPerson;
};

class TestDatabase : public ModuleAsset {
public:
    std::string gameVersion = "1";
    std::vector<AssetRef<TestModeBase>> modes;
    std::vector<AssetRef<TestWeapon>> weapons;
    AssetRef<TestWeapon> defaultWeapon;
};

// An interface a component may implement, referred to like a component.
class TestSwitchable {
public:
    virtual ~TestSwitchable() = default;
    virtual void toggle() = 0;
};

// Counts creation callbacks per runtime-independent instance.
class TestLight : public Cloneable<TestLight>, public TestSwitchable {
public:
    float range = 5;
    int created = 0;

    // Goes through setEnabled rather than a flag of its own, so a toggle also brings the onEnable
    // and onDisable callbacks.
    void toggle() override { setEnabled(!enabled()); }

protected:
    void onCreate() override { ++created; }
};

// Holds references but forgets to remap one of them when copied.
class TestForgetfulRenderer : public Cloneable<TestForgetfulRenderer> {
public:
    Ref<SceneObject> kept;
    // Never passed to remap, so in a copied tree these entries still point at the source objects
    // while kept follows the copy.
    std::vector<Ref<SceneObject>> forgotten;

    void remapRefs(const RefRemap& remap) override { remap(kept); }
};

class TestRenderer : public Cloneable<TestRenderer> {
public:
    std::vector<Attachment> attachmentSlots;
    Ref<SceneObject> muzzle;
    Ref<TestLight> light;
    Ref<TestSwitchable> switches;
    AssetRef<TestWeapon> weapon;
    int created = 0;

    // Covers the three references to objects and components. weapon is left out because it refers
    // to an asset, not to something inside the copied tree.
    void remapRefs(const RefRemap& remap) override {
        remap(muzzle);
        remap(light);
        remap(switches);
    }

protected:
    void onCreate() override { ++created; }
};

// Types are registered ahead of those that use them: FireMode and Attachment before TestWeapon,
// TestModeBase before its derived modes.
inline void registerTestTypes(TypeRegistry& r) {
    r.enumeration<FireMode>(
        "FireMode",
        {{"Semi", FireMode::Semi}, {"Auto", FireMode::Auto}, {"Burst", FireMode::Burst}});
    r.record<Attachment>("Attachment")
        .required("name", &Attachment::name)
        .field("slot", &Attachment::slot);
    r.asset<TestMap>("TestMap").field("sceneName", &TestMap::sceneName);
    r.abstractAsset<TestModeBase>("TestModeBase")
        .field("modeName", &TestModeBase::modeName)
        .field("maps", &TestModeBase::maps);
    // The second template argument names the base, whose modeName and maps are registered once
    // above and not repeated here.
    r.asset<TestDeathmatch, TestModeBase>("TestDeathmatch")
        .field("fragLimit", &TestDeathmatch::fragLimit);
    r.asset<TestTeamMode, TestModeBase>("TestTeamMode");
    // Only weaponName is required. The other members have usable initial values in the class.
    r.asset<TestWeapon>("TestWeapon")
        .required("weaponName", &TestWeapon::weaponName)
        .field("fireRate", &TestWeapon::fireRate)
        .field("magazine", &TestWeapon::magazine)
        .field("slots", &TestWeapon::slots)
        .field("automatic", &TestWeapon::automatic)
        .field("mode", &TestWeapon::mode)
        .field("offset", &TestWeapon::offset)
        .field("aim", &TestWeapon::aim)
        .field("tint", &TestWeapon::tint)
        .field("dropOff", &TestWeapon::dropOff)
        .field("hitLayers", &TestWeapon::hitLayers)
        .field("attachments", &TestWeapon::attachments)
        .field("burstPattern", &TestWeapon::burstPattern)
        .field("damageByZone", &TestWeapon::damageByZone)
        .field("firstPerson", &TestWeapon::firstPerson);
    r.asset<TestDatabase>("TestDatabase")
        .field("gameVersion", &TestDatabase::gameVersion)
        .field("modes", &TestDatabase::modes)
        .field("weapons", &TestDatabase::weapons)
        .field("defaultWeapon", &TestDatabase::defaultWeapon);
    // created is not registered, here or for TestRenderer, so a document has no field that sets
    // the counter.
    r.component<TestLight>("TestLight").field("range", &TestLight::range);
    r.component<TestRenderer>("TestRenderer")
        .field("attachmentSlots", &TestRenderer::attachmentSlots)
        .field("muzzle", &TestRenderer::muzzle)
        .field("light", &TestRenderer::light)
        .field("switches", &TestRenderer::switches)
        .field("weapon", &TestRenderer::weapon);
    r.component<TestForgetfulRenderer>("TestForgetfulRenderer")
        .field("kept", &TestForgetfulRenderer::kept)
        .field("forgotten", &TestForgetfulRenderer::forgotten);
}

// Content built from in-memory documents (path inside the content folder -> text).
struct Built {
    std::unique_ptr<Content> content;
    ContentErrors errors;

    // Every error's text, one per line, for assertions and failure messages.
    std::string text() const {
        // Stays empty when there are no errors, so a test can compare the result with an empty
        // string.
        std::string out;
        for (const ContentError& e : errors)
            out += e.text() + "\n";
        return out;
    }
};

inline Built build(const TypeRegistry& registry, const std::map<std::string, std::string>& docs) {
    ContentBuilder builder(registry);
    // The map hands over documents sorted by path, whatever order the test wrote them in. A path
    // such as "a/b" is also passed as "content/a/b".
    for (const auto& [path, text] : docs)
        builder.add(path, text, "content/" + path);
    Built out;
    out.content = builder.build();
    // Read after build(), so that errors found while building are included. They are stored in the
    // result because the builder is gone once this function returns.
    out.errors = builder.errors();
    return out;
}

} // namespace Zerk::Testing
