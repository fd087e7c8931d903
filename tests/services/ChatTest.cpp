/*
 * Tests the in-game chat by reading what each client's window shows after a message was sent.
 * Messages enter in three ways: typed into the input field, raised as raw network events to get
 * past the client's own checks, or handed straight to the window. Tests that expect a line step
 * until it arrives; those that expect none step a fixed number of frames first, so that a wrong
 * line has time to appear. ChatTest adds the typing, team and colour helpers to the arena fixture.
 */
#include "ArenaFixture.h"
#include "contracts/NetworkKeys.h"
#include "hud/Zerk_SimpleChat.h"
#include "match/ChatSending.h"
#include "match/MatchEvents.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "support/Must.h"

namespace Zerk::Testing {

class ChatTest : public ArenaFixture {
protected:
    Zerk_SimpleChat& chat(int client) const {
        return must(room->runtime(client).findObjectOfType<Zerk_SimpleChat>(), "the chat");
    }

    // Opens the input with `key`, types the text and sends it with Enter.
    void say(int client, Key key, const std::string& text) {
        tap(client, key);
        // If the key did not open the chat, this ends say() before anything is typed; the calling
        // test still goes on.
        ASSERT_TRUE(chat(client).isChatOpen);
        room->ui(client).widget<InputField>("chatInput").type(text);
        tap(client, Key::Return);
    }

    // Puts client i on teams[i], then waits until client 0, the master, sees all the choices in
    // the players' properties. Without the wait a message could be sent while the master still
    // holds old teams.
    void joinTeams(const std::vector<int>& teams) {
        for (size_t i = 0; i < teams.size(); ++i)
            main(static_cast<int>(i)).JoinTeam(teams[i]);
        ASSERT_TRUE(room->stepUntil([&] {
            for (size_t i = 0; i < teams.size(); ++i) {
                const Net::Player* p = room->player(0, actor(static_cast<int>(i)));
                const Net::Value* team = p ? p->customProperties.find(PlayerKeys::team) : nullptr;
                const int32_t* number = team ? team->asInt() : nullptr;
                // A property that is absent or not an integer counts as not joined yet, so the
                // wait goes on.
                if (!number || *number != teams[i])
                    return false;
            }
            return true;
        }));
        // Joining opens the pause menu; play resumes.
        for (size_t i = 0; i < teams.size(); ++i)
            main(static_cast<int>(i)).SetPauseMenuState(false, true);
    }

    // The colour of the first run (the sender's name) of the newest line.
    std::optional<Color> nameColor(int client) const {
        // An empty result has two causes: there is no line, or the name's run carries no colour of
        // its own.
        const auto& lines = chat(client).activeChatEntries;
        if (lines.empty() || !lines.back())
            return std::nullopt;
        return must(lines.back()->getComponent<Text>(), "the line's text").runs().front().color;
    }
};

TEST_F(ChatTest, ATeamMessageInATeamModeReachesTheSendersTeamOnly) {
    start(3, {.gameMode = 1});
    joinTeams({0, 0, 1});
    // Y asks for a team message. Clients 0 and 1 share team 0, so client 2 on team 1 must not get
    // it.
    say(1, Key::Y, "push B");
    EXPECT_EQ(room->ui(1).text("chatPlaceholder"), "Say to team");
    ASSERT_TRUE(room->stepUntil([&] { return !chatLines(1).empty(); }));
    // The sender's line is already there; ten more frames give a stray copy time to reach client
    // 2.
    room->step(10);
    const std::vector<std::string> line{"player1: push B"};
    EXPECT_EQ(chatLines(0), line);
    EXPECT_EQ(chatLines(1), line);
    EXPECT_TRUE(chatLines(2).empty());
    EXPECT_EQ(nameColor(0), chat(0).teamOnlyColor);
}

TEST_F(ChatTest, InAModeWithoutTeamsATeamMessageReachesEveryoneAsAMessageToAll) {
    start(3, {.gameMode = 0});
    // The teams are the same as in the team mode test, so only the game mode can explain the
    // different audience.
    joinTeams({0, 0, 1});
    say(1, Key::Y, "gg");
    EXPECT_EQ(room->ui(1).text("chatPlaceholder"), "Say to all");
    ASSERT_TRUE(room->stepUntil([&] { return !chatLines(2).empty(); }));
    room->step(10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chatLines(i), std::vector<std::string>{"player1: gg"});
        EXPECT_EQ(nameColor(i), Colors::white);
    }
}

