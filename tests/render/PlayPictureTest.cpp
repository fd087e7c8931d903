// What a player meets in the window, played through it: real clicks on every part of the menus'
// buttons, and pictures that check what lies on top of what (a hit, the scoreboard, the chat
// under the pause menu, the minimap after respawns, the weapon list, the map vote).
#include "MatchPictureFixture.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "hud/Zerk_MinimapDefault.h"
#include "hud/Zerk_PlayerHUD.h"
#include "hud/Zerk_ScoreboardMain.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_IngameMainButton.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace Zerk::Testing {
namespace {

using Box = std::pair<glm::ivec2, glm::ivec2>;

// Points all over a button: its middle and towards each of its corners.
std::vector<glm::ivec2> pointsOn(const Box& b) {
    const glm::vec2 min(b.first), size(b.second - b.first);
    std::vector<glm::ivec2> out;
    for (glm::vec2 f : {glm::vec2(0.5f, 0.5f), glm::vec2(0.12f, 0.25f), glm::vec2(0.88f, 0.25f),
                        glm::vec2(0.12f, 0.75f), glm::vec2(0.88f, 0.75f)})
        out.emplace_back(min + size * f);
    return out;
}

bool overlap(const Box& a, const Box& b) {
    return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y &&
           b.first.y < a.second.y;
}

Box intersection(const Box& a, const Box& b) {
    return {glm::max(a.first, b.first), glm::min(a.second, b.second)};
}

float brightness(glm::ivec3 c) {
    return static_cast<float>(c.r + c.g + c.b) / 3.0f;
}

bool dim(glm::ivec3 c) {
    return brightness(c) < 150;
}

// The mean colour of the box's pixels that `pick` accepts (all by default).
glm::vec3 meanColour(const Shot& shot, const Box& b,
                     const std::function<bool(glm::ivec3)>& pick = {}) {
    glm::dvec3 sum(0);
    const int n = shot.count(b.first.x, b.first.y, b.second.x, b.second.y, [&](glm::ivec3 c) {
        if (pick && !pick(c))
            return false;
        sum += glm::dvec3(c);
        return true;
    });
    return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0);
}

// Pixels of the box as bright as white text drawn in full.
int bright(const Shot& shot, const Box& b) {
    return shot.count(b.first.x, b.first.y, b.second.x, b.second.y,
                      [](glm::ivec3 c) { return brightness(c) > 200; });
}

// The spread of the brightness of the pixels `pick` accepts: a plain panel has next to none.
float spread(const Shot& shot, const Box& b, const std::function<bool(glm::ivec3)>& pick) {
    double sum = 0, squares = 0;
    const int n = shot.count(b.first.x, b.first.y, b.second.x, b.second.y, [&](glm::ivec3 c) {
        if (!pick(c))
            return false;
        sum += brightness(c);
        squares += brightness(c) * brightness(c);
        return true;
    });
    if (n == 0)
        return 0;
    const double mean = sum / n;
    return static_cast<float>(std::sqrt(std::max(0.0, squares / n - mean * mean)));
}

// How much of the box its commonest colour covers.
float commonestShare(const Shot& shot, const Box& b) {
    std::map<int, int> counts;
    const int n = shot.count(b.first.x, b.first.y, b.second.x, b.second.y, [&](glm::ivec3 c) {
        ++counts[(c.r << 16) | (c.g << 8) | c.b];
        return true;
    });
    int most = 0;
    for (const auto& [colour, k] : counts)
        most = std::max(most, k);
    return n ? static_cast<float>(most) / static_cast<float>(n) : 1.0f;
}

