#pragma once

#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "match/NetworkObjects.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/RuntimeData.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"
#include "player/HitBounds.h"
#include "player/Zerk_PlayerInput.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Zerk {

class AudioSource;
class Zerk_GameInformation;
class Zerk_IngameMain;
class Zerk_InputManagerBase;
class Zerk_MouseLookBase;
class Zerk_MovementBase;
class Zerk_PlayerBotControlBase;
class Zerk_PlayerNameUIBase;
class Zerk_SpawnProtectionBase;
class Zerk_ThirdPersonPlayerModel;
class Zerk_VitalsBase;
class Zerk_VoiceManagerBase;
class Zerk_WeaponManagerBase;
namespace Physics {
class CharacterController;
}

// The networked player entity, one on every client for every human and every bot of the room.
// It holds the player's modules and their state, decides its role on this client (the local
// player, a bot simulated here, or a remote copy), and forwards frames, state, remote calls and
// physics callbacks to the modules in a fixed order. It is the way in for damage and death.
class Zerk_PlayerBehaviour : public Cloneable<Zerk_PlayerBehaviour, Zerk_PlayerBehaviourBase>,
                             public NetworkObserved,
                             public Physics::PhysicsListener {
public:
    // Configuration, set on the template.
    AssetRef<Zerk_GameInformation> gameInformation;
    Ref<SceneObject> playerCameraTransform;
    Ref<SceneObject> playerCameraAnimationTransform;
    Ref<SceneObject> playerCameraFallDownTransform;
    Ref<SceneObject> playerCameraHitReactionsTransform;
    AssetRef<Zerk_MovementBase> movement;
    RuntimeDataSlot customMovementData;
    Ref<Physics::CharacterController> cc;
    Ref<AudioSource> footstepSource;
    Ref<AudioSource> movementSoundSource;
    AssetRef<Zerk_MouseLookBase> looking;
    Ref<SceneObject> mouseLookObject;
    glm::quat recoilApplyRotation{1, 0, 0, 0};
    RuntimeDataSlot customMouseLookData;
    AssetRef<Zerk_WeaponManagerBase> weaponManager;
    Ref<SceneObject> weaponsGo;
    Ref<SceneObject> weaponsHitReactions;
    RuntimeDataSlot customWeaponManagerData;
    LayerMask weaponHitLayers = LayerMask::everything();
    AssetRef<Zerk_VitalsBase> vitalsManager;
    RuntimeDataSlot customVitalsData;
    AssetRef<Zerk_PlayerNameUIBase> nameManager;
    RuntimeDataSlot customNameData;
    AssetRef<Zerk_SpawnProtectionBase> spawnProtection;
    RuntimeDataSlot customSpawnProtectionData;
    AssetRef<Zerk_PlayerBotControlBase> botControls;
    // The control that drives this bot: the game mode's override, else botControls.
    const Zerk_PlayerBotControlBase* botControl() const;
    RuntimeDataSlot botControlsRuntimeData;
    AssetRef<Zerk_VoiceManagerBase> voiceManager;
    RuntimeDataSlot voiceManagerData;
    AssetRef<Zerk_InputManagerBase> inputManager;
    RuntimeDataSlot inputManagerData;

    // Identity and role (myTeam, isBot, botId and isController are on the base).
    RuntimeDataSlot gameModeCustomRuntimeData;
    Zerk_PlayerInput input;
    Ref<Zerk_IngameMain> main;
    bool syncSetup = false;
    bool canControlPlayer = true;
    Ref<Zerk_ThirdPersonPlayerModel> thirdPersonPlayerModel;

    // The death record, serialized to every copy; the ragdoll reads it.
    glm::vec3 ragdollForward{0};
    float ragdollForce = 0;
    glm::vec3 ragdollPoint{0};
    int ragdollId = 0;
    int deathSoundCategory = 0;
    int deathSoundID = 0;

    bool isShuttingDown = false;

    Zerk_PlayerBehaviour() = default;
    // A copy (an instance of the template) takes the configuration; state starts afresh.
    Zerk_PlayerBehaviour(const Zerk_PlayerBehaviour& other);

    int id() const override;
    NetworkView* view() const { return view_.get(); }
    // This client drives the entity: its own human player, or a bot while it is master client.
    bool isOwnedHere() const;
    // Movement, look, weapons and vitals run here.
    bool simulatesHere() const;

    void TakeControl() override;
    void Suicide() override;
    void ApplyFallDamage(float dmg);
    // A hit seen on the shooter's client; sent to the client that simulates this entity.
    void LocalDamage(float dmg, int gunID, glm::vec3 shotPos, glm::vec3 forward, float force,
                     glm::vec3 hitPos, int id, bool botShot, int idWhoShot);
    void LocalDamage(float dmg, const std::string& deathCause, glm::vec3 shotPos, glm::vec3 forward,
                     float force, glm::vec3 hitPos, int id, bool botShot, int idWhoShot);
    void LocalBlind(float time, int gunID, glm::vec3 shotPos, bool botShot, int idWhoShot);
    // On the owning client only: raises the kill event and destroys the entity everywhere.
    // Without a killer the entity killed itself (cause -1 environment, -2 fall, -3 suicide).
    void Die(int cause);
    void Die(bool botShot, int killer, int gunID);
    void Die(bool botShot, int killer, const std::string& cause);

    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
    const Net::FieldTable* StateFields(uint8_t id) const override;
    void onTriggerEnter(Physics::Collider& other) override;
    void onTriggerExit(Physics::Collider& other) override;
    void onControllerColliderHit(const Physics::ControllerHit& hit) override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onApplicationQuit() override { isShuttingDown = true; }
    void onDestroy() override;

private:
    using Cause = std::variant<int, std::string>;

    bool readSpawnHeader(std::string& error);
    void setupModel();
    void spawnNotices();
    void updateNameTag();
    // Hands the main camera back to the spawn camera when it rests on this entity.
    void releaseCamera();
    // While the entity is still whole, just before its network destruction: the body drops as a
    // ragdoll and the last shot plays out, both outliving the entity.
    void leaveBody();
    Routine TakeControlWait();
    void sendDamage(float dmg, const Net::Value& cause, glm::vec3 shotPos, glm::vec3 forward,
                    float force, glm::vec3 hitPos, int id, bool botShot, int idWhoShot);
    void receiveDamage(const Net::ValueList& args, const Net::MessageInfo& info);
    void receiveBlind(const Net::ValueList& args, const Net::MessageInfo& info);
    void die(bool killerBot, int killer, Cause cause);
    void botOwnerChanged();
    void registerCalls();
    // Registers a call of the entity's own client (the table of sender rights checks who sent
    // it); one that arrives before start() runs when the entity has started.
    void ownerCall(const std::string& name, std::vector<Net::ValueType> signature,
                   std::function<void(const Net::ValueList&)> receiver);
    bool isMasterClient() const;
    int deathSoundCategoryOf(int gunID) const;
    int ownerActor() const;
    template <class F>
    void eachPlugin(F&& f) const;

    Ref<NetworkView> view_;
    int playerModelID_ = 0;
    std::vector<int> customizations_;
    const Zerk_PlayerBotControlBase* botControlOverride_ = nullptr;
    bool started_ = false;
    std::vector<std::function<void()>> earlyCalls_;
    // What each shooter may still hit this entity with (checked where it is simulated).
    HitBudget hitBudget_;
    // Start-up refused the instantiation data; the entity does nothing.
    bool broken_ = false;
    bool localPlayer_ = false;
    bool ownedHere_ = false;
    int owner_ = 0;
    SubscriptionId destroyingHook_ = 0;
};

} // namespace Zerk
