// The weapon switch and quick use: one state machine each, run for every copy of a player.

#include "contracts/Zerk_WeaponBase.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "weapons/ModernWeaponManagerParts.h"
#include "weapons/Zerk_ModernWeaponManager.h"

#include <optional>

namespace Zerk {

using namespace WeaponManagerParts;

namespace {

bool keyPressed(const Zerk_PlayerBehaviour& pb, int inputId) {
    const auto& uses = pb.input.weaponSlotUses;
    return inputId >= 0 && static_cast<size_t>(inputId) < uses.size() &&
           uses[static_cast<size_t>(inputId)];
}

// The remote switch rule: the desired slot, and its desired index only when the slot stays.
void followDesired(Base& d) {
    d.currentWeapon[1] = d.desiredWeapon[0] == d.currentWeapon[0] ? d.desiredWeapon[1] : 0;
    d.currentWeapon[0] = d.desiredWeapon[0];
    d.hasWeaponInHand = d.weaponAt(d.currentWeapon) != nullptr;
}

// The end of a quick use. A remote copy that ends one on its own clock keeps the button flag, which
// is the owner's and comes with its state stream.
void endQuickUse(Base& d, bool keepButtonFlag = false) {
    d.quickUseInProgress = false;
    d.desiredQuickUse = kNoWeapon;
    if (!keepButtonFlag)
        d.quickUseSyncButtonWaitOver = false;
    d.switchNextEnd = 0;
    d.switchPhase = 0;
    d.switchInProgress = false;
}

// The weapon's calls for one copy of the player: the simulated copy's own, or the remote copy's
// `...Others`. A missing weapon takes no call.
struct WeaponCalls {
    using Call = void (Zerk_WeaponBase::*)(Zerk_PlayerBehaviour&, RuntimeData*) const;
    using Timed = float (Zerk_WeaponBase::*)(Zerk_PlayerBehaviour&, RuntimeData*) const;

    Zerk_PlayerBehaviour& pb;
    bool remote;

    void run(WeaponReference* w, Call own, Call others) const {
        if (w)
            (w->behaviour->*(remote ? others : own))(pb, w->runtimeData.get());
    }
    float timed(WeaponReference& w, Timed own, Timed others) const {
        return (w.behaviour->*(remote ? others : own))(pb, w.runtimeData.get());
    }

