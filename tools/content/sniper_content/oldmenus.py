"""The older menus kept in the game, each a scene of its own after the gameplay scenes, and the
way to them from the main menu.

- scenes/oldmenu_simple.json (`MainMenu`): a main panel with play, more games and rate, and a
  level panel of ten level buttons, the change covered by a fade; over the menu's clearing.
- scenes/oldmenu_jetski.json (`MainMenuController_CS`): a main screen on the water with the
  play button, the sound and music switches and the store links; the chooser of three jet
  skis on a turning dock; a strip of twenty level buttons dragged sideways.
- scenes/oldmenu_store.json (`store`): the armoury with its rifle rack and the badges of the
  rifle on display, and the coin store of three rifles and the ad removal, with its shared
  confirmation and the not-enough-coins popup.

Every button is named after the handler it calls ("PlayButton", "LoadLevel 3", "storecall",
"removeadds", "Buydragonuv" ...), so input scripts and the bot can press it by name.

The older menus load levels by the build numbers of a build where every level was a scene:
each scene's OldBuildNumbers table maps those numbers onto the levels of this game (see
BUILD_NUMBERS).
"""

from .ads import ads_manager
from .basics import euler, mesh, obj, ref, vec
from .guns import GUNS
from .hud import (BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, CENTRE, GOLD, LEFT, RIGHT, TOP, TOP_LEFT,
                  TOP_RIGHT, full_screen, image, label, picture, rect, text)
from .menu import DARK, MENU_GREEN, backdrop

# Build indexes of the three scenes (content/build.json lists them in this order).
SIMPLE_MENU_SCENE = 3
JET_SKI_SCENE = 4
COIN_STORE_SCENE = 5
OLDER_MENUS = [
    (SIMPLE_MENU_SCENE, "Classic menu", "scenes/oldmenu_simple.json"),
    (JET_SKI_SCENE, "Jet-ski menu", "scenes/oldmenu_jetski.json"),
    (COIN_STORE_SCENE, "Coin store", "scenes/oldmenu_store.json"),
]

# The older menus' build number n is level n of the jungle mode, played in Pine Valley (build
# index 1) for odd n and in Red Canyon (2) for even n, so both landscapes are reached.
JUNGLE_MODE = 0


def build_numbers(count):
    return {"type": "OldBuildNumbers", "numbers": [
        {"buildNumber": n, "scene": 1 if n % 2 else 2, "mode": JUNGLE_MODE, "level": n}
        for n in range(1, count + 1)]}


DEVELOPER_PAGE = "https://play.example.com/store/apps/developer?id=Sniper+Ridge+Studio"
GAME_PAGE = "https://play.example.com/store/apps/details?id=com.sniperridge.hunt"
OTHER_GAME_PAGE = "https://play.example.com/store/apps/details?id=com.sniperridge.jetridge"

RED = (0.55, 0.12, 0.1, 0.95)
SEA_BLUE = (0.08, 0.22, 0.36, 0.92)
SLIDE_SECONDS, SLIDE_STAGGER = 0.35, 0.07


def call(target, component, method, value=None):
    c = {"target": ref(target), "component": component, "method": method}
    if value is not None:
        c["value"] = value
    return c


def slide_in(position, offset, delay=0.0, seconds=SLIDE_SECONDS):
    """Each time its panel shows, the element slides in from `offset` away, as the main menu's
    buttons do."""
    c = {"type": "TweenPosition", "from": vec(position[0] + offset[0], position[1] + offset[1], 0),
         "to": vec(position[0], position[1], 0), "duration": seconds, "curve": "OutBack"}
    if delay:
        c["startDelay"] = delay
    return c


def grow_in(seconds=0.3, delay=0.0):
    c = {"type": "TweenScale", "from": vec(0.6, 0.6, 1), "to": vec(1, 1, 1),
         "duration": seconds, "curve": "OutBack"}
    if delay:
        c["startDelay"] = delay
    return c


