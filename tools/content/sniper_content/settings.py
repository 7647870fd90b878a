"""The settings panel, the same in the menu and behind the pause panel: sliders down the left,
switches that say their state down the middle, the keys down the right, and a row at the
bottom for entries of other screens. Every button is named after the SettingsPanel operation
it runs, so scripts can tap it by name; the panel opens by its "OpenSettings" button."""

from . import style
from .basics import obj, ref
from .hud import (BOTTOM, BOTTOM_RIGHT, CANVAS, CENTRE, CENTRED, GOLD, HINT_BAND, HINT_SECONDS,
                  LEFT_ALIGNED, RED, TOP, TOP_LEFT, full_screen, hide_after, image, label,
                  picture, rect, text)
from .hud import button as hud_button

PANEL = "Settings"
# The gameplay scene's canvas for the panel, drawn over the HUD's.
SETTINGS_CANVAS = "SettingsCanvas"
COMPONENT = "SettingsPanel"

# (object name, what it is called, the panel field, lowest, highest, default)
SLIDERS = [
    ("LookSensitivity", "Look speed", "lookSensitivity", 0.1, 3, 1),
    ("ScopedSensitivity", "Scope look speed", "scopedSensitivity", 0.25, 2, 1),
    ("FieldOfView", "Field of view", "fieldOfView", 45, 90, 60),
    ("MasterVolume", "Master volume", "masterVolume", 0, 1, 1),
    ("EffectsVolume", "Effects volume", "effectsVolume", 0, 1, 1),
    ("MusicVolume", "Music volume", "musicVolume", 0, 1, 1),
]
# The captions are the panel's own once it shows; these are what it says by default.
SWITCHES = [
    ("ToggleInvertLook", "Invert look: Off"),
    ("CycleBulletCamera", "Bullet camera: As the game decides"),
    ("ToggleSubtitles", "Subtitles: Off"),
    ("ToggleColourBlindCrosshair", "Colour-blind crosshair: Off"),
    ("ToggleFrameRate", "Show frame rate: Off"),
    ("ToggleQuality", "Quality: High"),
    ("ToggleMouseLook", "Look: Drag"),
    ("ToggleHeadShotBonus", "Head-shot bonus: Off"),
]
REMAPS = [
    ("RemapFire", "Fire: Space"),
    ("RemapScope", "Scope: E"),
    ("RemapReload", "Reload: R"),
    ("RemapBreath", "Hold breath: LeftShift"),
    ("RemapNextWeapon", "Next weapon: Q"),
]
# Where entries of other screens go (the privacy question, the older menus).
MORE_ROW = "More"

ROW = 58
TOP_ROW = 230
BUTTON_COLOUR = style.BUTTON


def panel_button(name, path, position, size, caption, font=22):
    return obj(name, components=[
        rect(CENTRE, position, size), image("panel", BUTTON_COLOUR),
        {"type": "Button", "onClick": [{"target": ref(path), "component": COMPONENT,
                                        "method": name}]},
        text(caption, font)])


def settings_panel(parent, more=()):
    """The hidden settings panel as a child of `parent` (a canvas path), with the entries of
    other screens (`more`) in its bottom row."""
    path = parent + "/" + PANEL
    children = [label("Settings", TOP, (0, -30), 40, GOLD, name="Title", size=(900, 56))]
    fields = {"type": COMPONENT}
    for k, (name, caption, field, low, high, default) in enumerate(SLIDERS):
        y = TOP_ROW - ROW * k
        children.append(label(caption, CENTRE, (-600, y + 16), 20, size=(300, 28),
                              pivot=(0, 0.5), align=LEFT_ALIGNED, name=name + " Label"))
        children.append(obj(name, components=[
            rect(CENTRE, (-450, y - 10), (300, 30)),
            {"type": "Slider", "minValue": low, "maxValue": high, "value": default}]))
        fields[field] = ref(path + "/" + name + ":Slider")
    for k, (name, caption) in enumerate(SWITCHES):
        children.append(panel_button(name, path, (0, TOP_ROW - ROW * k), (400, 52), caption))
    for k, (name, caption) in enumerate(REMAPS):
        children.append(panel_button(name, path, (440, TOP_ROW - ROW * k), (340, 52), caption))
    children.append(obj(MORE_ROW, components=[rect(CENTRE, (0, -250), (1000, 60))],
                        children=list(more)))
    children.append(panel_button("CloseSettings", path, (0, -320), (240, 64), "Back", 28))
    return obj(PANEL, active=False, components=[
        full_screen(), image("panel", (0.04, 0.06, 0.05, 0.96)), fields], children=children)


def open_button(parent, anchor, position, size, caption="Settings", font=26, extra=()):
    """The button that opens the settings panel under `parent`."""
    return obj("OpenSettings", components=[
        rect(anchor, position, size), image("panel", BUTTON_COLOUR),
        {"type": "Button", "onClick": [{"target": ref(parent + "/" + PANEL),
                                        "component": COMPONENT, "method": "OpenSettings"}]},
        text(caption, font)] + list(extra))


