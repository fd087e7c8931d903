/*
 * Runs one player or bot entity on every client and hands the work to modules for movement,
 * looking, weapons, vitals and voice. start() checks the instantiation data and sets the entity up
 * by role: a bot driven here, the local player, or a copy that follows the network. The local
 * player's entity is simulated only after TakeControl has finished. Damage travels as a remote
 * call to the client that simulates the victim, which checks it and passes it to the vitals; die()
 * raises the kill event and destroys the object. Owner calls that arrive before start() has
 * finished are held and replayed.
 */
#include "player/Zerk_PlayerBehaviour.h"

#include "contracts/NetworkKeys.h"
#include "contracts/RuntimeRecord.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "contracts/Zerk_BotManagerBase.h"
#include "contracts/Zerk_Events.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_MinimapBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_TouchscreenBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/MatchEvents.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/HitBounds.h"
#include "player/LocalInputOverride.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zerk {

namespace {

using Net::ValueType;

// Calls held for an entity that has not started yet: what an owner sends in its first frames.
constexpr size_t kEarlyCalls = 64;

// The kills this client has raised, the serial of the next one's predecessor (see KillEvent).
struct KillsRaised {
    int32_t count = 0;
};

// One NaN or infinite component is enough to refuse the whole vector.
bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Arguments of a call whose signature the table has already matched, so the value is always
// there; a missing one would read as zero.
float floatArg(const Net::ValueList& a, size_t i) {
    const float* v = a[i].asFloat();
    return v ? *v : 0.0f;
}
int intArg(const Net::ValueList& a, size_t i) {
    const int32_t* v = a[i].asInt();
    return v ? *v : 0;
}
bool boolArg(const Net::ValueList& a, size_t i) {
    const bool* v = a[i].asBool();
    return v ? *v : false;
}
glm::vec3 vecArg(const Net::ValueList& a, size_t i) {
    const Net::Vec3* v = a[i].asVec3();
    return v ? fromNet(*v) : glm::vec3(0.0f);
}

} // namespace

// Copies the configured references and modules. Members not listed here, such as the view, the
// role flags and the held calls, take their defaults, so a clone goes through onCreate and start()
// on its own. A new configured field has to be added to this list or clones will lose it.
Zerk_PlayerBehaviour::Zerk_PlayerBehaviour(const Zerk_PlayerBehaviour& o)
    : Cloneable(o), gameInformation(o.gameInformation),
      playerCameraTransform(o.playerCameraTransform),
      playerCameraAnimationTransform(o.playerCameraAnimationTransform),
      playerCameraFallDownTransform(o.playerCameraFallDownTransform),
      playerCameraHitReactionsTransform(o.playerCameraHitReactionsTransform), movement(o.movement),
      cc(o.cc), footstepSource(o.footstepSource), movementSoundSource(o.movementSoundSource),
      looking(o.looking), mouseLookObject(o.mouseLookObject),
      recoilApplyRotation(o.recoilApplyRotation), weaponManager(o.weaponManager),
      weaponsGo(o.weaponsGo), weaponsHitReactions(o.weaponsHitReactions),
      weaponHitLayers(o.weaponHitLayers), vitalsManager(o.vitalsManager),
      nameManager(o.nameManager), spawnProtection(o.spawnProtection), botControls(o.botControls),
      voiceManager(o.voiceManager), inputManager(o.inputManager) {}

// Passes the copied scene references through the remap, so that a clone works on objects of its
// own hierarchy and not on those of its template. A new scene reference needs a place both here
// and in the copy constructor.
void Zerk_PlayerBehaviour::remapRefs(const RefRemap& remap) {
    for (Ref<SceneObject>* r :
         {&playerCameraTransform, &playerCameraAnimationTransform, &playerCameraFallDownTransform,
          &playerCameraHitReactionsTransform, &mouseLookObject, &weaponsGo, &weaponsHitReactions})
        remap(*r);
    remap(cc);
    remap(footstepSource);
    remap(movementSoundSource);
}

// ---- role

int Zerk_PlayerBehaviour::ownerActor() const {
    // The owner is read from the view each time because it can change. The stored owner_ serves
    // when the view reference is empty.
    return view_ ? view_->info().owner : owner_;
}

int Zerk_PlayerBehaviour::id() const {
    // Bot ids and player numbers are separate ranges that may overlap, so an id means something
    // only together with its bot flag. That is why damage and kill data carry both.
    return isBot ? botId : ownerActor();
}

bool Zerk_PlayerBehaviour::isMasterClient() const {
    NetworkObjects* net = NetworkObjects::of(runtime());
    return net && net->client().isMasterClient();
}

bool Zerk_PlayerBehaviour::isOwnedHere() const {
    // An entity without a view counts as not owned.
    return view_ && view_->isMine();
}

bool Zerk_PlayerBehaviour::simulatesHere() const {
    // The local player's entity counts from the moment TakeControlWait sets isController, while a
    // bot is simulated by whichever client is master at the time of asking.
    return isController || (isBot && isMasterClient());
}

const Zerk_PlayerBotControlBase* Zerk_PlayerBehaviour::botControl() const {
    // A control set by the game mode, taken over in start(), wins over the one configured on the
    // entity.
    return botControlOverride_ ? botControlOverride_ : botControls.get();
}

template <class F>
void Zerk_PlayerBehaviour::eachPlugin(F&& f) const {
    // Without the game database there are no plugins to call.
    if (gameInformation)
        gameInformation->eachPlugin(f);
}

// ---- lifecycle

void Zerk_PlayerBehaviour::onCreate() {
    view_ = Ref<NetworkView>(getComponent<NetworkView>());
    if (view_)
        owner_ = view_->info().owner;
    // Registered here and not in start(), so that calls sent in the entity's first frames already
    // find a receiver.
    registerCalls();
    // The main camera rests inside the local player's entity and would go with it.
    if (NetworkObjects* net = NetworkObjects::of(runtime()))
        destroyingHook_ = net->viewDestroying.subscribe([this](SceneObject& going) {
            // The event is not tied to one object, so the end of other entities is filtered out.
            if (&going != &object() || isShuttingDown)
                return;
            releaseCamera();
            leaveBody();
        });
}