class PlayPicture : public MatchPicture {
protected:
    Zerk_IngameMain& main(int client = 0) const {
        return *room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    }
    Input& keys(int client = 0) const { return *room->runtime(client).service<Input>(); }
    void tap(Key key, int client = 0) {
        keys(client).pressKey(key);
        room->step();
        keys(client).releaseKey(key);
        room->step();
    }
    // Joins team one through its button and waits for the player to stand in the world.
    void play(int client = 0) {
        ASSERT_TRUE(room->press(client, "ts_teamOne"));
        ASSERT_TRUE(room->stepUntil([&] { return main(client).myPlayer.get() != nullptr; }));
        room->step(20);
    }
    // Waits for the match to begin (before, nobody's weapons answer) and for the spawn
    // protection that ends with it.
    void untilPlay() {
        ASSERT_TRUE(
            room->stepUntil([&] { return main().gameModeStage() == MatchStage::Playing; }, 3000));
        ASSERT_TRUE(room->stepUntil(
            [&] {
                for (int i = 0; i < room->clientCount(); ++i)
                    if (room->ui(i).isActive("hud_spawnProtection"))
                        return false;
                return true;
            },
            1000));
    }
    // Lines in the chat, as the arrivals of players and bots put there; faded out, they are
    // still laid out where the chat window is.
    void fillChat(int lines) {
        for (int i = 0; i < lines; ++i)
            main().chat->BotJoined("Bot " + std::to_string(i));
        room->step();
    }
    // The buttons lose what they do; each click that reaches one is written down by its name.
    void recordClicks(const std::vector<const SceneObject*>& buttons) {
        for (const SceneObject* b : buttons) {
            SceneObject& button = const_cast<SceneObject&>(*b);
            if (auto* action = button.getComponent<Zerk_IngameMainButton>())
                room->runtime(0).destroy(*action);
            button.getComponent<Button>()->onClick.subscribe(
                [this, name = button.name()] { clicked_.push_back(name); });
        }
        room->step();
    }
    // Clicks at several points of every button and expects each to reach the button under it.
    void expectEveryPointClicks(const std::vector<const SceneObject*>& buttons) {
        recordClicks(buttons);
        std::vector<glm::ivec2> points;
        std::vector<std::string> expected;
        for (const SceneObject* b : buttons)
            for (glm::ivec2 p : pointsOn(box(*b))) {
                points.push_back(p);
                expected.push_back(b->name());
            }
        clicked_.clear();
        click(0, points);
        ASSERT_EQ(clicked_.size(), expected.size()) << "clicks that reached no button";
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(clicked_[i], expected[i]) << "click at " << points[i].x << "," << points[i].y;
    }

    std::vector<std::string> clicked_;
};

// The team selection: every part of both buttons answers a click, with the chat's lines (bots'
// arrivals, as in the offline game) laid out but faded out.
TEST_F(PlayPicture, EveryPartOfBothTeamButtonsTakesTheClick) {
    start(1);
    fillChat(10);
    const Shot shot = shoot(0, "TeamSelection");
    ASSERT_EQ(shot.width, kWindow.x);
    expectText(shot, 0, "ts_teamTwo/Label");
    expectEveryPointClicks({&room->ui(0).get("ts_teamOne"), &room->ui(0).get("ts_teamTwo")});
}

// A click on the label of Team 2 joins team 2.
TEST_F(PlayPicture, AClickOnTheLabelOfTeamTwoJoinsIt) {
    start(1);
    fillChat(10);
    const Box label = box(0, "ts_teamTwo/Label");
    click(0, {(label.first + label.second) / 2});
    EXPECT_FALSE(room->ui(0).isActive("ts_root"));
    EXPECT_EQ(main().assignedTeamID, 1);
}

