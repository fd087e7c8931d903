/*
 * Turns a click on a menu button into one call on the runtime's main menu, so the buttons can be
 * authored as content without code of their own. At creation the component subscribes to the
 * Button on the same object, and each click runs Perform, which looks up the live menu anew and
 * switches on the configured action. Most cases forward straight to a menu operation. The login
 * and friends cases first cast a panel held by the menu to the concrete type that has the
 * operation, and do nothing when that panel is absent or of another type.
 */
#include "menu/Zerk_MainMenuButton.h"

#include "menu/Zerk_MainMenu.h"
#include "menu/Zerk_MenuLogin.h"
#include "menu/Zerk_NetFriends.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

void Zerk_MainMenuButton::onCreate() {
    Button* button = getComponent<Button>();
    if (!button) {
        log().error("[Menu] {} has a menu button binding but no Button.", name());
        return;
    }
    // The handler captures a Ref and tests it on each click, so a click arriving after this
    // component is gone does nothing instead of using a dangling this.
    Ref<Zerk_MainMenuButton> self(this);
    button->onClick.subscribe([self] {
        if (self)
            self->Perform();
    });
}

void Zerk_MainMenuButton::Perform() {
    Zerk_MainMenu* m = Zerk_MainMenu::instance(runtime());
    if (!m)
        return;
    // The menu holds the friends panel by its base type, while the friends cases below use the
    // concrete panel. The cast gives null for a missing or different panel, which each of those
    // cases tests.
    auto* friendsUI = dynamic_cast<Zerk_NetFriendsUIOwnMenu*>(m->friendsUI.get());
    using A = MenuAction;
    // There is no default, so an action added to ZERK_MENU_ACTIONS also needs a case here; without
    // one its button would silently do nothing.
    switch (action) {
    case A::ShowMain:
        return m->ChangeMenuState(MenuState::main);
    case A::ShowHost:
        return m->ChangeMenuState(MenuState::host);
    case A::ShowBrowse:
        // Browsing is the one section change here with a second step: the room list is refreshed
        // before its page is shown.
        m->RefreshRoomList();
        return m->ChangeMenuState(MenuState::browse);
    case A::ShowQuit:
        return m->ChangeMenuState(MenuState::quit);
    case A::ShowRegions:
        return m->ChangeMenuState(MenuState::selectRegion);
    case A::ShowQuickPlay:
        return m->ChangeMenuState(MenuState::quickPlay);
    case A::Quit:
        return m->Quit();
    case A::Login:
        // RequestLogin belongs to Zerk_LoginSimple, not to the Zerk_MenuLogin base, so another
        // login module leaves this button without effect.
        if (auto* login = dynamic_cast<Zerk_LoginSimple*>(m->login_System.get()))
            login->RequestLogin();
        return;
    case A::NextMap:
        return m->NextMap();
    case A::PreviousMap:
        return m->PreviousMap();
    case A::NextGameMode:
        return m->NextGameMode();
    case A::PreviousGameMode:
        return m->PreviousGameMode();
    case A::NextDuration:
        return m->NextDuration();
    case A::PreviousDuration:
        return m->PreviousDuration();
    case A::NextPlayerLimit:
        return m->NextPlayerLimit();
    case A::PreviousPlayerLimit:
        return m->PreviousPlayerLimit();
    case A::NextPlayerNeeded:
        return m->NextPlayerNeeded();
    case A::PreviousPlayerNeeded:
        return m->PreviousPlayerNeeded();
    case A::NextPingLimit:
        return m->NextPingLimit();
    case A::PreviousPingLimit:
        return m->PreviousPingLimit();
    case A::NextAFKLimit:
        return m->NextAFKLimit();
    case A::PreviousAFKLimit:
        return m->PreviousAFKLimit();
    // Bot mode has two values and is stepped as 1 - value, so next and previous both toggle it: 0
    // becomes 1, and 1 becomes 0.
    case A::NextBotMode:
        return m->NextBotMode();
    case A::PreviousBotMode:
        return m->PreviousBotMode();
    case A::NextOnlineMode:
        return m->NextOnlineMode();
    case A::PreviousOnlineMode:
        return m->PreviousOnlineMode();
    case A::StartSession:
        return m->StartSession();
    case A::RefreshRoomList:
        return m->RefreshRoomList();
    case A::PasswordJoin:
        return m->PasswordJoin();
    case A::PasswordAbort:
        return m->PasswordAbort();
    // These step the quick-play indices, which start at -1, and not the create-room panel's own
    // map and mode indices, which start at 0.
    case A::NextQuickPlayMap:
        return m->NextQuickPlayMap();
    case A::PreviousQuickPlayMap:
        return m->PreviousQuickPlayMap();
    case A::NextQuickPlayGameMode:
        return m->NextQuickPlayGameMode();
    case A::PreviousQuickPlayGameMode:
        return m->PreviousQuickPlayGameMode();
    case A::QuickPlayFind:
        return m->QuickPlayFind();
    case A::CloseError:
        return m->CloseErrorMessage();
    case A::OpenFriends:
        if (friendsUI)
            friendsUI->OpenMenu();
        return;
    case A::CloseFriends:
        if (friendsUI)
            friendsUI->CloseMenu();
        return;
    case A::AddFriend:
        if (friendsUI)
            friendsUI->AddFriendButtonPress();
        return;
    case A::RefreshFriends:
        if (friendsUI)
            friendsUI->Refresh();
        return;
    case A::OpenLoadout:
        return m->OpenLoadout();
    case A::OpenOptions:
        return m->OpenOptions();
    }
}

} // namespace Zerk