    void draw(WeaponReference* w) const {
        run(w, &Zerk_WeaponBase::DrawWeapon, &Zerk_WeaponBase::DrawWeaponOthers);
    }
    void putaway(WeaponReference* w) const {
        run(w, &Zerk_WeaponBase::PutawayWeapon, &Zerk_WeaponBase::PutawayWeaponOthers);
    }
    void putawayHide(WeaponReference* w) const {
        run(w, &Zerk_WeaponBase::PutawayWeaponHide, &Zerk_WeaponBase::PutawayWeaponHideOthers);
    }
    void update(WeaponReference* w) const {
        run(w, &Zerk_WeaponBase::CalculateWeaponUpdate,
            &Zerk_WeaponBase::CalculateWeaponUpdateOthers);
    }
    void endQuickUseAfter(WeaponReference& q) const {
        run(&q, &Zerk_WeaponBase::EndQuickUseAfter, &Zerk_WeaponBase::EndQuickUseAfterOthers);
    }
    float beginQuickUse(WeaponReference& q) const {
        return timed(q, &Zerk_WeaponBase::BeginQuickUse, &Zerk_WeaponBase::BeginQuickUseOthers);
    }
    float endQuickUse(WeaponReference& q) const {
        return timed(q, &Zerk_WeaponBase::EndQuickUse, &Zerk_WeaponBase::EndQuickUseOthers);
    }
};

} // namespace

// ---- quick use: put the weapon in hand away (0), use the quick-use weapon (1, 2: until its key is
// let go), end it (3), draw the weapon in hand again (4)

bool Zerk_ModernWeaponManager::quickUseHeld(Zerk_PlayerBehaviour& pb, const Base& d,
                                            Copy copy) const {
    if (copy == Copy::Remote)
        return !d.quickUseSyncButtonWaitOver;
    const WeaponManagerSlot* config = configOf(d, d.desiredQuickUse[0]);
    return config && keyPressed(pb, config->quickUseInputID);
}

void Zerk_ModernWeaponManager::quickUseStep(Zerk_PlayerBehaviour& pb, Base& d, Copy copy) const {
    WeaponReference* q = d.weaponAt(d.desiredQuickUse);
    if (!q) {
        endQuickUse(d);
        return;
    }
    const bool simulated = copy == Copy::Simulated;
    const WeaponCalls calls{pb, !simulated};
    WeaponReference* c = d.weaponInHand();
    const double time = now(pb);
    switch (d.quickUseState) {
    case 0:
        if (q->behaviour->QuickUseSkipsPutaway(pb, q->runtimeData.get())) {
            d.quickUseOverAt = time;
        } else {
            calls.putaway(c);
            d.quickUseOverAt = time + (c ? c->behaviour->putawayTime : 0);
        }
        if (simulated)
            hideCrosshair(pb);
        d.quickUseState = 1;
        break;
    case 1:
        calls.putawayHide(c);
        d.quickUseOverAt = time + calls.beginQuickUse(*q);
        d.quickUseState = 2;
        break;
    case 2:
        if (q->behaviour->WaitForQuickUseButtonRelease() && quickUseHeld(pb, d, copy))
            break;
        if (simulated)
            d.quickUseSyncButtonWaitOver = true;
        d.quickUseOverAt = time + calls.endQuickUse(*q);
        d.quickUseState = 3;
        break;
    case 3:
        calls.endQuickUseAfter(*q);
        // The simulated copy chooses what to draw; a remote copy draws what it holds and follows
        // the owner's choice through the switch.
        if (simulated && c && c->behaviour->CanBeSelected(pb, c->runtimeData.get())) {
            followDesired(d);
        } else if (simulated) {
            if (std::optional<WeaponIndex> next = findReplacement(pb, d)) {
                d.desiredWeapon = *next;
                d.currentWeapon = *next;
                d.hasWeaponInHand = true;
            }
        }
        c = d.weaponInHand();
        calls.draw(c);
        d.quickUseOverAt = time + (c ? c->behaviour->drawTime : 0);
        d.quickUseState = 4;
        break;
    default:
        endQuickUse(d, !simulated);
        break;
    }
}

// ---- switch: put the weapon in hand away (phase 0), then draw the desired one (phase 1)

void Zerk_ModernWeaponManager::switchStep(Zerk_PlayerBehaviour& pb, Base& d, Copy copy) const {
    const bool simulated = copy == Copy::Simulated;
    const WeaponCalls calls{pb, !simulated};
    const double time = now(pb);
    if (d.switchInProgress) {
        if (time < d.switchNextEnd)
            return;
        if (d.switchPhase == 1) {
            d.switchNextEnd = 0;
            d.switchPhase = 0;
            d.switchInProgress = false;
            return;
        }
        calls.putawayHide(d.weaponInHand());
        if (!simulated) {
            followDesired(d);
        } else if (d.weaponAt(d.desiredWeapon)) {
            d.currentWeapon = d.desiredWeapon;
            d.hasWeaponInHand = true;
        }
        WeaponReference* w = d.weaponInHand();
        calls.draw(w);
        d.switchPhase = 1;
        d.switchNextEnd = time + (w ? w->behaviour->drawTime : 0);
        return;
    }
    calls.update(d.weaponInHand());
    if (d.desiredWeapon != d.currentWeapon && d.weaponAt(d.desiredWeapon)) {
        WeaponReference* w = d.weaponInHand(); // the update may have replaced it
        d.switchInProgress = true;
        d.switchPhase = 0;
        d.switchNextEnd = time + (w ? w->behaviour->putawayTime : 0);
        calls.putaway(w);
        if (simulated)
            hideCrosshair(pb);
    }
}

} // namespace Zerk