def button(name, calls, anchor, position, size, caption, *, font=30, colour=MENU_GREEN,
           sprite="panel", interactable=True, extra=(), children=(), active=True):
    """A button named after the handler it calls, its caption in the middle."""
    click = {"type": "Button", "onClick": calls}
    if not interactable:
        click["interactable"] = False
    components = [rect(anchor, position, size), image(sprite, colour), click]
    if caption:
        components.append(text(caption, font))
    return obj(name, active=active, components=components + list(extra),
               children=list(children))


def panel(name, children, *, colour=(0, 0, 0, 0), active=True, catches=False):
    """A screen of the menu; one that `catches` keeps presses from what lies below it."""
    return obj(name, active=active,
               components=[full_screen(), image(None, colour, catches=catches)],
               children=list(children))


def top_bar(title, *, coins=None):
    kids = [label("SNIPER RIDGE", LEFT, (24, 0), 28, GOLD, name="Name"),
            label(title, CENTRE, (0, 0), 26, name="Title")]
    if coins:
        kids.append(coins)
    return obj("TopBar", components=[rect(TOP, (0, 0), (1280, 64)),
                                     picture("panel", (0, 0, 0, 0.45))], children=kids)


def back_to_game(path, anchor=TOP_RIGHT, position=(-24, -80)):
    """The small way back to the game's own menu, on every older menu."""
    return button("OpenOlderMenu 0", [call(path, "OlderMenus", "OpenOlderMenu", 0)], anchor,
                  position, (200, 56), "Game menu", font=22, colour=DARK)


def older_menus_object(panel_path=None):
    return obj("OlderMenus", components=[
        {"type": "OlderMenus", "panel": ref(panel_path) if panel_path else None}])


# --- The entry on the main menu ---------------------------------------------------------------

def main_menu_entry(canvas_path):
    """What the main menu's "More menus" button adds to the menu scene: the button's click
    bindings, the panel it opens (for `canvas_path`), listing the older menus, and the object
    whose OlderMenus runs them."""
    owner = "OlderMenus"
    rows = []
    for k, (index, caption, _) in enumerate(OLDER_MENUS):
        rows.append(button("OpenOlderMenu %d" % index,
                           [call(owner, "OlderMenus", "OpenOlderMenu", index)], CENTRE,
                           (0, 110 - 110 * k), (420, 90), caption, font=30,
                           extra=[grow_in(delay=0.05 * k)]))
    rows.append(button("HideOlderMenus", [call(owner, "OlderMenus", "HideOlderMenus")], CENTRE,
                       (0, -230), (260, 70), "Back", font=26, colour=DARK))
    box = obj("Box", components=[rect(CENTRE, (0, -10), (560, 560)), image("panel", DARK),
                                 grow_in()], children=[
        label("The older menus", TOP, (0, -45), 36, GOLD, name="Title")] + rows)
    # It keeps presses from the main menu below while it is up.
    overlay = obj("OlderMenusPanel", active=False,
                  components=[full_screen(), image(None, (0, 0, 0, 0.55))], children=[box])
    calls = [call(owner, "OlderMenus", "ShowOlderMenus")]
    return calls, overlay, older_menus_object(canvas_path + "/OlderMenusPanel")


# --- The simple main menu -----------------------------------------------------------------

SIMPLE_LEVELS = 10
SIMPLE = "MainMenu"
SIMPLE_CANVAS = "Canvas"