// The pause menu: every part of every button answers a click. Then the chat: a message sent
// closes the input row, and the chat's lines lie under the pause menu's shade, clear of its
// buttons.
TEST_F(PlayPicture, EveryPartOfThePauseMenuButtonsTakesTheClickAndTheChatLiesUnderIt) {
    start(1);
    fillChat(10);
    play();
    tap(Key::Escape);
    ASSERT_TRUE(room->ui(0).isActive("pm_main"));
    std::vector<const SceneObject*> buttons;
    for (const SceneObject* b : room->ui(0).get("pm_main").children())
        if (b->activeSelf())
            buttons.push_back(b);
    ASSERT_GE(buttons.size(), 4u);
    expectEveryPointClicks(buttons);

    // Close the menu, say something and send it.
    main().SetPauseMenuState(false, true);
    room->step();
    tap(Key::Return);
    ASSERT_TRUE(room->ui(0).isActive("chatInput"));
    room->ui(0).widget<InputField>("chatInput").type("hello there");
    tap(Key::Return);
    const auto newest = [&]() -> const SceneObject& {
        return *room->ui(0).get("chatLines").children().back();
    };
    ASSERT_TRUE(room->stepUntil([&] {
        return newest().getComponent<Text>()->visible().find("hello there") != std::string::npos;
    }));
    EXPECT_FALSE(room->ui(0).isActive("chatInput")) << "the input row stays after sending";
    Shot shot = shoot(0, "ChatSent");
    expectText(shot, newest());
    EXPECT_GT(bright(shot, box(newest())), 30) << "the line just sent is not shown";

    tap(Key::Escape);
    ASSERT_TRUE(room->ui(0).isActive("pm_main"));
    shot = shoot(0, "ChatWithPauseMenu");
    const Box chat = box(0, "chatScroll");
    for (const SceneObject* b : buttons) {
        EXPECT_FALSE(overlap(box(*b), chat)) << b->name() << " under the chat";
        expectText(shot, *b->children().front());
    }
    // Under the shade its white text is dimmed.
    EXPECT_EQ(bright(shot, box(newest())), 0) << "the chat is drawn over the pause menu's shade";
}

// The refusal to start a vote shows over the pause menu's shade, below its buttons.
TEST_F(PlayPicture, TheVoteRefusalShowsOverThePauseMenu) {
    start(1);
    play();
    tap(Key::Escape);
    ASSERT_TRUE(room->ui(0).isActive("pm_main"));
    main().DisplayMessage("A vote can currently not be started!");
    const Shot shot = shoot(0, "VoteRefusal");
    const SceneObject& refusal = room->ui(0).get("ts_cantJoinTeamText");
    expectText(shot, refusal);
    for (const SceneObject* b : room->ui(0).get("pm_main").children()) {
        if (b->activeSelf()) {
            EXPECT_FALSE(overlap(box(*b), box(refusal))) << b->name();
        }
    }
    const Box at = box(refusal);
    EXPECT_GT(shot.count(at.first.x, at.first.y, at.second.x, at.second.y,
                         [](glm::ivec3 c) { return c.r > 200; }),
              30)
        << "the refusal is dimmed by the pause menu's shade";
}

// A hit: blood over the edges of the screen, and the middle keeps the world.
TEST_F(PlayPicture, AHitReddensTheEdgesAndKeepsTheMiddle) {
    start(2);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    ASSERT_TRUE(room->press(1, "ts_teamTwo"));
    const auto victim = [&]() -> Zerk_PlayerBehaviour* {
        for (auto* pb : room->runtime(0).findObjectsOfType<Zerk_PlayerBehaviour>())
            if (!pb->isBot && pb->view() && pb->view()->info().owner == room->actor(1))
                return pb;
        return nullptr;
    };
    ASSERT_TRUE(room->stepUntil([&] { return victim() && main(1).myPlayer.get(); }));
    untilPlay();
    const Shot before = shoot(1, "BeforeHit");
    const auto blood = [&] {
        return room->ui(1).widget<Image>("hud_bloodyScreen").color.a;
    };
    ASSERT_EQ(blood(), 0);
    // One shot from ahead that leaves the victim alive.
    const Transform& body = victim()->transform();
    victim()->LocalDamage(8, 1, body.position() + body.forward() * 10.0f, -body.forward(), 10,
                          body.position(), 1, false, room->actor(0));
    ASSERT_TRUE(room->stepUntil([&] { return blood() >= 1; }, 50));
    const Shot after = shoot(1, "Hit");
    ASSERT_EQ(after.width, kWindow.x);
    ASSERT_NE(main(1).myPlayer.get(), nullptr);
    const Box middle{kWindow * 3 / 10, kWindow * 7 / 10};
    const Box corner{{0, 0}, kWindow / 8};
    const glm::vec3 keep = meanColour(after, middle) - meanColour(before, middle);
    EXPECT_LT(glm::length(keep), 12) << "the middle of the view is covered";
    const glm::vec3 edge = meanColour(after, corner);
    EXPECT_GT(edge.r - (edge.g + edge.b) / 2, 80) << "no blood at the edge";
}

