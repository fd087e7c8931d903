"""The loadout menu and the options page, as object trees: the menu scene (menu.py) and every
match scene (world.py) place the same screens, each on a canvas of its own drawn over the rest.
Also writes the loadout menu's row templates (content/templates/menu/). Imported, not run."""
import os

from menu import ACCENT, BUTTON, FIELD, MUTED, PANEL, ROW, fill, label, obj, rect, text, write


def dropdown(name, size, pos, id=None):
    """A choice list with its caption."""
    return obj(name, [rect(size, pos), {"type": "Image", "color": FIELD},
                      {"type": "Dropdown", "captionText": name + "Caption"}], [
        obj("Caption", [rect((size[0] - 60, size[1]), (-20, 0)),
                        {"type": "Text", "text": "", "fontSize": 26, "alignment": "MiddleLeft"}],
            id=name + "Caption"),
    ], id=id or name)


def loadout_button(name, caption, action, argument, size, pos, color=BUTTON, font=28):
    return obj(name, [rect(size, pos), {"type": "Image", "color": color}, {"type": "Button"},
                      {"type": "Zerk_LoadoutButton", "loadout": "loadout", "action": action,
                       "argument": argument}], [label(caption, font)])


def stat_bar(title, id, y):
    return obj(title, [rect((300, 18), (0, y))], [
        text("Name", title, 16, (-95, 0), (110, 18), "MiddleLeft", color=MUTED),
        obj("Track", [rect((180, 8), (55, 0)), {"type": "Image", "color": "#FFFFFF20"}]),
        obj("Fill", [rect((180, 8), (55, 0)), {"type": "Image", "color": ACCENT,
                                               "imageType": "FilledHorizontal",
                                               "fillAmount": 0}], id=id),
    ])


def category_row():
    """One weapon category: its name, the weapon choice, the weapon's stat bars."""
    return obj("LoadoutCategoryRow", [
        rect((1000, 92)), {"type": "Image", "color": ROW},
        {"type": "Zerk_LoadoutWeaponCategory", "weaponCategoryName": "name",
         "weaponsInDropdown": "weapons", "statsRoot": "stats", "statsDamageFill": "damage",
         "statsFireRateFill": "fireRate", "statsRecoilFill": "recoil", "statsReachFill": "reach"},
    ], [
        text("Name", "", 30, (-370, 0), (220, 60), "MiddleLeft", id="name"),
        dropdown("Weapon", (420, 64), (-30, 0), id="weapons"),
        obj("Stats", [rect((300, 84), (340, 0))], [
            stat_bar("Damage", "damage", 30), stat_bar("Fire rate", "fireRate", 10),
            stat_bar("Recoil", "recoil", -10), stat_bar("Reach", "reach", -30),
        ], id="stats"),
    ])


def team_row():
    """One team: the player model its players wear."""
    return obj("LoadoutTeamRow", [
        rect((640, 92)), {"type": "Image", "color": ROW},
        {"type": "Zerk_LoadoutPlayerModelCategory", "teamText": "team", "dropdown": "model"},
    ], [
        text("Team", "", 30, (-220, 0), (180, 60), "MiddleLeft", id="team"),
        dropdown("Model", (400, 64), (90, 0), id="model"),
    ])


def column(name, size, pos, id):
    return obj(name, [rect(size, pos), {"type": "LayoutGroup", "axis": "Vertical",
                                         "spacing": 8}], id=id)