void Zerk_PlayerBehaviour::releaseCamera() {
    // Acts only while this entity's transform holds the camera. A second call, from onDestroy
    // after the destroying hook, therefore changes nothing.
    if (!main || isBot || !playerCameraTransform ||
        main->activeCameraTransform() != playerCameraTransform.get())
        return;
    main->setActiveCameraTransform(main->spawnCameraPosition.get());
    // The camera outlives the entity, so a field of view changed during this life is put back to
    // the base value of the settings.
    if (main->mainCamera)
        main->mainCamera->fieldOfView = Zerk_GameSettings::of(runtime()).baseFov;
}

void Zerk_PlayerBehaviour::leaveBody() {
    // No ragdoll is left by an entity that never started, on quitting, outside a room, or while
    // the game mode denies control. In those cases the entity just disappears.
    if (!started_ || runtime().isQuitting() || !thirdPersonPlayerModel)
        return;
    const Zerk_GameModeBase* mode = main ? main->currentGameModeBehaviour : nullptr;
    NetworkObjects* net = NetworkObjects::of(runtime());
    if (!net || !net->client().room() || !mode || !mode->CanControlPlayer(*main))
        return;
    if (AudioSource* sound = thirdPersonPlayerModel->fireSoundSource.get()) {
        SceneObject& holder = sound->object();
        // Unparented so that the sound outlives the entity and the last shot can play to its end.
        // The holder is destroyed after the clip's length, or after one second if the clip cannot
        // be found.
        holder.transform().setParent(nullptr);
        double length = 1;
        if (Audio* audio = runtime().service<Audio>())
            if (const AudioClip* clip = audio->clip(sound->clip))
                length = clip->length();
        runtime().destroy(holder, length);
    }
    thirdPersonPlayerModel->CreateRagdoll();
}

void Zerk_PlayerBehaviour::onEnable() {
    // The scene may hold no such object. main then stays empty, which is why its uses are guarded.
    main = Ref<Zerk_IngameMain>(runtime().findObjectOfType<Zerk_IngameMain>());
}

// Element 0 of the instantiation data, read and checked whole before any of it is used.
bool Zerk_PlayerBehaviour::readSpawnHeader(std::string& error) {
    const Net::ValueList& data = view_->instantiationData();
    const Net::Table* head = data.empty() ? nullptr : data[0].asTable();
    if (!head) {
        error = "element 0 is not a table";
        return false;
    }
    // Gives null both for a missing key and for a value of another type, so one test below covers
    // both cases.
    auto intAt = [&](const char* key) -> const int32_t* {
        const Net::Value* v = head->find(key);
        return v ? v->asInt() : nullptr;
    };
    const int32_t* team = intAt(PlayerKeys::team);
    const Net::Value* botValue = head->find("bot");
    const bool* bot = botValue ? botValue->asBool() : nullptr;
    const int32_t* model = intAt("playerModelID");
    const Net::Value* custom = head->find("playerModelCustomizations");
    if (!team || !bot || !model) {
        error = "\"team\" (int), \"bot\" (bool) and \"playerModelID\" (int) are required";
        return false;
    }
    // Customizations may be left out, which gives an empty list, but a value of another type
    // refuses the whole header.
    if (custom && !custom->asIntArray()) {
        error = "\"playerModelCustomizations\" is not an int array";
        return false;
    }
    const int32_t* bid = intAt("botid");
    bool asBot = *bot;
    if (asBot && !bid) {
        error = "a bot needs \"botid\" (int)";
        return false;
    }
    // Only the master client creates bots, and only as room objects; anyone else's claim to
    // be one would let it take a real bot's place.
    if (asBot && !view_->info().roomObject) {
        log().warning("[Player] Entity {} of player {} claims to be a bot; it is taken as that "
                      "player's own entity.",
                      view_->viewId(), view_->info().owner);
        asBot = false;
    }
    // Nothing can fail from here on, so a refused header leaves these members as they were.
    myTeam = *team;
    isBot = asBot;
    botId = asBot ? *bid : 0;
    playerModelID_ = *model;
    const std::vector<int32_t>* customs = custom ? custom->asIntArray() : nullptr;
    customizations_ = customs ? *customs : std::vector<int>{};
    return true;
}

void Zerk_PlayerBehaviour::setupModel() {
    const Zerk_GameInformation& game = *gameInformation;
    // Team 0 takes the first list and any other number the second.
    const auto& models = myTeam == 0 ? game.allTeamOnePlayerModels : game.allTeamTwoPlayerModels;
    if (models.empty()) {
        log().error("[Player] The game database has no player models for team {}.", myTeam);
        return;
    }
    // An index that does not fit falls back to the first model: with three models, both 3 and -1
    // become 0. The list is known not to be empty here, so the size minus one in the message
    // cannot wrap around. The corrected index is stored for the lookup below.
    if (playerModelID_ < 0 || static_cast<size_t>(playerModelID_) >= models.size()) {
        log().warning("[Player] Player model {} is outside 0..{}; model 0 is used.", playerModelID_,
                      models.size() - 1);
        playerModelID_ = 0;
    }
    const Zerk_PlayerModelInformation* info = models[static_cast<size_t>(playerModelID_)].get();
    if (!info || !info->modelTemplate) {
        log().error("[Player] Player model {} of team {} has no template.", playerModelID_, myTeam);
        return;
    }
    SceneObject& copy = runtime().instantiate(*info->modelTemplate, &object());
    // Resets the scale the copy brought from its template, so that the model has the scale of the
    // entity.
    copy.transform().setLocalScale(glm::vec3(1));
    auto* model = copy.getComponentInChildren<Zerk_ThirdPersonPlayerModel>();
    if (!model) {
        log().error("[Player] The template of player model {} has no Zerk_ThirdPersonPlayerModel.",
                    playerModelID_);
        return;
    }
    // Set only once the copy is known to have the component. After any of the early returns above
    // the entity goes on without a model, so code that uses this reference has to test it.
    thirdPersonPlayerModel = Ref<Zerk_ThirdPersonPlayerModel>(model);
    // Assigned before SetupModel and SetCustomizations, so that both can find the model's data.
    model->information = info;
    model->SetupModel(*this);
    model->SetCustomizations(customizations_, *this);
    // Every role begins in third person. TakeControlWait later switches the local player's model
    // to first person.
    model->ThirdPerson();
}