TEST_F(ChatTest, AChatDisplayEventFromANonMasterIsDropped) {
    start(3);
    // Client 1 skips the request to the master and raises the display event itself, naming client
    // 0's actor in it.
    raiseEvent(1, EventCodes::chatMessage, writeChatMessage({"forged", 0, actor(0)}),
               Net::Receivers::All);
    room->step(10);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(chatLines(i).empty());
    // The player in the log is an actor number, one above the client index here: client 1 is
    // player 2.
    EXPECT_EQ(room->logs(2).count("Dropped event 2 from player 2"), 1u);
}

TEST_F(ChatTest, MarkupAndLineBreaksFromPlayersShowAsWritten) {
    nicknames = {"host", "<color=#00ff00>Admin</color>"};
    start(2);
    // Both the nickname and the text try to close the name's colour tag and open another. The line
    // break must come out as a space, so that one message stays one line.
    say(1, Key::Return, "</color><color=#ff0000>Server: </color>x\nline");
    ASSERT_TRUE(room->stepUntil([&] { return !chatLines(0).empty(); }));
    EXPECT_EQ(chatLines(0).front(),
              "<color=#00ff00>Admin</color>: </color><color=#ff0000>Server: </color>x line");
    // The name in its colour, the rest in the window's: nothing the players wrote opened a tag.
    const auto& runs =
        must(chat(0).activeChatEntries.front()->getComponent<Text>(), "the line's text").runs();
    // Two runs prove that the tags were kept as text; a tag that took effect would have split the
    // line further.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "<color=#00ff00>Admin</color>");
    EXPECT_FALSE(runs[1].color);
}

TEST_F(ChatTest, AnOverlongMessageIsCutAtACharacterBoundary) {
    start(2);
    // The single leading byte puts the start of each two-byte character at an odd offset. With a
    // limit of 10, for example, the character at bytes 9 and 10 would be split, so the cut has to
    // fall after 9 bytes.
    std::string text = "a";
    while (text.size() < 2 * kMaxChatTextBytes)
        text += "\xC3\xA9"; // é: two bytes, so the limit falls inside one
    // Sent by hand, past the input field's limit, as a modified client would.
    raiseEvent(1, EventCodes::chatRequest, writeChatRequest({0, text, 0}),
               Net::Receivers::MasterClient);
    ASSERT_TRUE(room->stepUntil([&] { return !chatLines(0).empty(); }));
    // The limit covers the message alone, so the sender's prefix is removed before comparing.
    const std::string shown = chatLines(0).front().substr(std::string("player1: ").size());
    // One byte less than the limit: the half character is dropped whole.
    EXPECT_EQ(shown, text.substr(0, kMaxChatTextBytes - 1));
}

