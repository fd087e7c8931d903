#pragma once

#include "contracts/Loadout.h"
#include "platform/core/Component.h"
#include "platform/net/client/View.h"

namespace Zerk {

// The loadout menu: what the local player spawns with.
class Zerk_LoadoutBase : public Component {
public:
    bool isOpen = false;

    virtual Loadout GetCurrentLoadout() = 0;
    virtual void Initialize() = 0;
    virtual void Open() = 0;
    // Whether Open() shows a menu to choose in; the pause menu offers its button only then.
    virtual bool HasMenu() const { return true; }
    virtual void ForceClose() = 0;
    virtual void TeamChanged(int newTeam) { (void)newTeam; }
    // Part of the match controller's state stream, after the game mode's values.
    virtual void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
        (void)stream;
        (void)info;
    }
    // The declaration of a section the menu writes in that stream (see Zerk_Plugin).
    virtual const Net::FieldTable* StateFields(uint8_t id) const {
        (void)id;
        return nullptr;
    }
};

} // namespace Zerk
