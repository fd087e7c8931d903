#include "HudFixture.h"
#include "contracts/Zerk_BotManagerBase.h"
#include "hud/Zerk_PlayerNameDefault.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

class NamedBots : public Cloneable<NamedBots, Zerk_BotManagerBase> {
public:
    Zerk_PlayerBehaviourBase* GetAliveBot(const Zerk_Bot&) override { return nullptr; }
};

// Bots seen by a living local player from the main camera at the origin, which looks along +Z.
class NameTagTest : public HudFixture {
protected:
    NameTagTest() {
        bots = &rt.createObject("Bots").addComponent<NamedBots>();
        Zerk_Bot ann;
        ann.id = 7;
        ann.name = "<b>Ann</b>";
        bots->bots = {ann};
        main->currentBotManager = Ref<Zerk_BotManagerBase>(bots);
        // The local player lives: the HUD shows.
        spawnLocal();
    }

    // A bot's entity as the name module sees it; it never starts.
    Zerk_PlayerBehaviour& bot(glm::vec3 at, int id = 7) {
        SceneObject& o = rt.createObject("Bot");
        o.setActive(false);
        o.transform().setPosition(at);
        auto& pb = o.addComponent<Zerk_PlayerBehaviour>();
        pb.main = Ref<Zerk_IngameMain>(main);
        pb.isBot = true;
        pb.botId = id;
        names.StartRelay(pb);
        return pb;
    }
    const Zerk_PlayerMarker& tag(const Zerk_PlayerBehaviour& pb) const {
        const int id =
            must(runtimeDataAs<PlayerNameRuntimeData>(pb.customNameData.get()), "name data").myId;
        return must(hud->allPlayerMarkers.at(static_cast<size_t>(id)).get(), "the name tag");
    }

    Zerk_PlayerNameDefault names;
    NamedBots* bots = nullptr;
};

TEST_F(NameTagTest, ATeamMateShowsItsNameCloseByAndAnArrowFarAway) {
    Zerk_PlayerBehaviour& mate = bot({0, 0, 10});
    names.UpdateFriendly(mate);
    EXPECT_TRUE(tag(mate).markerText->isVisible());
    EXPECT_EQ(tag(mate).markerText->visible(), "<b>Ann</b>");
    EXPECT_FALSE(tag(mate).markerArrow->isVisible());
    // Over the head: above the middle of the screen.
    EXPECT_GT(tag(mate).markerRoot->anchoredPosition().y, 0);

    mate.transform().setPosition({0, 0, 15});
    names.UpdateFriendly(mate);
    EXPECT_FALSE(tag(mate).markerText->isVisible());
    EXPECT_TRUE(tag(mate).markerArrow->isVisible());
}

TEST_F(NameTagTest, AnEnemysNameShowsOnlyForAMomentAfterItWasSpotted) {
    Zerk_PlayerBehaviour& enemy = bot({0, 0, 10});
    names.UpdateEnemy(enemy);
    EXPECT_FALSE(tag(enemy).markerText->isVisible());
    names.PlayerSpotted(enemy, 0.5f);
    names.UpdateEnemy(enemy);
    EXPECT_TRUE(tag(enemy).markerText->isVisible());
    EXPECT_EQ(tag(enemy).markerText->color, hud->enemyMarkerColor);
    // Half a second of spotting and the threshold's 0.4 s.
    seconds(0.88);
    names.UpdateEnemy(enemy);
    EXPECT_TRUE(tag(enemy).markerText->isVisible());
    seconds(0.04);
    names.UpdateEnemy(enemy);
    EXPECT_FALSE(tag(enemy).markerText->isVisible());
}

TEST_F(NameTagTest, MarkersGoBackToThePoolAndABotWithoutRecordHasNoName) {
    Zerk_PlayerBehaviour& first = bot({0, 0, 10});
    Zerk_PlayerBehaviour& unknown = bot({2, 0, 10}, 99);
    names.UpdateFriendly(unknown);
    EXPECT_EQ(tag(unknown).markerText->visible(), "");
    names.OnDestroyRelay(first);
    EXPECT_FALSE(hud->allPlayerMarkers[0]->used);
    // The next tag takes the marker given back.
    Zerk_PlayerBehaviour& next = bot({0, 0, 5});
    EXPECT_EQ(&tag(next), hud->allPlayerMarkers[0].get());
    EXPECT_EQ(hud->allPlayerMarkers.size(), 2u);

    // Without a HUD there is no marker, and nothing to give back.
    main->hud = Ref<Zerk_PlayerHUDBase>();
    Zerk_PlayerBehaviour& untagged = bot({0, 0, 5});
    EXPECT_LT(
        must(runtimeDataAs<PlayerNameRuntimeData>(untagged.customNameData.get()), "name data").myId,
        0);
    names.UpdateFriendly(untagged);
    names.OnDestroyRelay(untagged);
}

} // namespace
} // namespace Zerk::Testing
