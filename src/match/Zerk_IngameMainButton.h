#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// Binds the Button on its object to one operation of the scene's match controller, so that
// content can author the team-selection and pause-menu buttons.
class Zerk_IngameMainButton : public Cloneable<Zerk_IngameMainButton> {
public:
    enum class Action {
        JoinTeam,
        ChangeTeam,
        Resume,
        OpenLoadoutMenu,
        OpenOptions,
        StartVote,
        Disconnect
    };

    Action action = Action::JoinTeam;
    // The team for JoinTeam.
    int argument = 0;

    // Runs the action on the scene's controller (nothing without one).
    void Perform();

protected:
    void onCreate() override;
};

} // namespace Zerk
