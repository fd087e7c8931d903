#pragma once

#include "contracts/Zerk_GameModeBase.h"
#include "platform/content/Color.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace Zerk {

class Image;
class Text;

// The time left as the mode HUDs show it: seconds rounded up, "{minutes:00} : {seconds:00}"
// (125.2 s reads "02 : 06", 0.4 s "00 : 01").
std::string matchTimerText(float secondsLeft);

// The time left, hidden while the mode waits for players and has not begun.
class Zerk_DeathmatchHUD : public Cloneable<Zerk_DeathmatchHUD, Zerk_GameModeHUDBase> {
public:
    Ref<Text> timer;
    int roundedRestSeconds = 0;
    int displaySeconds = 0;
    int displayMinutes = 0;

    void HUDUpdate(Zerk_IngameMain& main) override;
    void remapRefs(const RefRemap& remap) override;

protected:
    // Shows or hides the timer; true when it shows.
    bool updateTimer(Zerk_IngameMain& main);
};

// The timer and both teams' points (Team Deathmatch's runtime data, else 0 and 0).
class Zerk_TeamDeathmatchHUD : public Cloneable<Zerk_TeamDeathmatchHUD, Zerk_DeathmatchHUD> {
public:
    Ref<Text> teamOnePoints;
    Ref<Text> teamTwoPoints;

    void HUDUpdate(Zerk_IngameMain& main) override;
    void remapRefs(const RefRemap& remap) override;

protected:
    // Both texts shown with these values, or both hidden.
    void showPoints(bool shown, int one, int two);
};

// One flag's icon on the Domination HUD.
class Zerk_DominationHUDFlag : public Cloneable<Zerk_DominationHUDFlag> {
public:
    Ref<Image> flagImage;
    // The flag's letter (A, B, C, ... in flag order); optional.
    Ref<Text> flagName;

    // The image and its letter.
    void Show(bool shown);
    void ShowColor(Color color);
    void remapRefs(const RefRemap& remap) override;
};

// The timer, the team points, one icon per flag coloured by who holds it and who stands in it
// (the flags' minimap icons take the same colour), and the capture bar of the flag the local
// player stands in.
class Zerk_DominationHUD : public Cloneable<Zerk_DominationHUD, Zerk_TeamDeathmatchHUD> {
public:
    TemplateRef flagUiTemplate;
    Ref<SceneObject> flagUiGo;
    std::vector<Ref<Zerk_DominationHUDFlag>> flagUiInstantiated;
    Ref<SceneObject> captureRoot;
    Ref<Image> captureProgress;

    void HUDInitialize(Zerk_IngameMain& main) override;
    void HUDUpdate(Zerk_IngameMain& main) override;
    void remapRefs(const RefRemap& remap) override;
};

// The timer, the next weapon of the ladder and the local player's place on it.
class Zerk_GunGameHUD : public Cloneable<Zerk_GunGameHUD, Zerk_DeathmatchHUD> {
public:
    Ref<Text> nextWeaponDisplay;
    // "Weapon 2 of 5": the place of the weapon in hand; optional.
    Ref<Text> ladderDisplay;

    void HUDUpdate(Zerk_IngameMain& main) override;
    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