// Used for bots driven here and for copies of other players. The local player's entity is
// announced through the LocalPlayerSpawned calls in TakeControlWait instead.
void Zerk_PlayerBehaviour::spawnNotices() {
    if (main && main->minimap)
        main->minimap->PlayerSpawned(*this);
    eachPlugin([&](const Zerk_Plugin& p) { p.PlayerSpawned(*this); });
    if (main && main->currentGameModeBehaviour)
        main->currentGameModeBehaviour->OnPlayerSpawned(*this);
}

void Zerk_PlayerBehaviour::start() {
    if (!view_ || !gameInformation) {
        log().error("[Player] {} needs a network view and the game database.", object().name());
        // started_ stays false for a broken entity, so update, lateUpdate and incoming damage pass
        // it by. The flag itself releases the wait in TakeControlWait, which would otherwise go on
        // for ever.
        broken_ = true;
        return;
    }
    std::string error;
    if (!readSpawnHeader(error)) {
        log().warning("[Player] Dropped entity {} of player {}: {}.", view_->viewId(),
                      view_->info().owner, error);
        broken_ = true;
        // One client removes the bad entity for all; elsewhere it stays inert until then.
        // isMasterClient() is true only when NetworkObjects exists, so the pointer needs no test.
        if (isMasterClient())
            NetworkObjects::of(runtime())->destroy(object());
        return;
    }
    const Net::ValueList& data = view_->instantiationData();
    const Zerk_GameModeBase* mode = main ? main->currentGameModeBehaviour : nullptr;

    if (isBot) {
        // Chosen before InitializeControls below, so that the control which is set up is also the
        // one update() asks for input.
        if (mode && mode->botControlOverride)
            botControlOverride_ = mode->botControlOverride.get();
        input = {};
        if (main && main->currentBotManager) {
            main->currentBotManager->AddActiveBot(*this);
            // The manager removes an entity whose bot has left the match meanwhile.
            if (!Ref<Zerk_PlayerBehaviour>(this)) {
                broken_ = true;
                return;
            }
        }
        if (const Zerk_PlayerBotControlBase* control = botControl())
            control->InitializeControls(*this);
    }

    // The model has to exist before the role branches, since the local player's branch switches
    // off a trigger on it.
    setupModel();
    if (spawnProtection)
        spawnProtection->CustomStart(*this);

    // localPlayer_ keeps this value for the entity's life and picks the matching farewell in
    // onDestroy. ownedHere_ is refreshed in each update, so that a change of owner can be noticed.
    localPlayer_ = !isBot && isOwnedHere();
    ownedHere_ = isOwnedHere();
    if (isBot && isOwnedHere()) {
        // A bot has no TakeControl step, so its weapons and vitals are set up at once and it can
        // fight from its first update.
        if (weaponManager)
            weaponManager->SetupManagerBot(*this, data);
        if (vitalsManager)
            vitalsManager->Setup(*this);
        // Lets update() run the weapon manager's path for remote copies. It is set after the
        // weapon set-up, and a bot driven here needs it too, for the case that the master role
        // passes to another client.
        syncSetup = true;
        if (nameManager)
            nameManager->StartRelay(*this);
        if (voiceManager)
            voiceManager->SetupOwner(*this);
        spawnNotices();
    } else if (localPlayer_) {
        // Weapons and vitals are left out on purpose of this branch: TakeControlWait sets them up
        // when control is handed over. Until then the entity exists but does not simulate.
        if (main && main->hud)
            main->hud->PlayerStart(*this);
        if (thirdPersonPlayerModel && thirdPersonPlayerModel->enemyNameAboveHeadTrigger)
            thirdPersonPlayerModel->enemyNameAboveHeadTrigger->setEnabled(false);
        if (voiceManager)
            voiceManager->SetupOwner(*this);
    } else {
        // A copy receives its weapons from the instantiation data and gets no vitals, because
        // health is kept by the client that simulates the entity.
        if (weaponManager)
            weaponManager->SetupManagerOthers(*this, data);
        syncSetup = true;
        if (nameManager)
            nameManager->StartRelay(*this);
        if (voiceManager)
            voiceManager->SetupOthers(*this);
        spawnNotices();
    }

    // Listeners run before the entity is added to allActivePlayers, so they will not find it in
    // that list yet.
    Zerk_Events::of(runtime()).onPlayerSpawned.invoke(*this);
    if (main)
        main->allActivePlayers.emplace_back(this);
    // Set before the replay, so that a call arriving from now on runs directly. The exchange
    // empties the member first, and the held calls then run in the order in which they came.
    started_ = true;
    for (const auto& call : std::exchange(earlyCalls_, {}))
        call();
}

// Bots follow the master client. When the role passes, the bots alive at that moment were set up
// as remote copies on the new master (weapons that only follow a stream, no vitals), so they
// could neither fire nor die; they get what start() gives a bot of the master and fight on at
// once. A master that lost the role keeps remote copies of them in turn.
void Zerk_PlayerBehaviour::botOwnerChanged() {
    const Net::ValueList& data = view_->instantiationData();
    if (isOwnedHere()) {
        log().debug("[Player] Bot {} is driven here now", botId);
        // Replaces the set-up for remote copies made in start(), from the same instantiation data.
        if (weaponManager)
            weaponManager->SetupManagerBot(*this, data);
        if (vitalsManager)
            vitalsManager->Setup(*this);
    } else {
        log().debug("[Player] Bot {} is driven by the new master client now", botId);
        if (weaponManager)
            weaponManager->SetupManagerOthers(*this, data);
        // Vitals belong to the client that drives the bot, so a copy that no longer does lets them
        // go. If the role returns, Setup makes them anew.
        customVitalsData.reset();
    }
}

void Zerk_PlayerBehaviour::updateNameTag() {
    // Without a game mode nobody can say who is an enemy, so the tag is left as it is.
    if (!nameManager || !main || !main->currentGameModeBehaviour)
        return;
    if (main->currentGameModeBehaviour->AreWeEnemies(*main, isBot, id()))
        nameManager->UpdateEnemy(*this);
    else
        nameManager->UpdateFriendly(*this);
}

