// The start screen and every screen of the menu in a real window: what the player sees at each
// step, with real clicks where the player makes them.
#include "MatchPictureFixture.h"
#include "menu/Zerk_MainMenu.h"
#include "menu/Zerk_MenuEntries.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/InputField.h"
#include "shell/ContentTypes.h"

namespace Zerk::Testing {
namespace {

// Walks client 0 from the start screen through login, main menu, room creation and room browser to
// the password prompt and its error, taking a picture at each stop. Only client 0 has its window
// clicked and pictured; clients 1 and 2 are driven through the harness and host the two rooms it
// later finds. The stops form one chain: each needs the screen, login or rooms that earlier steps
// left behind, so they cannot be reordered.
class MenuPicture : public MatchPicture {
protected:
    // Client 0 on the start screen; the others in the menu, logged in, in the lobby.
    void open(int clients) {
        RoomHarness::Options o;
        o.clients = clients;
        o.registerAllTypes = registerAllContentTypes;
        room = std::make_unique<RoomHarness>(o);
        room->loadScene(0, "StartScreen");
        // Starts at 1, so client 0 stays logged out: open(3) logs in Player1 and Player2, open(1)
        // nobody.
        for (int i = 1; i < clients; ++i) {
            room->loadScene(i, "MainMenu");
            room->step(2);
            logIn(i, "Player" + std::to_string(i));
        }
        room->step(2);
    }
    Zerk_MainMenu& menu(int client) { return *Zerk_MainMenu::instance(room->runtime(client)); }
    void type(int client, const std::string& path, const std::string& text) {
        // Sets the field's text directly, with no click or key events in a window.
        room->ui(client).widget<InputField>(path).setText(text);
    }
    void logIn(int client, const std::string& name) {
        type(client, "loginName", name);
        ASSERT_TRUE(room->press(client, "loginButton"));
        // Login may take several steps after the press, so the menu counts as usable only once
        // isReady holds.
        ASSERT_TRUE(room->stepUntil([&] { return menu(client).isReady(); }));
    }
    void create(int client, const std::string& name, const std::string& password) {
        type(client, "hm_nameField", name);
        type(client, "hm_passwordField", password);
        menu(client).StartSession();
        // Returns with the client inside its room, so another client's browser can be expected to
        // list it.
        ASSERT_TRUE(room->stepUntil([&] { return room->net(client).inRoom(); }));
    }
    glm::ivec2 centre(int client, const std::string& path) {
        const auto [min, max] = box(client, path);
        // The midpoint of the box: (100, 200) to (300, 260) gives (200, 230).
        return (min + max) / 2;
    }
};

TEST_F(MenuPicture, StartLoginMainCreateBrowserPasswordAndErrorScreens) {
    open(3);
    Shot shot = shoot(0, "_start");
    expectText(shot, 0, "Play/Label");
    expectText(shot, 0, "Title");

    // A real click on Play opens the menu and its login.
    click(0, {centre(0, "Play")});
    ASSERT_EQ(room->runtime(0).activeScene().name(), "MainMenu");
    room->step(2);
    ASSERT_TRUE(room->ui(0).isActive("loginRoot"));
    shot = shoot(0, "_login");
    // Nothing has been typed yet, so the strokes must come from what the field shows by itself.
    expectText(shot, 0, "loginName");
    expectText(shot, 0, "loginButton/Label");

    type(0, "loginName", "Picture");
    click(0, {centre(0, "loginButton")});
    ASSERT_TRUE(room->stepUntil([&] { return menu(0).isReady(); }));
    shot = shoot(0, "_main");
    EXPECT_FALSE(room->ui(0).isActive("loginRoot"));
    for (const char* button : {"mainCreate/Label", "mainBrowse/Label", "mainQuick/Label",
                               "navigationBar/navFriends/Label"})
        expectText(shot, 0, button);
    expectText(shot, 0, "navigationBar/PlayerState/Name");
    // The house ad along the bottom.
    ASSERT_TRUE(room->ui(0).isActive("adBanner"));
    expectText(shot, 0, "adBanner/Text");

    click(0, {centre(0, "navigationBar/navCreate")});
    // Needs its own click call: all points of one call are computed before its first click, and
    // this row has to be measured after navCreate was handled.
    click(0, {centre(0, "section_hostGame/Bots/Next")});
    shot = shoot(0, "_create");
    EXPECT_EQ(room->ui(0).text("section_hostGame/Bots/Value"), "Enabled");
    for (const char* row : {"Game mode", "Map", "Duration", "Room size", "Players needed",
                            "Ping limit", "Idle limit", "Bots", "Network"}) {
        expectText(shot, 0, std::string("section_hostGame/") + row + "/Name");
        expectText(shot, 0, std::string("section_hostGame/") + row + "/Value");
    }

    // Two rooms, one of them locked.
    ASSERT_TRUE(room->press(1, "navigationBar/navCreate"));
    create(1, "Open yard", "");
    ASSERT_TRUE(room->press(2, "navigationBar/navCreate"));
    ASSERT_TRUE(room->press(2, "section_hostGame/Game mode/Next"));
    create(2, "Locked", "pw");
    click(0, {centre(0, "navigationBar/navBrowse")});
    // Both rooms must be listed before the picture, since the entries are indexed as 0 and 1
    // below.
    ASSERT_TRUE(room->stepUntil([&] { return menu(0).sb_ActiveEntries.size() == 2; }));
    shot = shoot(0, "_browser");
    for (const auto& entry : menu(0).sb_ActiveEntries)
        for (const char* column : {"Name", "Map", "Mode", "Players", "Locked"})
            expectText(shot, entry->object().transform().find(column)->object());

    // The locked room asks for its password; a wrong one shows the error panel.
    const auto& locked = menu(0).sb_ActiveEntries[0]->myRoom.hasPassword
                             ? menu(0).sb_ActiveEntries[0]
                             : menu(0).sb_ActiveEntries[1];
    // The list's order is not assumed: if entry 0 has no password, entry 1 is taken. The reference
    // points into the menu's own list, so it is used before more frames can change that list.
    click(0, {glm::ivec2(box(locked->object()).first + glm::ivec2(20, 20))});
    ASSERT_TRUE(room->ui(0).isActive("sb_password"));
    type(0, "sb_passwordInput", "wrong");
    shot = shoot(0, "_password");
    expectText(shot, 0, "sb_passwordRoomLabel");
    expectText(shot, 0, "passwordJoin/Label");
    expectText(shot, 0, "sb_passwordInput");

    click(0, {centre(0, "passwordJoin")});
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(0).isActive("em_root"); }, 800));
    shot = shoot(0, "_error");
    // The exact text ties the panel to the wrong password rather than to some other error.
    EXPECT_EQ(room->ui(0).text("em_text"), "Password is wrong.");
    expectText(shot, 0, "em_text");
}

} // namespace
} // namespace Zerk::Testing