def loadout_screen(owner):
    """The loadout menu: `owner` names the game database's source (the match controller in a
    match, the database in the menu scene)."""
    loadout = {"type": "Zerk_LoadoutDefault", "root": "lo_root",
               "weaponCategoriesRoot": "lo_weapons",
               "weaponCategoriesTemplate": "LoadoutCategoryRow",
               "playerModelSelectionRoot": "lo_models",
               "playerModelSelectionTemplate": "LoadoutTeamRow", "className": "lo_class"}
    loadout.update(owner)
    classes = [loadout_button("Class%d" % (i + 1), "Class %d" % (i + 1), "ChangeClass", i,
                              (220, 60), (-480 + i * 240, 330)) for i in range(5)]
    screen = obj("loadoutRoot", [fill(), {"type": "Image", "color": "#0B1220F4"}], [
        text("Title", "Loadout", 56, (0, 450), (1000, 80)),
        text("Class", "Class 1", 30, (0, 395), (600, 44), id="lo_class", color=MUTED),
    ] + classes + [
        text("WeaponsTitle", "Weapons", 34, (-330, 250), (1000, 50), "MiddleLeft"),
        column("Weapons", (1000, 520), (-330, -40), "lo_weapons"),
        text("ModelsTitle", "Player model", 34, (560, 250), (640, 50), "MiddleLeft"),
        column("Models", (640, 200), (560, 120), "lo_models"),
        text("Note", "Locked weapons show the level that unlocks them.", 22, (560, -40),
             (640, 40), "MiddleLeft", color=MUTED),
        loadout_button("Close", "Close", "Close", 0, (300, 80), (560, -400), ACCENT, 34),
    ], id="lo_root", active=False)
    return obj("Loadout", [{"type": "Canvas", "size": [1920, 1080]}, {"type": "UiRaycaster"},
                           loadout], [screen], id="loadout")


def write_templates():
    write(os.path.join("templates", "menu", "LoadoutCategoryRow.json"), category_row())
    write(os.path.join("templates", "menu", "LoadoutTeamRow.json"), team_row())


# ---- the options page

def option_label(title):
    return text("Name", title, 24, (-240, 0), (340, 50), "MiddleLeft")


def option_row(title, control):
    return obj(title, [rect((840, 50)), {"type": "Image", "color": ROW}],
               [option_label(title), control])


def choice(title, id, options):
    control = obj("Choice", [rect((440, 44), (190, 0)), {"type": "Image", "color": FIELD},
                             {"type": "Dropdown", "options": options, "captionText": id + "Caption"}],
                  [obj("Caption", [rect((380, 44), (-20, 0)),
                                   {"type": "Text", "text": "", "fontSize": 22,
                                    "alignment": "MiddleLeft"}], id=id + "Caption")], id=id)
    return option_row(title, control)


def switch(title, id):
    control = obj("Switch", [rect((44, 44), (-8, 0)), {"type": "Image", "color": FIELD},
                             {"type": "Toggle", "checkmark": id + "Mark"}],
                  [obj("Mark", [rect((28, 28)), {"type": "Image", "color": ACCENT}],
                       id=id + "Mark")], id=id)
    return option_row(title, control)


def slider(title, id, low, high, whole=False):
    control = obj("Slider", [rect((420, 30), (190, 0)),
                             {"type": "Slider", "minValue": low, "maxValue": high,
                              "wholeNumbers": whole, "value": low}], id=id)
    return option_row(title, control)


def options_column(name, rows, x):
    return obj(name, [rect((840, 800), (x, -20)), {"type": "LayoutGroup", "axis": "Vertical",
                                                     "spacing": 6}], rows)