def simple_menu_scene():
    main_buttons = [
        ("PlayButton", "PlayButton", None, (90, 60), (380, 110), "PLAY", 42, GOLD + (1,)),
        ("More", "More", None, (90, -70), (380, 84), "More Games", 30, MENU_GREEN),
        ("Rate", "Rate", None, (90, -175), (380, 84), "Rate", 30, MENU_GREEN),
    ]
    mains = []
    for k, (name, method, value, position, size, caption, font, colour) in enumerate(main_buttons):
        mains.append(button(name, [call(SIMPLE, SIMPLE, method, value)], LEFT, position, size,
                            caption, font=font, colour=colour,
                            extra=[slide_in(position, (-700, 0), SLIDE_STAGGER * k)]))
    main_panel = panel("MainPanel", [
        label("The classic menu: pick a level and hunt", TOP_LEFT, (90, -150), 26,
              name="Tagline"),
    ] + mains)

    level_buttons = []
    step = 150
    for k in range(SIMPLE_LEVELS):
        row, column = divmod(k, 5)
        position = ((column - 2) * step, 70 - row * step)
        level_buttons.append(button(
            "LoadLevel %d" % (k + 1), [call(SIMPLE, SIMPLE, "LoadLevel", k + 1)], CENTRE,
            position, (120, 120), str(k + 1), font=40, interactable=k == 0,
            extra=[grow_in(delay=0.04 * k)]))
    levels_panel = panel("LevelsPanel", [
        label("Choose a level", TOP, (0, -110), 44, GOLD, name="Title"),
        obj("Map", components=[rect(CENTRE, (0, -10), (820, 360)),
                               image("panel", (0.2, 0.3, 0.18, 0.9))]),
    ] + level_buttons + [
        button("BackToMM", [call(SIMPLE, SIMPLE, "BackToMM")], BOTTOM_LEFT, (40, 40), (220, 80),
               "Back"),
    ], colour=(0.08, 0.12, 0.08, 0.55), active=False)

    loading = panel("Loading", [
        label("SNIPER RIDGE", CENTRE, (0, 60), 72, GOLD, name="Title"),
        label("Loading the level...", CENTRE, (0, -40), 30, name="Text"),
    ], colour=(0.03, 0.05, 0.04, 1), active=False, catches=True)
    cover = obj("AlphaPanel", active=False, components=[full_screen(),
                                                         image(None, (0, 0, 0, 0))])

    canvas = obj(SIMPLE_CANVAS, components=[{"type": "Canvas"}], children=[
        top_bar("Classic menu"), main_panel, levels_panel,
        back_to_game("OlderMenus"), loading, cover])
    controller = obj(SIMPLE, components=[{
        "type": "MainMenu",
        "LevelsButton": [ref(SIMPLE_CANVAS + "/LevelsPanel/LoadLevel %d" % (k + 1))
                         for k in range(SIMPLE_LEVELS)],
        "MainPanel": ref(SIMPLE_CANVAS + "/MainPanel"),
        "LevelsPanel": ref(SIMPLE_CANVAS + "/LevelsPanel"),
        "AlphaPanel": ref(SIMPLE_CANVAS + "/AlphaPanel"),
        "loading": ref(SIMPLE_CANVAS + "/Loading"),
        "getReady": "victory",
        "developerPage": DEVELOPER_PAGE,
        "gamePage": GAME_PAGE,
    }, {"type": "AudioSource", "clip": "button tap"}, build_numbers(SIMPLE_LEVELS)])
    return {"name": "Classic Menu", "objects": backdrop() + [
        controller, older_menus_object(), canvas, ads_manager()]}


# --- The jet-ski menu ------------------------------------------------------------------------

JET = "MainMenuController_CS"
JET_CANVAS = "Canvas"
STRIP_LEVELS = 20
# The strip's travel: its local x from -25 (first levels in view) to -960 (last ones).
STRIP_BUTTON, STRIP_STEP = 130, 104
JET_SKIS = [("Racer", "jet ski racer", "Quick and light"),
            ("Cruiser", "jet ski cruiser", "Steady, seats two"),
            ("Sport", "jet ski sport", "Sharp in the turns")]
STAGE_AT = (0.0, 0.2, 9.0)


