#pragma once

#include "contracts/Zerk_SceneLoaderBase.h"
#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <string>

namespace Zerk {

class Image;
class Scene;
class Zerk_GameInformation;

// Moves every client of a room to a scene together. One per runtime, created in the menu scene
// and kept across scene changes; the match reaches it as the runtime's Zerk_SceneLoaderBase. The
// master client raises the scene-load event 199, cached for later joiners; every client then
// holds incoming messages, shows the loading screen with the map's loading image and progress,
// and processes messages again once the new scene's objects exist.
class Zerk_SceneSyncer : public Cloneable<Zerk_SceneSyncer>,
                         public Zerk_SceneLoaderBase,
                         public Net::ClientListener {
public:
    AssetRef<Zerk_GameInformation> information;
    Ref<SceneObject> loadingCanvas;
    Ref<Image> loadingBar;
    Ref<Image> backgroundImage;

    // The runtime's live scene loader, or null.
    static Zerk_SceneSyncer* instance(Runtime& runtime);

    // Master client only: every client of the room loads `scene`.
    void LoadScene(const std::string& scene) override;
    // Whether `scene` may be loaded at all: the menu, or a map some game mode lists.
    bool isLoadableScene(const std::string& scene) const;

    void onEvent(uint8_t code, const Net::Value& content, int32_t senderId) override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Net::Client* client() const;
    Routine loading(std::string scene);
    void showLoadingScreen(bool shown);
    void loadFailed(const std::string& scene, const std::string& why);
    void activeSceneChanged(Scene* previous, Scene& now);

    bool listening_ = false;
    bool primary_ = false;
    SubscriptionId sceneHook_ = 0;
};

} // namespace Zerk
