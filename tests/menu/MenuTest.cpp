#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "match/Zerk_IngameMain.h"
#include "menu/Zerk_MainMenu.h"
#include "menu/Zerk_MenuEntries.h"
#include "menu/Zerk_MenuLogin.h"
#include "menu/Zerk_NetFriends.h"
#include "platform/net/directory/Directory.h"
#include "platform/net/link/EnetLink.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefsExtended.h"
#include "platform/ui/InputField.h"
#include "shell/ContentTypes.h"
#include "support/RoomHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// Clients of the game's content, each in the menu scene with a preference store of its own.
class Menu : public ::testing::Test {
protected:
    // The first `menus` clients load the menu; the others stay bare clients.
    void start(int clients, int menus = -1) {
        RoomHarness::Options o;
        o.clients = clients;
        o.regions = {"eu", "us"};
        o.registerAllTypes = registerAllContentTypes;
        room = std::make_unique<RoomHarness>(std::move(o));
        for (int i = 0; i < clients; ++i) {
            Runtime& rt = room->runtime(i);
            rt.setService(std::make_unique<PrefStore>(
                dir.path() / ("client" + std::to_string(i) + ".db"), rt.log()));
            if (menus < 0 || i < menus)
                room->loadScene(i, "MainMenu");
        }
        room->step(2);
    }
    Zerk_MainMenu& menu(int client) {
        Zerk_MainMenu* m = Zerk_MainMenu::instance(room->runtime(client));
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void type(int client, const std::string& path, const std::string& text) {
        room->ui(client).widget<InputField>(path).setText(text);
    }
    // Logs in by the login panel and waits for the lobby.
    void logIn(int client, const std::string& name) {
        ASSERT_TRUE(room->ui(client).isActive("loginRoot"));
        type(client, "loginName", name);
        ASSERT_TRUE(room->press(client, "loginButton"));
        ASSERT_TRUE(room->stepUntil([&] { return menu(client).isReady(); }));
    }
    void create(int client, const std::string& name, const std::string& password = "") {
        ASSERT_TRUE(room->press(client, "navigationBar/navCreate"));
        type(client, "hm_nameField", name);
        type(client, "hm_passwordField", password);
        ASSERT_TRUE(room->press(client, "hm_create"));
        ASSERT_TRUE(room->stepUntil([&] { return inMatch(client); }));
    }
    bool inMatch(int client) {
        auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
        return m && m->started();
    }
    // The texts of the room browser's lines, one string per line.
    std::vector<std::string> browserLines(int client) {
        std::vector<std::string> lines;
        for (const auto& entry : menu(client).sb_ActiveEntries) {
            const Zerk_ServerBrowserEntry& e = *entry;
            lines.push_back(e.serverName->text() + " | " + e.mapName->text() + " | " +
                            e.gameModeName->text() + " | " + e.players->text() + " | " +
                            e.password->text());
        }
        return lines;
    }

    std::string dump(int c) {
        std::string out;
        for (const LogEntry& e : room->logs(c).entries())
            out += e.text + "\n";
        return out;
    }

    TempDir dir;
    std::unique_ptr<RoomHarness> room;
};

// The room a player creates with every option of the panel set shows in another player's browser
// with its map, mode, players and lock; the wrong password is refused by the server with the
// menu's message, the right one joins.
TEST_F(Menu, ARoomCreatedWithItsOptionsIsListedLockedAndJoinedWithItsPassword) {
    start(3);
    logIn(0, "Host");
    logIn(1, "Guest");
    logIn(2, "Other");
    Zerk_MainMenu& host = menu(0);
    ASSERT_TRUE(room->press(0, "navigationBar/navCreate"));
    // Team Deathmatch, its second map, room size up, bots on, ping and idle limits on.
    room->press(0, "section_hostGame/Game mode/Next");
    room->press(0, "section_hostGame/Map/Next");
    room->press(0, "section_hostGame/Room size/Next");
    room->press(0, "section_hostGame/Bots/Next");
    room->press(0, "section_hostGame/Ping limit/Next");
    room->press(0, "section_hostGame/Idle limit/Next");
    room->press(0, "section_hostGame/Duration/Next");
    const RoomChoice chosen = host.currentChoice();
    EXPECT_EQ(room->ui(0).text("section_hostGame/Game mode/Value"), "Team Deathmatch");
    EXPECT_EQ(room->ui(0).text("section_hostGame/Map/Value"), "Yard");
    EXPECT_EQ(room->ui(0).text("section_hostGame/Bots/Value"), "Enabled");
    create(0, "Locked room", "sesame");
    const Net::Room* created = room->net(0).room();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->maxPlayers, chosen.maxPlayers);
    for (const auto& [key, want] :
         std::vector<std::pair<const char*, int>>{{RoomKeys::gameMode, chosen.gameMode},
                                                  {RoomKeys::map, chosen.map},
                                                  {RoomKeys::duration, chosen.duration},
                                                  {RoomKeys::ping, chosen.ping},
                                                  {RoomKeys::afk, chosen.afk},
                                                  {RoomKeys::playerNeeded, chosen.playersNeeded}}) {
        const Net::Value* v = created->customProperties.find(key);
        ASSERT_TRUE(v && v->asInt()) << key;
        EXPECT_EQ(*v->asInt(), want) << key;
    }
    // The password itself never travels as a property.
    const Net::Value* password = created->customProperties.find(RoomKeys::password);
    ASSERT_TRUE(password && password->asString());
    EXPECT_EQ(*password->asString(), "*");

