/*
 * Shows the candidates of a map vote and turns a click on one into the local player's vote.
 * SetupVotes builds the entries in the order of the candidates, and that slot number ties
 * everything together: it is what a click publishes and the index under which RedrawVotes finds
 * the entry's count. RedrawVotes touches existing entries alone, so SetupVotes has to run first.
 * While root is active, update rewrites the countdown from the match's timer.
 */
#include "hud/Zerk_MapVotingUI.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Zerk {

namespace {

void write(const Ref<Text>& text, const std::string& value) {
    if (text)
        text->setText(value);
}

} // namespace

// ---- entry

void Zerk_MapVotingEntry::onCreate() {
    auto* button = getComponent<Button>();
    if (!button)
        return;
    // The handler tests a Ref instead of using a bare this, so a click that arrives once the entry
    // is gone does nothing.
    Ref<Zerk_MapVotingEntry> self(this);
    button->onClick.subscribe([self] {
        if (self)
            self->VoteForThis();
    });
}

void Zerk_MapVotingEntry::VoteForThis() {
    // The vote is one property of the player, so clicking another entry replaces the earlier
    // choice instead of adding to it.
    if (NetworkObjects* net = NetworkObjects::of(runtime()))
        net->client().setLocalPlayerProperties({{PlayerKeys::vote, int32_t{myVote}}});
}

void Zerk_MapVotingEntry::remapRefs(const RefRemap& remap) {
    remap(mapImage);
    remap(mapName);
    remap(gameModeName);
    remap(votePercentageImage);
    remap(votePercentageText);
}

// ---- list

Zerk_MapVotingUI::Zerk_MapVotingUI(const Zerk_MapVotingUI& o)
    : Cloneable(o), main(o.main), root(o.root), listGo(o.listGo), listTemplate(o.listTemplate),
      timeLeftText(o.timeLeftText) {}

// activeEntries is absent here because the copy constructor leaves a copy's list empty.
void Zerk_MapVotingUI::remapRefs(const RefRemap& remap) {
    remap(main);
    remap(root);
    remap(listGo);
    remap(timeLeftText);
}

void Zerk_MapVotingUI::update() {
    // The match's timer counts the voting time down while the list is up.
    if (!timeLeftText || !main || !root || !root->activeSelf())
        return;
    // Rounding up keeps "1 second" on screen until the timer has really run out: 0.2 gives 1, 1.2
    // gives 2. A timer below zero counts as 0.
    const int left = static_cast<int>(std::ceil(std::max(main->timer(), 0.0f)));
    write(timeLeftText,
          "Next map in " + std::to_string(left) + (left == 1 ? " second" : " seconds"));
}

void Zerk_MapVotingUI::SetupVotes(const std::vector<MapGameModeCombo>& combos) {
    // A second call replaces the list. An entry whose object is already gone is skipped.
    for (const auto& entry : activeEntries)
        if (entry)
            runtime().destroy(entry->object());
    activeEntries.clear();
    if (!listTemplate) {
        log().error("[Map Voting] No entry template assigned.");
        return;
    }
    const Zerk_GameInformation* game = main ? main->game() : nullptr;
    const ZerkNetworkingMode mode = main ? main->networkingMode() : ZerkNetworkingMode::Traditional;
    for (size_t slot = 0; slot < combos.size(); ++slot) {
        SceneObject& object = runtime().instantiate(*listTemplate, listGo.get());
        auto* entry = object.getComponent<Zerk_MapVotingEntry>();
        if (!entry) {
            log().error("[Map Voting] The entry template has no Zerk_MapVotingEntry.");
            runtime().destroy(object);
            return;
        }
        const Zerk_GameModeBase* gm = game ? gameModeAt(*game, combos[slot].gameMode) : nullptr;
        const Zerk_MapInformation* map = gm ? gm->mapAt(combos[slot].map, mode) : nullptr;
        // A candidate this database does not hold is shown, never looked up.
        write(entry->gameModeName, gm ? gm->gameModeName : "?");
        write(entry->mapName, map ? map->mapName : "?");
        if (entry->mapImage)
            entry->mapImage->sprite = map ? map->mapPicture : "";
        entry->myVote = static_cast<int>(slot);
        activeEntries.emplace_back(entry);
    }
    if (root)
        root->setActive(true);
}

void Zerk_MapVotingUI::RedrawVotes(const Zerk_MapVotingBehaviour& behaviour) {
    const auto& counts = behaviour.currentVotes;
    // The 0LL start makes the sum run in long long, whatever the type of the counts.
    const long long total = std::accumulate(counts.begin(), counts.end(), 0LL);
    // Stops at the shorter list, so counts without an entry, or entries without a count, are left
    // alone.
    for (size_t slot = 0; slot < activeEntries.size() && slot < counts.size(); ++slot) {
        Zerk_MapVotingEntry* entry = activeEntries[slot].get();
        if (!entry)
            continue;
        // With no votes each share is 0, which avoids dividing by zero. Counts of 1 and 2 give 33%
        // and 67%; since each share is rounded by itself, three candidates with one vote each show
        // 33% and add up to 99.
        const float share = total < 1 ? 0.0f : static_cast<float>(counts[slot]) / total;
        if (entry->votePercentageImage)
            entry->votePercentageImage->setFillAmount(share);
        write(entry->votePercentageText,
              std::to_string(static_cast<int>(std::lround(share * 100))) + "%");
    }
    if (main)
        main->SetPauseMenuState(false, true);
}

void Zerk_MapVotingUI::Hide() {
    if (root)
        root->setActive(false);
}

} // namespace Zerk
