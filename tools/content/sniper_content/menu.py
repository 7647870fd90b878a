"""The menu scene (content/scenes/menu.json, build index 0).

The menu's screens hang under one canvas, in drawing order: the status bar with the coins, the
main menu over a 3D backdrop, the gun shop, the mode screen, one level map per mode, the
loading screen (the start screen and the level-loading splash) and the full-screen fade on
top. MainMenuController moves between them; every button is named after the operation it
calls, so input scripts can tap it by name.

The gun shop's own content (the rifles, their bars and prices, buying, the offer) comes from
sniper_content.menu_gunshop.gun_shop_content when that module is there; see gun_shop_content below.
"""

import importlib
import importlib.util

from . import ads, style
from .basics import euler, mesh, obj, ref, vec
from .hud import (BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, CENTRE, GOLD, LEFT, LEFT_ALIGNED, RIGHT,
                  TOP, TOP_LEFT, full_screen, image, label, picture, rect, text)
from .levels import LEVEL_TABLES, MISSIONS
from . import settings

CONTROLLER = "MainMenuController"
CANVAS = "Canvas"
STATUS_BAR = CANVAS + "/StatusBar"
MAIN_MENU = CANVAS + "/MainMenu"
GUN_PANEL = CANVAS + "/GunSelection"
MODE_PANEL = CANVAS + "/ModeSelection"
LOADING = CANVAS + "/Loading"
FADE = CANVAS + "/Fade"
GUN_CAMERA = "GunCamera"
# Where the gun shop's 3D preview stands, in front of the gun camera and far from the backdrop.
GUN_STAGE = "GunStage"
GUN_STAGE_AT = (0.0, -200.0, 0.0)

# The modes in LevelType order: the name the buttons and maps go by, what the player reads,
# the controller's level panel and button list, and the level list of the gameplay scenes.
MODES = [
    ("JungleMode", "Jungle", "Hunt every animal\nof the level", "levelSelectPanel", "levels",
     "levelManager"),
    ("SafariMode", "Safari", "Ride out in the jeep\nand hunt from it", "levelSelectionSafari",
     "levels_jeepSafari", "levelManager"),
    ("ChallangeMode", "Challenge", "Beat the clock", "levelSectionChallange",
     "levels_Challange", "levelManagerChallange"),
    ("FreeRoamMode", "Free Roam", "Hunt without end", None, None, None),
    ("ProMode", "Pro", "Head shots only,\nfrom the helicopter", "levelSectionProMode",
     "levels_ProMode", "levelManagerProMode"),
]

MENU_GREEN = style.BUTTON
DARK = style.DARK

# The transitions: the fade sets the length of each; the buttons and panels leave well
# within the shortest lead-in (1 s).
FADE_SECONDS = 0.4
BUTTON_SECONDS, BUTTON_STAGGER = 0.3, 0.06
PANEL_SECONDS = 0.45

START_HINTS = [
    "Drag on the right half of the screen to look around",
    "Raise the scope, then set the zoom with the slider",
    "Far shots ride with the bullet camera in slow motion",
    "A head shot drops any animal at once",
    "A charging dinosaur takes two hits: stand your ground",
    "Good hunting!",
]
# Only the first four are ever drawn; the splash shows one less than the list holds.
LOAD_HINTS = [
    "Guards must never see one of their own fall",
    "Safari levels start from the jeep",
    "Challenge levels run against the clock",
    "Pro levels count head shots only",
    "Coins from every level buy better rifles",
]

# What a level of each kind asks, as its map tells it.
KIND_TEXT = {
    "stand": "Animals standing in the open",
    "far": "One animal far off: a long shot",
    "walk": "Animals walking their rounds",
    "herd": "A herd that takes fright",
    "bolt": "A skittish herd that bolts",
    "charge": "A dinosaur that charges when hit",
    "charge among": "A charging dinosaur among the herd",
    "walker": "Walking dinosaurs",
    "watch": "Guards who watch each other",
    "chain": "Three guards in a row",
    "patrol": "A guard and his patrol",
    "patrol watch": "A patrol over a watched pair",
    "escape": "A guard who must not get away",
    "prisoner": "Free the prisoner",
    "fuel tank": "Blow up the fuel tank by the guards",
    "knot": "Drop the load on the guards",
    "truck fire": "Burn the truck unseen by the camera",
}


