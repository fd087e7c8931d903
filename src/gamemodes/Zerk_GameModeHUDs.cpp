/*
 * Turns the state of the running match into what the player sees: time left, team points, flag
 * icons with a capture bar, and progress on the weapon ladder. Each HUDUpdate starts with
 * updateTimer, whose answer decides whether the mode's other texts show, and then reads the mode
 * and its runtime data from main. The Domination display also needs HUDInitialize first, because
 * it creates the icons in flag order and the update pairs icon and flag by index. Unset widgets
 * and runtime data of another mode are tolerated.
 */
#include "gamemodes/Zerk_GameModeHUDs.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "gamemodes/Zerk_GMB_GunGame.h"
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "hud/HudSupport.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/core/Template.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace Zerk {

namespace {

// This helper and the next accept an unset reference, so optional texts need no check by the
// caller. Both touch the widget only on a change, since they run on every update.
void show(const Ref<Text>& text, bool shown) {
    if (text && text->object().activeSelf() != shown)
        text->object().setActive(shown);
}

void write(const Ref<Text>& text, const std::string& value) {
    if (text && text->text() != value)
        text->setText(value);
}

// The colour of a flag's icons for its state and owner, and whether the local player of
// `localTeam` sees its capture bar while standing in it. No colour: leave the icons as they are.
struct FlagLook {
    std::optional<Color> color;
    bool captureBar = false;
};

// Owners count from 1 (0 is neutral) but local teams from 0, so owner 1 is team 0. States 1 and 2
// mean that team one or two is at work on the flag, 3 that it is contested. For example, state 1
// with owner 2 gives team one's capturing colour, and the bar only to a local player of team 0;
// with owner 1 nothing is left to capture, so there is no bar.
FlagLook lookOf(const Zerk_GMB_Domination& mode, const DominationFlagData& flag, int localTeam) {
    switch (flag.currentState) {
    case 0:
        if (flag.currentOwner == 0)
            return {mode.hudColorNeutral};
        if (flag.currentOwner == 1)
            return {mode.hudColorTeamOneOwned};
        if (flag.currentOwner == 2)
            return {mode.hudColorTeamTwoOwned};
        return {};
    case 1:
        if (flag.currentOwner == 1)
            return {mode.hudColorTeamOneOwned};
        return {mode.hudColorTeamOneCapturing, localTeam == 0};
    case 2:
        if (flag.currentOwner == 2)
            return {mode.hudColorTeamTwoOwned};
        return {mode.hudColorTeamTwoCapturing, localTeam == 1};
    case 3:
        return {mode.hudColorFlagFightedFor, true};
    default:
        return {};
    }
}

bool standsIn(const Zerk_Domination_FlagRuntime& flag, const Zerk_PlayerBehaviourBase* player) {
    return player && std::any_of(flag.playersInTrigger.begin(), flag.playersInTrigger.end(),
                                 [&](const auto& p) { return p.get() == player; });
}

} // namespace

std::string matchTimerText(float secondsLeft) {
    // Rounding up happens before the split, so 59.5 s becomes 60 and reads "01 : 00", not "00 :
    // 60". Negative time is held at 0.
    const int rounded = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    return fmt::format("{:02} : {:02}", rounded / 60, rounded % 60);
}

// ---- Deathmatch: the timer

bool Zerk_DeathmatchHUD::updateTimer(Zerk_IngameMain& main) {
    const Zerk_GameModeBase* mode = main.currentGameModeBehaviour;
    // Once the mode has started the timer stays visible, even if too few players remain.
    const bool shown = main.hasGameModeStarted || (mode && mode->AreEnoughPlayersThere(main));
    show(timer, shown);
    if (!shown)
        return false;
    // Rounded the same way as in matchTimerText, so these fields agree with the text shown.
    roundedRestSeconds = static_cast<int>(std::ceil(std::max(main.timer(), 0.0f)));
    displayMinutes = roundedRestSeconds / 60;
    displaySeconds = roundedRestSeconds % 60;
    write(timer, matchTimerText(main.timer()));
    return true;
}

