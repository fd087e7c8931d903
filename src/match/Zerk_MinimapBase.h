/*
 * Abstract minimap component, set up with the match controller and told of local team switches.
 */
#pragma once

#include "platform/core/Component.h"

namespace Zerk {

class Zerk_IngameMain;

class Zerk_MinimapBase : public Component {
public:
    virtual void Setup(Zerk_IngameMain& main) = 0;
    virtual void LocalPlayerSwitchedTeams(Zerk_IngameMain& main) = 0;
};

} // namespace Zerk
