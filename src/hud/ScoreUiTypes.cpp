/*
 * Makes the scoreboard, kill feed, points popup and levelling display known to the type registry
 * by name. Each block registers one class with its fields, and the row or line components come
 * before the managers that show them. The function only describes types and keeps no state of its
 * own.
 */
#include "hud/ScoreUiTypes.h"

#include "hud/Zerk_KillFeedManager.h"
#include "hud/Zerk_PointsPopup.h"
#include "hud/Zerk_ScoreboardMain.h"
#include "hud/Zerk_SimpleLevelingUI.h"
#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Zerk {

void registerScoreUiTypes(TypeRegistry& r) {
    using E = Zerk_ScoreboardUIEntry;
    r.component<E>("Zerk_ScoreboardUIEntry")
        .field("nameText", &E::nameText)
        .field("kills", &E::kills)
        .field("score", &E::score)
        .field("deaths", &E::deaths)
        .field("ping", &E::ping)
        .field("voice", &E::voice)
        .field("ownRowMark", &E::ownRowMark);
    using S = Zerk_ScoreboardMain;
    // Team modes and other modes have their own root, list parents and row template. Both team
    // lists share teamRowTemplate, so a change to it shows in both.
    r.component<S, Zerk_ScoreboardBase>("Zerk_ScoreboardMain")
        .field("main", &S::main)
        .field("scoreboardRoot", &S::scoreboardRoot)
        .field("teamGameModeRoot", &S::teamGameModeRoot)
        .field("teamOneEntriesGo", &S::teamOneEntriesGo)
        .field("teamTwoEntriesGo", &S::teamTwoEntriesGo)
        .field("teamRowTemplate", &S::teamRowTemplate)
        .field("nonTeamGameModeRoot", &S::nonTeamGameModeRoot)
        .field("entriesGo", &S::entriesGo)
        .field("entryTemplate", &S::entryTemplate)
        .field("redrawFrequency", &S::redrawFrequency)
        .field("touchButton", &S::touchButton);

    using L = Zerk_KillFeedEntry;
    // The two times add up: with lifeTime 5 and fadeOutTime 1, a line is removed once more than 6
    // seconds have passed. The line template must carry this component, or the manager discards
    // the row.
    r.component<L>("Zerk_KillFeedEntry")
        .field("lifeTime", &L::lifeTime)
        .field("fadeOutTime", &L::fadeOutTime)
        .field("txt", &L::txt)
        .field("cg", &L::cg);
    using K = Zerk_KillFeedManager;
    // main and killFeedGo may stay unset: the manager then searches for the controller and puts
    // lines under its own object.
    r.component<K, Zerk_KillFeedBase>("Zerk_KillFeedManager")
        .field("main", &K::main)
        .field("killFeedGo", &K::killFeedGo)
        .field("killFeedTemplate", &K::killFeedTemplate)
        .field("team1Color", &K::team1Color)
        .field("team2Color", &K::team2Color);

    using P = Zerk_PointsPopup;
    r.component<P, Zerk_PointsUIBase>("Zerk_PointsPopup")
        .field("fontSizeCurve", &P::fontSizeCurve)
        .field("fontSizeCurveLength", &P::fontSizeCurveLength)
        .field("fontAnimation", &P::fontAnimation)
        .field("timeToStackPoints", &P::timeToStackPoints);

    using U = Zerk_SimpleLevelingUI;
    r.component<U, Zerk_LevelingUIBase>("Zerk_SimpleLevelingUI")
        .field("main", &U::main)
        .field("levelUpText", &U::levelUpText)
        .field("levelUpImage", &U::levelUpImage)
        .field("animationFade", &U::animationFade)
        .field("animationLength", &U::animationLength);
}

} // namespace Zerk