void Zerk_DeathmatchHUD::HUDUpdate(Zerk_IngameMain& main) {
    updateTimer(main);
}

void Zerk_DeathmatchHUD::remapRefs(const RefRemap& remap) {
    remap(timer);
}

// ---- Team Deathmatch: the timer and the team points

void Zerk_TeamDeathmatchHUD::showPoints(bool shown, int one, int two) {
    show(teamOnePoints, shown);
    show(teamTwoPoints, shown);
    if (!shown)
        return;
    write(teamOnePoints, std::to_string(one));
    write(teamTwoPoints, std::to_string(two));
}

void Zerk_TeamDeathmatchHUD::HUDUpdate(Zerk_IngameMain& main) {
    const bool shown = updateTimer(main);
    const auto* data =
        runtimeDataAs<TeamDeathmatchRuntimeData>(main.currentGameModeRuntimeData.get());
    showPoints(shown, data ? data->teamOnePoints : 0, data ? data->teamTwoPoints : 0);
}

void Zerk_TeamDeathmatchHUD::remapRefs(const RefRemap& remap) {
    // The base call covers the inherited timer; without it that reference would be left out of the
    // remapping.
    Zerk_DeathmatchHUD::remapRefs(remap);
    remap(teamOnePoints);
    remap(teamTwoPoints);
}

// ---- Domination: the flags

void Zerk_DominationHUDFlag::remapRefs(const RefRemap& remap) {
    remap(flagImage);
    remap(flagName);
}

void Zerk_DominationHUDFlag::Show(bool shown) {
    if (flagImage)
        flagImage->setEnabled(shown);
    if (flagName)
        flagName->setEnabled(shown);
}

void Zerk_DominationHUDFlag::ShowColor(Color color) {
    if (flagImage)
        flagImage->color = color;
    // The letter stays readable: dark on light colours, white on dark ones.
    const float luminance = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    // White has a luminance of 1 and pure green 0.587, so both get the dark letter; pure blue, at
    // 0.114, gets the white one.
    if (flagName)
        flagName->color = luminance > 0.5f ? Color{0.12f, 0.13f, 0.15f, 1} : Color{1, 1, 1, 1};
}

void Zerk_DominationHUD::HUDInitialize(Zerk_IngameMain& main) {
    const auto* mode = dynamic_cast<const Zerk_GMB_Domination*>(main.currentGameModeBehaviour);
    const auto* data = runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get());
    if (!mode || !data)
        return;
    if (!flagUiTemplate || !flagUiGo) {
        log().error("[Domination HUD] No flag icon template or parent; the flags are not shown.");
        return;
    }
    for (size_t i = 0; i < data->flags.size(); ++i) {
        SceneObject& made = instantiateRow(*flagUiTemplate, *flagUiGo);
        auto* icon = made.getComponent<Zerk_DominationHUDFlag>();
        if (!icon || !icon->flagImage) {
            log().error("[Domination HUD] The flag icon template {} has no "
                        "Zerk_DominationHUDFlag with an image.",
                        flagUiTemplate->name());
            // Every further row would come from the same template and fail alike, so the useless
            // row is removed and the loop ends.
            main.runtime().destroy(made);
            return;
        }
        // Stays hidden until HUDUpdate finds the timer showing.
        icon->Show(false);
        icon->ShowColor(mode->hudColorNeutral);
        // After Z the letters start again: the 27th flag is another A.
        if (icon->flagName)
            icon->flagName->setText(std::string(1, static_cast<char>('A' + i % 26)));
        flagUiInstantiated.emplace_back(icon);
    }
}