def options_page(back_to=None):
    """The settings page on a canvas of its own, inactive until shown. `back_to` is the object
    its Back button shows again (the pause menu's buttons in a match)."""
    graphics = [
        choice("Resolution", "op_resolution", []),
        switch("Full screen", "op_fullscreen"),
        switch("Vertical sync", "op_vSync"),
        choice("Anisotropic filtering", "op_aniso", ["Off", "On", "Forced on"]),
        choice("Texture quality", "op_texture", ["Full", "Half", "Quarter", "Eighth"]),
        choice("Shadows", "op_shadows", ["None", "Hard only", "Hard and soft"]),
        choice("Shadow quality", "op_shadowQuality", ["Low", "Medium", "High", "Very high"]),
        slider("Shadow distance", "op_shadowDistance", 0, 150),
        choice("Shadow projection", "op_shadowProjection", ["Close fit", "Stable fit"]),
        choice("Shadow mask", "op_shadowmask", ["Shadow mask", "Distance shadow mask"]),
        choice("Shadow cascades", "op_cascades", ["None", "Two", "Four"]),
        slider("Level of detail", "op_lodBias", 0.25, 2),
        switch("Soft particles", "op_softParticles"),
        switch("Reflection probes", "op_probes"),
    ]
    play = [
        slider("Volume", "op_volume", 0, 100, True),
        choice("Speakers", "op_speakers", ["Mono", "Stereo", "Quadraphonic", "Surround", "5.1",
                                           "7.1", "Pro Logic"]),
        choice("Voice chat", "op_voiceMode", ["Push to talk", "Voice detection", "Off"]),
        choice("Microphone", "op_microphone", []),
        slider("Look sensitivity", "op_hip", 0.1, 5),
        slider("Aiming sensitivity", "op_aim", 0.1, 5),
        slider("Scope sensitivity", "op_scope", 0.05, 2),
        switch("Aim toggles", "op_aimToggle"),
        switch("Crouch toggles", "op_crouchToggle"),
        switch("Touch: shoot on aim", "op_autoShoot"),
        obj("Field of View", [rect((840, 50)), {"type": "Image", "color": ROW}], [
            text("Name", "Field of View: 60\u00b0 ", 24, (-240, 0), (340, 50), "MiddleLeft",
                 id="op_fovText"),
            obj("Slider", [rect((420, 30), (190, 0)),
                           {"type": "Slider", "minValue": 50, "maxValue": 100,
                            "wholeNumbers": False, "value": 60}], id="op_fov"),
        ]),
    ]
    menu = {"type": "Zerk_OptionsMenu", "resolution": "op_resolution",
            "anisotropicFiltering": "op_aniso", "textureQuality": "op_texture",
            "vSync": "op_vSync", "shadows": "op_shadows", "shadowQuality": "op_shadowQuality",
            "shadowDistance": "op_shadowDistance", "shadowProjectionMode": "op_shadowProjection",
            "shadowmaskMode": "op_shadowmask", "shadowCascades": "op_cascades",
            "fullscreen": "op_fullscreen", "softParticles": "op_softParticles",
            "realtimeReflectionProbes": "op_probes", "lodBias": "op_lodBias",
            "masterVolume": "op_volume", "audioMode": "op_speakers",
            "voiceChatMode": "op_voiceMode", "voiceChatDevices": "op_microphone",
            "controlsHipSensitivity": "op_hip", "controlsAimSensitivity": "op_aim",
            "controlsScopeSensitivity": "op_scope", "controlsAimingToggle": "op_aimToggle",
            "controlsCrouchToggle": "op_crouchToggle", "autoAimShoot": "op_autoShoot",
            "gameplayFieldOfView": "op_fov", "gameplayFieldOfViewText": "op_fovText"}
    if back_to:
        menu["backTo"] = back_to
    back = obj("Back", [rect((300, 72), (0, -480)), {"type": "Image", "color": ACCENT},
                        {"type": "Button"}, {"type": "Zerk_OptionsButton", "options": "options"}],
               [label("Back", 32)])
    page = obj("optionsRoot", [fill(), {"type": "Image", "color": "#0B1220F4"}], [
        text("Title", "Options", 52, (0, 480), (1000, 70)),
        text("GraphicsTitle", "Graphics", 30, (-450, 420), (840, 44), "MiddleLeft", color=MUTED),
        text("PlayTitle", "Sound, voice and controls", 30, (450, 420), (840, 44), "MiddleLeft",
             color=MUTED),
        options_column("Graphics", graphics, -450),
        options_column("Play", play, 450),
        back,
    ])
    return obj("Options", [{"type": "Canvas", "size": [1920, 1080]}, {"type": "UiRaycaster"},
                           menu], [page], id="options", active=False)
