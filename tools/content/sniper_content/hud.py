"""The HUD: its canvas, panels, buttons, texts and sliders, and their entry animations."""

from . import guns
from .basics import WEAPON_LAYER, audio, euler, mesh, obj, ref, vec
from .rifle_display import display_rifle
from .prefabs import ZOOM_STEPS
from .levels import FREE_ROAM_OBJECTIVE
from .style import (ALERT, BODY_FONT, BUTTON, CAPTION_FONT, GOLD, GREEN, PANEL, RED, TITLE_FONT,
                    WHITE)


# --- The HUD ------------------------------------------------------------------------------------

HUD = "UIController"
CANVAS = HUD + "/Canvas"


# Anchors on the screen, (x, y) from the bottom-left corner.
TOP_LEFT, TOP, TOP_RIGHT = (0, 1), (0.5, 1), (1, 1)
LEFT, CENTRE, RIGHT = (0, 0.5), (0.5, 0.5), (1, 0.5)
BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = (0, 0), (0.5, 0), (1, 0)


def rect(anchor, position=(0, 0), size=(100, 100), pivot=None):
    """A box of `size` whose `pivot` (by default the anchor's point of the box) stands
    `position` away from the anchor."""
    pivot = pivot or anchor
    return {"type": "RectTransform", "anchorMin": [anchor[0], anchor[1], 0],
            "anchorMax": [anchor[0], anchor[1], 0], "pivot": [pivot[0], pivot[1], 0],
            "anchoredPosition": [position[0], position[1], 0], "sizeDelta": [size[0], size[1], 0]}


def full_screen():
    return {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
            "sizeDelta": [0, 0, 0]}


def side_of_lens(side):
    """The screen to the left (0) or right (1) of the scope's 720-pixel lens."""
    return {"type": "RectTransform", "anchorMin": [0.5 * side, 0, 0],
            "anchorMax": [0.5 + 0.5 * side, 1, 0], "pivot": [side, 0.5, 0],
            "sizeDelta": [-360, 0, 0]}


# Where a text sits in its box.
CENTRED, LEFT_ALIGNED, RIGHT_ALIGNED = "MiddleCenter", "MiddleLeft", "MiddleRight"


def text(value, size=BODY_FONT, colour=WHITE, align=CENTRED):
    return {"type": "Text", "text": value, "color": list(colour), "fontSize": size,
            "alignment": align}


def image(sprite=None, colour=None, *, catches=True):
    """A picture that keeps the presses on it from what lies below: a panel's backdrop, a
    button's face."""
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if colour:
        c["color"] = list(colour)
    if not catches:
        c["catchesPointers"] = False
    return c


def picture(sprite=None, colour=None):
    """A picture that only decorates (an overlay, an icon, a flash): presses go through it to
    the aiming pad and the controls below, so a drag over the scope's overlay still turns the
    view."""
    return image(sprite, colour, catches=False)


def text_box(value, font):
    """Room for a text with a little to spare: about 0.6 of the size a letter, 1.3 a line."""
    lines = value.split("\n")
    return (round(0.6 * font * max(len(line) for line in lines)) + 10,
            round(1.3 * font * len(lines)))


# The longest of the reasons the failed panel gives (the game's own words, in its code).
LONGEST_FAILURE_REASON = "That was a body shot: head shots only!"
# Room for the longest objective, three lines of about 60 letters.
OBJECTIVE_ROOM = (1100, 120)

# Seconds a hint stays on the screen, and the band it is centred in.
HINT_SECONDS = 3
# Metres the kill banner's distance goes up by, ten times a second.
KILL_COUNT_STEP = 20
HINT_BAND = (800, 50)


def hide_after(seconds):
    return {"type": "DisableMe", "time": seconds}


def label(value, anchor, position, font=BODY_FONT, colour=WHITE, *, name="Label", active=True,
          size=None, pivot=None, align=None, extra=()):
    """A text in its own box. Unless told otherwise it reads from the side of the screen it is
    anchored to: from the left edge, from the right edge, or centred."""
    if align is None:
        align = {0: LEFT_ALIGNED, 1: RIGHT_ALIGNED}.get(anchor[0], CENTRED)
    return obj(name, active=active, components=[
        rect(anchor, position, size or text_box(value, font), pivot),
        text(value, font, colour, align)] + list(extra))