void Zerk_PlayerBehaviour::update() {
    if (!started_ || !view_)
        return;
    // Compares the present owner with the one of the last update. The switch has to come before
    // the branches below, which treat the bot by its new role in this same frame.
    if (isBot && isOwnedHere() != ownedHere_)
        botOwnerChanged();
    ownedHere_ = isOwnedHere();
    const Zerk_GameModeBase* mode = main ? main->currentGameModeBehaviour : nullptr;
    if (!ownedHere_) {
        // Skipped until start() has set the weapons up for following the stream.
        if (syncSetup && weaponManager)
            weaponManager->CustomUpdateOthers(*this);
        // With no game mode to ask, the entity counts as an enemy and so gets no friendly update
        // on the minimap.
        const bool enemy = mode && main ? mode->AreWeEnemies(*main, isBot, id()) : true;
        if (!enemy) {
            if (nameManager)
                nameManager->UpdateFriendly(*this);
            if (main && main->minimap)
                main->minimap->PlayerFriendlyUpdate(*this);
        } else if (nameManager) {
            nameManager->UpdateEnemy(*this);
        }
        eachPlugin([&](const Zerk_Plugin& p) { p.PlayerUpdate(*this); });
    } else {
        // Input is written before the modules run, so that movement, looking and weapons work on
        // this frame's values. For a bot the control module takes the place of the input manager.
        if (isBot) {
            updateNameTag();
            if (const Zerk_PlayerBotControlBase* control = botControl())
                control->WriteToPlayerInput(*this);
            eachPlugin([&](const Zerk_Plugin& p) { p.PlayerUpdate(*this); });
        } else if (inputManager) {
            inputManager->WriteToPlayerInput(*this);
        }
        // Control is allowed when there is no game mode to forbid it. The value is stored before
        // the modules below run, so they see this frame's answer.
        canControlPlayer = mode && main ? mode->CanControlPlayer(*main) : true;
        // The local player's entity stops here until it has been given control: its input is read,
        // but nothing moves or fires.
        if (simulatesHere()) {
            // Movement and looking come before the weapons, so that a shot is worked out after
            // both have taken in this frame's input.
            if (movement)
                movement->CalculateMovementUpdate(*this);
            if (looking)
                looking->CalculateLookUpdate(*this);
            if (weaponManager)
                weaponManager->CustomUpdate(*this);
            if (vitalsManager)
                vitalsManager->CustomUpdate(*this);
            if (spawnProtection)
                spawnProtection->CustomUpdate(*this);
            // A bot on the master client is simulated with the same modules but must not touch
            // that player's screen.
            if (!isBot) {
                if (main && main->hud)
                    main->hud->PlayerUpdate(*this);
                if (main && main->minimap)
                    main->minimap->LocalPlayerUpdate(*this);
                eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerUpdate(*this); });
            }
        }
    }
    // On every copy; no movement plays footsteps yet.
    if (movement)
        movement->CalculateFootstepsUpdate(*this);
}

void Zerk_PlayerBehaviour::lateUpdate() {
    if (!started_ || !view_)
        return;
    // The second half of the movement and looking work, run after the update step and under the
    // same role test.
    if (simulatesHere()) {
        if (movement)
            movement->CalculateMovementLateUpdate(*this);
        if (looking)
            looking->CalculateLookLateUpdate(*this);
    }
    if (!localPlayer_)
        updateNameTag();
}

// Begins the hand-over of an entity to the local player. The input is made ready at once, while
// the rest waits in TakeControlWait until start() has run.
void Zerk_PlayerBehaviour::TakeControl() {
    if (!isOwnedHere())
        return;
    input = {};
    // A manager from the LocalInputOverride service replaces the entity's own before
    // InitializeControls, so that the set-up reaches the manager update() will read from.
    if (const auto* stand = runtime().service<LocalInputOverride>(); stand && stand->inputManager)
        inputManager = AssetRef<Zerk_InputManagerBase>(stand->inputManager.get());
    if (inputManager)
        inputManager->InitializeControls(*this);
    startRoutine(TakeControlWait());
}

Routine Zerk_PlayerBehaviour::TakeControlWait() {
    if (!isOwnedHere())
        co_return;
    // Start-up runs on the entity's first frame; a model that could not be made is reported
    // there and does not hold control back.
    while (!started_ && !broken_)
        co_await nextFrame();
    // An entity that was refused in start() has no usable data, so control is given up without a
    // message of its own.
    if (broken_)
        co_return;
    // From here simulatesHere() is true, so update() runs the modules and damage is accepted.
    // There is no further wait in this routine, so no frame can see a controller whose weapons or
    // vitals are still missing.
    isController = true;
    const Net::ValueList& data = view_->instantiationData();
    if (main)
        main->setActiveCameraTransform(playerCameraTransform.get());
    if (thirdPersonPlayerModel)
        thirdPersonPlayerModel->FirstPerson();
    if (weaponManager)
        weaponManager->SetupManager(*this, data);
    if (vitalsManager)
        vitalsManager->Setup(*this);
    // The spawn is announced after weapons and vitals are set up, so that listeners which ask the
    // entity about them find them ready.
    if (main) {
        if (main->minimap)
            main->minimap->LocalPlayerSpawned(*this);
        if (main->touchScreenCurrent)
            main->touchScreenCurrent->LocalPlayerSpawned();
        if (main->autoSpawnSystem)
            main->autoSpawnSystem->LocalPlayerSpawned();
        if (main->currentGameModeBehaviour)
            main->currentGameModeBehaviour->OnLocalPlayerSpawned(*this);
        if (main->hud)
            main->hud->SetVisibility(true);
    }
    if (looking)
        looking->StartLocalPlayer(*this);
    // The cursor lock and the closed pause menu go together: a player who respawns from the menu
    // has input going to the game again.
    ZerkScreen::setLockCursor(runtime(), true);
    Zerk_IngameMain::setPauseMenuOpen(runtime(), false);
    if (main) {
        if (main->pm_root)
            main->pm_root->setActive(false);
        main->pluginOnForceClose.invoke();
    }
    eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerSpawned(*this); });
}

