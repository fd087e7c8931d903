#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/net/Client.h"

#include <cstdint>

namespace Zerk {

class Zerk_IngameMain;
struct Zerk_Bot;

// A plugin extends a match through hooks; every default does nothing. The match controller calls
// each plugin of the game database in array order at the points named below.
class Zerk_Plugin : public ModuleAsset {
public:
    // Start-up: second step, and last step.
    virtual void OnPreSetup(Zerk_IngameMain&) const {}
    virtual void OnSetupDone(Zerk_IngameMain&) const {}
    // Every frame, after the controller's own work; and after every late update.
    virtual void PluginUpdate(Zerk_IngameMain&) const {}
    virtual void PluginLateUpdate(Zerk_IngameMain&) const {}
    virtual void LocalPlayerChangedTeam(Zerk_IngameMain&, int /*newTeam*/) const {}
    virtual void PlayerLeftRoom(Zerk_IngameMain&, const Net::Player&) const {}
    virtual void PlayerJoinedRoom(Zerk_IngameMain&, const Net::Player&) const {}
    virtual void MasterClientSwitched(Zerk_IngameMain&, const Net::Player&) const {}
    virtual void OnPlayerPropertiesChanged(Zerk_IngameMain&, const Net::Player&,
                                           const Net::Table&) const {}
    // The controller's state stream, after the game mode's and the loadout menu's parts.
    virtual void OnNetworkSerialize(Zerk_IngameMain&, Net::Stream&, const Net::MessageInfo&) const {
    }
    virtual void OnNetworkEvent(Zerk_IngameMain&, uint8_t /*code*/, const Net::Value&,
                                int32_t /*senderId*/) const {}
    // Kill event bookkeeping; `deathInformation` is the event's table.
    virtual void BotWasKilled(Zerk_IngameMain&, Zerk_Bot&) const {}
    virtual void BotScoredKill(Zerk_IngameMain&, Zerk_Bot&, const Net::Table&) const {}
    virtual void LocalPlayerWasKilled(Zerk_IngameMain&) const {}
    virtual void LocalPlayerScoredKill(Zerk_IngameMain&, const Net::Table&) const {}
};

} // namespace Zerk