    room->press(1, "navigationBar/navBrowse");
    ASSERT_TRUE(room->stepUntil([&] { return !browserLines(1).empty(); }));
    EXPECT_EQ(browserLines(1), (std::vector<std::string>{
                                   fmt::format("Locked room | Yard | Team Deathmatch | 1/{} (bots) "
                                               "| Yes",
                                               chosen.maxPlayers)}));
    EXPECT_FALSE(room->ui(1).isActive("sb_emptyText"));

    // A click asks for the password; a wrong one is refused with the menu's message.
    ASSERT_TRUE(room->press(1, "sb_EntriesGo/ServerBrowserEntry"));
    ASSERT_TRUE(room->ui(1).isActive("sb_password"));
    EXPECT_EQ(menu(1).sb_passwordRoomLabel->text(), "Locked room");
    type(1, "sb_passwordInput", "open");
    ASSERT_TRUE(room->press(1, "passwordJoin"));
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(1).isActive("em_root"); }));
    EXPECT_EQ(room->ui(1).text("em_text"), "Password is wrong.");
    EXPECT_FALSE(room->net(1).inRoom());
    room->press(1, "em_root/Box/em_button");
    EXPECT_FALSE(room->ui(1).isActive("em_root"));

    // Joining by name without the password (as a friend's Join might) is refused as well.
    menu(2).JoinRoom("Locked room");
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(2).isActive("em_root"); }));
    EXPECT_EQ(room->ui(2).text("em_text"), "Password is wrong.");

    // The back-off of wrong guesses is per address; the harness's clients share one.
    room->step(400);
    room->press(1, "sb_EntriesGo/ServerBrowserEntry");
    type(1, "sb_passwordInput", "sesame");
    ASSERT_TRUE(room->press(1, "passwordJoin"));
    ASSERT_TRUE(room->stepUntil([&] { return inMatch(1); }, 800));
    EXPECT_EQ(room->runtime(1).activeScene().name(), "Yard");
}

// The list follows rooms as they come and go, and lists none it cannot play.
TEST_F(Menu, TheBrowserFollowsRoomsAndSkipsOnesWithoutAMapOfTheirMode) {
    start(3, 2);
    logIn(0, "A");
    logIn(1, "Watcher");
    room->press(1, "navigationBar/navBrowse");
    EXPECT_TRUE(room->ui(1).isActive("sb_emptyText"));
    create(0, "First");
    // A room another build wrote: map 9 of Deathmatch does not exist here.
    RoomChoice deathmatch;
    deathmatch.maxPlayers = 2;
    Net::RoomOptions odd = roomOptions(deathmatch);
    odd.customRoomProperties.set(RoomKeys::map, Net::Value(int32_t{9}));
    // A bare client (no menu) creates it.
    ASSERT_TRUE(room->stepUntil([&] {
        if (!room->net(2).isConnected())
            room->net(2).connectToRegion("eu");
        return room->net(2).isConnectedAndReady();
    }));
    ASSERT_TRUE(room->net(2).createRoom("Odd", odd));
    ASSERT_TRUE(room->stepUntil([&] { return menu(1).cachedRoomList.size() == 2; }));
    ASSERT_EQ(browserLines(1).size(), 1u);
    EXPECT_EQ(browserLines(1)[0], "First | Greybox | Deathmatch | 1/2 | No");
    room->net(0).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return menu(1).cachedRoomList.size() == 1; }));
    EXPECT_TRUE(browserLines(1).empty());
    EXPECT_TRUE(room->ui(1).isActive("sb_emptyText"));
}

} // namespace
} // namespace Zerk::Testing