void Zerk_PlayerBehaviour::onDestroy() {
    // Comes before the early return below because the hook captures this object. Left subscribed,
    // it would be called on an entity that no longer exists.
    if (NetworkObjects* net = NetworkObjects::of(runtime()))
        net->viewDestroying.unsubscribe(destroyingHook_);
    // An entity that never started has announced nothing, so there is nothing to take back. On
    // shutdown the objects that would be told are going as well.
    if (isShuttingDown || runtime().isQuitting() || !started_)
        return;
    Zerk_GameModeBase const* mode = main ? main->currentGameModeBehaviour : nullptr;
    NetworkObjects* net = NetworkObjects::of(runtime());
    const Net::Room* room = net ? net->client().room() : nullptr;
    // Null when there is no room or the player has already left it.
    const Net::Player* owner = room ? room->findPlayer(owner_) : nullptr;

    if (localPlayer_ && main && main->hud)
        main->hud->SetVisibility(false);
    // Runs for remote copies and for bots. For a player's own entity on its own client it runs
    // only if that player is gone from the room or inactive.
    if ((!ownedHere_ || !owner || owner->isInactive || isBot) && nameManager)
        nameManager->OnDestroyRelay(*this);
    if (localPlayer_) {
        // Takes back, for the same receivers, what TakeControlWait announced, and closes the HUD
        // that start() opened with PlayerStart.
        if (main) {
            if (main->minimap)
                main->minimap->LocalPlayerDied(*this);
            if (main->touchScreenCurrent)
                main->touchScreenCurrent->LocalPlayerDied();
            if (main->autoSpawnSystem)
                main->autoSpawnSystem->LocalPlayerDied();
        }
        if (mode)
            mode->OnLocalPlayerDestroyed(*this);
        if (main && main->hud)
            main->hud->PlayerEnd(*this);
        eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerDied(*this); });
    } else {
        // The counterpart of spawnNotices(), for bots and for copies of other players.
        if (main && main->minimap)
            main->minimap->PlayerDied(*this);
        if (mode)
            mode->OnPlayerDestroyed(*this);
        eachPlugin([&](const Zerk_Plugin& p) { p.PlayerDied(*this); });
    }

    // Covers an entity that goes without the viewDestroying event. If the hook has already run,
    // the camera is elsewhere and this does nothing.
    releaseCamera();

    Zerk_Events::of(runtime()).onPlayerDied.invoke(*this);
    if (main) {
        auto& all = main->allActivePlayers;
        // Removes this entity and sweeps out references that have become empty in the meantime.
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [&](const auto& p) { return !p || p.get() == this; }),
                  all.end());
    }
}

// ---- damage, blinding, death

int Zerk_PlayerBehaviour::deathSoundCategoryOf(int gunID) const {
    const auto& weapons = gameInformation->allWeapons;
    if (weapons.empty()) {
        log().error("[Player] The game database has no weapons; death sound category 0 is used.");
        return 0;
    }
    // An index outside the list, or one with an empty slot, falls back to weapon 0: with ten
    // weapons, 12 gives the category of the first. Weapon 0 may be empty too, hence the second
    // test below.
    if (gunID < 0 || static_cast<size_t>(gunID) >= weapons.size() ||
        !weapons[static_cast<size_t>(gunID)])
        gunID = 0;
    const Zerk_WeaponBase* weapon = weapons[static_cast<size_t>(gunID)].get();
    return weapon ? weapon->deathSoundCategory : 0;
}

void Zerk_PlayerBehaviour::sendDamage(float dmg, const Net::Value& cause, glm::vec3 shotPos,
                                      glm::vec3 forward, float force, glm::vec3 hitPos, int part,
                                      bool botShot, int idWhoShot) {
    // Stored on this copy without waiting for the victim's next state, so that a ragdoll made here
    // already has the direction and force of the hit.
    ragdollForce = force;
    ragdollForward = forward;
    ragdollPoint = hitPos;
    ragdollId = part;
    // A cause given as text names no weapon and takes the category of weapon 0.
    deathSoundCategory = deathSoundCategoryOf(cause.asInt() ? *cause.asInt() : 0);
    if (!view_)
        return;
    // The order has to match the signatures in registerCalls and the indexes read in
    // receiveDamage. The cause at index 3 is an int or a string, and its type picks the signature.
    Net::ValueList args{dmg,   botShot,        int32_t{idWhoShot},
                        cause, toNet(shotPos), toNet(forward),
                        force, toNet(hitPos),  int32_t{part}};
    // Sent to the client that simulates the victim: the master for a bot, the owner for a player.
    if (isBot)
        view_->rpc("ApplyDamageNetwork", Net::RpcTarget::MasterClient, std::move(args));
    else
        view_->rpc("ApplyDamageNetwork", Net::RpcTarget::Player, std::move(args), ownerActor());
}

void Zerk_PlayerBehaviour::LocalDamage(float dmg, int gunID, glm::vec3 shotPos, glm::vec3 forward,
                                       float force, glm::vec3 hitPos, int part, bool botShot,
                                       int idWhoShot) {
    sendDamage(dmg, int32_t{gunID}, shotPos, forward, force, hitPos, part, botShot, idWhoShot);
}

// The text becomes a string value, which selects the second signature of ApplyDamageNetwork on the
// receiving side.
void Zerk_PlayerBehaviour::LocalDamage(float dmg, const std::string& deathCause, glm::vec3 shotPos,
                                       glm::vec3 forward, float force, glm::vec3 hitPos, int part,
                                       bool botShot, int idWhoShot) {
    sendDamage(dmg, deathCause, shotPos, forward, force, hitPos, part, botShot, idWhoShot);
}

void Zerk_PlayerBehaviour::LocalBlind(float time, int gunID, glm::vec3 shotPos, bool botShot,
                                      int idWhoShot) {
    if (!view_)
        return;
    // The same order is expected by the signature in registerCalls and by the indexes in
    // receiveBlind.
    Net::ValueList args{time, int32_t{gunID}, toNet(shotPos), botShot, int32_t{idWhoShot}};
    if (isBot)
        view_->rpc("ApplyBlindNetwork", Net::RpcTarget::MasterClient, std::move(args));
    else
        view_->rpc("ApplyBlindNetwork", Net::RpcTarget::Player, std::move(args), ownerActor());
}

