#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// Every button of the menu scene, by what it does.
#define ZERK_MENU_ACTIONS(X)                                                                       \
    X(ShowMain)                                                                                    \
    X(ShowHost)                                                                                    \
    X(ShowBrowse)                                                                                  \
    X(ShowQuit)                                                                                    \
    X(ShowRegions)                                                                                 \
    X(ShowQuickPlay) X(Quit) X(Login) X(NextMap) X(PreviousMap) X(NextGameMode)                    \
        X(PreviousGameMode) X(NextDuration) X(PreviousDuration) X(NextPlayerLimit)                 \
            X(PreviousPlayerLimit) X(NextPlayerNeeded) X(PreviousPlayerNeeded) X(NextPingLimit)    \
                X(PreviousPingLimit) X(NextAFKLimit) X(PreviousAFKLimit) X(NextBotMode)            \
                    X(PreviousBotMode) X(NextOnlineMode) X(PreviousOnlineMode) X(StartSession)     \
                        X(RefreshRoomList) X(PasswordJoin) X(PasswordAbort) X(NextQuickPlayMap)    \
                            X(PreviousQuickPlayMap) X(NextQuickPlayGameMode)                       \
                                X(PreviousQuickPlayGameMode) X(QuickPlayFind) X(CloseError)        \
                                    X(OpenFriends) X(CloseFriends) X(AddFriend) X(RefreshFriends)  \
                                        X(OpenLoadout) X(OpenOptions)

enum class MenuAction {
#define ZERK_MENU_ACTION_ENUM(name) name,
    ZERK_MENU_ACTIONS(ZERK_MENU_ACTION_ENUM)
#undef ZERK_MENU_ACTION_ENUM
};

// Binds the Button on its object to one operation of the runtime's main menu (or of its login or
// friends panel), so that content can author the menu's buttons.
class Zerk_MainMenuButton : public Cloneable<Zerk_MainMenuButton> {
public:
    MenuAction action = MenuAction::ShowMain;

    // Runs the action (nothing without a menu).
    void Perform();

protected:
    void onCreate() override;
};

} // namespace Zerk
