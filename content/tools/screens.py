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
