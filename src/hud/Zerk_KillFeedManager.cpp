/*
 * Turns each reported kill into a coloured line that fades and removes itself. Both Append forms
 * end in addLine, which looks up the two combatants, builds the text, instantiates a row and hands
 * it to the row's entry component. From then on the entry runs on its own clock and the manager
 * keeps no list of lines. The same path also lets the killer's voice manager react, on the client
 * that runs the killer.
 */
#include "hud/Zerk_KillFeedManager.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_WeaponBase.h"
#include "hud/HudSupport.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"

#include <algorithm>

namespace Zerk {

// ---- one line

void Zerk_KillFeedEntry::SetUp(const std::string& line) {
    // update measures the line's age from this moment, so it is set before the row is activated.
    timeOfAppearance = time().now();
    if (txt)
        txt->setText(line);
    if (cg)
        cg->setAlpha(1);
    object().setActive(true);
}

void Zerk_KillFeedEntry::update() {
    const double now = time().now();
    // For a line shown at time 10 with lifeTime 5 and fadeOutTime 2, the fade starts at 15 and the
    // end is 17. Alpha is the seconds left, clamped to 1, so the line stays opaque until 16, has
    // alpha 0.5 at 16.5 and is destroyed after 17.
    const double fadeStart = timeOfAppearance + lifeTime;
    const double end = fadeStart + fadeOutTime;
    if (now > end) {
        runtime().destroy(object());
        return;
    }
    if (cg)
        cg->setAlpha(now < fadeStart ? 1.0f : static_cast<float>(std::clamp(end - now, 0.0, 1.0)));
}

void Zerk_KillFeedEntry::remapRefs(const RefRemap& remap) {
    remap(txt);
    remap(cg);
}

// ---- the feed

std::string Zerk_KillFeedManager::causeText(const Zerk_GameInformation* game, int cause) {
    // Causes from 0 up are indexes into allWeapons, and these three negative codes are deaths
    // without a weapon. Anything else gives an empty text: with 3 weapons, both 3 and -4 do.
    switch (cause) {
    case -1:
        return "Environment";
    case -2:
        return "Fall Damage";
    case -3:
        return "Suicide";
    default:
        break;
    }
    if (cause < 0 || !game || static_cast<size_t>(cause) >= game->allWeapons.size())
        return "";
    const Zerk_WeaponBase* weapon = game->allWeapons[static_cast<size_t>(cause)].get();
    return weapon ? weapon->weaponName : "";
}

void Zerk_KillFeedManager::Append(bool killerBot, int killer, bool victimBot, int victim,
                                  int cause) {
    Zerk_IngameMain* match = matchControllerFor(*this, main);
    const Zerk_GameInformation* game = match ? match->game() : nullptr;
    // causeText stays silent about a bad index, so the warning is given here, and the line is
    // still added.
    if (cause >= 0 && (!game || static_cast<size_t>(cause) >= game->allWeapons.size()))
        log().warning("[Kill Feed] Weapon {} is not in the game database; the line shows no cause.",
                      cause);
    addLine(killerBot, killer, victimBot, victim, causeText(game, cause));
}

void Zerk_KillFeedManager::Append(bool killerBot, int killer, bool victimBot, int victim,
                                  const std::string& cause) {
    addLine(killerBot, killer, victimBot, victim, cause);
}

Zerk_KillFeedManager::Combatant Zerk_KillFeedManager::lookUp(Zerk_IngameMain* match, bool bot,
                                                             int id) const {
    // A combatant who cannot be found gives a default record, not an error, so the kill still gets
    // its line.
    if (!match)
        return {};
    if (bot) {
        const Zerk_Bot* record =
            match->currentBotManager ? match->currentBotManager->GetBotWithID(id) : nullptr;
        return record ? Combatant{record->name, record->team} : Combatant{};
    }
    const Net::Player* player = Zerk_NetPlayerExtensions::Find(match->client(), id);
    if (!player)
        return {};
    return {player->nickname,
            Zerk_NetPlayerExtensions::intProperty(*player, PlayerKeys::team).value_or(kNoTeam)};
}

void Zerk_KillFeedManager::announceKill(Zerk_IngameMain& match, bool killerBot, int killer,
                                        bool victimBot, int victim) const {
    // Both the kind and the id must match, since a bot and a player may carry the same number: bot
    // 1 killing player 1 is a kill.
    if (killerBot == victimBot && killer == victim)
        return; // a suicide is no enemy killed
    const Net::Client& client = match.client();
    // The master client answers for bots and each client for its own player, so the clients that
    // merely show the line stay quiet.
    const bool simulatesKiller =
        killerBot ? client.isMasterClient() : killer == client.localActorNumber();
    if (!simulatesKiller)
        return;
    for (Zerk_PlayerBehaviour* pb : runtime().findObjectsOfType<Zerk_PlayerBehaviour>())
        if (pb->isBot == killerBot && pb->id() == killer && pb->isController && pb->voiceManager)
            return pb->voiceManager->EnemyKilled(*pb);
}

void Zerk_KillFeedManager::addLine(bool killerBot, int killer, bool victimBot, int victim,
                                   const std::string& cause) {
    // Without a template the method stops before announceKill, so the voice reaction is skipped
    // too.
    if (!killFeedTemplate) {
        log().error("[Kill Feed] No line template assigned.");
        return;
    }
    Zerk_IngameMain* match = matchControllerFor(*this, main);
    if (match)
        announceKill(*match, killerBot, killer, victimBot, victim);
    const Combatant k = lookUp(match, killerBot, killer);
    const Combatant v = lookUp(match, victimBot, victim);
    const auto colorOf = [&](int team) {
        // Team 0 gets the first colour and every other value the second, including that of a
        // combatant with no team.
        return team == 0 ? team1Color : team2Color;
    };
    // Names and a named cause come from other clients: escaped, they show as written.
    const std::string line = colorTagged(colorOf(k.team), k.name) + " [" + escapeRichText(cause) +
                             "] " + colorTagged(colorOf(v.team), v.name);

    SceneObject& parent = killFeedGo ? killFeedGo->object() : object();
    SceneObject& row = instantiateRow(*killFeedTemplate, parent);
    auto* entry = row.getComponent<Zerk_KillFeedEntry>();
    if (!entry) {
        log().error("[Kill Feed] The line template {} has no Zerk_KillFeedEntry.",
                    killFeedTemplate->name());
        // The row is already in the scene by now, so it has to be removed or it would stay there
        // unfilled.
        runtime().destroy(row);
        return;
    }
    entry->SetUp(line);
}

void Zerk_KillFeedManager::remapRefs(const RefRemap& remap) {
    remap(main);
    remap(killFeedGo);
}

} // namespace Zerk