void Zerk_PlayerBehaviour::receiveDamage(const Net::ValueList& a, const Net::MessageInfo& info) {
    // If the master role moved while the call was on its way, the hit is dropped here and not
    // passed on. Damage that comes before start() is dropped as well, unlike owner calls, which
    // are held.
    if (!simulatesHere() || !started_)
        return;
    const float dmg = floatArg(a, 0);
    const bool botShot = boolArg(a, 1);
    const int idWhoShot = intArg(a, 2);
    const glm::vec3 shotPos = vecArg(a, 4), forward = vecArg(a, 5), hitPos = vecArg(a, 7);
    const float force = floatArg(a, 6);
    const int part = intArg(a, 8);
    // Tested before the bounds because comparisons with NaN are false, so a limit check alone
    // could let such a value through.
    if (!std::isfinite(dmg) || !std::isfinite(force) || !finite(shotPos) || !finite(forward) ||
        !finite(hitPos)) {
        log().warning("[Player] Dropped damage from player {}: a value is not finite.",
                      info.sender);
        return;
    }
    // A null reason means the hit is accepted, and the separate say flag decides whether a refusal
    // is logged. hitBudget_ belongs to this entity and carries over from one hit to the next.
    if (const HitRefusal refused =
            damageOutOfBounds(*this, {dmg, force, &a[3], botShot, idWhoShot}, hitBudget_);
        refused.why) {
        if (refused.say)
            log().warning("[Player] Dropped damage {} from player {} on {}: {}.", dmg, info.sender,
                          id(), refused.why);
        return;
    }
    // Kept only once the hit has passed the checks, and before ApplyDamage, since a lethal hit may
    // end the entity there and the ragdoll needs these values. OnNetworkSerialize sends them to
    // the other copies.
    ragdollForce = force;
    ragdollForward = forward;
    ragdollPoint = hitPos;
    ragdollId = part;
    const int32_t* gunID = a[3].asInt();
    deathSoundCategory = deathSoundCategoryOf(gunID ? *gunID : 0);
    if (voiceManager)
        deathSoundID = voiceManager->GetDeathSoundID(*this, deathSoundCategory);
    if (vitalsManager) {
        // The registered signatures allow an int or a string at this index, so when there is no
        // weapon index the string is there to be read.
        if (gunID)
            vitalsManager->ApplyDamage(*this, dmg, botShot, idWhoShot, *gunID, shotPos);
        else
            vitalsManager->ApplyDamage(*this, dmg, botShot, idWhoShot, *a[3].asString(), shotPos);
    }
    // Shows the local player where the shot came from; a bot has no HUD.
    if (!isBot && main && main->hud)
        main->hud->DisplayShot(shotPos);
}

void Zerk_PlayerBehaviour::receiveBlind(const Net::ValueList& a, const Net::MessageInfo& info) {
    // Blinding is purely a matter of the screen, so it is taken only by the client whose player
    // controls this entity.
    if (!isController || isBot)
        return;
    const float time = floatArg(a, 0);
    const glm::vec3 shotPos = vecArg(a, 2);
    // The finite test comes first, so the bounds check works on ordinary numbers. The 0 fills the
    // place of the force, which a blinding does not have, and a null result means it is accepted.
    const char* why =
        !std::isfinite(time) || !finite(shotPos)
            ? "a value is not finite"
            : blindingOutOfBounds(*this, {time, 0, &a[1], boolArg(a, 3), intArg(a, 4)});
    if (why) {
        log().warning("[Player] Dropped a blinding of {} s from player {}: {}.", time, info.sender,
                      why);
        return;
    }
    if (main && main->hud) {
        main->hud->DisplayBlind(time);
        main->hud->DisplayShot(shotPos);
    }
}

// Falls are noticed by the client that controls the entity, so the damage goes straight to the
// vitals with no remote call in between.
void Zerk_PlayerBehaviour::ApplyFallDamage(float dmg) {
    if (isController && view_ && vitalsManager)
        vitalsManager->ApplyFallDamage(*this, dmg);
}

void Zerk_PlayerBehaviour::Suicide() {
    if (isController && view_ && vitalsManager)
        vitalsManager->Suicide(*this);
}

void Zerk_PlayerBehaviour::die(bool killerBot, int killer, Cause cause) {
    // Copies do not end an entity themselves: the owner raises the kill event and destroys the
    // object for all.
    if (!view_ || !isOwnedHere())
        return;
    NetworkObjects* net = NetworkObjects::of(runtime());
    if (!net)
        return;
    // Told while the entity and its weapons still exist, before the kill is announced.
    if (weaponManager)
        weaponManager->PlayerDead(*this);
    KillEvent e;
    e.killerBot = killerBot;
    e.killer = killer;
    e.victimBot = isBot;
    e.victim = id();
    // A cause is either a weapon index or a text, so when it holds no int the string is certain to
    // be there.
    if (const int* c = std::get_if<int>(&cause))
        e.cause = *c;
    else
        e.cause = std::get<std::string>(cause);
    // The counter belongs to the runtime and not to the entity, so kills raised here for the
    // player and for bots share one sequence. It is raised before use: from a count of 0 the first
    // kill gets serial 1, the next one 2.
    e.serial = ++runtimeRecord<KillsRaised>(runtime()).count;
    // The master counts a kill it raises at once (a frame after this entity's end), not
    // on the echo a round trip later: its victory, at the kill limit or on the clock, would come
    // before a kill everyone else got first. Another client's kill takes its place among the
    // master's events on the way through the service, so it waits for the echo.
    Net::Client& client = net->client();
    Net::RaiseOptions toAll;
    toAll.receivers = Net::Receivers::All;
    toAll.ownCopyHere = client.isMasterClient();
    client.raiseEvent(EventCodes::kill, writeKillEvent(e), toAll);
    // Comes last because the event needs the entity's id and role. The viewDestroying hook then
    // frees the camera and leaves the ragdoll.
    net->destroy(object());
}

// A death without another party: the entity is entered as its own killer.
void Zerk_PlayerBehaviour::Die(int cause) {
    die(isBot, id(), cause);
}

