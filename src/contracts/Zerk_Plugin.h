#pragma once

#include "contracts/Zerk_WeaponInjection.h"
#include "platform/net/client/Client.h"

#include <cstdint>

namespace Zerk {

class Zerk_BotManagerBase;
class Zerk_IngameMain;
class Zerk_MainMenu;
class Zerk_PlayerBehaviourBase;
struct Zerk_Bot;

// A plugin extends a match through hooks; every default does nothing. Each caller runs every
// plugin of the game database in array order, at the points named below.
class Zerk_Plugin : public Zerk_WeaponInjection {
public:
    // Controller start-up: second step, and last step.
    virtual void OnPreSetup(Zerk_IngameMain&) const {}
    virtual void OnSetupDone(Zerk_IngameMain&) const {}
    // Every frame, after the controller's own work; and after every late update in a room.
    virtual void PluginUpdate(Zerk_IngameMain&) const {}
    virtual void PluginLateUpdate(Zerk_IngameMain&) const {}
    virtual void LocalPlayerChangedTeam(Zerk_IngameMain&, int /*newTeam*/) const {}
    virtual void PlayerLeftRoom(Zerk_IngameMain&, const Net::Player&) const {}
    virtual void PlayerJoinedRoom(Zerk_IngameMain&, const Net::Player&) const {}
    virtual void MasterClientSwitched(Zerk_IngameMain&, const Net::Player&) const {}
    virtual void OnPlayerPropertiesChanged(Zerk_IngameMain&, const Net::Player&,
                                           const Net::Table&) const {}
    // The declaration of a section this plugin writes in any state stream (ids from
    // StateSection::FirstPluginSection, one set per plugin): a declared section is checked
    // whole before any of the message applies.
    virtual const Net::FieldTable* StateFields(uint8_t id) const {
        (void)id;
        return nullptr;
    }
    // The controller's state stream, after the game mode's and the loadout menu's parts.
    virtual void OnNetworkSerialize(Zerk_IngameMain&, Net::Stream&, const Net::MessageInfo&) const {
    }
    virtual void OnNetworkEvent(Zerk_IngameMain&, uint8_t /*code*/, const Net::Value&,
                                int32_t /*senderId*/) const {}
    // Player entities: the local one took control or went; another one started or went; every
    // frame of the local one, and of a remote one or a bot simulated here; the last part of an
    // entity's state stream.
    virtual void LocalPlayerSpawned(Zerk_PlayerBehaviourBase&) const {}
    virtual void LocalPlayerDied(Zerk_PlayerBehaviourBase&) const {}
    virtual void PlayerSpawned(Zerk_PlayerBehaviourBase&) const {}
    virtual void PlayerDied(Zerk_PlayerBehaviourBase&) const {}
    virtual void LocalPlayerUpdate(Zerk_PlayerBehaviourBase&) const {}
    virtual void PlayerUpdate(Zerk_PlayerBehaviourBase&) const {}
    virtual void PlayerOnNetworkSerialize(Zerk_PlayerBehaviourBase&, Net::Stream&,
                                          const Net::MessageInfo&) const {}
    // The main menu's start-up: clear what a previous match left.
    virtual void Reset(Zerk_MainMenu&) const {}
    // Kill event bookkeeping; `deathInformation` is the event's table.
    virtual void BotWasKilled(Zerk_IngameMain&, Zerk_Bot&) const {}
    virtual void BotScoredKill(Zerk_IngameMain&, Zerk_Bot&, const Net::Table&) const {}
    virtual void LocalPlayerWasKilled(Zerk_IngameMain&) const {}
    virtual void LocalPlayerScoredKill(Zerk_IngameMain&, const Net::Table&) const {}
    // The bot manager: after its own state values; a bot record was made (or read).
    virtual void BotManagerOnNetworkSerialize(Zerk_BotManagerBase&, Net::Stream&,
                                              const Net::MessageInfo&) const {}
    virtual void BotWasCreated(Zerk_BotManagerBase&, Zerk_Bot&) const {}
};

} // namespace Zerk
