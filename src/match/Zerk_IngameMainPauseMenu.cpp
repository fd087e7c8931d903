// The pause menu and its buttons.

#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_VotingBase.h"
#include "match/IngameMainParts.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

using namespace IngameMainParts;

void Zerk_IngameMain::SetPauseMenuState(bool open, bool canLockCursor) {
    // A call that asks for the current state does nothing at all: chat and plugins are not told
    // twice, and closing an already closed menu does not lock the cursor.
    if (open == isPauseMenuOpen(runtime()))
        return;
    setPauseMenuOpen(runtime(), open);
    if (open) {
        setActive(pm_root, true);
        // Both pages are set on each opening because OpenOptionsMenu hides the main one; a menu
        // closed on the options page thus reopens on the main page.
        setActive(pm_main, true);
        setActive(pm_options, false);
        ZerkScreen::setLockCursor(runtime(), false);
        if (chat)
            chat->PauseMenuOpened();
        if (autoSpawnSystem)
            autoSpawnSystem->Interruption();
        return;
    }
    setActive(pm_root, false);
    setActive(pm_options, false);
    pluginOnForceClose.invoke();
    // With canLockCursor false the menu closes but the cursor stays as it is, and chat is not
    // told.
    if (canLockCursor) {
        ZerkScreen::setLockCursor(runtime(), true);
        if (chat)
            chat->PauseMenuClosed();
    }
}

// Escape (M on a web build, where Escape frees the pointer), B inside the editor, the on-screen
// "Pause" button on a phone.
bool Zerk_IngameMain::pausePressed() {
    Input* input = runtime().service<Input>();
    if (!input)
        return false;
    const PlatformInfo& platform = runtime().platform();
    // The conditions add up rather than exclude each other: in a non-web editor both Escape and B
    // work, and a phone that is not on the web accepts Escape as well as the button.
    return (!platform.web && input->keyDown(Key::Escape)) ||
           (platform.editor && input->keyDown(Key::B)) ||
           (platform.web && input->keyDown(Key::M)) ||
           (platform.mobile && input->virtualButtonDown("Pause"));
}

void Zerk_IngameMain::TogglePauseMenu() {
    if (pauseMenuState != PauseMenuState::main || currentVictoryScreen || currentMapVoting ||
        (loadoutMenu && loadoutMenu->isOpen))
        return;
    SetPauseMenuState(!isPauseMenuOpen(runtime()), true);
}

// Doubles as the spawn button: without a local player it tries to spawn and leaves the menu to
// that path.
void Zerk_IngameMain::ResumeButton() {
    if (!myPlayer) {
        Spawn();
        return;
    }
    // Unlike SetPauseMenuState, this does not compare with the current state first, so the menu is
    // hidden and the cursor locked even if the flag was already false.
    setPauseMenuOpen(runtime(), false);
    setActive(pm_root, false);
    setActive(pm_options, false);
    pluginOnForceClose.invoke();
    ZerkScreen::setLockCursor(runtime(), true);
}

void Zerk_IngameMain::OpenLoadoutMenu() {
    if (!currentVictoryScreen && !currentMapVoting && loadoutMenu)
        loadoutMenu->Open();
}

// The options page takes the place of the pause menu's buttons until its Back button.
void Zerk_IngameMain::OpenOptionsMenu() {
    if (!pm_options)
        return;
    setActive(pm_main, false);
    setActive(pm_options, true);
}

void Zerk_IngameMain::StartVote() {
    if (votingMenu)
        votingMenu->OpenVotingMenu();
}

// Returns null when the template or its parent is not assigned, or when the new object holds no
// Button, so callers must check before subscribing to clicks.
Button* Zerk_IngameMain::InjectButtonIntoPauseMenu(const std::string& txt) {
    if (!pluginButtonTemplate || !pluginButtonGo)
        return nullptr;
    SceneObject& button = runtime().instantiate(*pluginButtonTemplate, pluginButtonGo.get());
    // Each new button is placed at the same index, ahead of those injected earlier.
    button.transform().setSiblingIndex(3);
    if (Text* text = button.getComponentInChildren<Text>())
        text->setText(txt);
    return button.getComponentInChildren<Button>();
}

void Zerk_IngameMain::DisplayMessage(const std::string& msg) {
    if (ts_cantJoinTeamText)
        ts_cantJoinTeamText->setText(msg);
    // Restarts the display from its full value, 3 by default, so a second message gets its whole
    // time even if the first is still showing.
    ts_cantJoinAlpha = ts_cantJoinTeamTime;
}

// Leveling is saved first, while the connection is still up.
void Zerk_IngameMain::Disconnect() {
    if (gameInformation && gameInformation->leveling)
        gameInformation->leveling->Save(runtime());
    // Goes through network() because client() throws when no network objects are installed; here
    // that case simply has nothing to disconnect.
    if (NetworkObjects* net = network())
        net->client().disconnect();
}

} // namespace Zerk