void Zerk_PlayerBehaviour::Die(bool botShot, int killer, int gunID) {
    die(botShot, killer, gunID);
}

void Zerk_PlayerBehaviour::Die(bool botShot, int killer, const std::string& cause) {
    die(botShot, killer, cause);
}

// ---- remote calls

void Zerk_PlayerBehaviour::ownerCall(const std::string& name, std::vector<Net::ValueType> signature,
                                     std::function<void(const Net::ValueList&)> receiver) {
    // Before start() the call is put aside with copies of the receiver and the arguments, because
    // the reference to the arguments is good only during the call. Once kEarlyCalls are waiting,
    // further ones are dropped.
    view_->rpcs().add(name, std::move(signature),
                      [this, receiver = std::move(receiver)](const Net::ValueList& args,
                                                             const Net::MessageInfo&) {
                          if (started_)
                              receiver(args);
                          else if (earlyCalls_.size() < kEarlyCalls)
                              earlyCalls_.emplace_back([receiver, args] { receiver(args); });
                      });
}

void Zerk_PlayerBehaviour::registerCalls() {
    if (!view_)
        return;
    using T = ValueType;
    const std::vector<T> damage{T::Float, T::Bool,  T::Int,  T::Int, T::Vec3,
                                T::Vec3,  T::Float, T::Vec3, T::Int};
    // The same call with a text in place of the weapon index at position 3. Both forms are
    // registered under one name and share a receiver, which tells them apart by the type of that
    // value.
    std::vector<T> damageByCause = damage;
    damageByCause[3] = T::String;
    auto onDamage = [this](const Net::ValueList& a, const Net::MessageInfo& i) {
        receiveDamage(a, i);
    };
    // Damage and blinding do not go through ownerCall: they are not held for later, and their
    // receivers need the message info to name the sender in the log.
    view_->rpcs().add("ApplyDamageNetwork", damage, onDamage);
    view_->rpcs().add("ApplyDamageNetwork", damageByCause, onDamage);
    view_->rpcs().add(
        "ApplyBlindNetwork", {T::Float, T::Int, T::Vec3, T::Bool, T::Int},
        [this](const Net::ValueList& a, const Net::MessageInfo& i) { receiveBlind(a, i); });

    // Wraps a receiver so that the weapon manager is tested when the call arrives and not when it
    // is registered.
    auto wm = [this](auto&& f) {
        return [this, f](const Net::ValueList& a) {
            if (weaponManager)
                f(*weaponManager, a);
        };
    };
    using WM = const Zerk_WeaponManagerBase&;
    using A = const Net::ValueList&;
    ownerCall("WeaponSemiFireNetwork", {},
              wm([this](WM m, A) { m.NetworkSemiRPCReceived(*this); }));
    ownerCall("WeaponBoltActionFireNetwork", {T::Int},
              wm([this](WM m, A a) { m.NetworkBoltActionRPCReceived(*this, intArg(a, 0)); }));
    ownerCall("WeaponBurstFireNetwork", {T::Int},
              wm([this](WM m, A a) { m.NetworkBurstRPCReceived(*this, intArg(a, 0)); }));
    // A matching signature vouches for the types and not for the values, so both vectors are
    // tested before a projectile is made from them.
    ownerCall("WeaponFirePhysicalBulletOthers", {T::Vec3, T::Vec3}, wm([this](WM m, A a) {
                  if (finite(vecArg(a, 0)) && finite(vecArg(a, 1)))
                      m.NetworkPhysicalBulletFired(*this, vecArg(a, 0), vecArg(a, 1));
                  else
                      log().warning("[Player] Dropped a projectile of player {}: its position or "
                                    "direction is not finite.",
                                    ownerActor());
              }));
    ownerCall("WeaponRaycastHit", {T::Vec3, T::Vec3, T::Int}, [this](A a) {
        // The impact is for show, so without a processor or with a value that is not finite it is
        // skipped without a message.
        if (main && main->impactProcessor && finite(vecArg(a, 0)) && finite(vecArg(a, 1)))
            main->impactProcessor->ProcessHit(runtime(), vecArg(a, 0), vecArg(a, 1), intArg(a, 2),
                                              nullptr);
    });
    ownerCall("WeaponReloadNetwork", {T::Bool},
              wm([this](WM m, A a) { m.NetworkReloadRPCReceived(*this, boolArg(a, 0)); }));
    ownerCall("WeaponProceduralReloadNetwork", {T::Int},
              wm([this](WM m, A a) { m.NetworkProceduralReloadRPCReceived(*this, intArg(a, 0)); }));
    ownerCall("MeleeStabNetwork", {T::Int, T::Int}, [this](A a) {
        // The first argument of PlayMeleeAnimation tells the two attacks apart: 0 for the stab
        // here, 1 for the charge below. The body animation plays even if there is no weapon
        // manager.
        if (thirdPersonPlayerModel)
            thirdPersonPlayerModel->PlayMeleeAnimation(0, intArg(a, 0));
        if (weaponManager)
            weaponManager->NetworkMeleeStabRPCReceived(*this, intArg(a, 0), intArg(a, 1));
    });
    ownerCall("MeleeChargeNetwork", {T::Int, T::Int}, [this](A a) {
        if (thirdPersonPlayerModel)
            thirdPersonPlayerModel->PlayMeleeAnimation(1, intArg(a, 0));
        if (weaponManager)
            weaponManager->NetworkMeleeChargeRPCReceived(*this, intArg(a, 0), intArg(a, 1));
    });
    ownerCall("GrenadePullPinNetwork", {},
              wm([this](WM m, A) { m.NetworkGrenadePullPinRPCReceived(*this); }));
    ownerCall("GrenadeThrowNetwork", {},
              wm([this](WM m, A) { m.NetworkGrenadeThrowRPCReceived(*this); }));
    ownerCall("ReplaceWeapon", {T::IntArray, T::Int, T::Int, T::Int, T::IntArray},
              wm([this](WM m, A a) {
                  // The arrays are read without a test because the call only gets here after its
                  // arguments matched the signature.
                  m.NetworkReplaceWeapon(*this, *a[0].asIntArray(), intArg(a, 1), intArg(a, 2),
                                         intArg(a, 3), *a[4].asIntArray());
              }));
    // The short form is the three-argument call below with 0 for its last value, and both are
    // accepted under the same name.
    ownerCall("PlayVoiceLine", {T::Int, T::Int}, [this](A a) {
        if (voiceManager)
            voiceManager->PlayVoiceRpcReceived(*this, intArg(a, 0), intArg(a, 1), 0);
    });
    ownerCall("PlayVoiceLine", {T::Int, T::Int, T::Int}, [this](A a) {
        if (voiceManager)
            voiceManager->PlayVoiceRpcReceived(*this, intArg(a, 0), intArg(a, 1), intArg(a, 2));
    });
    ownerCall("MovementPlaySound", {T::Int, T::Int, T::Int}, [this](A a) {
        if (movement)
            movement->PlaySound(*this, intArg(a, 0), intArg(a, 1), intArg(a, 2));
    });
    ownerCall("MovementPlayAnimation", {T::Int, T::Int}, [this](A a) {
        if (movement)
            movement->PlayAnimation(*this, intArg(a, 0), intArg(a, 1));
    });
}

