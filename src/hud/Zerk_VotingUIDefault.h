#pragma once

#include "contracts/Zerk_VotingBase.h"
#include "match/Zerk_VotingDefault.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <functional>
#include <string>
#include <vector>

namespace Zerk {

class Button;
class SceneObject;
class Text;
class Zerk_IngameMain;

// One choice of the vote menu's list.
class Zerk_VotingSelectionEntry : public Cloneable<Zerk_VotingSelectionEntry> {
public:
    Ref<Text> text;
    Ref<Button> btn;

    void remapRefs(const RefRemap& remap) override;
};

// The vote menu (categories kick, map and game mode, then a list of choices) and the panel of
// the running vote. A proposal goes to the master client as a vote request; this client may
// propose again only after `votingCooldown` seconds.
class Zerk_VotingUIDefault : public Cloneable<Zerk_VotingUIDefault, Zerk_VotingUIBase>,
                             public Zerk_VotingDisplay,
                             public Net::ClientListener {
public:
    enum class MenuState { Category = 0, Player = 1, Map = 2, GameMode = 3 };

    // The match controller; found in the scene when left empty (a menu placed from a template).
    Ref<Zerk_IngameMain> main;
    MenuState currentMenuState = MenuState::Category;
    Ref<SceneObject> voteMenuRoot;
    Ref<SceneObject> voteMenuCategorySelection;
    Ref<SceneObject> voteMenuSelection;
    TemplateRef voteMenuSelectionTemplate;
    Ref<SceneObject> voteMenuSelectionGO;
    std::vector<Ref<SceneObject>> voteMenuSelectionEntries;
    Ref<SceneObject> voteMenuSelectionBack;
    Ref<SceneObject> voteMenuGameMode;
    float votingCooldown = 60;
    double lastVote = 0;
    Ref<SceneObject> mrvRoot;
    Ref<Text> voteStartedBy;
    Ref<Text> voteDescription;
    Ref<Text> voteOwn;
    Ref<Text> yesVotes;
    Ref<Text> noVotes;

    void OpenVotingMenu() override;
    void CloseVotingMenu() override;
    void RedrawVotingUI(const Zerk_VotingDefault& voting) override;
    void VoteEnded(const Zerk_VotingDefault& voting) override;

    void KickPlayer();
    void ChangeMap();
    void ChangeGameMode();
    void BackToCategory();
    void BackToPauseMenu();
    void StartVotePlayer(const Net::Player* player);
    void StartVoteMap(int map);
    void StartVoteGameMode(int gameMode);

    void onPlayerEnteredRoom(const Net::Player& player) override;
    void onPlayerLeftRoom(const Net::Player& player) override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    Net::Client* client() const;
    int playerCount() const;
    void showPage(bool selection, MenuState state);
    void clearEntries();
    void addEntry(const std::string& label, std::function<void()> onClick);
    void finishList(MenuState state);
    void requestVote(VotingOn on, int argument);
    void buildKickList();

    Net::Client* listeningTo_ = nullptr;
};

// A button of the vote menu: runs one of its operations.
class Zerk_VotingUIButton : public Cloneable<Zerk_VotingUIButton> {
public:
    enum class Action {
        KickPlayer,
        ChangeMap,
        ChangeGameMode,
        BackToCategory,
        BackToPauseMenu,
        CloseVotingMenu
    };

    Ref<Zerk_VotingUIDefault> menu;
    Action action = Action::BackToCategory;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
};

} // namespace Zerk
