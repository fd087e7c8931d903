/*
 * Describes the menu's components and the friends asset to the type registry, in one function that
 * is called with the registry to fill. Each call ties a content name to a C++ type, and each
 * chained field call ties a field name to a pointer to member. A base type is registered ahead of
 * the types that name it as their second template argument, and keep to that order when adding
 * one. Values that the menu works out while it runs, such as the current indices and the pending
 * request, have no entry here.
 */
#include "menu/MenuTypes.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "menu/Zerk_MainMenu.h"
#include "menu/Zerk_MainMenuButton.h"
#include "menu/Zerk_MenuEntries.h"
#include "menu/Zerk_MenuLogin.h"
#include "menu/Zerk_NetFriends.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiInput.h"

namespace Zerk {

void registerMenuTypes(TypeRegistry& r) {
// ZERK_MENU_ACTIONS applies this macro to every action name. An action Foo would become {"Foo",
// MenuAction::Foo}, so the text and the enum value come from one list and cannot drift apart.
#define ZERK_MENU_ACTION_PAIR(name) {#name, MenuAction::name},
    r.enumeration<MenuAction>("MenuAction", {ZERK_MENU_ACTIONS(ZERK_MENU_ACTION_PAIR)});
#undef ZERK_MENU_ACTION_PAIR
    // The compiler checks the member pointer but not the quoted name beside it. Renaming a member
    // therefore leaves the content name as it was, and a typing error in the quotes still
    // compiles.
    r.component<Zerk_MainMenuButton>("Zerk_MainMenuButton")
        .field("action", &Zerk_MainMenuButton::action);

    r.abstractAsset<Zerk_NetFriendsBase>("Zerk_NetFriendsBase");
    r.asset<Zerk_NetFriendsPrefs, Zerk_NetFriendsBase>("Zerk_NetFriendsPrefs");
    // The mainMenu field is registered on the base, so the derived entry below does not list it
    // again.
    r.abstractComponent<Zerk_NetFriendsUIBase>("Zerk_NetFriendsUIBase")
        .field("mainMenu", &Zerk_NetFriendsUIBase::mainMenu);
    using F = Zerk_NetFriendsUIOwnMenu;
    r.component<F, Zerk_NetFriendsUIBase>("Zerk_NetFriendsUIOwnMenu")
        .field("root", &F::root)
        .field("friendEntryTemplate", &F::friendEntryTemplate)
        .field("friendEntryGo", &F::friendEntryGo)
        .field("addFriendInputField", &F::addFriendInputField)
        .field("messageText", &F::messageText);
    using FE = Zerk_NetFriendsUIEntry;
    r.component<FE>("Zerk_NetFriendsUIEntry")
        .field("friendName", &FE::friendName)
        .field("friendRoom", &FE::friendRoom)
        .field("friendJoin", &FE::friendJoin)
        .field("friendDelete", &FE::friendDelete)
        .field("friendStateImage", &FE::friendStateImage);

    // Has no fields of its own. Zerk_MainMenu works with this base type alone: it sets OnLoggedIn
    // and calls BeginLogin, so another login needs only its own entry with this base.
    r.abstractComponent<Zerk_MenuLogin>("Zerk_MenuLogin");
    r.component<Zerk_LoginSimple, Zerk_MenuLogin>("Zerk_LoginSimple")
        .field("loginRoot", &Zerk_LoginSimple::loginRoot)
        .field("userNameField", &Zerk_LoginSimple::userNameField)
        .field("mainMenu", &Zerk_LoginSimple::mainMenu);
    using RE = Zerk_RegionEntry;
    // Zerk_MainMenu::setupRegions looks this component up on each copy of the region template, so
    // the template object has to carry it for its row to be filled.
    r.component<RE>("Zerk_RegionEntry")
        .field("regionName", &RE::regionName)
        .field("regionServer", &RE::regionServer)
        .field("regionPing", &RE::regionPing)
        .field("selectedMark", &RE::selectedMark);
    using SE = Zerk_ServerBrowserEntry;
    // Looked up on each copy of the room template in redrawRoomList. Only a row that has it is
    // filled and remembered for removal at the next redraw.
    r.component<SE>("Zerk_ServerBrowserEntry")
        .field("serverName", &SE::serverName)
        .field("mapName", &SE::mapName)
        .field("gameModeName", &SE::gameModeName)
        .field("players", &SE::players)
        .field("ping", &SE::ping)
        .field("password", &SE::password);
    r.abstractComponent<Zerk_MenuPlayerStateBase>("Zerk_MenuPlayerStateBase");
    using PS = Zerk_MenuDefaultPlayerState;
    r.component<PS, Zerk_MenuPlayerStateBase>("Zerk_MenuDefaultPlayerState")
        .field("username", &PS::username)
        .field("rank", &PS::rank)
        .field("levelUpFill", &PS::levelUpFill)
        .field("levelUpPercentage", &PS::levelUpPercentage)
        .field("levelText", &PS::levelText);

    using M = Zerk_MainMenu;
    // Object references listed here mostly have a counterpart in Zerk_MainMenu::remapRefs, so a
    // new scene reference needs a line in both places.
    r.component<M>("Zerk_MainMenu")
        .field("gameInformation", &M::gameInformation)
        .field("ui_EvntSystem", &M::ui_EvntSystem)
        .field("navigationBar", &M::navigationBar)
        .field("section_main", &M::section_main)
        .field("section_hostGame", &M::section_hostGame)
        .field("section_browseGames", &M::section_browseGames)
        .field("section_region", &M::section_region)
        .field("section_quit", &M::section_quit)
        .field("login_System", &M::login_System)
        .field("hm_nameField", &M::hm_nameField)
        .field("hm_passwordField", &M::hm_passwordField)
        .field("hm_curMapLabel", &M::hm_curMapLabel)
        .field("hm_curGameModeLabel", &M::hm_curGameModeLabel)
        .field("hm_curDurationLabel", &M::hm_curDurationLabel)
        .field("hm_curPlayerLimitLabel", &M::hm_curPlayerLimitLabel)
        .field("hm_curPlayersNeededLabel", &M::hm_curPlayersNeededLabel)
        .field("hm_curPingLimitLabel", &M::hm_curPingLimitLabel)
        .field("hm_curAfkLimitLabel", &M::hm_curAfkLimitLabel)
        .field("hm_curBotModeLabel", &M::hm_curBotModeLabel)
        .field("hm_curOnlineModeLabel", &M::hm_curOnlineModeLabel)
        .field("hm_mapPicture", &M::hm_mapPicture)
        .field("rm_EntriesGo", &M::rm_EntriesGo)
        .field("rm_EntriesTemplate", &M::rm_EntriesTemplate)
        .field("sb_EntriesGo", &M::sb_EntriesGo)
        .field("sb_EntriesTemplate", &M::sb_EntriesTemplate)
        .field("sb_emptyText", &M::sb_emptyText)
        .field("sb_password", &M::sb_password)
        .field("sb_passwordInput", &M::sb_passwordInput)
        .field("sb_passwordRoomLabel", &M::sb_passwordRoomLabel)
        .field("friends", &M::friends)
        .field("friendsUI", &M::friendsUI)
        .field("qp_root", &M::qp_root)
        .field("qp_curMapLabel", &M::qp_curMapLabel)
        .field("qp_curGameModeLabel", &M::qp_curGameModeLabel)
        .field("playerState", &M::playerState)
        .field("loadoutMenu", &M::loadoutMenu)
        .field("optionsPage", &M::optionsPage)
        .field("em_root", &M::em_root)
        .field("em_text", &M::em_text)
        .field("em_button", &M::em_button)
        .field("debug_NetState", &M::debug_NetState);
}

} // namespace Zerk