def sea_backdrop():
    islands = []
    for k, (x, z, s) in enumerate([(-38, 70, 1.4), (30, 85, 1.0), (55, 50, 0.7),
                                   (-60, 40, 0.8)]):
        pines = [obj("Pine %d" % (j + 1), position=vec(dx, 1.2 * s, dz),
                     scale=vec(s, s, s), components=[mesh("tree pine")])
                 for j, (dx, dz) in enumerate([(-2, 1), (1.5, -1), (3, 2)])]
        islands.append(obj("Island %d" % (k + 1), position=vec(x, -0.4, z),
                           scale=vec(3 * s, 1.2, 3 * s), components=[mesh("rock large")]))
        islands.append(obj("Pines %d" % (k + 1), position=vec(x, 0, z), children=pines))
    buoys = [obj("Buoy %d" % (k + 1), position=vec(x, 0, z), components=[
        mesh("cylinder:0.5,0.9,8", "orange")]) for k, (x, z) in enumerate(
            [(-6, 14), (5, 18), (-12, 26), (11, 30)])]
    return [
        obj("RenderSettings", components=[{
            "type": "RenderSettings", "skybox": "day sky", "fogColor": [0.7, 0.82, 0.9],
            "fogDensity": 0.006, "ambient": [0.5, 0.52, 0.56]}]),
        obj("Sun", rotation=euler(35, 140), components=[
            {"type": "Light", "lightType": "Directional", "color": [1, 0.95, 0.85],
             "intensity": 1.1}]),
        obj("Sea", children=[
            obj("Water", position=vec(0, -0.1, 60), components=[
                mesh("box:400,0.2,300", "water")]),
        ] + islands + buoys),
        obj("Main Camera", position=vec(0, 2.1, 0.2), rotation=euler(10, 0), components=[
            {"type": "Camera", "fieldOfView": 50, "depth": 0}, {"type": "AudioListener"}]),
    ]


def jet_ski_stage():
    models = [obj(name, active=k == 0, components=[mesh(model)])
              for k, (name, model, _) in enumerate(JET_SKIS)]
    dock = obj("Dock", position=vec(0, -0.3, 0), components=[mesh("box:3.6,0.3,3.6", "wood")])
    turntable = obj("Turntable", components=[
        {"type": "AutoRotate", "degreesPerSecond": vec(0, 30, 0)}], children=models)
    x, y, z = STAGE_AT
    return obj("JetSkiPanel", active=False, position=vec(x, y, z), rotation=euler(0, 0),
               children=[dock, turntable])


def switch(name, method, position, sprite):
    return button(name, [call(JET, JET, method)], TOP_RIGHT, position, (72, 72), None,
                  sprite=sprite, colour=(1, 1, 1, 1))


def jet_main_screen():
    background = obj("MenuBackground", components=[full_screen()], children=[
        obj("Band", components=[rect(TOP, (0, -150), (1280, 150)),
                                picture("panel", (0.02, 0.1, 0.2, 0.55))], children=[
            label("JET RIDGE", CENTRE, (0, 18), 64, GOLD, name="Title"),
            label("Race the bays between the hunting grounds", CENTRE, (0, -42), 26,
                  name="Tagline")]),
    ])
    play = button("PlayButton", [call(JET, JET, "PlayButton")], BOTTOM, (0, 150), (380, 110),
                  "PLAY", font=42, colour=GOLD + (1,), extra=[grow_in(0.4)])
    return background, play


def jet_chooser():
    cards = []
    for k, (name, _, about) in enumerate(JET_SKIS):
        position = ((k - 1) * 300, -150)
        cards.append(button("SelectJetSki %d" % (k + 1), [call(JET, JET, "SelectJetSki", k + 1)],
                            CENTRE, position, (260, 110), None, colour=SEA_BLUE,
                            extra=[slide_in(position, (0, -400), SLIDE_STAGGER * k)],
                            children=[label(name, TOP, (0, -28), 32, GOLD, name="Name"),
                                      label(about, BOTTOM, (0, 26), 20, name="About")]))
    return panel("JetSkiSelection", [
        label("Choose your jet ski", TOP, (0, -150), 44, GOLD, name="Title"),
    ] + cards + [
        button("Back2MM", [call(JET, JET, "Back2MM")], BOTTOM_LEFT, (40, 40), (220, 80), "Back"),
        button("StartLevel", [call(JET, JET, "StartLevel")], BOTTOM, (0, 40), (300, 80),
               "Race now", colour=MENU_GREEN),
        button("SelectLevelButton", [call(JET, JET, "SelectLevelButton")], BOTTOM_RIGHT,
               (-40, 40), (300, 80), "Choose a level", colour=GOLD + (1,)),
    ], active=False)