def player_settings(frame_rate_path):
    """The scene's holder of the settings in force, with its frame-rate counter."""
    return obj("PlayerSettings", components=[
        {"type": "PlayerSettings", "frameRateText": ref(frame_rate_path + ":Text")}])


def frame_rate_counter():
    return label("0 FPS", TOP_LEFT, (12, -8), 18, name="FrameRate", active=False,
                 size=(120, 26), pivot=(0, 1), align=LEFT_ALIGNED)


def child(o, name):
    return next(c for c in o.get("children", []) if c["name"] == name)


def with_settings(hud_object):
    """The HUD with the button of the settings panel on its pause panel, the frame-rate counter
    and the lines the settings and shots bring (the subtitles, "Missed"); then the settings
    panel on a canvas of its own over the HUD's, since its buttons work the panel, not the
    HUD."""
    canvas = child(hud_object, "Canvas")
    pause = child(canvas, "PauseUI")
    pause["children"].append(hud_button("OpenSettings", "OpenSettings", CENTRE, (0, -260), (220, 64),
                                         caption="Settings"))
    entry = next(c for c in pause["components"] if c["type"] == "OnEnableUIAnimation")
    entry["_transform_scale"].append(ref(CANVAS + "/PauseUI/OpenSettings"))
    # Behind the scope, on the black to either side of the lens: the zoom and the rounds on
    # the right, the breath's gauge on the left.
    child(canvas, "ScopeTexture")["children"] += [
        label("6\u00d7", CENTRE, (470, 40), 48, GOLD, name="ZoomReadout", size=(200, 64),
              align=CENTRED),
        label("Rounds 5 / 5", CENTRE, (470, -20), 26, name="AmmoReadout", size=(220, 40),
              align=CENTRED),
        label("Breath", CENTRE, (-420, 28), 22, name="BreathLabel", size=(120, 36),
              align=CENTRED),
        obj("BreathGauge", components=[rect(CENTRE, (-420, -8), (100, 14)),
                                       picture("white", (1, 1, 1, 0.2))], children=[
            obj("Fill", components=[full_screen(), picture("white", (1, 1, 1, 0.85))])]),
    ]
    # Holds the breath behind the scope, above the fire button.
    child(canvas, "InGameUI")["children"].append(
        hud_button("HoldBreath", "HoldBreath", BOTTOM_RIGHT, (-60, 220), (120, 70),
                   caption="Breath"))
    canvas["children"] += [
        label("", BOTTOM, (0, 96), 24, name="Subtitle", active=False, size=(1000, 36),
              extra=[hide_after(4)]),
        label("Missed", CENTRE, (0, 40), 32, RED, name="MissedText", active=False,
              size=HINT_BAND, extra=[hide_after(HINT_SECONDS)]),
        frame_rate_counter(),
        # Over the bullet camera's view, which hides the rest of the HUD.
        dict(hud_button("SkipBulletView", "SkipBulletView", BOTTOM_RIGHT, (-40, 40), (220, 80),
                        caption="Skip"), active=False),
    ]
    hud_object["components"].append({
        "type": "BulletViewSkip", "bulletCamera": ref("BulletTimeCamera:BulletTimeCamera"),
        "skipButton": ref(CANVAS + "/SkipBulletView")})
    controller = hud_object["components"][0]
    controller["subtitleText"] = ref(CANVAS + "/Subtitle:Text")
    controller["missedText"] = ref(CANVAS + "/MissedText")
    controller["settingsPanel"] = ref(SETTINGS_CANVAS + "/" + PANEL)
    controller["scopeZoomText"] = ref(CANVAS + "/ScopeTexture/ZoomReadout:Text")
    controller["scopeAmmoText"] = ref(CANVAS + "/ScopeTexture/AmmoReadout:Text")
    controller["breathGauge"] = ref(CANVAS + "/ScopeTexture/BreathGauge/Fill:Image")
    controller["headShotBonusText"] = ref(CANVAS + "/LevelCompleteP/HeadShotBonus:Text")
    controller["hitMarker"] = "hit marker"
    controller["killMarker"] = "hit marker kill"
    # The head-shot bonus, under the level's own pay.
    child(canvas, "LevelCompleteP")["children"].append(
        label("Head-shot bonus +0", CENTRE, (0, -90), 30, GOLD, name="HeadShotBonus",
              active=False, size=(500, 44)))
    hud_object["children"].append(player_settings(CANVAS + "/FrameRate"))
    return [hud_object, obj(SETTINGS_CANVAS, components=[{"type": "Canvas", "sortOrder": 10}],
                            children=[settings_panel(SETTINGS_CANVAS)])]
