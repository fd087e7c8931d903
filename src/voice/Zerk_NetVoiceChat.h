#pragma once

#include "contracts/Zerk_VoiceChatBase.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"

#include <vector>

namespace Zerk {

class NetworkView;
class RectTransform;
class Text;
class VoiceRecorder;
class VoiceService;
class VoiceSpeaker;
class Zerk_IngameMain;
class Zerk_NetVoiceChat;

// One speaker entry of the voice chat's list: a player's name, shown while that player talks.
class Zerk_NetVoiceChatUI : public Cloneable<Zerk_NetVoiceChatUI> {
public:
    Ref<Text> playerName;
    bool isUsed = false;

    void remapRefs(const RefRemap& remap) override;
};

// The networked voice object, one per player on every client: it takes a speaker entry and shows
// it while its player talks (the own copy: while the recorder sends), and it carries that
// player's voice from wherever the player's entity stands.
class Zerk_NetVoiceBehaviour : public Cloneable<Zerk_NetVoiceBehaviour> {
public:
    Ref<NetworkView> netView;
    Ref<VoiceSpeaker> speaker;
    Ref<Zerk_NetVoiceChat> netVoiceChat;
    int myUi = -1;
    // Where the voice comes from above the entity's feet.
    float mouthHeight = 1.6f;

    int32_t owner() const;
    bool isMine() const;
    void remapRefs(const RefRemap& remap) override;

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    Zerk_NetVoiceChatUI* entry() const;
};

// The match's voice chat: creates the local player's voice object, applies the transmit mode of
// the options every frame, moves the local player between the global channel and the own team's
// (interest group 0, or team + 1), and pools the speaker entries.
class Zerk_NetVoiceChat : public Cloneable<Zerk_NetVoiceChat, Zerk_VoiceChatBase> {
public:
    TemplateRef voiceTemplate;
    Ref<Zerk_NetVoiceBehaviour> currentBehaviour;
    Ref<Zerk_IngameMain> main;
    TemplateRef uiTemplate;
    Ref<RectTransform> uiGo;
    Color uiAllColor{1, 1, 1, 1};
    Color uiOwnColor{0, 1, 1, 1};
    Color uiTeamOneColor{1, 0, 0, 1};
    Color uiTeamTwoColor{0, 0, 1, 1};
    std::vector<Ref<Zerk_NetVoiceChatUI>> activeUis;

    void Setup(Zerk_IngameMain& main) override;
    void JoinedTeam(int team) override;
    int GetUnusedUI();
    void ReleaseUI(int index);

    // The voice service and its primary recorder, or null: every voice step needs both.
    VoiceService* voice() const;
    VoiceRecorder* recorder() const;
    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;

private:
    void channelKeys(VoiceRecorder& recorder);
};

} // namespace Zerk