def button(name, operation, anchor, position, size, *, sprite=None, caption=None):
    """A button called after the HUD operation it runs, so scripts can tap it by name. A
    caption sits in the middle of the button."""
    click = {"type": "Button", "onClick": [
        {"target": ref(HUD), "component": "UIController", "method": operation}]}
    components = [rect(anchor, position, size)]
    if sprite:
        components.append(image(sprite))
    else:
        components.append(image("panel", BUTTON))
    components.append(click)
    if caption:
        components.append(text(caption, CAPTION_FONT))
    return obj(name, components=components)


# A panel's title: centred in a band across the top, clear of the screen's corners.
TITLE_BAND = (900, 60)


def panel(name, children, *, components=(), title=None, colour=PANEL,
          entry=None):
    """A hidden full-screen panel. `entry` names the children that arrive one after another
    each time the panel shows, by kind of move (see entry_animation)."""
    kids = []
    if title:
        kids.append(label(title, TOP, (0, -40), TITLE_FONT, GOLD, name="Title", size=TITLE_BAND))
    extra = list(components)
    if entry:
        extra.append(entry_animation(CANVAS + "/" + name, **entry))
    return obj(name, active=False, components=[full_screen(), image("panel", colour)] + extra,
               children=kids + children)


# How a panel's elements arrive: quick slides, with a small stagger, and buttons that pop up
# with a little overshoot. All of it plays in real time, on a paused screen too.
SLIDE_SECONDS, SLIDE_STAGGER, SLIDE_DISTANCE = 0.35, 0.08, 300
POP_SECONDS, POP_STAGGER = 0.3, 0.1
FADE_SECONDS = 0.25
# A closed panel stays up until its last element has left, and a frame more to show it gone.
EXIT_MARGIN = 0.05


def entry_animation(path, *, left=(), right=(), up=(), down=(), scale=(), fade=()):
    """The staggered entry of the panel at `path`: its children named in each list slide in
    from that side, grow from nothing (`scale`) or fade in (`fade`; "" is the panel's own
    backdrop). A close plays the same moves out and hides the panel itself once the last
    element has left."""
    c = {"type": "OnEnableUIAnimation"}
    # The longest of the kinds: the last element's start plus its move.
    exit_seconds = 0

    def at(child):
        return path + "/" + child if child else path

    slides = (("left", left, "_rect_left", "_is_left", "moveSpeedLeft", "_left_delay",
               "_ease_left"),
              ("right", right, "_rect_right", "_is_right", "moveSpeedRight", "_right_delay",
               "_ease_right"),
              ("up", up, "_rect_Up", "_is_up", "moveSpeedUp", "_up_delay", "_ease_up"),
              ("down", down, "_rect_down", "_is_down", "moveSpeedDown", "_down_delay",
               "_ease_Down"))
    for _, names, rects, flag, seconds, stagger, ease in slides:
        if names:
            c[rects] = [ref(at(n) + ":RectTransform") for n in names]
            c[flag] = True
            c[seconds] = SLIDE_SECONDS
            c[stagger] = SLIDE_STAGGER
            c[ease] = "OutCubic"
            exit_seconds = max(exit_seconds, (len(names) - 1) * SLIDE_STAGGER + SLIDE_SECONDS)
    if scale:
        c["_transform_scale"] = [ref(at(n)) for n in scale]
        c["_is_scale"] = True
        c["scaleSpeed"] = POP_SECONDS
        c["_scale_delay"] = POP_STAGGER
        c["_ease_Scale"] = "OutBack"
        exit_seconds = max(exit_seconds, (len(scale) - 1) * POP_STAGGER + POP_SECONDS)
    if fade:
        c["_img_fade"] = [ref(at(n) + ":Image") for n in fade]
        c["_is_fade"] = True
        c["fadeSpeed"] = FADE_SECONDS
        c["_fade_delay"] = 0
        exit_seconds = max(exit_seconds, FADE_SECONDS)
    c["_move_offset"] = SLIDE_DISTANCE
    c["go"] = ref(path)
    c["popupDisableTime"] = round(exit_seconds + EXIT_MARGIN, 3)
    return c