def jet_level_strip():
    strip_path = JET_CANVAS + "/LevelSelection/Band/Strip"
    buttons = []
    for k in range(STRIP_LEVELS):
        buttons.append(button(
            "ParticularLevelButton %d" % (k + 1),
            [call(JET, JET, "ParticularLevelButton", k + 1)], LEFT,
            (60 + k * STRIP_STEP, 0), (STRIP_BUTTON - 40, STRIP_BUTTON - 40), str(k + 1),
            font=36, colour=SEA_BLUE, interactable=k == 0))
    width = 60 + STRIP_LEVELS * STRIP_STEP + 40
    strip = obj("Strip", components=[
        rect(LEFT, (-25, 0), (width, STRIP_BUTTON), pivot=LEFT),
        image("panel", (0.03, 0.12, 0.22, 0.85)),
        {"type": "PointerDrag", "onDrag": [call(JET, JET, "DragLevels", ref(strip_path))]},
    ], children=buttons)
    band = obj("Band", components=[rect(CENTRE, (0, -90), (1280, STRIP_BUTTON + 40)),
                                   picture("panel", (0, 0, 0, 0.35))], children=[strip])
    swipe = label("Drag the strip sideways for more levels", BOTTOM, (0, 150), 26, name="LevelsSwipe",
                  active=False)
    return panel("LevelSelection", [
        label("Choose a level", TOP, (0, -340), 40, GOLD, name="Title"),
        band,
        button("BackToJS", [call(JET, JET, "BackToJS")], BOTTOM_LEFT, (40, 40), (220, 80),
               "Back"),
    ], active=False), swipe


def jet_ski_scene():
    background, play = jet_main_screen()
    levels, levels_swipe = jet_level_strip()
    jet_swipe = label("Tap a jet ski to ride it", TOP, (0, -210), 26, name="JetSwipe",
                      active=False)
    corner = [
        switch("SoundOnOff", "SoundOnOff", (-24, -80), "button sound on:128x128"),
        switch("MusicOnOff", "MusicOnOff", (-110, -80), "button music on:128x128"),
        button("MoreButt", [call(JET, JET, "MoreButt")], TOP_LEFT, (240, -80), (200, 56),
               "More Games", font=22, colour=DARK),
        button("MoreButton", [call(JET, JET, "MoreButton")], TOP_LEFT, (456, -80), (220, 56),
               "Our other game", font=22, colour=DARK),
    ]
    loading = panel("Loading", [
        label("JET RIDGE", CENTRE, (0, 60), 72, GOLD, name="Title"),
        label("Loading the level...", CENTRE, (0, -40), 30, name="Text"),
    ], colour=(0.02, 0.06, 0.1, 1), active=False, catches=True)
    fade = obj("Fading", components=[full_screen(), image(None, (0, 0, 0, 1))])
    canvas = obj(JET_CANVAS, components=[{"type": "Canvas"}], children=[
        background, top_bar("Jet-ski menu"), play, jet_chooser(), levels, jet_swipe,
        levels_swipe] + corner + [back_to_game("OlderMenus", TOP_LEFT, (24, -80)), loading,
                                  fade])
    c = JET_CANVAS + "/"
    sounds = obj("Sounds", children=[
        obj("Click", components=[{"type": "AudioSource", "clip": "button tap"}]),
        obj("Splash", components=[{"type": "AudioSource", "clip": "whoosh"}]),
        obj("Music", components=[{"type": "AudioSource", "clip": "rain loop", "loop": True,
                                  "playOnAwake": True, "volume": 1}]),
    ])
    controller = obj(JET, components=[{
        "type": JET,
        "AllJetSki": [ref("JetSkiPanel/Turntable/" + name) for name, _, _ in JET_SKIS],
        "jetSkiPanel": ref("JetSkiPanel"),
        "jetSkiSelectionPanel": ref(c + "JetSkiSelection"),
        "ParentlevelSelectionPanel": ref(c + "LevelSelection"),
        "childLevelSelection": ref(c + "LevelSelection/Band/Strip"),
        "playButton": ref(c + "PlayButton"),
        "getSounds": [ref("Sounds/Click"), ref("Sounds/Splash"), ref("Sounds/Music")],
        "soundOnOffButt": ref(c + "SoundOnOff"),
        "MusicOnOffButt": ref(c + "MusicOnOff"),
        "SoundSprite": ["button sound on:128x128", "button sound off:128x128", "button music on:128x128",
                        "button music off:128x128"],
        "levelsButton": [ref(c + "LevelSelection/Band/Strip/ParticularLevelButton %d" % (k + 1))
                         for k in range(STRIP_LEVELS)],
        "JetSwipe": ref(c + "JetSwipe"),
        "LevelsSwipe": ref(c + "LevelsSwipe"),
        "StartButt": ref(c + "JetSkiSelection/SelectLevelButton"),
        "loadingScreen": ref(c + "Loading"),
        "MenuBackground": ref(c + "MenuBackground"),
        "fading": ref(c + "Fading"),
        "developerPage": DEVELOPER_PAGE,
        "otherGamePage": OTHER_GAME_PAGE,
    }, build_numbers(STRIP_LEVELS)])
    return {"name": "Jet-ski Menu", "objects": sea_backdrop() + [
        jet_ski_stage(), sounds, controller, older_menus_object(), canvas, ads_manager()]}