def on_click(method, value=None, target=CONTROLLER, component=CONTROLLER):
    call = {"target": ref(target), "component": component, "method": method}
    if value is not None:
        call["value"] = value
    return call


def menu_button(name, method, anchor, position, size, caption, *, value=None, font=30,
                colour=MENU_GREEN, extra=(), calls=None, interactable=True, children=()):
    """A button named after the controller operation it runs, its caption in the middle."""
    click = {"type": "Button", "onClick": calls or [on_click(method, value)]}
    if not interactable:
        click["interactable"] = False
    components = [rect(anchor, position, size), image("panel", colour), click]
    if caption:
        components.append(text(caption, font))
    return obj(name, components=components + list(extra), children=list(children))


def tween(*, move=None, scale=False, fade=False, seconds=PANEL_SECONDS, delay=0.0, is_open=False,
          **events):
    """An element that opens and closes by the controller's toggles."""
    c = {"type": "TweenElement", "duration": seconds}
    if move:
        c["move"] = True
        c["moveOffset"] = vec(move[0], move[1], 0)
    if scale:
        c["scale"] = True
    if fade:
        c["fade"] = True
    if delay:
        c["delay"] = delay
    if is_open:
        c["isOpen"] = True
    c["openEase"] = "OutBack" if scale else "OutCubic"
    c.update(events)
    return c


def screen(name, children, *, colour=DARK, components=(), active=False, title=None):
    kids = [label(title, TOP, (0, -95), 44, GOLD, name="Title")] if title else []
    return obj(name, active=active, components=[full_screen(), image(None, colour)]
               + list(components), children=kids + list(children))


# --- The status bar and the main menu --------------------------------------------------------

def status_bar():
    return obj("StatusBar", components=[rect(TOP, (0, 0), (1280, 64)),
                                        picture("panel", (0, 0, 0, 0.45))], children=[
        label("SNIPER RIDGE", LEFT, (24, 0), 28, GOLD, name="Name"),
        # The balance follows every change within a frame, a purchase in the gun shop too.
        obj("Coins", components=[rect(RIGHT, (-24, 0), (150, 40)),
                                 text("0", 30, GOLD, LEFT_ALIGNED), {"type": "matchcoins"}],
            children=[obj("Icon", components=[rect(LEFT, (-48, 0), (40, 40)), picture("coin")])]),
    ])


# The main menu's buttons: the big ones down the left, the small ones along the bottom right.
MAIN_BUTTONS = [
    ("Play", "Play", LEFT, (90, 110), (380, 100), "PLAY", 40),
    ("MMToModeSelection", "MMToModeSelection", LEFT, (90, -10), (380, 84), "Modes", 32),
    ("Quit", "Quit", LEFT, (90, -120), (380, 84), "Quit", 32),
    ("RewardClick", "RewardClick", BOTTOM_RIGHT, (-520, 40), (230, 70), "Free Coins", 26),
    ("More", "More", BOTTOM_RIGHT, (-280, 40), (230, 70), "More Games", 26),
    ("Rate", "Rate", BOTTOM_RIGHT, (-40, 40), (220, 70), "Rate", 26),
]


def older_menus():
    """(click bindings, panel, object) of the "More menus" entry from
    oldmenus.main_menu_entry, or None without that module."""
    if importlib.util.find_spec(__package__ + ".oldmenus") is None:
        return None
    return importlib.import_module(__package__ + ".oldmenus").main_menu_entry(CANVAS)


def main_menu():
    buttons = []
    for k, (name, method, anchor, position, size, caption, font) in enumerate(MAIN_BUTTONS):
        slide = (-700, 0) if anchor == LEFT else (0, -200)
        buttons.append(menu_button(name, method, anchor, position, size, caption, font=font,
                                   colour=GOLD + (1,) if name == "Play" else MENU_GREEN,
                                   extra=[tween(move=slide, seconds=BUTTON_SECONDS,
                                                delay=BUTTON_STAGGER * k)]))
    # The settings, and the entries of other screens inside them, under Quit.
    buttons.append(settings.open_button(CANVAS, LEFT, (90, -230), (380, 84), font=32,
                                        extra=[tween(move=(-700, 0), seconds=BUTTON_SECONDS,
                                                     delay=BUTTON_STAGGER * len(buttons))]))
    return obj("MainMenu", active=False, components=[full_screen()], children=[
        label("Hunt the valley, the canyon and what roams them", TOP_LEFT, (90, -150), 26,
              name="Tagline"),
    ] + buttons)