// After two deaths and respawns the minimap still draws the map from above.
TEST_F(PlayPicture, TheMinimapShowsTheMapAfterTwoRespawns) {
    start(1);
    play();
    for (int life = 0; life < 2; ++life) {
        main().myPlayer->Suicide();
        ASSERT_TRUE(room->stepUntil([&] { return !main().myPlayer; }));
        room->step();
        tap(Key::F);
        ASSERT_TRUE(room->stepUntil([&] { return main().myPlayer.get() != nullptr; }));
        room->step(20);
    }
    const auto* minimap = room->runtime(0).findObjectOfType<Zerk_MinimapDefault>();
    ASSERT_NE(minimap, nullptr);
    ASSERT_TRUE(minimap->minimapCamera) << "the minimap camera is gone";
    EXPECT_TRUE(minimap->minimapCamera->isActiveAndEnabled());
    const Shot shot = shoot(0, "MinimapAfterRespawns");
    const Box panel = box(0, "minimap_panel");
    EXPECT_EQ(minimap->minimapImage->texture.id, minimap->minimapCamera->targetTexture().id);
    // A plan of the map, not one colour with a dot on it, nor a blown-up sprite.
    EXPECT_LT(commonestShare(shot, panel), 0.6f);
    EXPECT_GT(shot.count(panel.first.x, panel.first.y, panel.second.x, panel.second.y,
                         [](glm::ivec3 c) { return c.r > 90 && c.r < 200 && c.b > 90; }),
              (panel.second.x - panel.first.x) * (panel.second.y - panel.first.y) / 5)
        << "no floor on the minimap";
}

// The wheel takes the next weapon, and the weapon list lights the one in hand.
TEST_F(PlayPicture, TheWheelSwitchesWeaponsAndTheListLightsTheOneInHand) {
    start(1);
    play();
    untilPlay();
    Zerk_PlayerBehaviour& me = *room->runtime(0).findObjectOfType<Zerk_PlayerBehaviour>();
    const auto inHand = [&] {
        return me.weaponManager->GetCurrentlySelectedWeapon(me);
    };
    ASSERT_TRUE(room->stepUntil([&] { return inHand().has_value(); }));
    const int first = (*inHand())[0];
    keys().scrollWheel(-1);
    ASSERT_TRUE(room->stepUntil([&] { return inHand() && (*inHand())[0] != first; }, 200))
        << "the wheel did not switch weapons";
    keys().scrollWheel(1);
    ASSERT_TRUE(room->stepUntil([&] { return inHand() && (*inHand())[0] == first; }, 200))
        << "the wheel back did not switch back";

    const auto* hud = room->runtime(0).findObjectOfType<Zerk_PlayerHUD>();
    ASSERT_NE(hud, nullptr);
    const auto& icons = hud->weaponDisplayActives;
    ASSERT_GE(icons.size(), 2u);
    const Shot shot = shoot(0, "WeaponList");
    for (size_t k = 0; k < icons.size(); ++k) {
        const float light = brightness(glm::ivec3(meanColour(shot, box(icons[k]->object()))));
        if (k == static_cast<size_t>(first)) {
            EXPECT_GT(light, 180) << "the weapon in hand is not lit";
        } else {
            EXPECT_LT(light, 120) << "weapon " << k << " is lit but not in hand";
        }
    }
}