# --- The coin store ----------------------------------------------------------------------------

STORE = "store"
STORE_CANVAS = "Canvas"
# The articles in the order the shop shows them: (gun number, ask, yes, yes button field, price).
GUN_ARTICLES = [(3, "suredragun", "Buydragonuv", "yesdragunov", 1000),
                (4, "surearrow", "Buyarrow", "yesarrow", 1500),
                (2, "sureas", "Buyas50", "yesas50", 2000)]
AD_REMOVAL_PRICE = 3000
RACK_AT = (0.0, 1.3, 3.2)
# Metres between the rifles on the rack, and how far apart the armoury's captions stand for it.
RACK_STEP, RACK_PIXELS = 1.6, 330


def armoury_backdrop():
    wall = obj("Wall", position=vec(0, 2, 6.5), components=[mesh("box:14,6,0.3", "wood")])
    floor = obj("Floor", position=vec(0, -0.1, 3), components=[mesh("box:14,0.2,10",
                                                                      "dark brown")])
    lamps = [obj("Lamp %d" % (k + 1), position=vec(x, 3.6, 5.8), components=[
        mesh("box:0.8,0.12,0.3", "yellow")]) for k, x in enumerate((-3, 0, 3))]
    return [
        obj("RenderSettings", components=[{
            "type": "RenderSettings", "skybox": "dusk sky", "fogColor": [0.2, 0.15, 0.1],
            "fogDensity": 0.002, "ambient": [0.5, 0.44, 0.38]}]),
        obj("Sun", rotation=euler(30, 160), components=[
            {"type": "Light", "lightType": "Directional", "color": [1, 0.86, 0.7],
             "intensity": 1}]),
        obj("Room", children=[wall, floor] + lamps),
        obj("Main Camera", position=vec(0, 1.6, -1.2), rotation=euler(5, 0), components=[
            {"type": "Camera", "fieldOfView": 50, "depth": 0}, {"type": "AudioListener"}]),
    ]


def rifle_stand(name, gun, x, *, y=0.0, turn=30):
    """A rifle of the shop on its own stand, turning slowly."""
    return obj(name, position=vec(x, y, 0), children=[
        obj("Stand", position=vec(0, -0.3, 0), components=[mesh("box:0.9,0.08,0.5", "gun metal")]),
        obj("Rifle", rotation=euler(0, 90), scale=vec(1.4, 1.4, 1.4), components=[
            {"type": "AutoRotate", "degreesPerSecond": vec(0, turn, 0)}, mesh(gun.model)]),
    ])


