/*
 * Lets a player propose a vote and shows the vote that is running. Opening the menu leads to a
 * category page, and a category fills a list of entries whose clicks end in requestVote, which
 * sends the proposal to the master client. currentMenuState records the page last shown, so that
 * players entering or leaving can refresh the kick list. The running vote is separate:
 * RedrawVotingUI copies the state of the voting object into its own panel, and VoteEnded hides
 * that panel.
 */
#include "hud/Zerk_VotingUIDefault.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "match/MatchEvents.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Format.h"
#include "platform/core/Runtime.h"
#include "platform/core/Template.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

namespace {

void setActive(const Ref<SceneObject>& object, bool active) {
    if (object)
        object->setActive(active);
}

void setText(const Ref<Text>& text, std::string value) {
    if (text)
        text->setText(std::move(value));
}

} // namespace

void Zerk_VotingSelectionEntry::remapRefs(const RefRemap& remap) {
    remap(text);
    remap(btn);
}

void Zerk_VotingUIDefault::remapRefs(const RefRemap& remap) {
    remap(main);
    for (Ref<SceneObject>* r :
         {&voteMenuRoot, &voteMenuCategorySelection, &voteMenuSelection, &voteMenuSelectionGO,
          &voteMenuSelectionBack, &voteMenuGameMode, &mrvRoot})
        remap(*r);
    for (Ref<Text>* r : {&voteStartedBy, &voteDescription, &voteOwn, &yesVotes, &noVotes})
        remap(*r);
}

// ---- lifecycle

void Zerk_VotingUIDefault::onCreate() {
    setActive(voteMenuRoot, false);
    setActive(mrvRoot, false);
}

void Zerk_VotingUIDefault::start() {
    if (!main)
        main = Ref<Zerk_IngameMain>(runtime().findObjectOfType<Zerk_IngameMain>());
}

// The client is remembered so that onDisable unregisters from the very object registered with
// here, whatever client() would return by then. No client means no registration, and onDisable
// then has nothing to undo.
void Zerk_VotingUIDefault::onEnable() {
    listeningTo_ = client();
    if (listeningTo_)
        listeningTo_->addCallbackTarget(this);
}

void Zerk_VotingUIDefault::onDisable() {
    if (listeningTo_)
        listeningTo_->removeCallbackTarget(this);
    listeningTo_ = nullptr;
}

Net::Client* Zerk_VotingUIDefault::client() const {
    NetworkObjects* net = NetworkObjects::of(runtime());
    return net ? &net->client() : nullptr;
}

// Being without a client or a room counts as 0 players, so the "fewer than 2" tests cover that
// case as well.
int Zerk_VotingUIDefault::playerCount() const {
    const Net::Client* c = client();
    return c && c->room() ? c->room()->playerCount() : 0;
}

// ---- pages

void Zerk_VotingUIDefault::showPage(bool selection, MenuState state) {
    setActive(voteMenuCategorySelection, !selection);
    setActive(voteMenuSelection, selection);
    currentMenuState = state;
}

void Zerk_VotingUIDefault::OpenVotingMenu() {
    if (!main)
        return;
    const Zerk_GameModeBase* mode = main->currentGameModeBehaviour;
    // A vote needs the game mode's consent and at least two players. Both refusals in this method
    // explain themselves and return to the pause menu.
    if (!mode || !mode->CanStartVote(*main) || playerCount() < 2) {
        main->DisplayMessage("A vote can currently not be started!");
        BackToPauseMenu();
        return;
    }
    const double now = time().now();
    // lastVote holds the end of the cooldown, not the time of the last request. A request at time
    // 100 with a cooldown of 60 would store 160, so opening the menu at 130 reports 30 seconds to
    // wait.
    if (now <= lastVote) {
        main->DisplayMessage("You need to wait " + formatFixed(lastVote - now, 0) +
                             " seconds before you can start another vote!");
        BackToPauseMenu();
        return;
    }
    // Changing the game mode is offered in the traditional networking mode alone; ChangeGameMode
    // tests the same condition again.
    setActive(voteMenuGameMode, main->networkingMode() == ZerkNetworkingMode::Traditional);
    main->SetPauseMenuState(false, false);
    setActive(voteMenuRoot, true);
    showPage(false, MenuState::Category);
}

void Zerk_VotingUIDefault::CloseVotingMenu() {
    setActive(voteMenuRoot, false);
}

void Zerk_VotingUIDefault::BackToCategory() {
    showPage(false, MenuState::Category);
}

void Zerk_VotingUIDefault::BackToPauseMenu() {
    if (main)
        main->SetPauseMenuState(true, true);
    setActive(voteMenuRoot, false);
}