// The scoreboard lies over the HUD: the minimap and the kill feed do not show through it, and
// the player's own row is marked.
TEST_F(PlayPicture, TheScoreboardLiesOverTheHudAndMarksTheOwnRow) {
    start(3);
    for (int i = 1; i < 3; ++i)
        ASSERT_TRUE(room->press(i, i == 2 ? "ts_teamTwo" : "ts_teamOne"));
    play();
    keys().pressKey(Key::Tab);
    const auto rows = [&] {
        std::vector<const Zerk_ScoreboardUIEntry*> shown;
        for (const char* team : {"sb_teamOne", "sb_teamTwo"})
            for (const SceneObject* row : room->ui(0).get(team).children())
                if (row->activeSelf())
                    shown.push_back(row->getComponent<Zerk_ScoreboardUIEntry>());
        return shown;
    };
    ASSERT_TRUE(room->stepUntil([&] { return rows().size() == 3; }));
    const Shot shot = shoot(0, "Scoreboard");
    ASSERT_EQ(shot.width, kWindow.x);
    const Box board = box(0, "sb_root");
    const Box minimap = box(0, "minimap_panel");
    ASSERT_TRUE(overlap(board, minimap));
    // The board's margin left of its texts (its edge pixels aside), where it covers the
    // minimap: plain panel.
    const Box margin =
        intersection({board.first + glm::ivec2(3), {board.first.x + 11, board.second.y}}, minimap);
    ASSERT_GT(margin.second.y - margin.first.y, 50);
    EXPECT_LT(spread(shot, margin, dim), 6) << "the minimap shows through the scoreboard";

    const std::string me = room->net(0).localPlayer()->nickname;
    int marked = 0;
    std::vector<float> others;
    float own = 0;
    for (const Zerk_ScoreboardUIEntry* row : rows()) {
        const bool mine = row->nameText->text() == me;
        EXPECT_EQ(row->ownRowMark->enabled(), mine) << row->nameText->text();
        marked += row->ownRowMark->enabled() ? 1 : 0;
        // The row's background, without its text: yellow is red and green over blue.
        const glm::vec3 c = meanColour(shot, box(row->object()), dim);
        if (mine)
            own = c.r + c.g - c.b;
        else
            others.push_back(c.r + c.g - c.b);
    }
    EXPECT_EQ(marked, 1);
    for (float other : others)
        EXPECT_GT(own, other + 15) << "the own row does not stand out";
    keys().releaseKey(Key::Tab);
}

// The vote on the next map: each candidate shows its map's picture, and the time left to vote.
TEST_F(PlayPicture, TheMapVoteShowsEachMapsPictureAndTheTimeLeft) {
    start(1);
    play();
    untilPlay();
    auto* points =
        runtimeDataAs<TeamDeathmatchRuntimeData>(main().currentGameModeRuntimeData.get());
    ASSERT_NE(points, nullptr);
    points->teamOnePoints = 3;
    main().setTimer(0.01f);
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(0).isActive("mv_root"); }, 3000));
    room->step(60);
    const Shot shot = shoot(0, "MapVote");
    ASSERT_EQ(shot.width, kWindow.x);
    const std::string left = room->ui(0).text("mv_timeLeft");
    EXPECT_TRUE(left.starts_with("Next map in ")) << left;
    expectText(shot, 0, "mv_timeLeft");
    const auto& entries = room->ui(0).get("mv_list").children();
    ASSERT_GE(entries.size(), 2u);
    for (const SceneObject* entry : entries) {
        const SceneObject& picture = *entry->children().front();
        ASSERT_EQ(picture.name(), "picture");
        const auto* image = picture.getComponent<Image>();
        ASSERT_NE(image, nullptr) << entry->name();
        EXPECT_FALSE(image->sprite.empty());
        // A drawn plan, not the plain placeholder.
        EXPECT_LT(commonestShare(shot, box(picture)), 0.8f) << entry->name();
    }
    EXPECT_FALSE(room->ui(0).isActive("autoSpawn_root")) << "respawn text over the vote";
}

} // namespace
} // namespace Zerk::Testing