# --- The gun shop's frame ----------------------------------------------------------------------

def gun_shop_content(panel, camera, stage):
    """The gun shop's content from menu_gunshop.gun_shop_content(panel, camera, stage), given
    the paths of the gun panel, the gun camera and the 3D stage before it. It returns a dict of
    what it adds, each optional: "children" (interface objects under the panel's Content),
    "dialogs" (drawn over the whole panel, its own buttons too), "components" (on the panel
    object itself, such as weaponselection) and "stage" (3D objects
    under the stage: the turntable and the rifles). Without the module the frame stays empty."""
    if importlib.util.find_spec(__package__ + ".menu_gunshop") is None:
        return {}
    shop = importlib.import_module(__package__ + ".menu_gunshop")
    return shop.gun_shop_content(panel, camera, stage)


def gun_panel(content):
    return screen("GunSelection", [
        label("Choose your rifle", TOP, (0, -95), 44, GOLD, name="Title"),
        obj("Content", components=[full_screen()], children=content.get("children", [])),
        menu_button("GunSelectionBack", "GunSelectionBack", BOTTOM_LEFT, (40, 40), (220, 80),
                    "Back"),
        menu_button("GunSelectionToModeSelection", "GunSelectionToModeSelection", BOTTOM_RIGHT,
                    (-40, 40), (260, 80), "Continue", colour=GOLD + (1,)),
    ] + content.get("dialogs", []), colour=(0, 0, 0, 0.25), components=[tween(scale=True, fade=True)]
        + content.get("components", []))


def gun_camera_and_stage(content):
    x, y, z = GUN_STAGE_AT
    camera = obj(GUN_CAMERA, active=False, position=vec(x, y + 0.35, z - 2.2),
                 rotation=euler(6, 0), components=[
                     {"type": "Camera", "fieldOfView": 40, "depth": 1}])
    stage = obj(GUN_STAGE, position=vec(x, y, z), children=content.get("stage", []))
    return [camera, stage]


# --- The mode screen and the level maps ------------------------------------------------------

CARD_WIDTH, CARD_GAP = 216, 22


def mode_panel():
    cards = []
    left = -2 * (CARD_WIDTH + CARD_GAP)
    for i, (mode, name, about, *_rest) in enumerate(MODES):
        cards.append(menu_button(
            "Mode " + mode, "ModeToLevelSection", CENTRE, (left + i * (CARD_WIDTH + CARD_GAP), 0),
            (CARD_WIDTH, 300), None, value=i, colour=MENU_GREEN, children=[
                label(name, TOP, (0, -30), 34, GOLD, name="Name"),
                label(about, CENTRE, (0, -30), 22, name="About"),
            ]))
    return screen("ModeSelection", cards + [
        menu_button("ModeSelectionBack", "ModeSelectionBack", BOTTOM_LEFT, (40, 40), (220, 80),
                    "Back"),
    ], title="Choose a mode", components=[tween(scale=True, fade=True)])


LEVEL_COLUMNS = 8
LEVEL_BUTTON, LEVEL_GAP = 104, 22
LEVEL_ROWS = 3  # what the map's height holds
MAP_WIDTH = 1120


