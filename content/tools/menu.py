#!/usr/bin/env python3
"""Writes the start screen and the menu scene (content/scenes/StartScreen.json, MainMenu.json)
and the menu's line templates (content/templates/menu/). Run from anywhere:

    python3 content/tools/menu.py

The canvas is 1920 x 1080 units, laid out from its centre. Every button names the menu operation
it presses (Zerk_MainMenuButton's "action"); every widget the menu sets has an id the menu's
fields name. Change the layout here, not in the written files."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

PANEL = "#121A2CF0"
ROW = "#1C2740E6"
BUTTON = "#2A3A5CE6"
ACCENT = "#1F6FB2"
DANGER = "#B2362A"
FIELD = "#0A0F1CD0"
MUTED = "#FFFFFFA0"


def rect(size=None, pos=(0, 0), anchor_min=None, anchor_max=None, pivot=None):
    r = {"type": "RectTransform"}
    if anchor_min is not None:
        r["anchorMin"] = list(anchor_min)
        r["anchorMax"] = list(anchor_max if anchor_max is not None else anchor_min)
    if pivot is not None:
        r["pivot"] = list(pivot)
    r["sizeDelta"] = list(size) if size is not None else [0, 0]
    r["anchoredPosition"] = list(pos)
    return r


def fill():
    return rect((0, 0), anchor_min=(0, 0), anchor_max=(1, 1))


def obj(name, components=(), children=(), id=None, active=True):
    o = {"name": name}
    if id:
        o["id"] = id
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def text(name, value, size, pos=(0, 0), box=(600, 50), align="MiddleCenter", id=None,
         color=None, rich=None):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align}
    if color:
        t["color"] = color
    if rich is not None:
        t["richText"] = rich
    return obj(name, [rect(box, pos), t], id=id)


def label(value, size):
    return obj("Label", [fill(), {"type": "Text", "text": value, "fontSize": size,
                                  "alignment": "MiddleCenter"}])


def button(name, caption, action, size, pos, color=BUTTON, font=30, id=None):
    comps = [rect(size, pos), {"type": "Image", "color": color}, {"type": "Button"}]
    if action:
        comps.append({"type": "Zerk_MainMenuButton", "action": action})
    return obj(name, comps, [label(caption, font)], id=id)


def field(name, placeholder, size, pos, password=False, limit=32):
    f = {"type": "InputField", "textComponent": name + "Text",
         "placeholder": name + "Placeholder", "characterLimit": limit}
    if password:
        f["contentType"] = "Password"
    inner = rect((-24, 0), anchor_min=(0, 0), anchor_max=(1, 1))
    return obj(name, [rect(size, pos), {"type": "Image", "color": FIELD}, f], [
        obj(name + "Text", [inner, {"type": "Text", "text": "", "fontSize": 28,
                                     "alignment": "MiddleLeft", "richText": False}],
            id=name + "Text"),
        obj(name + "Placeholder", [inner, {"type": "Text", "text": placeholder, "fontSize": 28,
                                            "color": "#FFFFFF60", "alignment": "MiddleLeft"}],
            id=name + "Placeholder"),
    ], id=name)


def panel(name, size, pos=(0, 0), children=(), id=None, active=True, color=PANEL):
    return obj(name, [rect(size, pos), {"type": "Image", "color": color}], children, id=id,
               active=active)


def option_row(title, value_id, action, y):
    """A create-room option: its name, Previous, the value, Next."""
    return obj(title, [rect((980, 50), (0, y)), {"type": "Image", "color": ROW}], [
        text("Name", title, 28, (-330, 0), (300, 50), "MiddleLeft"),
        button("Previous", "<", "Previous" + action, (56, 44), (40, 0), font=32),
        text("Value", "", 28, (240, 0), (320, 50), id=value_id),
        button("Next", ">", "Next" + action, (56, 44), (440, 0), font=32),
    ])


def column(name, children, size, pos, spacing=8, id=None):
    return obj(name, [rect(size, pos), {"type": "LayoutGroup", "axis": "Vertical",
                                         "spacing": spacing}], children, id=id)


def canvas(children):
    return obj("UI", [{"type": "Canvas", "size": [1920, 1080]}, {"type": "UiRaycaster"},
                      {"type": "UiInput"}], children, id="ui")


def background():
    return obj("Background", [fill(), {"type": "Image", "color": "#0B1220"}], [
        obj("Band", [rect((0, 300), (0, -140), (0, 0.5), (1, 0.5)),
                     {"type": "Image", "color": "#13203A"}]),
    ])


# ---- start screen

def start_screen():
    return {"name": "StartScreen", "objects": [canvas([
        background(),
        text("Title", "ZERK", 180, (0, 170), (1200, 220)),
        text("Tagline", "Rooms, bots and four ways to fight", 36, (0, 40), (1200, 60),
             color=MUTED),
        obj("Play", [rect((420, 120), (0, -160)), {"type": "Image", "color": ACCENT},
                     {"type": "Button"}, {"type": "bmenu"}], [label("Play", 52)], id="play"),
        text("Version", "zerk 0.1.0", 22, (-790, -510), (300, 40), "LowerLeft", color=MUTED),
    ])]}


# ---- the menu

NAV = [("Home", "ShowMain"), ("Create", "ShowHost"), ("Browse", "ShowBrowse"),
       ("Quick Play", "ShowQuickPlay"), ("Region", "ShowRegions"), ("Friends", "OpenFriends"),
       ("Loadout", "OpenLoadout"), ("Options", "OpenOptions"), ("Quit", "ShowQuit")]


def navigation():
    buttons = [button("nav" + name.replace(" ", ""), name, action, (144, 64),
                      (-690 + i * 150, 0), font=24)
               for i, (name, action) in enumerate(NAV)]
    state = obj("PlayerState", [rect((300, 90), (760, 0)), {"type": "Image", "color": ROW},
                                {"type": "Zerk_MenuDefaultPlayerState", "username": "psName",
                                 "rank": "psRank", "levelUpFill": "psFill",
                                 "levelUpPercentage": "psPercent", "levelText": "psLevel"}], [
        obj("Rank", [rect((64, 64), (-105, 0)), {"type": "Image", "color": "#FFD24A"}],
            id="psRank"),
        text("Name", "", 26, (30, 18), (220, 36), "MiddleLeft", id="psName", rich=False),
        text("Level", "", 20, (-10, -10), (140, 24), "MiddleLeft", id="psLevel"),
        text("Percent", "", 20, (110, -10), (80, 24), "MiddleRight", id="psPercent"),
        obj("Fill", [rect((220, 8), (30, -32)), {"type": "Image", "color": ACCENT,
                                                 "imageType": "FilledHorizontal",
                                                 "fillAmount": 0}], id="psFill"),
    ], id="playerState")
    return obj("navigationBar", [rect((0, 110), (0, -55), (0, 1), (1, 1)),
                                 {"type": "Image", "color": "#0E1626F0"}],
               [text("Logo", "ZERK", 54, (-850, 0), (180, 80))] + buttons + [state],
               id="navigationBar", active=False)


def section_main():
    return obj("section_main", [fill()], [
        text("Welcome", "Pick a way in", 60, (0, 230), (1200, 90)),
        button("mainCreate", "Create a room", "ShowHost", (560, 110), (0, 80), ACCENT, 40),
        button("mainBrowse", "Browse rooms", "ShowBrowse", (560, 110), (0, -50), font=40),
        button("mainQuick", "Quick play", "QuickPlayFind", (560, 110), (0, -180), font=40),
        obj("adsSwitch", [rect((200, 52), (0, -300)), {"type": "Image", "color": ROW},
                          {"type": "Button"}],
            [text("adsSwitchLabel", "Ads: on", 24, box=(200, 52), id="adsSwitchLabel")],
            id="adsSwitch"),
    ], id="section_main", active=False)


def section_host():
    rows = [("Game mode", "hm_curGameModeLabel", "GameMode"), ("Map", "hm_curMapLabel", "Map"),
            ("Duration", "hm_curDurationLabel", "Duration"),
            ("Room size", "hm_curPlayerLimitLabel", "PlayerLimit"),
            ("Players needed", "hm_curPlayersNeededLabel", "PlayerNeeded"),
            ("Ping limit", "hm_curPingLimitLabel", "PingLimit"),
            ("Idle limit", "hm_curAfkLimitLabel", "AFKLimit"), ("Bots", "hm_curBotModeLabel", "BotMode"),
            ("Network", "hm_curOnlineModeLabel", "OnlineMode")]
    children = [
        text("Title", "Create a room", 48, (0, 350), (1000, 70)),
        text("NameCaption", "Room name", 26, (-560, 265), (300, 40), "MiddleLeft"),
        field("hm_nameField", "Room name", (560, 56), (-110, 265), limit=40),
        text("PasswordCaption", "Password", 26, (-560, 195), (300, 40), "MiddleLeft"),
        field("hm_passwordField", "No password", (560, 56), (-110, 195), password=True),
    ]
    children += [option_row(t, i, a, 140 - n * 54) for n, (t, i, a) in enumerate(rows)]
    children += [
        obj("MapPicture", [rect((300, 300), (700, 0)), {"type": "Image", "color": "#FFFFFF"}],
            id="hm_mapPicture"),
        button("hm_create", "Create", "StartSession", (360, 64), (0, -368), ACCENT, 36),
    ]
    return panel("section_hostGame", (1760, 820), (-20, -40), children, id="section_hostGame",
                 active=False)


def browser_header():
    cols = [("Room", -530, 360), ("Map", -200, 260), ("Mode", 80, 280), ("Players", 330, 200),
            ("Ping", 490, 120), ("Locked", 620, 120)]
    return obj("Header", [rect((1440, 44), (0, 300))],
               [text(n, n, 24, (x, 0), (w, 44), "MiddleLeft", color=MUTED) for n, x, w in cols])


def section_browse():
    return panel("section_browseGames", (1500, 780), (0, -40), [
        text("Title", "Rooms", 48, (0, 340), (1000, 70)),
        browser_header(),
        column("sb_EntriesGo", [], (1440, 560), (0, 0), 6, id="sb_EntriesGo"),
        text("sb_emptyText", "No rooms yet. Create one, or wait for one to appear.", 30,
             (0, 150), (1200, 60), id="sb_emptyText", color=MUTED),
        button("sb_refresh", "Refresh", "RefreshRoomList", (260, 64), (0, -340), font=28),
    ], id="section_browseGames", active=False)


def section_region():
    return panel("section_region", (1000, 620), (0, -40), [
        text("Title", "Region", 48, (0, 250), (900, 70)),
        text("Note", "Round trips as this client last measured them", 24, (0, 200), (900, 40),
             color=MUTED),
        column("rm_EntriesGo", [], (900, 380), (0, -20), 8, id="rm_EntriesGo"),
    ], id="section_region", active=False)


def section_quit():
    return panel("section_quit", (760, 320), (0, 0), [
        text("Question", "Quit Zerk?", 48, (0, 70), (700, 80)),
        button("quitYes", "Quit", "Quit", (260, 80), (-150, -70), DANGER, 32),
        button("quitNo", "Stay", "ShowMain", (260, 80), (150, -70), font=32),
    ], id="section_quit", active=False)


def section_quick():
    return panel("qp_root", (1100, 460), (0, -40), [
        text("Title", "Quick play", 48, (0, 170), (1000, 70)),
        text("Note", "Joins an open room that fits, or opens one with bots", 24, (0, 115),
             (1000, 40), color=MUTED),
        option_row("Game mode", "qp_curGameModeLabel", "QuickPlayGameMode", 40),
        option_row("Map", "qp_curMapLabel", "QuickPlayMap", -30),
        button("qp_find", "Find a game", "QuickPlayFind", (360, 80), (0, -150), ACCENT, 34),
    ], id="qp_root", active=False)


def friends_panel():
    return panel("friendsRoot", (1000, 760), (0, -40), [
        text("Title", "Friends", 48, (0, 330), (900, 70)),
        text("Note", "Add a friend by the name they log in with", 24, (0, 280), (900, 40),
             color=MUTED),
        field("friendsAddField", "Friend's name", (560, 56), (-120, 210), limit=0),
        button("friendsAdd", "Add", "AddFriend", (200, 56), (300, 210), ACCENT, 28),
        text("friendsMessage", "", 24, (0, 160), (900, 40), id="friendsMessage",
             color="#FF8080"),
        column("friendEntryGo", [], (920, 420), (0, -70), 6, id="friendEntryGo"),
        button("friendsRefresh", "Refresh", "RefreshFriends", (220, 64), (-130, -330), font=28),
        button("friendsClose", "Close", "CloseFriends", (220, 64), (130, -330), font=28),
    ], id="friendsRoot", active=False, color="#121A2C")


def login_panel():
    return obj("loginRoot", [fill(), {"type": "Image", "color": "#0A0F1CE0"}], [
        panel("Box", (900, 440), (0, 0), [
            text("Title", "Who are you?", 52, (0, 150), (800, 80)),
            text("Note", "Other players see this name. It is only a name: no account, no password.",
                 22, (0, 95), (860, 40), color=MUTED),
            field("loginName", "Your name", (600, 64), (0, 10), limit=24),
            button("loginButton", "Log in", "Login", (300, 80), (0, -120), ACCENT, 34),
        ]),
    ], id="loginRoot", active=False)


def password_panel():
    return obj("sb_password", [fill(), {"type": "Image", "color": "#0A0F1CC0"}], [
        panel("Box", (820, 380), (0, 0), [
            text("Title", "This room has a password", 40, (0, 120), (760, 60)),
            text("sb_passwordRoomLabel", "", 30, (0, 65), (760, 50), id="sb_passwordRoomLabel", color=MUTED,
                 rich=False),
            field("sb_passwordInput", "Password", (560, 60), (0, -10), password=True),
            button("passwordJoin", "Join", "PasswordJoin", (240, 72), (-140, -120), ACCENT, 30),
            button("passwordCancel", "Cancel", "PasswordAbort", (240, 72), (140, -120), font=30),
        ]),
    ], id="sb_password", active=False)


def error_panel():
    return obj("em_root", [fill(), {"type": "Image", "color": "#0A0F1CC0"}], [
        panel("Box", (820, 300), (0, 0), [
            text("em_text", "", 34, (0, 50), (760, 120), id="em_text", rich=False),
            button("em_button", "OK", "CloseError", (240, 72), (0, -90), ACCENT, 30,
                   id="em_button"),
        ], color="#3A1A22F0"),
    ], id="em_root", active=False)


def ads():
    """The house ads: a banner along the bottom, an interstitial over everything, the switch."""
    bannerBox = obj("adBanner", [rect((1000, 90), (0, -495)), {"type": "Image", "color": ROW}], [
        obj("Picture", [rect((150, 78), (-415, 0)), {"type": "Image", "color": "#FFFFFF"}],
            id="adBannerImage"),
        text("Text", "", 24, (80, 0), (800, 80), "MiddleLeft", id="adBannerText"),
        text("Tag", "AD", 16, (480, 30), (40, 24), color=MUTED),
    ], id="adBanner", active=False)
    inter = obj("adInterstitial", [fill(), {"type": "Image", "color": "#0A0F1CE0"}], [
        panel("Box", (1000, 700), (0, 0), [
            obj("Picture", [rect((880, 440), (0, 90)), {"type": "Image", "color": "#FFFFFF"}],
                id="adInterstitialImage"),
            text("Text", "", 30, (0, -190), (900, 80), id="adInterstitialText"),
            obj("adClose", [rect((240, 72), (0, -290)), {"type": "Image", "color": ACCENT},
                            {"type": "Button"}], [label("Close", 30)], id="adClose"),
            text("Tag", "AD", 18, (460, 325), (50, 30), color=MUTED),
        ]),
    ], id="adInterstitial", active=False)
    return bannerBox, inter


def main_menu(keep):
    banner, interstitial = ads()
    ui = canvas([
        background(), navigation(), section_main(), section_host(), section_browse(),
        section_region(), section_quit(), section_quick(), friends_panel(), banner,
        interstitial, password_panel(), login_panel(), error_panel(),
        text("debug_NetState", "", 18, (-740, -520), (400, 30), "LowerLeft", id="debug_NetState",
             color="#FFFFFF50"),
    ])
    menu = obj("Menu", [
        {"type": "Zerk_MainMenu", "gameInformation": "game", "ui_EvntSystem": "ui",
         "navigationBar": "navigationBar", "section_main": "section_main",
         "section_hostGame": "section_hostGame", "section_browseGames": "section_browseGames",
         "section_region": "section_region", "section_quit": "section_quit",
         "login_System": "menu", "hm_nameField": "hm_nameField",
         "hm_passwordField": "hm_passwordField", "hm_curMapLabel": "hm_curMapLabel",
         "hm_curGameModeLabel": "hm_curGameModeLabel",
         "hm_curDurationLabel": "hm_curDurationLabel",
         "hm_curPlayerLimitLabel": "hm_curPlayerLimitLabel",
         "hm_curPlayersNeededLabel": "hm_curPlayersNeededLabel",
         "hm_curPingLimitLabel": "hm_curPingLimitLabel",
         "hm_curAfkLimitLabel": "hm_curAfkLimitLabel", "hm_curBotModeLabel": "hm_curBotModeLabel",
         "hm_curOnlineModeLabel": "hm_curOnlineModeLabel", "hm_mapPicture": "hm_mapPicture",
         "rm_EntriesGo": "rm_EntriesGo", "rm_EntriesTemplate": "RegionEntry",
         "sb_EntriesGo": "sb_EntriesGo", "sb_EntriesTemplate": "ServerBrowserEntry",
         "sb_emptyText": "sb_emptyText", "sb_password": "sb_password",
         "sb_passwordInput": "sb_passwordInput", "sb_passwordRoomLabel": "sb_passwordRoomLabel",
         "friends": "friends", "friendsUI": "menu", "qp_root": "qp_root",
         "qp_curMapLabel": "qp_curMapLabel", "qp_curGameModeLabel": "qp_curGameModeLabel",
         "playerState": "playerState", "loadoutMenu": "loadout", "optionsPage": "options", "em_root": "em_root", "em_text": "em_text",
         "em_button": "em_button", "debug_NetState": "debug_NetState"},
        {"type": "Zerk_LoginSimple", "loginRoot": "loginRoot", "userNameField": "loginName",
         "mainMenu": "menu"},
        {"type": "Zerk_NetFriendsUIOwnMenu", "mainMenu": "menu", "root": "friendsRoot",
         "friendEntryTemplate": "FriendEntry", "friendEntryGo": "friendEntryGo",
         "addFriendInputField": "friendsAddField", "messageText": "friendsMessage"},
    ], id="menu")
    adsObject = obj("Ads", [
        {"type": "adsmanager", "catalog": "houseAds", "banner": "adBanner",
         "bannerImage": "adBannerImage", "bannerText": "adBannerText",
         "interstitial": "adInterstitial", "interstitialImage": "adInterstitialImage",
         "interstitialText": "adInterstitialText", "interstitialClose": "adClose",
         "adsSwitch": "adsSwitch", "adsSwitchLabel": "adsSwitchLabel"},
    ])
    import screens
    loadout = screens.loadout_screen({"gameInformation": "game"})
    options = screens.options_page()
    return {"name": "MainMenu", "objects": [menu, ui, adsObject, loadout, options] + keep}


# ---- line templates

def region_entry():
    return obj("RegionEntry", [rect((900, 80)), {"type": "Image", "color": ROW}, {"type": "Button"},
                               {"type": "Zerk_RegionEntry", "regionName": "name",
                                "regionServer": "server", "regionPing": "ping",
                                "selectedMark": "mark"}], [
        obj("Mark", [rect((12, 80), (-444, 0)), {"type": "Image", "color": ACCENT}], id="mark"),
        text("Name", "", 32, (-190, 12), (460, 44), "MiddleLeft", id="name"),
        text("Server", "", 22, (-190, -22), (460, 30), "MiddleLeft", id="server", color=MUTED),
        text("Ping", "", 30, (300, 0), (240, 60), "MiddleRight", id="ping"),
    ])


def server_entry():
    cols = [("Name", "name", -530, 360), ("Map", "map", -200, 260), ("Mode", "mode", 80, 280),
            ("Players", "players", 330, 200), ("Ping", "ping", 490, 120),
            ("Locked", "locked", 620, 120)]
    return obj("ServerBrowserEntry", [rect((1440, 64)), {"type": "Image", "color": ROW},
                                      {"type": "Button"},
                                      {"type": "Zerk_ServerBrowserEntry", "serverName": "name",
                                       "mapName": "map", "gameModeName": "mode",
                                       "players": "players", "ping": "ping",
                                       "password": "locked"}],
               [text(n, "", 28, (x, 0), (w, 64), "MiddleLeft", id=i, rich=False)
                for n, i, x, w in cols])


def friend_entry():
    return obj("FriendEntry", [rect((920, 72)), {"type": "Image", "color": ROW},
                               {"type": "Zerk_NetFriendsUIEntry", "friendName": "name",
                                "friendRoom": "room", "friendJoin": "join",
                                "friendDelete": "remove", "friendStateImage": "state"}], [
        obj("State", [rect((24, 24), (-430, 0)), {"type": "Image", "color": "#FFFFFF"}],
            id="state"),
        text("Name", "", 30, (-250, 0), (320, 72), "MiddleLeft", id="name", rich=False),
        text("Room", "", 26, (80, 0), (320, 72), "MiddleLeft", id="room", rich=False,
             color=MUTED),
        obj("Join", [rect((140, 52), (300, 0)), {"type": "Image", "color": ACCENT},
                     {"type": "Button"}], [label("Join", 26)], id="join"),
        obj("Remove", [rect((140, 52), (450 - 60, 0)), {"type": "Image", "color": DANGER},
                       {"type": "Button"}], [label("Remove", 24)], id="remove"),
    ])


def write(path, value):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


def main():
    scene_path = os.path.join(ROOT, "scenes", "MainMenu.json")
    with open(scene_path) as f:
        old = json.load(f)
    ours = {"Menu", "UI", "Ads", "Loadout", "Options"}
    keep = [o for o in old["objects"] if o.get("name") not in ours]
    write("scenes/StartScreen.json", start_screen())
    write("scenes/MainMenu.json", main_menu(keep))
    write("templates/menu/RegionEntry.json", region_entry())
    write("templates/menu/ServerBrowserEntry.json", server_entry())
    write("templates/menu/FriendEntry.json", friend_entry())
    import screens
    screens.write_templates()


if __name__ == "__main__":
    main()