def gun_rack(name, y=0.0, *, active=True):
    x0, y0, z0 = RACK_AT
    stands = [rifle_stand(GUNS[number - 1].name, GUNS[number - 1], (k - 1) * RACK_STEP)
              for k, (number, *_rest) in enumerate(GUN_ARTICLES)]
    return obj(name, active=active, position=vec(x0, y0 + y, z0), children=stands)


def coins_label():
    return obj("Coins", components=[rect(RIGHT, (-24, 0), (150, 40)),
                                    text("0", 30, GOLD, "MiddleLeft")],
               children=[obj("Icon", components=[rect(LEFT, (-48, 0), (40, 40)),
                                                 picture("coin")])])


def badge(name, caption, colour, active):
    return obj(name, active=active, components=[rect(BOTTOM, (0, 150), (560, 64)),
                                                image("panel", colour), text(caption, 30)])


def armoury_view():
    """The rack's UI: what is on it, the badges of the rifle on display, the way to the shop."""
    names = []
    for k, (number, *_rest) in enumerate(GUN_ARTICLES):
        names.append(label(GUNS[number - 1].name, CENTRE, ((k - 1) * RACK_PIXELS, 170), 30, GOLD,
                           name="Name %d" % number))
    return panel("Armoury", [
        label("The armoury", TOP, (0, -100), 44, GOLD, name="Title"),
    ] + names + [
        badge("Locked", "LOCKED: buy it in the coin store", (0.25, 0.25, 0.25, 0.95), True),
        badge("Equipped", "EQUIPPED for the next hunt", (0.15, 0.45, 0.2, 0.95), False),
        button("storecall", [call(STORE, STORE, "storecall")], BOTTOM_RIGHT, (-40, 40),
               (300, 80), "Coin store", colour=GOLD + (1,), extra=[grow_in()]),
    ])


def article(name, caption, price, method, position, *, colour=MENU_GREEN, about=None):
    kids = [label(caption, TOP, (0, -30), 30, GOLD, name="Name"),
            obj("Price", components=[rect(BOTTOM, (16, 30), (150, 40)),
                                     text(str(price), 28, GOLD, "MiddleLeft")],
                children=[obj("Icon", components=[rect(LEFT, (-44, 0), (36, 36)),
                                                  picture("coin")])])]
    if about:
        kids.append(label(about, CENTRE, (0, 0), 20, name="About"))
    return button(name, [call(STORE, STORE, method)], CENTRE, position, ARTICLE_SIZE, None,
                  colour=colour, extra=[slide_in(position, (0, -500), SLIDE_STAGGER)],
                  children=kids)


# The shop's row of articles, guns first, in screen pixels from the centre; each gun's rifle
# turns above its card.
ARTICLE_X, ARTICLE_Y, ARTICLE_SIZE = (-435, -145, 145, 435), -90, (260, 150)
RIFLE_ABOVE = 150
# Where the shop's rifles stand: the depth ahead of the camera and the pixels per metre there.
SHOP_DEPTH, SHOP_PIXELS_PER_METRE, SHOP_EYE_LINE = 3.2, 175, 1.22


def shop_rifles():
    stands = []
    for k, (number, *_rest) in enumerate(GUN_ARTICLES):
        gun = GUNS[number - 1]
        x = ARTICLE_X[k] / SHOP_PIXELS_PER_METRE
        y = SHOP_EYE_LINE + (ARTICLE_Y + RIFLE_ABOVE) / SHOP_PIXELS_PER_METRE
        stands.append(obj(gun.name, position=vec(x, y, SHOP_DEPTH), rotation=euler(0, 90),
                          components=[{"type": "AutoRotate", "degreesPerSecond": vec(0, 40, 0)},
                                      mesh(gun.model)]))
    return obj("Rifles", children=stands)


