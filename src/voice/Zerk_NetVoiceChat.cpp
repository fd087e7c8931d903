/*
 * Runs voice chat around networked voice objects and a pool of name entries. Setup creates the
 * local player's object; on start a voice object finds the chat, takes an entry by its index and
 * from then on shows or hides it every frame. The chat sets the recorder from the options and the
 * channel keys, while the voice objects read that same recorder to decide what to show. Until
 * Setup has produced a voice object, the chat's update leaves the recorder alone. Destroying a
 * voice object hands its entry back to the pool.
 */
#include "voice/Zerk_NetVoiceChat.h"

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/net/client/Client.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/voice/VoiceService.h"
#include "platform/voice/VoiceSpeaker.h"
#include "player/Zerk_PlayerBehaviour.h"

namespace Zerk {

// ---- speaker entry

void Zerk_NetVoiceChatUI::remapRefs(const RefRemap& remap) {
    remap(playerName);
}

// ---- voice chat

void Zerk_NetVoiceChat::remapRefs(const RefRemap& remap) {
    remap(currentBehaviour);
    remap(main);
    remap(uiGo);
    for (auto& ui : activeUis)
        remap(ui);
}

VoiceService* Zerk_NetVoiceChat::voice() const {
    VoiceService* v = VoiceService::of(runtime());
    return v && v->primaryRecorder() ? v : nullptr;
}

VoiceRecorder* Zerk_NetVoiceChat::recorder() const {
    VoiceService* v = voice();
    return v ? v->primaryRecorder() : nullptr;
}

void Zerk_NetVoiceChat::Setup(Zerk_IngameMain& m) {
    // Stored before the early return, so a second Setup switches to the new main but keeps the
    // voice object it already has.
    main = m;
    if (currentBehaviour)
        return;
    NetworkObjects* net = NetworkObjects::of(runtime());
    if (!net || !voiceTemplate) {
        log().error("[Voice Chat] No voice template assigned.");
        return;
    }
    SceneObject* made =
        net->instantiate(voiceTemplate->name(), glm::vec3(0), glm::quat(1, 0, 0, 0), 0, {});
    if (made)
        currentBehaviour = made->getComponent<Zerk_NetVoiceBehaviour>();
}

// A team's group is its number + 1, the same rule channelKeys uses: team 1 leaves group 1 and
// listens to 2, team 0 the reverse.
void Zerk_NetVoiceChat::JoinedTeam(int team) {
    std::vector<uint8_t> add{0};
    std::vector<uint8_t> remove{0};
    if (team == 1) {
        add = {2};
        remove = {1};
    } else if (team == 0) {
        add = {1};
        remove = {2};
    }
    // Asks the service directly instead of voice(), so the groups change even while there is no
    // primary recorder.
    VoiceService* v = VoiceService::of(runtime());
    if (!v)
        return;
    // Sending goes back to the global channel, so that speech does not keep going to the former
    // team's group after a switch.
    if (VoiceRecorder* r = v->recorder())
        r->setInterestGroup(0);
    v->changeGroups(remove, add);
}

int Zerk_NetVoiceChat::GetUnusedUI() {
    // Released entries stay in the list and are only marked free, so indices held by other voice
    // objects do not shift.
    for (size_t i = 0; i < activeUis.size(); ++i) {
        if (Zerk_NetVoiceChatUI* ui = activeUis[i].get(); ui && !ui->isUsed) {
            ui->isUsed = true;
            return static_cast<int>(i);
        }
    }
    if (!uiTemplate || !uiGo) {
        log().error("[Voice Chat] No speaker entry template or parent assigned.");
        return -1;
    }
    SceneObject& made = runtime().instantiate(*uiTemplate, &uiGo->object());
    auto* ui = made.getComponent<Zerk_NetVoiceChatUI>();
    if (!ui) {
        log().error("[Voice Chat] The speaker entry template {} has no Zerk_NetVoiceChatUI.",
                    uiTemplate->name());
        runtime().destroy(made);
        return -1;
    }
    ui->isUsed = true;
    // A new entry starts hidden, as a released one is; its voice object shows it once there is
    // talk.
    made.setActive(false);
    activeUis.emplace_back(*ui);
    return static_cast<int>(activeUis.size() - 1);
}

void Zerk_NetVoiceChat::ReleaseUI(int index) {
    if (index < 0 || static_cast<size_t>(index) >= activeUis.size())
        return;
    if (Zerk_NetVoiceChatUI* ui = activeUis[static_cast<size_t>(index)].get()) {
        ui->object().setActive(false);
        ui->isUsed = false;
    }
}

void Zerk_NetVoiceChat::update() {
    VoiceRecorder* r = recorder();
    if (!currentBehaviour || !r)
        return;
    switch (Zerk_GameSettings::of(runtime()).voiceChatTransmitMode) {
    case VoiceTransmitMode::PushToTalk: {
        Input* input = runtime().service<Input>();
        // Detection is off here so that the button alone decides; without an Input service nothing
        // is sent.
        r->setVoiceDetection(false);
        r->setTransmitEnabled(input && input->button("Push To Talk"));
        break;
    }
    case VoiceTransmitMode::Detection:
        r->setVoiceDetection(true);
        r->setTransmitEnabled(true);
        break;
    case VoiceTransmitMode::Disabled:
        r->setVoiceDetection(false);
        r->setTransmitEnabled(false);
        break;
    }
    channelKeys(*r);
}

void Zerk_NetVoiceChat::channelKeys(VoiceRecorder& r) {
    Zerk_IngameMain* m = main.get();
    Input* input = runtime().service<Input>();
    if (!m || !input || !ZerkScreen::isLocked(runtime()) || !m->currentGameModeBehaviour ||
        !m->currentGameModeBehaviour->isTeamGameMode || m->assignedTeamID == 2)
        return;
    // Global is tried first and returns, so it wins when both keys go down in the same frame. The
    // group is compared before it is set, so pressing the key again shows no second message.
    if (input->buttonDown("Voice Chat Global")) {
        if (r.interestGroup() != 0) {
            r.setInterestGroup(0);
            m->DisplayMessage("Voice chat set to global");
        }
        return;
    }
    if (input->buttonDown("Voice Chat Team")) {
        const auto team = static_cast<uint8_t>(m->assignedTeamID + 1);
        if (r.interestGroup() != team) {
            r.setInterestGroup(team);
            m->DisplayMessage("Voice chat set to team only");
        }
    }
}

// ---- the networked voice object

void Zerk_NetVoiceBehaviour::remapRefs(const RefRemap& remap) {
    remap(netView);
    remap(speaker);
    remap(netVoiceChat);
}

// 0 stands for no owner: lateUpdate then leaves the voice where it is.
int32_t Zerk_NetVoiceBehaviour::owner() const {
    return netView ? netView->info().owner : 0;
}

bool Zerk_NetVoiceBehaviour::isMine() const {
    return netView && netView->isMine();
}

// Looks the entry up anew on each call, so a missing chat, a failed GetUnusedUI (-1) or a
// destroyed entry all end in null.
Zerk_NetVoiceChatUI* Zerk_NetVoiceBehaviour::entry() const {
    Zerk_NetVoiceChat* chat = netVoiceChat.get();
    if (!chat || myUi < 0 || static_cast<size_t>(myUi) >= chat->activeUis.size())
        return nullptr;
    return chat->activeUis[static_cast<size_t>(myUi)].get();
}

void Zerk_NetVoiceBehaviour::start() {
    if (!netView)
        netView = getComponent<NetworkView>();
    if (!speaker)
        speaker = getComponent<VoiceSpeaker>();
    // The owner's voice plays here; the own voice is not played back.
    // Named for its player, so a record of what plays tells the voices apart.
    object().setName("Voice " + std::to_string(owner()));
    if (VoiceSpeaker* s = speaker.get()) {
        s->actor = owner();
        s->setEnabled(!isMine());
    }
    const std::vector<Zerk_NetVoiceChat*> chats = runtime().findObjectsOfType<Zerk_NetVoiceChat>();
    if (chats.empty())
        return;
    // Stored before entry() is called, which finds the chat through it, and kept for onDestroy to
    // release the index.
    netVoiceChat = *chats.front();
    myUi = chats.front()->GetUnusedUI();
    Zerk_NetVoiceChatUI* ui = entry();
    if (!ui || !ui->playerName)
        return;
    const Net::Client* client = runtime().service<Net::Client>();
    const Net::Room* room = client ? client->room() : nullptr;
    const Net::Player* player = room ? room->findPlayer(owner()) : nullptr;
    ui->playerName->setText(player ? player->nickname : "");
    if (isMine())
        ui->playerName->color = chats.front()->uiOwnColor;
}

void Zerk_NetVoiceBehaviour::update() {
    Zerk_NetVoiceChat* chat = netVoiceChat.get();
    Zerk_NetVoiceChatUI* ui = entry();
    VoiceRecorder* r = chat ? chat->recorder() : nullptr;
    if (!ui || !r)
        return;
    if (isMine()) {
        if (r->requiresRestart())
            r->restartRecording();
        ui->object().setActive(r->isTransmitting());
        return;
    }
    ui->object().setActive(speaker && speaker->isPlaying());
    if (ui->playerName)
        ui->playerName->color = r->interestGroup() == 1   ? chat->uiTeamOneColor
                                : r->interestGroup() == 2 ? chat->uiTeamTwoColor
                                                          : chat->uiAllColor;
}

void Zerk_NetVoiceBehaviour::lateUpdate() {
    const int32_t actor = owner();
    if (actor == 0)
        return;
    // The first matching entity wins. Bots are passed over, so a bot whose view has the same owner
    // does not draw the voice to itself. With no match, the voice stays at its last position.
    for (Zerk_PlayerBehaviour* pb : runtime().findObjectsOfType<Zerk_PlayerBehaviour>()) {
        if (!pb->isBot && pb->view() && pb->view()->info().owner == actor) {
            transform().setPosition(pb->transform().position() + glm::vec3(0, mouthHeight, 0));
            return;
        }
    }
}

void Zerk_NetVoiceBehaviour::onDestroy() {
    if (Zerk_NetVoiceChat* chat = netVoiceChat.get(); chat && myUi >= 0)
        chat->ReleaseUI(myUi);
}

} // namespace Zerk