// ---- choice lists

void Zerk_VotingUIDefault::clearEntries() {
    for (const Ref<SceneObject>& entry : voteMenuSelectionEntries)
        if (entry)
            runtime().destroy(*entry.get());
    voteMenuSelectionEntries.clear();
}

// The label is written as given, so a caller passing text from another player has to escape it
// first, as buildKickList does.
void Zerk_VotingUIDefault::addEntry(const std::string& label, std::function<void()> onClick) {
    if (!voteMenuSelectionTemplate)
        return;
    SceneObject& object =
        runtime().instantiate(*voteMenuSelectionTemplate, voteMenuSelectionGO.get());
    if (auto* entry = object.getComponent<Zerk_VotingSelectionEntry>()) {
        setText(entry->text, label);
        if (entry->btn)
            entry->btn->onClick.subscribe(std::move(onClick));
    }
    // Recorded even if the object has no entry component, because clearEntries destroys just what
    // is in this list.
    voteMenuSelectionEntries.emplace_back(object);
}

void Zerk_VotingUIDefault::finishList(MenuState state) {
    // New entries are created after the back button, so it is moved to the end again after every
    // rebuild.
    if (voteMenuSelectionBack)
        voteMenuSelectionBack->transform().setAsLastSibling();
    showPage(true, state);
}

// Each entry keeps the actor number it was built for, so a click proposes the player on its
// label even when the room's list changed since.
void Zerk_VotingUIDefault::buildKickList() {
    clearEntries();
    const Net::Client* c = client();
    if (!c || !c->room())
        return;
    // The click handlers hold a Ref and test it instead of capturing a bare this, since a click
    // could otherwise reach a menu that has been destroyed.
    Ref<Zerk_VotingUIDefault> self(this);
    for (const Net::Player* p : c->room()->playerList()) {
        if (p->actorNumber == c->localActorNumber())
            continue;
        const int32_t actor = p->actorNumber;
        addEntry(escapeRichText(p->nickname), [self, actor] {
            if (!self)
                return;
            const Net::Client* now = self->client();
            // The player is looked up at the moment of the click. If they have left, the lookup
            // gives null and StartVotePlayer returns to the pause menu without sending a request
            // or starting the cooldown.
            self->StartVotePlayer(now ? Zerk_NetPlayerExtensions::Find(*now, actor) : nullptr);
        });
    }
    finishList(MenuState::Player);
}

void Zerk_VotingUIDefault::KickPlayer() {
    if (playerCount() < 2) {
        BackToCategory();
        if (main)
            main->DisplayMessage("Only you are in this room!");
        return;
    }
    buildKickList();
}

void Zerk_VotingUIDefault::ChangeMap() {
    const Zerk_GameModeBase* mode = main ? main->currentGameModeBehaviour : nullptr;
    const Zerk_GameInformation* game = main ? main->game() : nullptr;
    if (!mode || !game)
        return;
    const auto& maps = mode->maps(main->networkingMode());
    if (maps.size() < 2) {
        main->DisplayMessage("Only one map is in this game!");
        showPage(false, MenuState::Category);
        return;
    }
    clearEntries();
    // The map being played is left out of the choices, as are empty slots. The others keep their
    // index in the game mode's list, because that index is what the vote request carries: with
    // three maps and map 1 running, the entries propose 0 and 2.
    const int current =
        game->GetCurrentLevel(runtime().activeScene().name(), main->networkingMode());
    Ref<Zerk_VotingUIDefault> self(this);
    for (int i = 0; i < static_cast<int>(maps.size()); ++i) {
        if (i == current || !maps[static_cast<size_t>(i)])
            continue;
        addEntry(maps[static_cast<size_t>(i)]->mapName, [self, i] {
            if (self)
                self->StartVoteMap(i);
        });
    }
    finishList(MenuState::Map);
}

void Zerk_VotingUIDefault::ChangeGameMode() {
    const Zerk_GameInformation* game = main ? main->game() : nullptr;
    if (!game || main->networkingMode() != ZerkNetworkingMode::Traditional)
        return;
    if (game->allGameModes.size() < 2) {
        main->DisplayMessage("This game only has one game mode!");
        return;
    }
    clearEntries();
    Ref<Zerk_VotingUIDefault> self(this);
    for (int i = 0; i < static_cast<int>(game->allGameModes.size()); ++i) {
        const Zerk_GameModeBase* mode = gameModeAt(*game, i);
        // Skips the running mode and indexes without a mode; as with maps, the entry's own index
        // is what gets proposed.
        if (i == main->currentGameMode || !mode)
            continue;
        addEntry(mode->gameModeName, [self, i] {
            if (self)
                self->StartVoteGameMode(i);
        });
    }
    finishList(MenuState::GameMode);
}