def kill_alarm():
    """On the banners a kill brings up: as each one pops up, the HUD's alarm sends the skittish
    herds running."""
    return {"type": "TweenScale", "from": vec(0.85, 0.85, 1), "to": vec(1, 1, 1),
            "duration": 0.3, "curve": "OutBack",
            "onFinished": [{"target": ref(HUD), "component": "UIController",
                            "method": "EnemyInvoke"}]}


def hud():
    """The HUD object: its controller and the canvas with the in-level controls and panels,
    all but the controls hidden until they are needed."""
    in_game = obj("InGameUI", components=[full_screen()], children=[
        label("0 / 0", TOP_LEFT, (40, -30), 30, name="EnemyDefeat", size=(220, 50),
              align=LEFT_ALIGNED),
        obj("Coins", components=[rect(TOP_RIGHT, (-40, -30), (160, 50)),
                                 text("0", 30, GOLD, LEFT_ALIGNED)],
            children=[obj("Icon", components=[rect(LEFT, (-50, 0), (44, 44)), picture("coin")])]),
        obj("HighlightArrow", active=False,
            components=[rect(BOTTOM_RIGHT, (-200, 220), (64, 64)), picture("arrow")]),
        obj("EnemyRadar", components=[rect(BOTTOM_LEFT, (40, 40), (160, 160))]),
        button("Fire", "Fire", BOTTOM_RIGHT, (-40, 40), (160, 160), sprite="button fire"),
        button("ScopeToggle", "ScopeToggle", BOTTOM_RIGHT, (-220, 60), (120, 120),
               sprite="button scope"),
        button("PauseGame", "PauseGame", TOP_RIGHT, (-40, -100), (80, 80),
               sprite="button pause"),
        # The zoom steps of the scope, shown while it is up.
        obj("ScopeZoomSlider", active=False, components=[
            rect(BOTTOM, (0, 30), (420, 40)),
            {"type": "Slider", "minValue": 0, "maxValue": len(ZOOM_STEPS) - 1,
             "wholeNumbers": True}]),
    ])
    stars = [obj("Star %d" % (k + 1), active=False,
                 components=[rect(TOP, (-110 + 110 * k, -130), (90, 90)), picture("star")])
             for k in range(3)]
    # "Head shots 2" and the coin with "+200" each read as one line about the middle.
    complete = panel("LevelCompleteP", stars + [
        label("Head shots", CENTRE, (50, 60), 30, size=(300, 44), pivot=RIGHT,
              align=RIGHT_ALIGNED),
        label("0", CENTRE, (70, 60), 30, GOLD, name="HeadshotCount", size=(100, 44),
              pivot=LEFT, align=LEFT_ALIGNED),
        obj("CoinEffect", active=False,
            components=[rect(CENTRE, (-40, -20), (80, 80)), picture("coin")],
            children=[label("+200", RIGHT, (12, 0), 36, GOLD, size=(140, 50), pivot=LEFT,
                            align=LEFT_ALIGNED)]),
        button("LoadNextLevel", "LoadNextLevel", BOTTOM, (220, 60), (200, 80), caption="Next"),
        button("Restart 2", "Restart", BOTTOM, (0, 60), (200, 80), caption="Again"),
        button("BackToMM 2", "BackToMM", BOTTOM, (-220, 60), (200, 80), caption="Menu"),
    ], title="Level Complete", components=[{
        "type": "starFxController",
        "starFX": [ref(CANVAS + "/LevelCompleteP/Star %d" % (k + 1)) for k in range(3)],
        "ea": 3, "delay": 0.6, "StarSound": "coin tick"}],
        entry={"up": ["Title"], "left": ["Label", "HeadshotCount"],
               "scale": ["BackToMM 2", "Restart 2", "LoadNextLevel"], "fade": [""]})
    # The scope's round view in the middle, black to either side; under the controls, so the
    # fire and scope buttons show over it.
    scope = obj("ScopeTexture", active=False, components=[full_screen()], children=[
        obj("Lens", components=[rect(CENTRE, (0, 0), (720, 720)), picture("scope")]),
        obj("Left", components=[side_of_lens(0), picture(None, (0, 0, 0, 1))]),
        obj("Right", components=[side_of_lens(1), picture(None, (0, 0, 0, 1))]),
    ])

    panels = [
        obj("SniperUI", active=False, components=[full_screen()]),
        obj("OnFootUI", components=[full_screen()]),
        obj("DriveMobUI", active=False, components=[full_screen()]),
        # The introduction camera's screen.
        obj("ShowCamUI", active=False, components=[full_screen()], children=[
            button("StartGame", "StartGame", BOTTOM, (0, 60), (240, 90), caption="Start"),
        ]),
        label("Aim for the head", CENTRE, (0, 160), 28, name="HeadHitHint", active=False,
              size=HINT_BAND, extra=[hide_after(HINT_SECONDS), kill_alarm()]),
        label("Use the scope", CENTRE, (0, 160), 28, name="NoScopeHint", active=False,
              size=HINT_BAND, extra=[hide_after(HINT_SECONDS)]),
        label("Head shots only!", CENTRE, (0, 220), 36, RED, name="HeadshotOnly", active=False,
              size=HINT_BAND),
        # Room for "GREAT SHOT!" over " DISTANCE 2500 METERS". It counts fast, so that a far
        # shot's distance is read out before the banner hides like the hints.
        label("", CENTRE, (0, 100), 32, name="AchievementText", active=False,
              size=(640, 90),
              extra=[{"type": "Lerptext", "tickSound": "coin tick", "timerToActivate": 0.3,
                      "numberIncrement": KILL_COUNT_STEP},
                     audio(), kill_alarm(), hide_after(HINT_SECONDS)]),
        panel("BriefPanel", [label("", CENTRE, (0, 0), 32, name="BriefText", size=(900, 100))],
              colour=(0, 0, 0, 0.6)),
        panel("Objective", [
            # The level's own objective takes its place.
            label(FREE_ROAM_OBJECTIVE, CENTRE, (0, 40), 30, name="ObjectiveText",
                  size=OBJECTIVE_ROOM),
            button("HowToPlayOff", "HowToPlayOff", BOTTOM, (0, 80), (240, 90), caption="Hunt"),
        ], title="Objective",
              entry={"up": ["Title"], "right": ["ObjectiveText"], "scale": ["HowToPlayOff"],
                     "fade": [""]}),
        # The challenge's clock, over the objective panel: it shows from the start, and counts
        # once the panel is closed. Top left, under the target count, clear of the titles.
        obj("TimerBg", active=False, components=[rect(TOP_LEFT, (40, -90), (200, 56)),
                                                 picture("panel", (0, 0, 0, 0.5))], children=[
            label("00:00:00", CENTRE, (0, 0), 32, name="GameplayTimer", size=(200, 56)),
        ]),
        panel("PauseUI", [
            button("ResumeGame", "ResumeGame", CENTRE, (0, 120), (260, 80), caption="Resume"),
            button("Restart", "Restart", CENTRE, (0, 20), (260, 80), caption="Restart"),
            button("BackToMM", "BackToMM", CENTRE, (0, -80), (260, 80), caption="Menu"),
            label("Look speed", CENTRE, (0, -150), 24, size=(400, 34)),
            obj("Sensitivity", components=[
                rect(CENTRE, (0, -190), (400, 40)),
                {"type": "Slider", "minValue": 0.1, "maxValue": 3, "value": 1}]),
            sound_button(),
        ], title="Paused",
              entry={"up": ["Title"], "left": ["ResumeGame", "Restart", "BackToMM"],
                     "right": ["Label", "Sensitivity"], "scale": [SOUND_BUTTON],
                     "fade": [""]}),
        complete,
        panel("LevelFailedP", [
            # Why the level was lost.
            label("", CENTRE, (0, 40), 32, name="FailedReason",
                  size=text_box(LONGEST_FAILURE_REASON, 32)),
            button("Restart 3", "Restart", BOTTOM, (110, 60), (200, 80), caption="Again"),
            button("BackToMM 3", "BackToMM", BOTTOM, (-110, 60), (200, 80), caption="Menu"),
        ], title="Level Failed",
              entry={"up": ["Title"], "down": ["FailedReason"], "scale": ["BackToMM 3", "Restart 3"],
                     "fade": [""]}),
        # Over the result panels, on a dark band of its own: a guard's alarm stays readable on
        # the failed panel it brings, and over a bright sky.
        obj("EnemyAlertedText", active=False, components=[
            rect(CENTRE, (0, 200), (760, 64)), picture("panel", (0, 0, 0, 0.7)),
            text("They saw you!", 36, ALERT), hide_after(HINT_SECONDS)]),
        panel("GunUnlockedPanel", [
            label("A new rifle is yours", CENTRE, (0, 120), 32, size=(800, 50)),
            button("ClaimUnlockedGun", "ClaimUnlockedGun", BOTTOM, (0, 60), (240, 90),
                   caption="Claim"),
        ], title="Rifle Unlocked", colour=(0.05, 0.07, 0.06, 0.4),
              entry={"up": ["Title"], "down": ["Label"], "scale": ["ClaimUnlockedGun"]}),
        panel("LoadingPanel", [label("Loading...", CENTRE, (0, 0), 36)], colour=(0, 0, 0, 1)),
        # The red flash of a dinosaur's bite, and the copy made when a vehicle hits.
        obj("HitFlash", active=False, components=[
            full_screen(), picture("hit flash", (1, 0, 0, 0.6)),
            {"type": "TweenElement", "fade": True, "duration": 0.25,
             "deactivateWhenClosed": True}]),
        obj("PainFade", active=False,
            components=[full_screen(), picture("hit flash", (1, 0, 0, 0.5)), audio("pain")]),
        # Black at the start, fading out as the level opens.
        obj("Fade", components=[
            full_screen(), picture(None, (0, 0, 0, 1)),
            {"type": "TweenElement", "fade": True, "duration": 0.8, "isOpen": True,
             "deactivateWhenClosed": True}]),
    ]
    controller = {
        "type": "UIController",
        "Canvas": ref(CANVAS),
        "fade": ref(CANVAS + "/Fade"),
        "showCamUI": ref(CANVAS + "/ShowCamUI"),
        "OnFootUI": ref(CANVAS + "/OnFootUI"),
        "DriveMobUI": ref(CANVAS + "/DriveMobUI"),
        "ScopeZoomSlider": ref(CANVAS + "/InGameUI/ScopeZoomSlider"),
        "ScopeTexture": ref(CANVAS + "/ScopeTexture"),
        "achievmentHitText": ref(CANVAS + "/AchievementText"),
        "headHitHint": ref(CANVAS + "/HeadHitHint"),
        "noScopeHint": ref(CANVAS + "/NoScopeHint"),
        "enemyRadar": ref(CANVAS + "/InGameUI/EnemyRadar"),
        "InGameUI": ref(CANVAS + "/InGameUI"),
        "PauseUI": ref(CANVAS + "/PauseUI"),
        "LevelCompleteP": ref(CANVAS + "/LevelCompleteP"),
        "LevelFailedP": ref(CANVAS + "/LevelFailedP"),
        "loadingPanel": ref(CANVAS + "/LoadingPanel"),
        "gunUnlockedPanel": ref(CANVAS + "/GunUnlockedPanel"),
        "EnemyAlertedText": ref(CANVAS + "/EnemyAlertedText"),
        "mouseSenstivitylider": ref(CANVAS + "/PauseUI/Sensitivity"),
        "buttonTapSound": "button tap",
        "scopeToggleSound": "scope",
        "killSounds": ["radio chatter 1", "radio chatter 2", "radio chatter 3"],
        "missedShotSound": ["missed shot", "radio chatter 4"],
        "walkieSoundEfect": "radio click",
        "gameplayTimerText": ref(CANVAS + "/TimerBg/GameplayTimer"),
        "timerBg": ref(CANVAS + "/TimerBg"),
        "BriefPanel": ref(CANVAS + "/BriefPanel"),
        "BriefText": ref(CANVAS + "/BriefPanel/BriefText"),
        "completeCameracoinEffect": ref(CANVAS + "/LevelCompleteP/CoinEffect"),
        "totalheadShotCount": ref(CANVAS + "/LevelCompleteP/HeadshotCount"),
        "gunUnlockedCamera": ref("GunUnlockedCamera"),
        "gunsUnlockedModel": [ref("GunUnlockedCamera/Rifle %d" % k) for k in (2, 4)],
        "objectiveObject": ref(CANVAS + "/Objective"),
        "objectiveText": ref(CANVAS + "/Objective/ObjectiveText"),
        "failedReasonText": ref(CANVAS + "/LevelFailedP/FailedReason"),
    }
    canvas = obj("Canvas", components=[{"type": "Canvas"}], children=[scope, in_game] + panels)
    return obj(HUD, components=[controller, audio(), sound_switch()], children=[canvas])


