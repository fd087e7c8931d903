/*
 * Sets up a single runtime for HUD tests, with silent audio, a temporary content folder and a
 * match controller linked to the HUD and minimap. Tests add combatants, make one the local player
 * with spawnLocal(), and advance the clock in fixed steps with frame() and seconds().
 */
#include "HudFixture.h"

#include "hud/HudTypes.h"
#include "match/MatchTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Error.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "player/PlayerTypes.h"

#include <filesystem>

namespace Zerk::Testing {

namespace fs = std::filesystem;

// The runtime and the log capture are declared before the clips, so both exist while the sounds
// load.
HudFixture::HudFixture() : clips(ClipLibrary::load(sourceDir() / "content/sounds", rt.log())) {
    rt.log().setConsole(false);
    auto device = std::make_unique<NullAudioDevice>();
    // The raw pointer is taken before ownership moves into the audio service.
    speakers = device.get();
    rt.setService(std::make_unique<Audio>(rt, &clips, std::move(device)));

    // Test content and the game's own templates are merged into one folder. Neither copy
    // overwrites, so a template of the same name in both places throws.
    fs::copy(sourceDir() / "tests/hud/content", dir.path(), fs::copy_options::recursive);
    fs::create_directories(dir / "templates");
    for (const char* name : {"PlayerHud", "PlayerMarker", "WeaponIcon", "QuickUseIcon", "Minimap",
                             "MinimapFriendly", "MinimapEnemy"})
        fs::copy(sourceDir() / "content/templates/hud" / (std::string(name) + ".json"),
                 dir / "templates");
    TypeRegistry registry;
    registerUiTypes(registry);
    registerRenderTypes(registry);
    registerAudioTypes(registry);
    registerMatchTypes(registry);
    registerPlayerTypes(registry);
    registerHudTypes(registry);
    ContentLoad load = loadContent(dir.path(), registry, rt.log());
    // The captured log entries go into the exception, so a failed load explains itself.
    if (!load) {
        std::string errors;
        for (const LogEntry& e : logs.entries())
            errors += "\n" + e.text;
        throw Error("the HUD content did not load:" + errors);
    }
    content = std::move(load.content);
    content->installInto(rt);
    // The widgets looked up by name below come from this scene, so it is loaded first.
    rt.scenes().loadScene(0);

    SceneObject& match = rt.createObject("Match");
    // Switched off before the controller is added, which keeps the match from starting.
    match.setActive(false);
    main = &match.addComponent<Zerk_IngameMain>();
    // The database and game mode are members of the fixture; the controller only refers to them.
    main->gameInformation = AssetRef<Zerk_GameInformation>(&game);
    main->currentGameModeBehaviour = &mode;
    hud = &ui.widget<Zerk_PlayerHUD>("hud");
    minimap = &ui.widget<Zerk_MinimapDefault>("minimap");
    hud->main = Ref<Zerk_IngameMain>(main);
    main->hud = Ref<Zerk_PlayerHUDBase>(hud);
    main->minimap = Ref<Zerk_MinimapBase>(minimap);
    minimap->Setup(*main);
    frames = &rt.createObject("Frames").addComponent<LocalPlayerFrames>();
    frames->hud = hud;
    frames->minimap = minimap;
}

Combatant& HudFixture::addCombatant(int id, glm::vec3 at, float yawDegrees) {
    SceneObject& o = rt.createObject("Combatant " + std::to_string(id));
    o.transform().setPosition(at);
    o.transform().setEulerAngles({0, yawDegrees, 0});
    auto& c = o.addComponent<Combatant>();
    c.combatantId = id;
    return c;
}

Combatant& HudFixture::spawnLocal(glm::vec3 at, float yawDegrees) {
    Combatant& me = addCombatant(1, at, yawDegrees);
    hud->PlayerStart(me);
    hud->SetVisibility(true);
    minimap->LocalPlayerSpawned(me);
    // Set last, so per-frame calls begin only after the HUD and minimap have been told of the
    // player.
    frames->player = &me;
    return me;
}

void HudFixture::frame(int n) {
    for (int i = 0; i < n; ++i)
        rt.step(kFrame);
}

void HudFixture::seconds(double s) {
    // Rounds to the nearest frame: 0.055 s is 2.75 frames and runs 3, where a bare cast would run
    // 2.
    frame(static_cast<int>(s / kFrame + 0.5));
}

} // namespace Zerk::Testing