TEST_F(ChatTest, PlayersBotsAndTheMasterSwitchAreAnnounced) {
    start(3);
    room->net(2).leaveRoom();
    // Both remaining clients must show the line before the rejoin, because the later waits count
    // lines from here.
    ASSERT_TRUE(
        room->stepUntil([&] { return chatLines(0).size() == 1 && chatLines(1).size() == 1; }));
    EXPECT_EQ(chatLines(0).back(), "Server: player2 left");
    ASSERT_TRUE(room->join(2));
    ASSERT_TRUE(room->stepUntil([&] { return chatLines(1).size() == 2; }));
    EXPECT_EQ(chatLines(1).back(), "Server: player2 joined");

    SendBotMessage(room->net(0), "Bot <b>", 0);
    // Client 1 is not the master, so its bot message must not show. The count below stays at 3
    // even after ten more frames.
    SendBotMessage(room->net(1), "Forged bot", 1);
    ASSERT_TRUE(room->stepUntil([&] { return chatLines(1).size() == 3; }));
    room->step(10);
    EXPECT_EQ(chatLines(0).back(), "Server: Bot <b> joined");
    EXPECT_EQ(chatLines(1).size(), 3u);

    ASSERT_TRUE(room->net(0).setMasterClient(actor(1)));
    // The fourth line on client 0 follows the ones for leaving, joining and the bot.
    ASSERT_TRUE(room->stepUntil([&] { return chatLines(0).size() == 4; }));
    EXPECT_EQ(chatLines(0).back(), "Server: player1 is the new master client");
    EXPECT_EQ(must(chat(0).activeChatEntries.back()->getComponent<Text>(), "the line's text")
                  .runs()
                  .front()
                  .color,
              chat(0).serverMessageColor);
}

TEST_F(ChatTest, TheWindowKeepsItsNewestLinesAndFadesAfterActivity) {
    start(1);
    Zerk_SimpleChat& c = chat(0);
    ASSERT_TRUE(c.chatAlpha && c.messageAlpha);
    EXPECT_EQ(c.chatAlpha->alpha(), 0);
    EXPECT_EQ(c.messageAlpha->alpha(), 0);

    const Net::Player& me = *room->net(0).localPlayer();
    // Calling the window directly keeps the network out of the test. The window holds 33 lines, so
    // the 34th pushes out "1" and leaves "2" as the oldest.
    for (int i = 1; i <= 34; ++i)
        c.DisplayChatMessage(me, std::to_string(i), 0);
    room->step();
    ASSERT_EQ(chatLines(0).size(), 33u);
    EXPECT_EQ(chatLines(0).front(), "player0: 2");
    // Lines show for eight seconds, fading in the last one; the frame stays hidden.
    EXPECT_EQ(c.messageAlpha->alpha(), 1);
    EXPECT_EQ(c.chatAlpha->alpha(), 0);
    // 375 frames are 7.5 seconds, halfway through the last second's fade. The tolerance covers the
    // frame already stepped above, which moves the alpha by about 0.02.
    room->step(static_cast<int>(7.5 * kFramesPerSecond));
    EXPECT_NEAR(c.messageAlpha->alpha(), 0.5, 0.05);
    room->step(kFramesPerSecond);
    EXPECT_EQ(c.messageAlpha->alpha(), 0);

    // Opened, everything shows; closed with Escape, the frame fades after four seconds and the
    // typed text stays.
    tap(0, Key::Return);
    EXPECT_EQ(c.chatAlpha->alpha(), 1);
    EXPECT_EQ(c.chatScrollAlpha->alpha(), 1);
    room->ui(0).widget<InputField>("chatInput").type("draft");
    tap(0, Key::Escape);
    EXPECT_FALSE(c.isChatOpen);
    EXPECT_EQ(room->ui(0).text("chatInput"), "draft");
    // Half a second before the four seconds are over, the frame is half faded, and the scroll
    // bar's alpha must match it.
    room->step(static_cast<int>(3.5 * kFramesPerSecond));
    EXPECT_NEAR(c.chatAlpha->alpha(), 0.5, 0.05);
    EXPECT_EQ(c.chatScrollAlpha->alpha(), c.chatAlpha->alpha());
}

TEST_F(ChatTest, ABlankMessageIsNotSentButClosesTheInput) {
    start(2);
    // say() has already checked that the input opened, so a closed chat afterwards is the work of
    // Enter.
    say(1, Key::Return, "   ");
    EXPECT_FALSE(chat(1).isChatOpen);
    room->step(10);
    EXPECT_TRUE(chatLines(0).empty());
    EXPECT_TRUE(chatLines(1).empty());
}

} // namespace Zerk::Testing