void Zerk_VotingUIDefault::onPlayerEnteredRoom(const Net::Player&) {
    if (currentMenuState == MenuState::Player)
        buildKickList();
}

// With fewer than two players there is nobody left to kick, so the menu falls back to the
// categories instead of showing an empty list.
void Zerk_VotingUIDefault::onPlayerLeftRoom(const Net::Player&) {
    if (currentMenuState != MenuState::Player)
        return;
    if (playerCount() < 2)
        showPage(false, MenuState::Category);
    else
        buildKickList();
}

// ---- proposals

// The cooldown starts with the request, whether or not the master client then starts the vote.
void Zerk_VotingUIDefault::requestVote(VotingOn on, int argument) {
    lastVote = time().now() + votingCooldown;
    Net::Client* c = client();
    if (!c)
        return;
    // The request goes to the master client alone. It carries the kind of vote as one byte and a
    // number whose meaning depends on that kind: an actor number, a map index or a game mode
    // index.
    Net::RaiseOptions toMaster;
    toMaster.receivers = Net::Receivers::MasterClient;
    c->raiseEvent(EventCodes::voteRequest, writeVoteRequest({static_cast<uint8_t>(on), argument}),
                  toMaster);
}

void Zerk_VotingUIDefault::StartVotePlayer(const Net::Player* player) {
    if (player)
        requestVote(VotingOn::Kick, player->actorNumber);
    BackToPauseMenu();
}

void Zerk_VotingUIDefault::StartVoteMap(int map) {
    requestVote(VotingOn::Map, map);
    BackToPauseMenu();
}

void Zerk_VotingUIDefault::StartVoteGameMode(int gameMode) {
    requestVote(VotingOn::GameMode, gameMode);
    BackToPauseMenu();
}

// ---- the running vote

void Zerk_VotingUIDefault::RedrawVotingUI(const Zerk_VotingDefault& voting) {
    if (!main)
        return;
    setActive(mrvRoot, true);
    if (const Net::Player* proposer = voting.proposer())
        setText(voteStartedBy, escapeRichText(proposer->nickname));
    // The Zerk:: qualifier is needed because the text member of the same name hides the free
    // function inside this class.
    setText(voteDescription, Zerk::voteDescription(*main, voting.votingOn, voting.argument));
    setText(yesVotes, std::to_string(voting.GetYesVotes()));
    setText(noVotes, std::to_string(voting.GetNoVotes()));
    // -1 means this client has not voted yet, so the keys are offered; 0 is a no, and any other
    // value is shown as a yes.
    switch (voting.myVote) {
    case -1:
        setText(voteOwn, "F1 <color=#00ff00ff>YES</color> F2 <color=#ff0000ff>NO</color>");
        break;
    case 0:
        setText(voteOwn, "You voted <color=#ff0000ff>NO</color>");
        break;
    default:
        setText(voteOwn, "You voted <color=#00ff00ff>YES</color>");
        break;
    }
}

void Zerk_VotingUIDefault::VoteEnded(const Zerk_VotingDefault&) {
    setActive(mrvRoot, false);
}

// ---- buttons

void Zerk_VotingUIButton::remapRefs(const RefRemap& remap) {
    remap(menu);
}

// Connects the button next to this component to one menu method. Without a Button it logs an error
// and subscribes nothing.
void Zerk_VotingUIButton::onCreate() {
    Button* button = getComponent<Button>();
    if (!button) {
        log().error("[Voting] {} has a vote menu binding but no Button.", name());
        return;
    }
    Ref<Zerk_VotingUIButton> self(this);
    button->onClick.subscribe([self] {
        // Both the component and its menu are checked at click time, and action is read then too,
        // so a later change to either field takes effect without subscribing again.
        Zerk_VotingUIDefault* target = self ? self->menu.get() : nullptr;
        if (!target)
            return;
        switch (self->action) {
        case Action::KickPlayer:
            return target->KickPlayer();
        case Action::ChangeMap:
            return target->ChangeMap();
        case Action::ChangeGameMode:
            return target->ChangeGameMode();
        case Action::BackToCategory:
            return target->BackToCategory();
        case Action::BackToPauseMenu:
            return target->BackToPauseMenu();
        case Action::CloseVotingMenu:
            return target->CloseVotingMenu();
        }
    });
}

} // namespace Zerk
