/*
 * Links a UI button to the scene's match controller: at creation it subscribes to the Button on
 * its own object, and each click looks the controller up afresh and forwards the one operation
 * chosen by action.
 */
#include "match/Zerk_IngameMainButton.h"

#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

void Zerk_IngameMainButton::onCreate() {
    Button* button = getComponent<Button>();
    if (!button) {
        log().error("[Match] {} has a controller button binding but no Button.", name());
        return;
    }
    // The handler holds a Ref and tests it at click time, so a click after this component is gone
    // does nothing.
    Ref<Zerk_IngameMainButton> self(this);
    button->onClick.subscribe([self] {
        if (self)
            self->Perform();
    });
}

void Zerk_IngameMainButton::Perform() {
    Zerk_IngameMain* main = runtime().findObjectOfType<Zerk_IngameMain>();
    if (!main)
        return;
    switch (action) {
    case Action::JoinTeam:
        return main->JoinTeam(argument);
    case Action::ChangeTeam:
        return main->ChangeTeam();
    case Action::Resume:
        return main->ResumeButton();
    case Action::OpenLoadoutMenu:
        return main->OpenLoadoutMenu();
    case Action::OpenOptions:
        return main->OpenOptionsMenu();
    case Action::StartVote:
        return main->StartVote();
    case Action::Disconnect:
        return main->Disconnect();
    }
}

} // namespace Zerk
