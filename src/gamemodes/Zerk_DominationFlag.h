#pragma once

#include "platform/content/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Renderers.h"

#include <glm/vec3.hpp>
#include <vector>

namespace Zerk {

class Zerk_GMB_Domination;
class Zerk_IngameMain;
class Zerk_PlayerBehaviourBase;

// Where the map author puts a flag; the flag order is the markers' sibling order.
class Zerk_Domination_Flag : public Cloneable<Zerk_Domination_Flag> {
public:
    // Wind for the flag's cloth.
    glm::vec3 externalAcceleration{0};
    glm::vec3 randomAcceleration{0};
};

// The flag object made at each marker (on every client, not networked): its trigger volume keeps
// the list of players standing in it and tells the game mode of every change.
class Zerk_Domination_FlagRuntime : public Cloneable<Zerk_Domination_FlagRuntime>,
                                    public Physics::PhysicsListener {
public:
    // The cloth, in the owner's material; the icon only the minimap camera sees, in the HUD's
    // colour of the flag.
    Ref<MeshRenderer> flagRenderer;
    Ref<SpriteRenderer> minimapIcon;
    std::vector<Ref<Zerk_PlayerBehaviourBase>> playersInTrigger;
    Ref<Zerk_IngameMain> main;

    void Setup(const Zerk_Domination_Flag& marker);
    // The cloth takes the mode's material for owner 0, 1 or 2; any other owner changes nothing.
    void UpdateFlag(int owner, const Zerk_GMB_Domination& mode);
    void ShowColor(Color color);
    void onTriggerEnter(Physics::Collider& other) override;
    void onTriggerExit(Physics::Collider& other) override;
    // A player went (died or left): drop it and have the state looked at again.
    void PlayerDied();
    // What the trigger does for a player entering or leaving (tests drive it directly).
    void PlayerEntered(Zerk_PlayerBehaviourBase& player);
    void PlayerLeft(Zerk_PlayerBehaviourBase& player);
    void remapRefs(const RefRemap& remap) override;

    glm::vec3 externalAcceleration{0};
    glm::vec3 randomAcceleration{0};

private:
    void dropDestroyed();
    void changed();
};

} // namespace Zerk