def shop_view():
    cards = []
    for k, (number, ask, _yes, _field, price) in enumerate(GUN_ARTICLES):
        cards.append(article(ask, GUNS[number - 1].name, price, ask, (ARTICLE_X[k], ARTICLE_Y)))
    ads = article("removeadds", "No more ads", AD_REMOVAL_PRICE, "removeadds",
                  (ARTICLE_X[3], ARTICLE_Y), colour=RED, about="No banners, no breaks")
    return panel("Shop", [
        label("Coin store", TOP, (0, -100), 44, GOLD, name="Title"),
        label("Rifles are yours for good and go with you into the next hunt", TOP, (0, -160),
              24, name="About"),
        shop_rifles(),
    ] + cards + [
        ads,
        button("storeback", [call(STORE, STORE, "storeback")], BOTTOM_LEFT, (40, 40), (220, 80),
               "Back"),
    ], active=False)


def confirmation():
    yeses = [button("removeaddyes", [call(STORE, STORE, "removeaddyes")], CENTRE, (-120, -80),
                    (200, 80), "Yes", colour=GOLD + (1,), active=False)]
    for number, _ask, yes, field, _price in GUN_ARTICLES:
        yeses.append(button(yes, [call(STORE, STORE, yes)], CENTRE, (-120, -80), (200, 80),
                            "Yes", colour=GOLD + (1,), active=False))
    box = obj("Box", components=[rect(CENTRE, (0, 0), (600, 320)), image("panel", DARK),
                                 grow_in()], children=[
        label("Are you sure?", TOP, (0, -60), 40, GOLD, name="Title"),
        label("The coins go on this purchase.", CENTRE, (0, 20), 26, name="Text"),
    ] + yeses + [
        button("removeaddno", [call(STORE, STORE, "removeaddno")], CENTRE, (120, -80),
               (200, 80), "No")])
    return obj("AreYouSure", active=False, components=[full_screen(),
                                                        image(None, (0, 0, 0, 0.55))],
               children=[box])


def no_cash_popup():
    box = obj("Box", components=[rect(CENTRE, (0, 0), (600, 300)), image("panel", DARK),
                                 grow_in()], children=[
        label("Not enough coins", TOP, (0, -60), 40, GOLD, name="Title"),
        label("Win levels to earn more.", CENTRE, (0, 10), 26, name="Text"),
        button("nocashclose", [call(STORE, STORE, "nocashclose")], BOTTOM, (0, 30), (220, 80),
               "OK")])
    return obj("NoCash", active=False, components=[full_screen(),
                                                    image(None, (0, 0, 0, 0.55))],
               children=[box])


def coin_store_scene():
    c = STORE_CANVAS + "/"
    canvas = obj(STORE_CANVAS, components=[{"type": "Canvas"}], children=[
        armoury_view(), shop_view(), top_bar("Coin store", coins=coins_label()),
        back_to_game("OlderMenus"), confirmation(), no_cash_popup()])
    controller = obj(STORE, components=[{
        "type": "store",
        "gunarmoury": ref("GunArmoury"),
        "armoury": ref(c + "Armoury"),
        "storeactive": ref(c + "Shop"),
        "nocashpopup": ref(c + "NoCash"),
        "areyousure": ref(c + "AreYouSure"),
        "coinstext": ref(c + "TopBar/Coins:Text"),
        "locked": ref(c + "Armoury/Locked"),
        "equiped": ref(c + "Armoury/Equipped"),
        "removebutton": ref(c + "Shop/removeadds"),
        "yesadds": ref(c + "AreYouSure/Box/removeaddyes"),
        "yesdragunov": ref(c + "AreYouSure/Box/Buydragonuv"),
        "yesarrow": ref(c + "AreYouSure/Box/Buyarrow"),
        "yesas50": ref(c + "AreYouSure/Box/Buyas50"),
    }])
    return {"name": "Coin Store", "objects": armoury_backdrop() + [
        gun_rack("GunArmoury"), controller, older_menus_object(), canvas, ads_manager()]}


def scenes():
    """The three scenes by file, in build order."""
    return {
        "scenes/oldmenu_simple.json": simple_menu_scene(),
        "scenes/oldmenu_jetski.json": jet_ski_scene(),
        "scenes/oldmenu_store.json": coin_store_scene(),
    }
