/*
 * Shows the scoreboard while a key or touch button is held, and rebuilds it at intervals as long
 * as it stays open. Redraw has collect gather players and bots into one sorted list, then fills
 * row objects from it, one list of rows in a free-for-all and two in a team game. Rows and entries
 * are kept and reused between redraws, with a used flag on each telling which ones count this
 * time. Between redraws a row refreshes only its voice text by itself.
 */
#include "hud/Zerk_ScoreboardMain.h"

#include "contracts/Zerk_BotManagerBase.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "hud/HudSupport.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/voice/VoiceService.h"

#include <algorithm>
#include <cstdint>

namespace Zerk {

namespace {

void setShown(const Ref<SceneObject>& object, bool shown) {
    if (object && object->activeSelf() != shown)
        object->setActive(shown);
}

void setNumber(const Ref<Text>& text, int64_t value) {
    if (text)
        text->setText(std::to_string(value));
}

// Rows left over after players went away are deactivated, not destroyed, so that nextRow can hand
// them out again.
void hideUnused(const std::vector<Ref<Zerk_ScoreboardUIEntry>>& rows) {
    for (const auto& row : rows)
        if (row && !row->used)
            row->object().setActive(false);
}

} // namespace

// ---- one row

void Zerk_ScoreboardUIEntry::Fill(const Zerk_ScoreboardHelper& row, int pointsPerKill) {
    used = true;
    object().setActive(true);
    if (nameText)
        setLiteralText(*nameText, row.name);
    setNumber(kills, row.kills);
    setNumber(deaths, row.deaths);
    setNumber(ping, row.ping);
    if (ownRowMark)
        ownRowMark->setEnabled(row.isLocal);
    // showVoice and the mute button read actor, so it is set before them; a reused row would
    // otherwise show the voice state of the player it held before.
    actor = row.actor;
    hookMuteButton();
    showVoice();
    // Kills are another client's claim: a huge count must not overflow the product.
    setNumber(score, int64_t{row.kills} * pointsPerKill);
}

// Between redraws of the board: who talks changes by the frame.
void Zerk_ScoreboardUIEntry::update() {
    showVoice();
}

void Zerk_ScoreboardUIEntry::showVoice() {
    if (!voice)
        return;
    const VoiceService* v = VoiceService::of(runtime());
    // Muted is tested before speaking, so a muted player who talks still reads "muted". Actor 0
    // marks a bot, which has no voice.
    voice->setText(!v || actor == 0       ? ""
                   : v->isMuted(actor)    ? "muted"
                   : v->isSpeaking(actor) ? "talking"
                                          : "");
}

void Zerk_ScoreboardUIEntry::hookMuteButton() {
    auto* button = voice ? voice->getComponent<Button>() : nullptr;
    // Fill runs at every redraw, but the button may be subscribed only once: two handlers would
    // mute and unmute on the same click.
    if (!button || muteHooked_)
        return;
    muteHooked_ = true;
    Ref<Zerk_ScoreboardUIEntry> self(this);
    button->onClick.subscribe([self] {
        // The handler goes through the row and reads actor at the time of the click, so it acts on
        // whoever the row shows then.
        if (self)
            self->ToggleMute();
    });
}

void Zerk_ScoreboardUIEntry::ToggleMute() {
    VoiceService* v = VoiceService::of(runtime());
    const Net::Client* client = runtime().service<Net::Client>();
    // Bots and the local player cannot be muted from the board.
    if (v && actor != 0 && (!client || actor != client->localActorNumber()))
        v->setMuted(actor, !v->isMuted(actor));
}

void Zerk_ScoreboardUIEntry::remapRefs(const RefRemap& remap) {
    remap(nameText);
    remap(voice);
    remap(kills);
    remap(score);
    remap(deaths);
    remap(ping);
    remap(ownRowMark);
}

// ---- the board

void Zerk_ScoreboardMain::Enable() {
    canUseScoreboard = true;
}

void Zerk_ScoreboardMain::Disable() {
    // update returns early once the board is not allowed, so closing has to happen here; Redraw
    // reads isOpen to hide the root.
    isOpen = false;
    canUseScoreboard = false;
    Redraw();
}

void Zerk_ScoreboardMain::onCreate() {
    // Hiding the root would stop the very component that watches the key.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (o == scoreboardRoot.get())
            log().error("[Scoreboard] The scoreboard root holds the scoreboard itself; once hidden "
                        "it could not open again. Point scoreboardRoot at a child.");
}

void Zerk_ScoreboardMain::update() {
    if (!canUseScoreboard)
        return;
    Input* input = runtime().service<Input>();
    const bool held = input && (input->key(Key::Tab) ||
                                (!touchButton.empty() && input->virtualButton(touchButton)));
    // Opening and closing redraw at once; while the key stays down, the board waits for the time
    // set in lastRedraw.
    if (held && !isOpen) {
        isOpen = true;
        Redraw();
    } else if (!held && isOpen) {
        isOpen = false;
        Redraw();
    } else if (isOpen && time().now() > lastRedraw) {
        Redraw();
    }
}

void Zerk_ScoreboardMain::collect(Zerk_IngameMain& match) {
    // Entries stay in the vector when the number of players drops; clearing the flag keeps such
    // leftovers off the board.
    for (Zerk_ScoreboardHelper& e : rt_ScoreboardEntries)
        e.used = false;
    size_t next = 0;
    // Hands out the next entry, growing the list when needed. The reference holds only until the
    // next call, since a resize can move the entries.
    const auto slot = [&]() -> Zerk_ScoreboardHelper& {
        if (next >= rt_ScoreboardEntries.size())
            rt_ScoreboardEntries.resize(next + 1);
        return rt_ScoreboardEntries[next++];
    };

    if (const Net::Room* room = match.client().room()) {
        using X = Zerk_NetPlayerExtensions;
        for (const Net::Player* p : room->playerList()) {
            Zerk_ScoreboardHelper& e = slot();
            e.name = p->nickname;
            e.actor = p->actorNumber;
            e.team = X::intProperty(*p, PlayerKeys::team).value_or(kNoTeam);
            e.kills = X::intProperty(*p, PlayerKeys::kills).value_or(0);
            e.deaths = X::intProperty(*p, PlayerKeys::deaths).value_or(0);
            e.ping = X::intProperty(*p, PlayerKeys::ping).value_or(0);
            e.isLocal = p->isLocal;
            e.used = true;
        }
    }
    if (match.currentBotManager) {
        for (const Zerk_Bot& bot : match.currentBotManager->bots) {
            Zerk_ScoreboardHelper& e = slot();
            e.name = bot.name;
            e.actor = 0;
            e.team = bot.team;
            e.kills = bot.kills;
            e.deaths = bot.deaths;
            e.ping = 0;
            e.isLocal = false;
            e.used = true;
        }
    }

    // Most kills first; at equal kills the later entry first, so bots come before players and
    // later players before earlier ones.
    std::stable_sort(rt_ScoreboardEntries.begin(), rt_ScoreboardEntries.end(),
                     [](const auto& a, const auto& b) { return a.kills < b.kills; });
    // Reversing the stable ascending sort also turns ties around: player A with 3 kills, player B
    // with 5 and bot C with 3 sort to A, C, B and end as B, C, A. Leftover entries are sorted in
    // among them by their old kills.
    std::reverse(rt_ScoreboardEntries.begin(), rt_ScoreboardEntries.end());
}

Zerk_ScoreboardUIEntry* Zerk_ScoreboardMain::nextRow(std::vector<Ref<Zerk_ScoreboardUIEntry>>& rows,
                                                     size_t& used, const TemplateRef& tpl,
                                                     const Ref<RectTransform>& parent) {
    // `used` counts the rows handed out in this redraw. With three rows in the list, the first
    // three calls reuse them and the fourth makes a new one from the template.
    if (used < rows.size())
        return rows[used++].get();
    if (!tpl) {
        log().error("[Scoreboard] No row template assigned.");
        return nullptr;
    }
    SceneObject& object = instantiateRow(*tpl, parent ? parent->object() : this->object());
    auto* row = object.getComponent<Zerk_ScoreboardUIEntry>();
    if (!row) {
        log().error("[Scoreboard] The row template {} has no Zerk_ScoreboardUIEntry.", tpl->name());
        // The instance already exists at this point; without destroying it, each further attempt
        // would leave another one under the parent.
        runtime().destroy(object);
        return nullptr;
    }
    rows.emplace_back(row);
    ++used;
    return row;
}

void Zerk_ScoreboardMain::Redraw() {
    // Despite its name, lastRedraw holds the time after which the next redraw is due.
    lastRedraw = time().now() + redrawFrequency;
    setShown(scoreboardRoot, isOpen);

    Zerk_IngameMain* match = matchControllerFor(*this, main);
    if (!match)
        return;
    collect(*match);
    const int pointsPerKill = match->game() ? match->game()->pointsPerKill : 0;
    const bool teams =
        match->currentGameModeBehaviour && match->currentGameModeBehaviour->isTeamGameMode;
    setShown(teamGameModeRoot, teams);
    setShown(nonTeamGameModeRoot, !teams);

    // Only the lists of the current mode are reset, filled and tidied; the rows of the other mode
    // stay untouched.
    const auto lists = teams ? std::vector{&activeEntriesTeamOne, &activeEntriesTeamTwo}
                             : std::vector{&activeEntries};
    for (auto* rows : lists) {
        // A row someone else destroyed is gone for good.
        std::erase_if(*rows, [](const auto& row) { return !row; });
        // Fill sets the flag again for each row it fills, so whatever is still unused at the end
        // gets hidden.
        for (auto& row : *rows)
            row->used = false;
    }

    // usedOne also serves the single list when there are no teams.
    size_t usedOne = 0;
    size_t usedTwo = 0;
    for (const Zerk_ScoreboardHelper& e : rt_ScoreboardEntries) {
        // Leftovers can stand anywhere after the sort, so they are skipped one by one instead of
        // ending the loop.
        if (!e.used)
            continue;
        Zerk_ScoreboardUIEntry* row = nullptr;
        // In a team game an entry whose team is neither 0 nor 1 gets no row.
        if (!teams)
            row = nextRow(activeEntries, usedOne, entryTemplate, entriesGo);
        else if (e.team == 0)
            row = nextRow(activeEntriesTeamOne, usedOne, teamRowTemplate, teamOneEntriesGo);
        else if (e.team == 1)
            row = nextRow(activeEntriesTeamTwo, usedTwo, teamRowTemplate, teamTwoEntriesGo);
        if (row)
            row->Fill(e, pointsPerKill);
    }
    for (auto* rows : lists)
        hideUnused(*rows);
}

void Zerk_ScoreboardMain::remapRefs(const RefRemap& remap) {
    remap(main);
    for (Ref<SceneObject>* r : {&scoreboardRoot, &teamGameModeRoot, &nonTeamGameModeRoot})
        remap(*r);
    for (Ref<RectTransform>* r : {&teamOneEntriesGo, &teamTwoEntriesGo, &entriesGo})
        remap(*r);
    // The rows made so far are references too, so the lists are remapped element by element.
    for (auto* rows : {&activeEntriesTeamOne, &activeEntriesTeamTwo, &activeEntries})
        for (auto& row : *rows)
            remap(row);
}

} // namespace Zerk
