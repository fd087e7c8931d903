/*
 * Registers the victory screen, the map voting list and its entries with the type registry,
 * pairing each content name with a class or member.
 */
#include "hud/VictoryUiTypes.h"

#include "hud/Zerk_MapVotingUI.h"
#include "hud/Zerk_SimpleVictoryScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace Zerk {

void registerVictoryUiTypes(TypeRegistry& r) {
    using V = Zerk_SimpleVictoryScreen;
    // The result fields form three groups by prefix, each with a root of its own: pwRoot,
    // teamWinRoot and drawRoot. The spelling "Loose" is part of the registered names, so
    // correcting it here alone would break content that uses them.
    r.component<V, Zerk_VictoryScreenUI>("Zerk_SimpleVictoryScreen")
        .field("main", &V::main)
        .field("root", &V::root)
        .field("pwRoot", &V::pwRoot)
        .field("pwVictoryLoose", &V::pwVictoryLoose)
        .field("pwName", &V::pwName)
        .field("teamWinRoot", &V::teamWinRoot)
        .field("teamWinVictoryLoose", &V::teamWinVictoryLoose)
        .field("teamWinScore", &V::teamWinScore)
        .field("teamWinScoreTeamOne", &V::teamWinScoreTeamOne)
        .field("teamWinScoreTeamTwo", &V::teamWinScoreTeamTwo)
        .field("drawRoot", &V::drawRoot)
        .field("drawScore", &V::drawScore)
        .field("drawScoreTeamOne", &V::drawScoreTeamOne)
        .field("drawScoreTeamTwo", &V::drawScoreTeamTwo);

    using E = Zerk_MapVotingEntry;
    // Each entry has its own fields, while the voting screen below holds the list and the
    // template.
    r.component<E>("Zerk_MapVotingEntry")
        .field("mapImage", &E::mapImage)
        .field("mapName", &E::mapName)
        .field("gameModeName", &E::gameModeName)
        .field("votePercentageImage", &E::votePercentageImage)
        .field("votePercentageText", &E::votePercentageText);

    using M = Zerk_MapVotingUI;
    r.component<M, Zerk_MapVotingUIBase>("Zerk_MapVotingUI")
        .field("main", &M::main)
        .field("root", &M::root)
        .field("listGo", &M::listGo)
        .field("listTemplate", &M::listTemplate)
        .field("timeLeftText", &M::timeLeftText);
}

} // namespace Zerk
