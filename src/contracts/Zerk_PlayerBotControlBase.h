#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/net/client/View.h"

namespace Zerk {

class Zerk_PlayerBehaviour;

// Drives a bot through the same input record a human's input module writes. Declared with the
// match layer because a game mode may name one (botControlOverride); the player entity and the
// bot controls are its only users.
class Zerk_PlayerBotControlBase : public ModuleAsset {
public:
    virtual void InitializeControls(Zerk_PlayerBehaviour&) const {}
    virtual void WriteToPlayerInput(Zerk_PlayerBehaviour&) const {}
    // The declaration of this module's section of the player's state stream, if it has one.
    virtual const Net::FieldTable* StateFields() const { return nullptr; }
    virtual void OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream&,
                                    const Net::MessageInfo&) const {}
};

} // namespace Zerk
