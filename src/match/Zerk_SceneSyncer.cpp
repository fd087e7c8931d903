/*
 * Turns a master client's request into the same scene load on each client of the room. LoadScene()
 * only raises the event; the load itself starts in onEvent(), on the master client too. onEvent()
 * pauses the message queue and starts the loading() routine, and activeSceneChanged() resumes the
 * queue. If the load cannot start, loadFailed() resumes it instead and leaves the room. A runtime
 * record and the primary_ flag keep a single syncer in charge.
 */
#include "match/Zerk_SceneSyncer.h"

#include "contracts/NetworkKeys.h"
#include "contracts/RuntimeRecord.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_MapInformation.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <exception>

namespace Zerk {

namespace {

constexpr const char* kMenuScene = kMenuSceneName;

// The runtime's one scene loader.
struct SceneSyncerRecord {
    // A Ref, so a destroyed syncer no longer counts and a new one can take its place.
    Ref<Zerk_SceneSyncer> instance;
};

// What the match finds as the runtime's scene loader: the live syncer, whichever scene holds it.
class SceneSyncerService : public Zerk_SceneLoaderBase {
public:
    explicit SceneSyncerService(Zerk_SceneSyncer& syncer) : syncer_(&syncer) {}
    void LoadScene(const std::string& scene) override {
        if (syncer_)
            syncer_->LoadScene(scene);
    }

private:
    // The service can be called after the syncer is gone; the call then does nothing.
    Ref<Zerk_SceneSyncer> syncer_;
};

// Empty map entries are skipped.
bool listsScene(const std::vector<AssetRef<Zerk_MapInformation>>& maps, const std::string& scene) {
    return std::any_of(maps.begin(), maps.end(),
                       [&](const auto& m) { return m && m->sceneName == scene; });
}

} // namespace

Zerk_SceneSyncer* Zerk_SceneSyncer::instance(Runtime& runtime) {
    return runtimeRecord<SceneSyncerRecord>(runtime).instance.get();
}

void Zerk_SceneSyncer::remapRefs(const RefRemap& remap) {
    remap(loadingCanvas);
    remap(loadingBar);
    remap(backgroundImage);
}

Net::Client* Zerk_SceneSyncer::client() const {
    NetworkObjects* net = NetworkObjects::of(runtime());
    return net ? &net->client() : nullptr;
}

// The first syncer claims the record and registers the service and the scene hook. A later one
// destroys its own object and keeps primary_ false, so its onEnable() and onDestroy() leave the
// first one's registrations alone.
void Zerk_SceneSyncer::onCreate() {
    auto& record = runtimeRecord<SceneSyncerRecord>(runtime());
    if (record.instance) {
        // The menu scene was loaded again: the loader of the first visit carries on.
        runtime().destroy(object());
        return;
    }
    primary_ = true;
    record.instance = Ref<Zerk_SceneSyncer>(this);
    runtime().setService<Zerk_SceneLoaderBase>(std::make_unique<SceneSyncerService>(*this));
    sceneHook_ = runtime().scenes().activeSceneChanged.subscribe(
        [this](Scene* previous, Scene& now) { activeSceneChanged(previous, now); });
    if (Net::Client* c = client())
        c->setMessageQueueRunning(true);
    // The syncer must outlive the scene change it starts: its routine and scene hook are still
    // needed afterwards.
    runtime().scenes().keepAcrossScenes(object());
    showLoadingScreen(false);
}

// listening_ prevents a second registration. Without a client it stays false, so a later enable
// tries again.
void Zerk_SceneSyncer::onEnable() {
    if (!primary_ || listening_)
        return;
    if (Net::Client* c = client()) {
        c->addCallbackTarget(this);
        listening_ = true;
    }
}

void Zerk_SceneSyncer::onDisable() {
    if (!listening_)
        return;
    if (Net::Client* c = client())
        c->removeCallbackTarget(this);
    listening_ = false;
}

// Only the primary undoes the set-up; a duplicate would otherwise remove the service the match
// still uses.
void Zerk_SceneSyncer::onDestroy() {
    if (!primary_)
        return;
    runtime().scenes().activeSceneChanged.unsubscribe(sceneHook_);
    if (runtime().service<Zerk_SceneLoaderBase>())
        runtime().services().remove<Zerk_SceneLoaderBase>();
}

// Checked both before sending and on receipt. The build index comes first, so even the menu is
// refused when the build does not contain it.
bool Zerk_SceneSyncer::isLoadableScene(const std::string& scene) const {
    if (runtime().scenes().buildIndexOf(scene) < 0)
        return false;
    if (scene == kMenuScene)
        return true;
    if (!information)
        return false;
    return std::any_of(
        information->allGameModes.begin(), information->allGameModes.end(), [&](const auto& mode) {
            return mode &&
                   (listsScene(mode->traditionalMaps, scene) || listsScene(mode->lobbyMaps, scene));
        });
}

void Zerk_SceneSyncer::LoadScene(const std::string& scene) {
    Net::Client* c = client();
    if (!c || !c->isMasterClient())
        return;
    if (!isLoadableScene(scene)) {
        log().error("[Scene Sync] Refused to load \"{}\": it is neither the menu nor a map of the "
                    "game database in the build.",
                    scene);
        return;
    }
    // The old load event is removed from the room cache before the new one is added; in the
    // reverse order the removal could take the new one with it, and later joiners would miss it.
    Net::RaiseOptions clean;
    clean.receivers = Net::Receivers::All;
    clean.caching = Net::EventCaching::RemoveFromRoomCache;
    c->raiseEvent(EventCodes::loadScene, scene, clean);
    log().info("[Scene Sync] Cleaning up room cache!");
    Net::RaiseOptions cached;
    cached.receivers = Net::Receivers::All;
    cached.caching = Net::EventCaching::AddToRoomCacheGlobal;
    c->raiseEvent(EventCodes::loadScene, scene, cached);
    log().info("[Scene Sync] Sending scene load event!");
}

void Zerk_SceneSyncer::onEvent(uint8_t code, const Net::Value& content, int32_t senderId) {
    if (code != EventCodes::loadScene || !alive())
        return;
    const std::string* scene = content.asString();
    if (!scene || !isLoadableScene(*scene)) {
        log().warning("[Scene Sync] Dropped a scene load from player {}: {} is not a scene of "
                      "this game.",
                      senderId, scene ? "\"" + *scene + "\"" : std::string("the content"));
        return;
    }
    // The event came through the client this syncer listens to (onEnable).
    if (Net::Client* c = client())
        c->setMessageQueueRunning(false);
    log().info("[Scene Sync] Deactivating network queue!");
    // The name is passed by value because the routine can run on for many frames after the event
    // content is gone.
    startRoutine(loading(*scene));
}

void Zerk_SceneSyncer::showLoadingScreen(bool shown) {
    if (loadingCanvas)
        loadingCanvas->setActive(shown);
}

Routine Zerk_SceneSyncer::loading(std::string scene) {
    const ZerkNetworkingMode mode = Zerk_GameSettings::of(runtime()).currentNetworkingMode;
    // May be null, for example for the menu scene; the load then goes on without a picture.
    const Zerk_MapInformation* map =
        information ? information->GetMapInformationFromSceneName(scene, mode) : nullptr;
    if (backgroundImage) {
        const bool picture = map && !map->loadingImage.empty();
        if (picture)
            backgroundImage->sprite = map->loadingImage;
        // Disabled without a picture, so the one from an earlier load does not show again.
        backgroundImage->setEnabled(picture);
    }
    if (loadingBar)
        loadingBar->setFillAmount(0);
    showLoadingScreen(true);
    std::shared_ptr<SceneLoad> load;
    try {
        // An exception here means no scene change will follow to resume the queue, so loadFailed()
        // has to do it.
        load = runtime().scenes().loadSceneAsync(scene);
    } catch (const std::exception& e) {
        loadFailed(scene, e.what());
        co_return;
    }
    while (!load->isDone()) {
        if (loadingBar)
            loadingBar->setFillAmount(load->progress());
        // Gives control back until the next frame, so the bar is updated once per frame.
        co_await nextFrame();
    }
    if (loadingBar)
        loadingBar->setFillAmount(1);
    showLoadingScreen(false);
}

void Zerk_SceneSyncer::loadFailed(const std::string& scene, const std::string& why) {
    log().error("[Scene Sync] Loading \"{}\" failed: {}. Leaving the room.", scene, why);
    showLoadingScreen(false);
    Net::Client* c = client();
    if (!c)
        return;
    // Resumed before leaving, since onEvent() paused it and no new scene will do so.
    c->setMessageQueueRunning(true);
    log().info("[Scene Sync] Activating network queue!");
    // Leaving brings the match controller back to the first scene; without one, go there here.
    const bool inMatch = runtime().findObjectOfType<Zerk_IngameMain>() != nullptr;
    c->leaveRoom();
    if (!inMatch && runtime().scenes().buildIndexOf(kMenuScene) >= 0 &&
        runtime().activeScene().name() != kMenuScene)
        runtime().scenes().loadSceneAsync(kMenuScene);
}

// Fires for each change of active scene, also those this syncer did not start; a queue that is
// already running needs nothing.
void Zerk_SceneSyncer::activeSceneChanged(Scene*, Scene&) {
    Net::Client* c = client();
    if (!c || c->isMessageQueueRunning())
        return;
    c->setMessageQueueRunning(true);
    log().info("[Scene Sync] Activating network queue!");
}

} // namespace Zerk
