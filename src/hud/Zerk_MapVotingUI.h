#pragma once

#include "match/Zerk_MapVoting.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"

#include <vector>

namespace Zerk {

class Image;
class SceneObject;
class Text;
class Zerk_IngameMain;

// One candidate of the map vote; its button votes for it.
class Zerk_MapVotingEntry : public Cloneable<Zerk_MapVotingEntry> {
public:
    Ref<Image> mapImage;
    Ref<Text> mapName;
    Ref<Text> gameModeName;
    Ref<Image> votePercentageImage;
    Ref<Text> votePercentageText;
    int myVote = 0;

    // The local player's "vote" becomes this entry's slot.
    void VoteForThis();

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
};

// The map vote as a list of entries, one per candidate, with the share of the votes each has.
class Zerk_MapVotingUI : public Cloneable<Zerk_MapVotingUI, Zerk_MapVotingUIBase> {
public:
    Ref<Zerk_IngameMain> main;
    Ref<SceneObject> root;
    Ref<SceneObject> listGo;
    TemplateRef listTemplate;
    // Shows the seconds left to vote while the list is up (optional).
    Ref<Text> timeLeftText;
    std::vector<Ref<Zerk_MapVotingEntry>> activeEntries;

    Zerk_MapVotingUI() = default;
    // A copy keeps the authored fields; its entries are its own.
    Zerk_MapVotingUI(const Zerk_MapVotingUI& other);

    void SetupVotes(const std::vector<MapGameModeCombo>& combos) override;
    void RedrawVotes(const Zerk_MapVotingBehaviour& behaviour) override;
    void Hide() override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;
};

} // namespace Zerk
