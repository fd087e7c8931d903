#pragma once

#include "contracts/Zerk_TouchscreenBase.h"
#include "platform/content/RuntimeData.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "player/Spotting.h"
#include "player/Zerk_PlayerModules.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Zerk {

// What the spotting scan of both input modules keeps: when it may run next and whom it has
// announced already.
class SpottingRuntimeData : public RuntimeData {
public:
    float lastScan = 0;
    std::vector<Ref<Zerk_PlayerBehaviour>> enemyPlayersAwareOff;
};

class DefaultInputData : public SpottingRuntimeData {};

class MobileInputData : public SpottingRuntimeData {
public:
    // Indices into the touch list of the fingers that look and move; -1 for none.
    int lookTouch = -1;
    int moveTouch = -1;
    glm::vec2 moveStart{0};
    // Offset of the move finger from where it went down, in units of 50 pixels.
    glm::vec2 moveDelta{0};
    int currentWeaponActive = 0;
};

// The spotting scan's settings, shared by the input modules: every scanFrequency seconds a box
// in front of the camera is searched for enemies in sight, and each is announced to the voice
// manager once per life.
class Zerk_SpottingInputManager : public Zerk_InputManagerBase, public SpottingSettings {
public:
    float scanFrequency = 1;

protected:
    void spot(Zerk_PlayerBehaviour& pb, SpottingRuntimeData& d) const;
};

// Keyboard and mouse.
class Zerk_DefaultInputManager : public Zerk_SpottingInputManager {
public:
    // Names of the input buttons that select the weapon slots, in slot order.
    std::vector<std::string> weaponSlotKeys;

    void InitializeControls(Zerk_PlayerBehaviour& pb) const override;
    void WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const override;
};

// A complete weapon-slot pattern the "Switch" button steps to.
struct MobileWeaponSelectStates {
    std::vector<bool> boolsToSet;
};

// Touch screens: the left half of the screen moves, the right half looks, on-screen buttons do
// the rest.
class Zerk_MobileInputManager : public Zerk_SpottingInputManager {
public:
    std::vector<MobileWeaponSelectStates> weaponSelectStates;

    void InitializeControls(Zerk_PlayerBehaviour& pb) const override;
    void WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const override;

private:
    void touches(Zerk_PlayerBehaviour& pb, MobileInputData& d) const;
    bool autoShoot(Zerk_PlayerBehaviour& pb) const;
};

// Shows the on-screen controls only while the local player lives.
class Zerk_TouchscreenDefault : public Cloneable<Zerk_TouchscreenDefault, Zerk_TouchscreenBase> {
public:
    Ref<SceneObject> playerInput;

    void Setup(Zerk_IngameMain& main) override;
    void LocalPlayerSpawned() override;
    void LocalPlayerDied() override;
    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