SOUND_BUTTON = "SoundOnOff"
SOUND_ON, SOUND_OFF = "button sound on:128x128", "button sound off:128x128"
# Everything of the level that makes a sound, bar the animals' cries: the pause panel's
# sound button silences them.
LEVEL_SOUNDS = ("GameManager/Sounds/Player Die", "GameManager/Sounds/Scope Zoom",
                "GameManager/Sounds/Player Hit", "Weather/Rain Audio", "Weather/Thunder Audio",
                "Victory", HUD, CANVAS + "/AchievementText", CANVAS + "/PainFade")


def sound_button():
    return obj(SOUND_BUTTON, components=[
        rect(CENTRE, (220, 120), (80, 80)), image(SOUND_ON),
        {"type": "Button", "onClick": [{"target": ref(HUD), "component": "AudioTurnOffGamePause",
                                        "method": "SoundOnOffButtonInGameUI"}]}])


def sound_switch():
    return {"type": "AudioTurnOffGamePause", "turnAudioOnOrOff": [ref(p) for p in LEVEL_SOUNDS],
            "onSprite": SOUND_ON, "offSprite": SOUND_OFF,
            "but": ref(CANVAS + "/PauseUI/" + SOUND_BUTTON)}


# The won rifle seen three-quarters on, its lit side up, 2.6 m off: it fills half the width of
# a wide screen, between the panel's words and its claim button.
SHOWCASE_DISTANCE = 2.6
SHOWCASE_TURN = euler(0, 125, 30)


def gun_showcase():
    """The camera that shows the rifle won after levels 1 and 5, with both rifles before it.
    It draws over the player's view and rifle, on its own sky, while the won-gun panel is up;
    the won rifle puts itself together and fires as it is shown."""
    def rifle_model(k):
        # Held at its middle: a shop rifle's barrel reaches about a quarter metre further
        # forward of the grip than its stock reaches back.
        return display_rifle(guns.GUNS[k - 1], "GunUnlockedCamera/Rifle %d/Model" % k,
                             layer=WEAPON_LAYER, position=vec(0, 0.04, -0.27))

    return obj("GunUnlockedCamera", active=False, position=vec(0, -500, 0), components=[
        {"type": "Camera", "fieldOfView": 35, "depth": 2, "clearColor": True,
         "cullingMask": 1 << WEAPON_LAYER}], children=[
        obj("Rifle %d" % k, layer=WEAPON_LAYER, active=False,
            position=vec(0, -0.1, SHOWCASE_DISTANCE), rotation=SHOWCASE_TURN,
            children=[rifle_model(k)])
        for k in (2, 4)])