def level_grid(count):
    """Columns, and the step from one button to the next: three rows, and as many columns as
    the levels need, the buttons shrinking to keep the map's width."""
    columns = max(LEVEL_COLUMNS, -(-count // LEVEL_ROWS))
    step = min(LEVEL_BUTTON + LEVEL_GAP, (MAP_WIDTH - 10) // columns)
    return columns, step


def level_panel(mode, name, list_name):
    path = CANVAS + "/LevelSelection " + mode
    kinds = LEVEL_TABLES[list_name]
    texts = ["Level %d: %s" % (n, KIND_TEXT[k] if k in KIND_TEXT else MISSIONS[k].map_text)
             for n, k in enumerate(kinds, 1)]
    buttons = []
    columns, step = level_grid(len(kinds))
    size = step - LEVEL_GAP
    for k in range(len(kinds)):
        row, column = divmod(k, columns)
        x = (column - (columns - 1) / 2) * step
        buttons.append(menu_button(
            "%s Level %d" % (mode, k + 1), None, CENTRE,
            (round(x), round((1 - row) * (LEVEL_BUTTON + LEVEL_GAP) - 21)),
            (size, size), str(k + 1), font=36, interactable=False,
            calls=[on_click("SetImage", k + 1, target=path + "/Map/Levels/%s Level %d"
                            % (mode, k + 1), component="SetLevelImage")],
            extra=[{"type": "SetLevelImage", "levelsImage": ref(path + "/About:Text"),
                    "leveltext": texts}]))
    levels = obj("Levels", components=[rect(CENTRE, (0, 0), (1280, 420))], children=buttons)
    map_ = obj("Map", components=[
        rect(CENTRE, (0, -20), (MAP_WIDTH, 420)), image("panel", (0.2, 0.3, 0.18, 0.9)),
        {"type": "levelsBox", "levels": ref(path + "/Map/Levels")},
        {"type": "TweenAlpha", "from": 0, "to": 0.9, "duration": 0.3,
         "onFinished": [{"target": ref(path + "/Map"), "component": "levelsBox",
                         "method": "EnableLevels"}]}], children=[levels])
    return screen("LevelSelection " + mode, [
        map_,
        label("", BOTTOM, (0, 70), 26, name="About", size=(640, 40)),
        menu_button("LevelselectionBack", "LevelselectionBack", BOTTOM_LEFT, (40, 40),
                    (220, 80), "Back"),
        menu_button("BackToMM", "BackToMM", BOTTOM_RIGHT, (-40, 40), (260, 80), "Main Menu"),
    ], title=name + ": choose a level", colour=(0.08, 0.12, 0.08, 1))


# --- The loading screen and the fade ---------------------------------------------------------

def loading_screen():
    return screen("Loading", [
        label("SNIPER RIDGE", CENTRE, (0, 120), 72, GOLD, name="Title"),
        obj("Bar", components=[rect(CENTRE, (0, 0), (600, 14)), picture("panel", (0, 0, 0, 0.6))],
            children=[obj("Fill", components=[
                {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
                 "pivot": [0, 0.5, 0], "sizeDelta": [0, 0, 0]},
                picture("panel", GOLD + (1,)),
                {"type": "TweenScale", "from": vec(0, 1, 1), "to": vec(1, 1, 1),
                 "duration": 9, "ignoreTimeScale": False}])]),
        obj("StartText", components=[rect(CENTRE, (0, -70), (1000, 40))], children=[
            obj("Hint", components=[rect(CENTRE, (0, 0), (1000, 40)), text(START_HINTS[0], 28)])]),
        obj("GameLoadText", components=[rect(CENTRE, (0, -130), (1000, 40))], children=[
            obj("Hint", components=[rect(CENTRE, (0, 0), (1000, 40)), text("", 26, GOLD)])]),
    ], colour=(0.03, 0.05, 0.04, 1), active=True, components=[{
        "type": "loading",
        "Mainmenu": ref(MAIN_MENU),
        "ModeSelectionPanel": ref(MODE_PANEL),
        "startScreenText": ref(LOADING + "/StartText/Hint:Text"),
        "gameLoadScreenText": ref(LOADING + "/GameLoadText/Hint:Text"),
        "startTextObj": ref(LOADING + "/StartText"),
        "gameLoadTextObj": ref(LOADING + "/GameLoadText"),
        "textToShowStartScreenText": START_HINTS,
        "textToShowGameLoadScreenText": LOAD_HINTS,
    }])


def fade():
    # Catches presses while it covers the screen; gone once it has uncovered it.
    return obj("Fade", active=False, components=[
        full_screen(), image(None, (0, 0, 0, 1)),
        tween(fade=True, seconds=FADE_SECONDS, deactivateWhenClosed=True)])


# --- The backdrop and the scene --------------------------------------------------------------

def backdrop():
    """A clearing at dusk behind the main menu: a deer at the edge of the trees, the camera
    slowly circling."""
    trees = []
    for k, (x, z, kind) in enumerate([(-9, 14, "tree pine"), (-4, 18, "tree oak"),
                                      (3, 20, "tree pine"), (9, 15, "tree pine"),
                                      (14, 9, "tree oak"), (-14, 8, "tree dead"),
                                      (12, 22, "tree pine"), (-11, 22, "tree pine")]):
        trees.append(obj("Tree %d" % (k + 1), position=vec(x, 0, z),
                         rotation=euler(0, 37 * k), components=[mesh(kind)]))
    rocks = [obj("Rock %d" % (k + 1), position=vec(x, 0, z), components=[mesh(kind)])
             for k, (x, z, kind) in enumerate([(5, 6, "rock large"), (-6, 4, "rock"),
                                                (2, -3, "bush"), (-3, -2, "grass tuft")])]
    return [
        obj("RenderSettings", components=[{
            "type": "RenderSettings", "skybox": "dusk sky", "fogColor": [0.86, 0.62, 0.46],
            "fogDensity": 0.012, "ambient": [0.42, 0.36, 0.34]}]),
        obj("Sun", rotation=euler(25, 120), components=[
            {"type": "Light", "lightType": "Directional", "color": [1, 0.82, 0.62],
             "intensity": 1}]),
        obj("Backdrop", children=[
            obj("Ground", position=vec(0, -0.1, 0), components=[mesh("box:80,0.2,80", "grass")]),
            obj("Deer", position=vec(1.5, 0, 9), rotation=euler(0, -120), components=[mesh("deer")]),
            obj("Log", position=vec(-1.5, 0, 3), rotation=euler(0, 25), components=[mesh("log")]),
        ] + trees + rocks),
        obj("Pivot", position=vec(0, 1.2, 6)),
        obj("Main Camera", position=vec(-6, 2.5, -4), components=[
            {"type": "Camera", "fieldOfView": 55, "depth": 0},
            {"type": "AudioListener"},
            {"type": "CameraOrbit", "target": ref("Pivot"), "distance": 11, "pitch": 9,
             "yaw": 20, "autoSpeed": 2}]),
    ]


def controller():
    fields = {
        "type": "MainMenuController",
        "loadingSplash": ref(LOADING),
        "clickSound": "button tap",
        "woshSound": "whoosh",
        "mainMenuPanel": ref(MAIN_MENU),
        "gunSelectionPanel": ref(GUN_PANEL),
        "ModeSelectionPanel": ref(MODE_PANEL),
        "fadePanel": ref(FADE + ":TweenElement"),
        "gunselection": ref(GUN_CAMERA),
        "gunselectioncanvas": ref(GUN_PANEL),
        "statusBar": ref(STATUS_BAR),
        "coins": ref(STATUS_BAR + "/Coins:Text"),
        "rewardCompletePanel": ref(CANVAS + "/" + ads.REWARD_PANEL),
        "mainmenuButtonsTween": [ref(MAIN_MENU + "/" + b[0] + ":TweenElement")
                                 for b in MAIN_BUTTONS]
        + [ref(MAIN_MENU + "/OpenSettings:TweenElement")],
        "gunCamera": ref(GUN_CAMERA),
        "developerPage": "https://play.example.com/store/apps/developer?id=Sniper+Ridge+Studio",
        "gamePage": "https://play.example.com/store/apps/details?id=com.sniperridge.hunt",
    }
    for mode, _, _, panel, buttons, list_name in MODES:
        if panel:
            fields[panel] = ref(CANVAS + "/LevelSelection " + mode)
            fields[buttons] = [ref(CANVAS + "/LevelSelection %s/Map/Levels/%s Level %d"
                                   % (mode, mode, n))
                               for n in range(1, len(LEVEL_TABLES[list_name]) + 1)]
    return obj(CONTROLLER, components=[fields, {"type": "AudioSource"}])


def menu_scene():
    content = gun_shop_content(GUN_PANEL, GUN_CAMERA, GUN_STAGE)
    maps = [level_panel(mode, name, list_name)
            for mode, name, _, panel, _, list_name in MODES if panel]
    entry = older_menus()
    # The way to the older menus (sniper_content.oldmenus) is an entry of the settings; their
    # panel draws over the settings.
    more = [menu_button("ShowOlderMenus", None, CENTRE, (-180, 0), (320, 56), "More menus",
                        font=24, calls=entry[0])] if entry else []
    canvas = obj(CANVAS, components=[{"type": "Canvas"}], children=[
        main_menu(), gun_panel(content), mode_panel()] + maps + [
        status_bar(), settings.settings_panel(CANVAS, more=more + [ads.settings_entry()])]
        + ([entry[1]] if entry else []) + [ads.reward_panel(CANVAS), settings.frame_rate_counter(),
                                           loading_screen(), fade()])
    return {"name": "Menu", "objects": backdrop() + gun_camera_and_stage(content)
            + [controller()] + ([entry[2]] if entry else [])
            + [canvas, settings.player_settings(CANVAS + "/FrameRate"), ads.ads_manager()]
            + ads.consent_objects()}
