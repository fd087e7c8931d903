/*
 * Drives the player HUD through its display calls and then reads the widgets a player would see:
 * colours, alphas, texts, active flags and positions. The tests spawn a local player first,
 * because the HUD root stays inactive until then. Some calls change the widgets at once and are
 * checked directly, while timed effects such as markers, the damage arrow and the blinding flash
 * are read after frames have been stepped. Expected alphas are therefore worked out from the time
 * stepped so far, including the single frame taken right after the call.
 */
#include "HudFixture.h"
#include "contracts/WeaponRecords.h"
#include "contracts/Zerk_WeaponBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_Vitals.h"
#include "weapons/WeaponManagerRuntimeData.h"

#include <glm/gtc/quaternion.hpp>

namespace Zerk::Testing {
namespace {

class HudTest : public HudFixture {
protected:
    // Images fade through the alpha of their own colour, so this is the strength of one widget
    // only. The stamina bar fades through a canvas group instead and is read from there.
    float alpha(const char* path) const { return ui.widget<Image>(path).color.a; }
    std::string text(const char* path) const { return ui.text(path); }
};

TEST_F(HudTest, HitMarkersShowAtTheirTimeAndFadeOutByIt) {
    spawnLocal();
    hud->DisplayHitmarker();
    // The alpha is read only after a frame, so that frame's time is already gone from the marker:
    // 0.5 minus one frame. The same frame stays in the later sum, where 0.2 s more leaves 0.3
    // minus one frame.
    frame();
    // Half a second of marker: at half strength at once, falling one per second.
    EXPECT_NEAR(alpha("hud_hitmarker"), 0.5f - kFrame, 1e-3);
    EXPECT_EQ(alpha("hud_hitmarkerProtected"), 0);
    EXPECT_EQ(speakers->count("hitmarker"), 1u);
    seconds(0.2);
    EXPECT_NEAR(alpha("hud_hitmarker"), 0.3f - kFrame, 1e-3);
    // By now half a second and one frame have passed, slightly more than the marker's life. The
    // exact comparison with 0 shows that the alpha stops there and does not go negative.
    seconds(0.3);
    EXPECT_EQ(alpha("hud_hitmarker"), 0);

    // The marker of a protected player is the other image, in its own authored colour.
    hud->DisplayHitmarkerSpawnProtected();
    frame();
    EXPECT_EQ(alpha("hud_hitmarker"), 0);
    EXPECT_GT(alpha("hud_hitmarkerProtected"), 0.4f);
    EXPECT_EQ(ui.widget<Image>("hud_hitmarkerProtected").color.b,
              hud->hitmarkerSpawnProtectionColor.b);
    // The two authored colours have to differ, or the colour check on the protected marker could
    // pass with the ordinary colour.
    EXPECT_NE(hud->hitmarkerSpawnProtectionColor, hud->hitmarkerColor);
}

// Where the arrow sits on screen relative to the middle: the rotated arm's direction.
glm::vec2 arrowDirection(const Zerk_PlayerHUD& hud) {
    // Local +Y is the arm before rotation, so an unrotated indicator gives (0, 1), the top of the
    // screen, meaning straight ahead. A quarter turn to the left gives (-1, 0). The depth
    // component is dropped.
    const glm::vec3 arm = hud.indicatorRotate->transform().localRotation() * glm::vec3(0, 1, 0);
    return {arm.x, arm.y};
}

TEST_F(HudTest, DamageArrowPointsTowardsTheShooter) {
    struct Case {
        const char* name;
        float yaw;
        glm::vec3 shooter;
        glm::vec2 arrow;
    };
    // Shooter positions are offsets from the player. The heights 1 and 2 in two of the rows must
    // not change the arrow, which follows only the horizontal direction.
    const Case cases[] = {
        {"ahead", 0, {0, 1, 10}, {0, 1}},
        {"on the left", 0, {-10, 0, 0}, {-1, 0}},
        {"behind", 0, {0, 2, -10}, {0, -1}},
        {"on the right", 0, {10, 0, 0}, {1, 0}},
        // Turned to face +X: a shooter at +X is ahead, one at +Z on the left.
        {"ahead of a turned player", 90, {10, 0, 0}, {0, 1}},
        {"left of a turned player", 90, {0, 0, 10}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player stands away from the origin so that the arrow has to use the difference of
        // the two positions. For "on the left" the shooter is at (-7, 0, 3), and only after
        // subtracting (3, 0, 3) is it exactly to the left.
        Combatant& me = spawnLocal({3, 0, 3}, c.yaw);
        hud->DisplayShot(glm::vec3(3, 0, 3) + c.shooter);
        frame();
        const glm::vec2 d = arrowDirection(*hud);
        EXPECT_NEAR(d.x, c.arrow.x, 1e-4);
        EXPECT_NEAR(d.y, c.arrow.y, 1e-4);
        // The player is destroyed at the end of each case, so that the next one spawns with its
        // own yaw and no earlier local player is left standing.
        rt.destroy(me.object());
    }
}

TEST_F(HudTest, DamageArrowShowsForItsVisibleTimeAndIsGoneAfterIt) {
    spawnLocal();
    EXPECT_EQ(alpha("hud_indicatorArrow"), 0);
    hud->DisplayShot({0, 0, 10});
    frame();
    // Five seconds: fully visible for four, fading over the last.
    EXPECT_EQ(alpha("hud_indicatorArrow"), 1);
    // With the first frame, 4.5 s plus one frame are used up, leaving 0.5 s minus one frame. In
    // the last second the alpha equals the seconds left, which gives the expected value.
    seconds(4.5);
    EXPECT_NEAR(alpha("hud_indicatorArrow"), 0.5f - kFrame, 1e-3);
    seconds(0.5);
    EXPECT_EQ(alpha("hud_indicatorArrow"), 0);
}

TEST_F(HudTest, AmmunitionAndHealthNumbers) {
    spawnLocal();
    struct Case {
        int left, reserve;
        bool show;
        const char* leftText;
        const char* reserveText;
    };
    const Case cases[] = {
        {30, 90, true, "30", "90"},
        {0, 0, true, "0", "0"},
        // Weapons without ammunition.
        {-1, -1, true, "", ""},
        // A grenade: no magazine, the count in reserve.
        {-1, 3, true, "", "3"},
    };
    // The cases share one HUD, so a negative count has to clear the text that the row before it
    // left behind. Zero is a real count and is written as "0"; only negative values give an empty
    // text.
    for (const Case& c : cases) {
        hud->DisplayAmmo(c.left, c.reserve, c.show);
        EXPECT_TRUE(ui.isActive("hud_bullets"));
        EXPECT_EQ(text("hud_bulletsLeft"), c.leftText);
        EXPECT_EQ(text("hud_bulletsLeftToReload"), c.reserveText);
    }
    hud->DisplayAmmo(5, 10, false);
    EXPECT_FALSE(ui.isActive("hud_bullets"));

    // Health is rounded to a whole number for display, so 72.5 becomes "73". A negative value
    // hides the element.
    hud->DisplayHealth(72.5f);
    EXPECT_TRUE(ui.isActive("hud_health"));
    EXPECT_EQ(text("hud_healthText"), "73");
    hud->DisplayHealth(-1);
    EXPECT_FALSE(ui.isActive("hud_health"));
    // The element is switched by the value itself and not by the rounded number: 0.2 reads "0" but
    // stays visible, since the player is still alive. This call also brings the element back after
    // the hiding one.
    hud->DisplayHealth(0.2f);
    EXPECT_TRUE(ui.isActive("hud_health"));
    EXPECT_EQ(text("hud_healthText"), "0");
}

TEST_F(HudTest, HealthNumberFollowsTheVitalsThroughDamage) {
    spawnLocal();
    // The local player's entity as its vitals module sees it; it never starts.
    SceneObject& holder = rt.createObject("Player");
    // The holder is switched off before the component is added, which is what keeps the behaviour
    // from starting. The vitals module is then called by hand.
    holder.setActive(false);
    auto& pb = holder.addComponent<Zerk_PlayerBehaviour>();
    pb.main = Ref<Zerk_IngameMain>(main);
    pb.isController = true;
    Zerk_SimpleVitals vitals;
    vitals.Setup(pb);
    vitals.CustomUpdate(pb);
    EXPECT_TRUE(ui.isActive("hud_health"));
    // Starting from 100, this hit leaves 71.6, shown as "72", and the next one of 50 leaves 21.6,
    // shown as "22". Each hit is followed by an update before the text is read.
    vitals.ApplyDamage(pb, 28.4f, false, 2, 0, {0, 0, 5});
    vitals.CustomUpdate(pb);
    EXPECT_EQ(text("hud_healthText"), "72");
    EXPECT_GT(alpha("hud_bloodyScreen"), 0);
    vitals.ApplyDamage(pb, 50, false, 2, 0, {0, 0, 5});
    vitals.CustomUpdate(pb);
    EXPECT_EQ(text("hud_healthText"), "22");
}

TEST_F(HudTest, FlashStartsWithTheNextMainCameraPictureAndFadesOut) {
    spawnLocal();
    auto* flash = ui.get("hud_flashSound").getComponent<AudioSource>();
    // The flash sound already plays after the spawn, at volume 0. A flash only raises the volume
    // of the running source, so both facts are checked before it begins.
    ASSERT_TRUE(flash->isPlaying());
    EXPECT_EQ(flash->volume, 0);

    // This call only requests the flash. The frames that follow without a picture from the main
    // camera must leave the white wash at 0.
    hud->DisplayBlind(3);
    frame();
    EXPECT_EQ(alpha("hud_flashWhite"), 0);
    // Only a picture of the main camera is the one frozen.
    Camera& minimapCamera = *minimap->minimapCamera;
    graphics(rt).cameraRendered.invoke(minimapCamera);
    frame();
    EXPECT_EQ(alpha("hud_flashWhite"), 0);
    // The rendered event is raised by hand with the camera as its argument, and the HUD tells the
    // cameras apart by it. After this one the frozen picture is opaque, the wash is at 0.6 and the
    // sound is at full volume.
    graphics(rt).cameraRendered.invoke(*mainCamera(rt));
    frame();
    EXPECT_EQ(ui.widget<RawImage>("hud_flashPicture").color.a, 1);
    EXPECT_NEAR(alpha("hud_flashWhite"), 0.6f, 1e-4);
    EXPECT_EQ(flash->volume, 1);
    // The wash holds at its strongest until 1.8 s are left, then fades with the rest.
    seconds(1.1);
    EXPECT_NEAR(alpha("hud_flashWhite"), 0.6f, 1e-4);
    // After 1.1 s about 1.9 s of the three were left, still in the hold. This step takes the rest
    // to about 1.7 s, below the 1.8 s mark, so the wash must have started to fall.
    seconds(0.2);
    EXPECT_LT(alpha("hud_flashWhite"), 0.59f);
    seconds(1.8);
    EXPECT_EQ(ui.widget<RawImage>("hud_flashPicture").color.a, 0);
    EXPECT_EQ(alpha("hud_flashWhite"), 0);
    EXPECT_EQ(flash->volume, 0);

    // Fading out leaves the source playing at volume 0; ending the player is what stops it.
    hud->PlayerEnd(*frames->player);
    EXPECT_FALSE(flash->isPlaying());
}

TEST_F(HudTest, ScreenMarkersAreReusedAndShowNamesAsWritten) {
    spawnLocal();
    // Asking for a marker hands out the lowest free index and grows the pool when none is free.
    // Here that gives 0 and 1, then 0 again after its release, then 2, so four requests need only
    // three markers.
    EXPECT_EQ(hud->GetUnusedPlayerMarker(), 0);
    EXPECT_EQ(hud->GetUnusedPlayerMarker(), 1);
    hud->ReleasePlayerMarker(0);
    EXPECT_FALSE(hud->allPlayerMarkers[0]->markerRoot->object().activeSelf());
    EXPECT_EQ(hud->GetUnusedPlayerMarker(), 0);
    EXPECT_EQ(hud->GetUnusedPlayerMarker(), 2);
    EXPECT_EQ(hud->allPlayerMarkers.size(), 3u);

    // The main camera stands at the origin looking along +Z.
    const Zerk_PlayerMarker& m = *hud->allPlayerMarkers[1];
    // Tags in a player name must appear as typed and have no effect: the text keeps its brackets,
    // and the colour is the enemy colour, not the green that the name asks for.
    hud->UpdatePlayerMarker(1, PlayerNameState::enemy, {0, 0, 10}, "<color=#00FF00>Bob</color>");
    EXPECT_TRUE(m.markerText->isVisible());
    EXPECT_EQ(m.markerText->visible(), "<color=#00FF00>Bob</color>");
    EXPECT_EQ(m.markerText->color, hud->enemyMarkerColor);
    EXPECT_FALSE(m.markerArrow->isVisible());
    const glm::vec3 at = m.markerRoot->anchoredPosition3D();
    EXPECT_NEAR(at.x, 0, 1e-3);
    EXPECT_NEAR(at.y, 0, 1e-3);
    // The marker's depth is the distance in front of the camera, here 10, while x and y are
    // measured from the middle of the screen.
    EXPECT_NEAR(at.z, 10, 1e-3);

    hud->UpdatePlayerMarker(1, PlayerNameState::friendlyClose, {2, 0, 10}, "Ann");
    EXPECT_EQ(m.markerText->visible(), "Ann");
    EXPECT_EQ(m.markerText->color, hud->friendlyMarkerColor);
    EXPECT_GT(m.markerRoot->anchoredPosition3D().x, 0);
    // Far friends swap the name for the arrow, so exactly one of the two is visible.
    hud->UpdatePlayerMarker(1, PlayerNameState::friendlyFar, {0, 0, 90}, "Ann");
    EXPECT_FALSE(m.markerText->isVisible());
    EXPECT_TRUE(m.markerArrow->isVisible());
    // Behind the camera nothing shows, whatever the state.
    hud->UpdatePlayerMarker(1, PlayerNameState::enemy, {0, 0, -10}, "Bob");
    EXPECT_FALSE(m.markerText->isVisible());
    EXPECT_FALSE(m.markerArrow->isVisible());
    // A marker that was never handed out is left alone.
    hud->UpdatePlayerMarker(7, PlayerNameState::enemy, {0, 0, 10}, "Bob");
    // No expectation follows these last two calls. Index 7 lies past the three markers and -1
    // before them, and the test passes if both are ignored without an error.
    hud->ReleasePlayerMarker(-1);
}

// A weapon with a fixed HUD entry and quick-use count.
class IconWeapon : public Zerk_WeaponBase {
public:
    // Returned as the answer to whether the weapon gets an icon. The output is filled in either
    // case, so a caller has to go by the return value.
    bool listed = true;
    int quickUses = 0;

    bool GetWeaponDisplayData(Zerk_PlayerBehaviour&, RuntimeData*,
                              WeaponDisplayData& out) const override {
        out.sprite = weaponHudPicture;
        out.name = weaponName;
        return listed;
    }
    bool GetWeaponQuickUseDisplayData(Zerk_PlayerBehaviour&, RuntimeData*,
                                      WeaponQuickUseDisplayData& out) const override {
        out.sprite = weaponQuickUsePicture;
        out.amount = quickUses;
        // A count of zero means no quick-use entry at all, so weapons left at the default add no
        // icons.
        return quickUses > 0;
    }
};

TEST_F(HudTest, WeaponIconsFollowTheCarriedWeapons) {
    spawnLocal();
    // The slots below store plain pointers to these weapons, so they have to live as long as the
    // data is used. Changing a weapon here is seen by the next display call.
    IconWeapon rifle, pistol, knife, grenade;
    rifle.weaponHudPicture = "rifle";
    rifle.weaponName = "Rifle";
    pistol.weaponHudPicture = "pistol";
    pistol.weaponName = "Pistol";
    knife.listed = false;
    grenade.listed = false;
    grenade.quickUses = 3;
    grenade.weaponQuickUsePicture = "grenade";
    // The weapons only pass the entity through; one that never starts serves.
    SceneObject& holder = rt.createObject("Holder");
    holder.setActive(false);
    auto& pb = holder.addComponent<Zerk_PlayerBehaviour>();

    WeaponManagerControllerRuntimeData data;
    const auto slot = [](std::initializer_list<const Zerk_WeaponBase*> weapons) {
        WeaponSlotReference s;
        for (const Zerk_WeaponBase* w : weapons)
            s.weaponsInSlot.push_back(WeaponReference{w, nullptr, {}});
        return s;
    };
    data.weaponsInUse.push_back(slot({&rifle}));
    data.weaponsInUse.push_back(slot({&knife, &pistol}));
    data.weaponsInUse.push_back(slot({&grenade}));
    // The pair is the slot and the position within it: slot 1, second weapon, the pistol. The
    // knife before it is not listed, so icons are numbered by listed weapons and not by slot or
    // position.
    data.currentWeapon = {1, 1};
    hud->DisplayWeaponsAndQuickUses(pb, data);

    ASSERT_EQ(hud->weaponDisplayActives.size(), 2u);
    EXPECT_EQ(hud->weaponDisplayActives[0]->sprite, "rifle");
    EXPECT_EQ(hud->weaponDisplayActives[0]->color, hud->weaponDisplayUnselectedColor);
    EXPECT_EQ(hud->weaponDisplayActives[1]->sprite, "pistol");
    EXPECT_EQ(hud->weaponDisplayActives[1]->color, hud->weaponDisplaySelectedColor);
    // Each icon names its weapon, in the colour that reads on its tint.
    const Text& label = *hud->weaponDisplayActives[1]->getComponentInChildren<Text>();
    EXPECT_EQ(label.visible(), "Pistol");
    // The selected icon has the selected tint, so its label takes the unselected colour to stay
    // readable on it.
    EXPECT_EQ(label.color, hud->weaponDisplayUnselectedColor);
    // One icon appears for each quick use, so a single grenade weapon with three uses fills three
    // places.
    ASSERT_EQ(hud->weaponQuickUseDisplayActives.size(), 3u);
    for (const Ref<Image>& icon : hud->weaponQuickUseDisplayActives)
        EXPECT_EQ(icon->sprite, "grenade");
    EXPECT_EQ(hud->weaponDisplayGo->children().size(), 2u);

    // A grenade thrown and the pistol gone: the surplus icons go.
    grenade.quickUses = 2;
    data.weaponsInUse[1] = slot({&knife});
    data.currentWeapon = {0, 0};
    hud->DisplayWeaponsAndQuickUses(pb, data);
    // The frame lets the icons dropped by this call leave their parents before the children are
    // counted. The lists alone would not show icons left behind on screen.
    frame();
    ASSERT_EQ(hud->weaponDisplayActives.size(), 1u);
    // The rifle's icon was unselected in the first call. It has to be tinted again when the
    // selection moves to slot 0.
    EXPECT_EQ(hud->weaponDisplayActives[0]->color, hud->weaponDisplaySelectedColor);
    EXPECT_EQ(hud->weaponQuickUseDisplayActives.size(), 2u);
    EXPECT_EQ(hud->weaponDisplayGo->children().size(), 1u);
    EXPECT_EQ(hud->weaponQuickUseDisplayGo->children().size(), 2u);
}

TEST_F(HudTest, PromptsNameThePickupWeaponAndIgnoreOneTheGameDoesNotHave) {
    spawnLocal();
    IconWeapon rifle;
    rifle.weaponName = "Rifle <M4>";
    // A pickup id is a position in this list, so the rifle is id 0 and id 5 is out of range.
    game.allWeapons.emplace_back(&rifle);
    hud->DisplayWeaponPickup(true, 0);
    EXPECT_TRUE(ui.isActive("hud_pickup"));
    EXPECT_EQ(text("hud_pickupText"), "Press [F] to pickup: Rifle <M4>");
    // An id from another client's drop that the game has no weapon for.
    hud->DisplayWeaponPickup(true, 5);
    // Repeated on purpose: the prompt can be asked for again and again, but the unknown id must be
    // logged once. The text is emptied so that the rifle's name does not linger.
    hud->DisplayWeaponPickup(true, 5);
    EXPECT_EQ(text("hud_pickupText"), "");
    EXPECT_EQ(logs.count("pickup names weapon 5"), 1u);
    hud->DisplayWeaponPickup(false, 0);
    EXPECT_FALSE(ui.isActive("hud_pickup"));

    hud->DisplayInteraction(true, "open the door");
    EXPECT_EQ(text("hud_interactionText"), "Press [F] to: open the door");
    hud->DisplayInteraction(false, "");
    EXPECT_FALSE(ui.isActive("hud_interaction"));

    // The time is rounded to one decimal, 4.26 to "4.3", and a negative time hides the warning.
    hud->DisplayLeavingBattlefield(4.26f);
    EXPECT_TRUE(ui.isShown("hud_leavingBattlefield"));
    EXPECT_EQ(text("hud_leavingBattlefield"),
              "YOU ARE LEAVING THE BATTLEFIELD. YOU WILL DIE IN 4.3");
    hud->DisplayLeavingBattlefield(-1);
    EXPECT_FALSE(ui.isShown("hud_leavingBattlefield"));
}

TEST_F(HudTest, HidingTheHudAlsoHidesSpawnProtectionAndTheUnderwaterTint) {
    EXPECT_FALSE(ui.isActive("hud_root"));
    spawnLocal();
    EXPECT_TRUE(ui.isActive("hud_root"));
    hud->UpdateSpawnProtection(true, 2.26f);
    hud->DisplayUnderwater(true);
    hud->SetWaitingStatus(true);
    EXPECT_TRUE(ui.isActive("hud_spawnProtection"));
    EXPECT_EQ(text("hud_spawnProtectionText"), "2.3");
    EXPECT_TRUE(ui.isActive("hud_underwater"));
    EXPECT_TRUE(ui.isActive("hud_waiting"));

    hud->SetVisibility(false);
    EXPECT_FALSE(ui.isActive("hud_root"));
    // The object's own flag is read here, so the check does not depend on whether a parent is
    // switched off.
    EXPECT_FALSE(ui.get("hud_spawnProtection").activeSelf());
    EXPECT_FALSE(ui.get("hud_underwater").activeSelf());
    // Showing the HUD again must not bring back the spawn protection that hiding it switched off.
    hud->SetVisibility(true);
    EXPECT_FALSE(ui.isActive("hud_spawnProtection"));
    hud->SetWaitingStatus(false);
    EXPECT_FALSE(ui.isActive("hud_waiting"));
}

TEST_F(HudTest, CrosshairSpreadsWithTheGunAndTheScopeShowsOnlyWhenAsked) {
    spawnLocal();
    hud->DisplayCrosshair(20);
    EXPECT_TRUE(ui.isShown("hud_crosshairLeft"));
    EXPECT_EQ(ui.widget<RectTransform>("hud_crosshairLeft").anchoredPosition(), glm::vec2(20, 0));
    EXPECT_EQ(ui.widget<RectTransform>("hud_crosshairRight").anchoredPosition(), glm::vec2(-20, 0));
    EXPECT_EQ(ui.widget<RectTransform>("hud_crosshairUp").anchoredPosition(), glm::vec2(0, 20));
    EXPECT_EQ(ui.widget<RectTransform>("hud_crosshairDown").anchoredPosition(), glm::vec2(0, -20));
    // A spread of zero hides all four bars rather than drawing them together in the middle.
    hud->DisplayCrosshair(0);
    for (const char* bar :
         {"hud_crosshairLeft", "hud_crosshairRight", "hud_crosshairUp", "hud_crosshairDown"})
        EXPECT_FALSE(ui.isShown(bar));

    EXPECT_FALSE(ui.isActive("hud_sniperScope"));
    hud->DisplaySniperScope(true);
    EXPECT_TRUE(ui.isActive("hud_sniperScope"));
    hud->DisplaySniperScope(false);
    EXPECT_FALSE(ui.isActive("hud_sniperScope"));
}

TEST_F(HudTest, StaminaBarFadesInWhileNotFullAndOutWhenFull) {
    spawnLocal();
    const CanvasGroup& group = ui.widget<CanvasGroup>("hud_stamina");
    EXPECT_EQ(group.alpha(), 0);
    // The bar fill is the value divided by 100. The group's alpha then moves by two per second
    // over the following frames, so 0.2 s gives 0.4 and another 0.4 s stops at 1.
    hud->DisplayStamina(40);
    EXPECT_FLOAT_EQ(ui.widget<Image>("hud_staminaBar").fillAmount(), 0.4f);
    seconds(0.2);
    EXPECT_NEAR(group.alpha(), 0.4f, 1e-3);
    seconds(0.4);
    EXPECT_EQ(group.alpha(), 1);
    // Anything above 100 counts as full, so 250 starts the fade out at the same speed: 0.6 after
    // 0.2 s, then 0.
    hud->DisplayStamina(250);
    seconds(0.2);
    EXPECT_NEAR(group.alpha(), 0.6f, 1e-3);
    seconds(0.4);
    EXPECT_EQ(group.alpha(), 0);
}

} // namespace
} // namespace Zerk::Testing