namespace Zerk::Testing {
namespace {

// Two players add each other by login name: each sees the other online, then in a room, and
// joins it from the list; the list survives a restart through the preference store, and a name
// the store cannot hold is refused without touching the stored list.
TEST_F(Menu, FriendsSeeEachOtherOnlineInTheirRoomAndJoinByTheList) {
    start(2);
    logIn(0, "Ann");
    logIn(1, "Bob");
    auto add = [&](int client, const std::string& name) {
        ASSERT_TRUE(room->press(client, "navigationBar/navFriends"));
        type(client, "friendsAddField", name);
        ASSERT_TRUE(room->press(client, "friendsAdd"));
    };
    add(0, "Bob");
    add(1, "Ann");
    auto entry = [&](int client) -> Zerk_NetFriendsUIEntry* {
        auto* ui = dynamic_cast<Zerk_NetFriendsUIOwnMenu*>(menu(client).friendsUI.get());
        return ui && ui->activeFriendEntries.size() == 1 ? ui->activeFriendEntries[0].get()
                                                         : nullptr;
    };
    ASSERT_TRUE(room->stepUntil([&] { return entry(0) && entry(1); }));
    EXPECT_EQ(entry(0)->friendName->text(), "Bob");
    EXPECT_EQ(entry(0)->friendRoom->text(), "Online");
    EXPECT_FALSE(entry(0)->friendJoin->object().activeSelf());

    // A name of 256 characters is refused, and the list and its stored form stay as they were.
    std::string why;
    EXPECT_FALSE(menu(1).friends->AddFriend(menu(1), std::string(256, 'x'), &why));
    EXPECT_EQ(why, "That name is too long.");
    EXPECT_EQ(Zerk_NetFriendsPrefs::myFriends(room->runtime(1)), std::vector<std::string>{"Ann"});
    EXPECT_EQ(PrefsExtended(*room->runtime(1).service<PrefStore>()).GetStringArray("netFriends"),
              std::vector<std::string>{"Ann"});
    EXPECT_TRUE(menu(1).friends->AddFriend(menu(1), std::string(255, 'y')));
    EXPECT_EQ(
        PrefsExtended(*room->runtime(1).service<PrefStore>()).GetStringArray("netFriends").size(),
        2u);

    create(1, "Bobs room");
    ASSERT_TRUE(room->press(0, "friendsRefresh"));
    ASSERT_TRUE(room->stepUntil([&] {
        const Zerk_NetFriendsUIEntry* e = entry(0);
        return e && e->myInfo.isInRoom;
    }));
    EXPECT_EQ(entry(0)->friendRoom->text(), "Bobs room");
    ASSERT_TRUE(entry(0)->friendJoin->object().activeSelf());
    entry(0)->Join();
    ASSERT_TRUE(room->stepUntil([&] { return inMatch(0); }));
    EXPECT_EQ(room->net(0).room()->name, "Bobs room");

    // Stored, for the next start.
    EXPECT_EQ(PrefsExtended(*room->runtime(0).service<PrefStore>()).GetStringArray("netFriends"),
              std::vector<std::string>{"Bob"});
}

// The panel's rules: players needed follow the room size, quick play's map list follows its mode,
// and a second login in the same client (back from a match) needs no panel.
TEST_F(Menu, ThePanelKeepsPlayersNeededWithinTheRoomAndLoginHappensOnce) {
    start(1);
    logIn(0, "Solo");
    Zerk_MainMenu& m = menu(0);
    m.hm_currentGameMode = 1; // Team Deathmatch: sizes 2, 6, 10, 12; needed 0, 2, 4
    m.hm_currentPlayerLimit = 2;
    m.hm_currentPlayerNeeded = 2;
    struct Step {
        void (Zerk_MainMenu::*press)();
        int limit, needed;
    };
    for (const Step& s : std::vector<Step>{{&Zerk_MainMenu::PreviousPlayerLimit, 1, 2},
                                           {&Zerk_MainMenu::PreviousPlayerLimit, 0, 1},
                                           {&Zerk_MainMenu::NextPlayerNeeded, 0, 0},
                                           {&Zerk_MainMenu::PreviousPlayerNeeded, 0, 1},
                                           {&Zerk_MainMenu::PreviousPlayerLimit, 3, 1}}) {
        (m.*s.press)();
        EXPECT_EQ(m.hm_currentPlayerLimit, s.limit);
        EXPECT_EQ(m.hm_currentPlayerNeeded, s.needed);
    }
    // Quick play: "Any", then the chosen mode's maps, wrapping both ways.
    m.NextQuickPlayGameMode();
    EXPECT_EQ(room->ui(0).text("qp_root/Game mode/Value"), "Deathmatch");
    const int maps = static_cast<int>(m.gameInformation->allGameModes[0]->traditionalMaps.size());
    m.PreviousQuickPlayMap();
    EXPECT_EQ(m.qp_currentMap, maps - 1);
    m.NextQuickPlayMap();
    EXPECT_EQ(m.qp_currentMap, -1);
    EXPECT_EQ(room->ui(0).text("qp_root/Map/Value"), "Any");

    create(0, "Round trip");
    room->net(0).leaveRoom();
    ASSERT_TRUE(room->stepUntil(
        [&] { return room->logs(0).contains("Already logged in") && menu(0).isReady(); }));
    EXPECT_FALSE(room->ui(0).isActive("loginRoot"));
    EXPECT_EQ(room->net(0).localNickname(), "Solo");
}

// Changing the region stores it, disconnects and connects there without another click.
TEST_F(Menu, ChangingTheRegionStoresItAndReconnectsThere) {
    start(1);
    logIn(0, "Traveller");
    ASSERT_EQ(room->net(0).region(), "eu");
    menu(0).ChangeRegion(1);
    ASSERT_TRUE(
        room->stepUntil([&] { return menu(0).isReady() && room->net(0).region() == "us"; }));
    EXPECT_EQ(room->runtime(0).service<PrefStore>()->getString("region"), "us");
}

// A directory that knows one other server: `address`, serving us.
struct OneOtherServer final : Net::Directory {
    explicit OneOtherServer(const std::string& address) {
        Net::DirectoryServer other;
        other.address = address;
        other.regions = {"us"};
        other.maxClients = 100;
        view = std::make_shared<const std::vector<Net::DirectoryServer>>(
            std::vector<Net::DirectoryServer>{other});
    }
    void publish(Net::DirectoryServer, std::vector<Net::DirectoryUser>) override {}
    std::shared_ptr<const std::vector<Net::DirectoryServer>> servers() const override {
        return view;
    }
    void findUsers(uint64_t, std::vector<std::string>) override {}
    std::vector<std::pair<uint64_t, std::vector<Net::DirectoryUser>>> takeFound() override {
        return {};
    }
    std::shared_ptr<const std::vector<Net::DirectoryServer>> view;
};

// The region list shows, for a region another server serves, the round trip of that server's
// answer to a connection (a real UDP server here), probed once when the list opens.
TEST_F(Menu, ARegionOfAnotherServerShowsTheRoundTripOfItsServer) {
    std::string error;
    auto udp = Net::EnetServerLink::listen(Net::Endpoint{"127.0.0.1", 0}, 4, &error);
    ASSERT_TRUE(udp) << error;
    OneOtherServer directory("127.0.0.1:" + std::to_string(udp->port()));
    start(1);
    room->server().useDirectory(directory, "127.0.0.1:1");
    MenuServices services;
    services.probe = [](const std::string& address) -> std::unique_ptr<Net::RoundTripProbe> {
        Net::Endpoint at;
        std::string why;
        return Net::parseEndpoint(address, at, &why) ? Net::EnetProbe::start(at, 2000, &why)
                                                     : nullptr;
    };
    setMenuServices(room->runtime(0), std::move(services));
    logIn(0, "Traveller");
    ASSERT_TRUE(room->press(0, "navigationBar/navRegion"));
    // The server answers the handshake as it is serviced (the probe closes before any hello).
    ASSERT_TRUE(room->stepUntil([&] {
        Net::LinkEvent e;
        while (udp->poll(e)) {
        }
        return menu(0).regionPings().count("us") > 0;
    })) << dump(0);
    EXPECT_GT(menu(0).regionPings().at("us"), 0);
    EXPECT_TRUE(room->logs(0).contains("[Menu] Region us: ")) << dump(0);
    room.reset(); // the service stops using the directory before it goes
}

} // namespace
} // namespace Zerk::Testing