// ---- state and physics relays

namespace {

// The death record every copy's ragdoll and death sound read.
struct DeathRecord {
    float force = 0;
    glm::vec3 forward{0};
    int32_t part = 0;
    glm::vec3 point{0};
    int32_t soundCategory = 0;
    int32_t sound = 0;
};

template <class V, class S>
void stateFields(V& v, S& s) {
    v.real("ragdollForce", s.force);
    // The range suits a unit direction: each axis runs from -1 to 1 in steps of 1/1024, which
    // makes 2049 values. A longer vector does not fit.
    v.vec3("ragdollForward", s.forward, -1.0, 1.0, 1.0 / 1024);
    v.integer("ragdollId", s.part, -1, 1023);
    v.vec3("ragdollPoint", s.point, -StateSection::kWorldExtent, StateSection::kWorldExtent,
           StateSection::kPositionStep);
    // Categories and sound numbers in the game data have to stay within -1..1023 to fit these
    // fields.
    v.integer("deathSoundCategory", s.soundCategory, -1, 1023);
    v.integer("deathSoundID", s.sound, -1, 1023);
}

// Built on first use and shared by all entities. Being static, it outlives them, so the pointer
// handed out by StateFields stays good.
const Net::FieldTable& deathFields() {
    static const Net::FieldTable table =
        Net::declareFields<DeathRecord>(StateSection::Player, "Player");
    return table;
}

} // namespace

// Finds the field table for a section of this entity's state. Its own section is tried first, then
// the modules with a single table, then the weapon manager, which is asked by id, and last the
// plugins. The first match wins, so two modules must not use the same id. Null means that nobody
// here knows the section.
const Net::FieldTable* Zerk_PlayerBehaviour::StateFields(uint8_t id) const {
    if (id == StateSection::Player)
        return &deathFields();
    for (const Net::FieldTable* t :
         {movement ? movement->StateFields() : nullptr, looking ? looking->StateFields() : nullptr,
          spawnProtection ? spawnProtection->StateFields() : nullptr,
          botControl() ? botControl()->StateFields() : nullptr})
        if (t && t->id() == id)
            return t;
    if (const Net::FieldTable* t = weaponManager ? weaponManager->StateFields(id) : nullptr)
        return t;
    return gameInformation ? gameInformation->pluginStateFields(id) : nullptr;
}

void Zerk_PlayerBehaviour::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
    // Before start() has finished the modules have no set-up to write from or read into, and a
    // refused entity takes no part at all.
    if (broken_ || !started_)
        return;
    if (stream.isWriting()) {
        stream.writeState(deathFields(),
                          DeathRecord{ragdollForce, ragdollForward, ragdollId, ragdollPoint,
                                      deathSoundCategory, deathSoundID});
    } else if (const std::optional<DeathRecord> d = stream.readState<DeathRecord>(deathFields())) {
        // Reached only when a record could be read. Otherwise the former values stay, and the
        // modules below still get their turn.
        ragdollForce = d->force;
        ragdollForward = d->forward;
        ragdollId = d->part;
        ragdollPoint = d->point;
        deathSoundCategory = d->soundCategory;
        deathSoundID = d->sound;
    }
    // Writing and reading both pass through this one sequence, so the two ends visit the modules
    // in the same order. A new module has to be added once, for both directions.
    if (movement)
        movement->OnNetworkSerialize(*this, stream, info);
    if (looking)
        looking->OnNetworkSerialize(*this, stream, info);
    if (spawnProtection)
        spawnProtection->OnNetworkSerialize(*this, stream, info);
    if (weaponManager)
        weaponManager->OnNetworkSerialize(*this, stream, info);
    // A player's entity may have bot controls configured too, but they have no state to exchange
    // while a person plays it.
    if (isBot)
        if (const Zerk_PlayerBotControlBase* control = botControl())
            control->OnNetworkSerialize(*this, stream, info);
    if (main && main->currentGameModeBehaviour)
        main->currentGameModeBehaviour->PlayerOnNetworkSerialize(*this, stream, info);
    eachPlugin([&](const Zerk_Plugin& p) { p.PlayerOnNetworkSerialize(*this, stream, info); });
}

// Relayed without a role test, on whichever copy gets the physics callback, so a module that must
// act only where the entity is simulated has to check that itself.
void Zerk_PlayerBehaviour::onControllerColliderHit(const Physics::ControllerHit& hit) {
    if (movement)
        movement->OnControllerColliderHitRelay(*this, hit);
    if (looking)
        looking->OnControllerColliderHitRelay(*this, hit);
    if (weaponManager)
        weaponManager->OnControllerColliderHitRelay(*this, hit);
}

// As with collisions, there is no role test here, nor one for started_, so a trigger can reach the
// movement module before start() has run.
void Zerk_PlayerBehaviour::onTriggerEnter(Physics::Collider& other) {
    if (movement)
        movement->OnTriggerEnterRelay(*this, other);
}

void Zerk_PlayerBehaviour::onTriggerExit(Physics::Collider& other) {
    if (movement)
        movement->OnTriggerExitRelay(*this, other);
}

} // namespace Zerk