void Zerk_DominationHUD::HUDUpdate(Zerk_IngameMain& main) {
    const bool shown = updateTimer(main);
    const auto* mode = dynamic_cast<const Zerk_GMB_Domination*>(main.currentGameModeBehaviour);
    auto* data = runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get());
    if (shown)
        for (const auto& icon : flagUiInstantiated)
            if (icon)
                icon->Show(true);
    showPoints(shown, data ? data->teamOnePoints : 0, data ? data->teamTwoPoints : 0);
    // The timer and points are already up to date here; only the flags need both the mode and its
    // data.
    if (!mode || !data)
        return;
    // The bar of the flag the local player stands in, when the table gives it one.
    const DominationFlagData* barOf = nullptr;
    for (size_t i = 0; i < data->flags.size(); ++i) {
        const DominationFlagData& flag = data->flags[i];
        if (!flag.flagObject)
            continue;
        const FlagLook look = lookOf(*mode, flag, main.assignedTeamID);
        // Without a colour the icons keep their last one, and the flag cannot claim the bar
        // either.
        if (!look.color)
            continue;
        flag.flagObject->ShowColor(*look.color);
        // There may be fewer icons than flags when HUDInitialize stopped early; the flag's own
        // object is coloured regardless.
        if (i < flagUiInstantiated.size() && flagUiInstantiated[i])
            flagUiInstantiated[i]->ShowColor(*look.color);
        // If the player stands in several such flags, the last in order gets the bar.
        if (look.captureBar && standsIn(*flag.flagObject, main.myPlayer.get()))
            barOf = &flag;
    }
    if (captureRoot && captureRoot->activeSelf() != (barOf != nullptr))
        captureRoot->setActive(barOf != nullptr);
    // Progress runs to 100 while the fill is a fraction: 25 fills a quarter.
    if (barOf && captureProgress)
        captureProgress->setFillAmount(barOf->smoothedCaptureProgress / 100);
}

void Zerk_DominationHUD::remapRefs(const RefRemap& remap) {
    Zerk_TeamDeathmatchHUD::remapRefs(remap);
    remap(flagUiGo);
    remap(captureRoot);
    remap(captureProgress);
}

// ---- Gun Game: the ladder

void Zerk_GunGameHUD::HUDUpdate(Zerk_IngameMain& main) {
    // updateTimer must stand first: with the operands swapped, the timer would stop updating
    // whenever there is no local player. As it is, only the ladder texts disappear then.
    const bool shown = updateTimer(main) && main.myPlayer;
    const auto* mode = dynamic_cast<const Zerk_GMB_GunGame*>(main.currentGameModeBehaviour);
    const auto* data = runtimeDataAs<GunGameRuntimeData>(main.currentGameModeRuntimeData.get());
    // The index into weaponOrders is checked at both ends before use, because on other clients it
    // arrives from the master; a bad one hides the ladder texts.
    const GunGameOrder* order =
        mode && data && data->currentGunOrder >= 0 &&
                static_cast<size_t>(data->currentGunOrder) < mode->weaponOrders.size()
            ? &mode->weaponOrders[static_cast<size_t>(data->currentGunOrder)]
            : nullptr;
    show(nextWeaponDisplay, shown && order);
    show(ladderDisplay, shown && order);
    if (!shown || !order)
        return;
    const int length = static_cast<int>(order->weapons.size());
    const int place = data->currentGun;
    std::string next = "Final level reached";
    // Places count from 0. On a ladder of 5, place 1 announces weapons[2] and reads "Weapon 2 of
    // 5"; place 4 has no successor and keeps the final text.
    if (place + 1 < length) {
        const int id = order->weapons[static_cast<size_t>(place + 1)];
        const auto& weapons = main.game()->allWeapons;
        // An id outside allWeapons, or an empty entry there, leaves the name blank.
        const Zerk_WeaponBase* weapon = id >= 0 && static_cast<size_t>(id) < weapons.size()
                                            ? weapons[static_cast<size_t>(id)].get()
                                            : nullptr;
        next = "Next Weapon: " + (weapon ? weapon->weaponName : std::string());
    }
    write(nextWeaponDisplay, next);
    // The winning kill can move the place past the end: place 5 of 5 would read 6, so it is capped
    // at the length.
    write(ladderDisplay, fmt::format("Weapon {} of {}", std::min(place + 1, length), length));
}

void Zerk_GunGameHUD::remapRefs(const RefRemap& remap) {
    Zerk_DeathmatchHUD::remapRefs(remap);
    remap(nextWeaponDisplay);
    remap(ladderDisplay);
}

} // namespace Zerk
