"""The HUD's story parts: the objective lines that mission levels type onto the objective panel,
and the cutscene a mission opens on, with its skip button."""

from .basics import obj, ref
from .hud import (BOTTOM, BOTTOM_RIGHT, CANVAS, CENTRE, GOLD, HUD, TOP, full_screen, image,
                  label, picture, rect, text)

OBJECTIVE = CANVAS + "/Objective"
LINES = OBJECTIVE + "/ObjectiveLines"
CUTSCENE = CANVAS + "/Cutscene"
# The panel's own objective text takes the first typed line; two more go under it.
LINE_Y = (40, 0, -40)
LINE_BAND = (1100, 40)
CUTSCENE_DELAY = 2  # seconds on each camera before the fade
FADE_SECONDS = 0.5
BAR_HEIGHT = 90  # the letterbox bars


def objective_lines():
    """Types the mission's lines (its StoreObjectiveText) over the objective panel each time
    the panel shows; waits switched off until a mission level switches it on."""
    extra = [label("", CENTRE, (0, y), 30, name="Line %d" % (k + 2), size=LINE_BAND)
             for k, y in enumerate(LINE_Y[1:])]
    return obj("ObjectiveLines", active=False, components=[
        full_screen(),
        {"type": "TypeAutomaticallyNew1",
         "textObj": [ref(OBJECTIVE + "/ObjectiveText:Text")] +
                    [ref(LINES + "/" + e["name"] + ":Text") for e in extra]}],
        children=extra)


def cutscene(cameras):
    """Letterbox bars and a skip button over the cutscene's cameras (scene objects of its
    level, in the order shown). It hides the objective panel as it starts, and the skip brings
    the panel back."""
    skip = obj("SkipCutscene", components=[
        rect(BOTTOM_RIGHT, (-40, 20), (200, 60)), image("panel", (0.1, 0.1, 0.1, 0.8)),
        {"type": "Button", "onClick": [{"target": ref(CUTSCENE), "component": "CutSceneManager",
                                        "method": "Skip"}]},
        text("Skip", 28)])
    return obj("Cutscene", active=False, components=[
        full_screen(),
        {"type": "CutSceneManager", "Cameras": [ref(c) for c in cameras],
         "FadePanel": ref(CUTSCENE + "/Fade"), "delay": CUTSCENE_DELAY,
         "ThingsActive": [{"target": ref(HUD), "component": "UIController",
                           "method": "HowToPlayOn"}]},
        # Its opening state puts the objective panel away for as long as the cutscene runs.
        {"type": "Animator", "states": [{"name": "Roll", "clip": "Roll:0.1"}],
         "stateEvents": [{"state": "Roll", "onEnter": [
             {"target": ref(OBJECTIVE), "component": "disballebu", "method": "dis"}]}]},
        {"type": "animplay", "animation_play": "Roll"}], children=[
        obj("Top Bar", components=[rect(TOP, (0, 0), (4000, BAR_HEIGHT)),
                                   picture(None, (0, 0, 0, 1))]),
        obj("Bottom Bar", components=[rect(BOTTOM, (0, 0), (4000, BAR_HEIGHT)),
                                      picture(None, (0, 0, 0, 1))]),
        label("The rope and the load", TOP, (0, -45), 30, GOLD, name="Caption",
              size=(900, 50)),
        obj("Fade", components=[full_screen(), picture(None, (0, 0, 0, 0)),
                                {"type": "TweenElement", "fade": True,
                                 "duration": FADE_SECONDS}]),
        skip,
    ])


def add_to_hud(hud_object, cutscene_cameras):
    """Puts the typer on the objective panel (which its cutscene may put away) and the
    cutscene panel on the canvas, just under the fade that opens the level."""
    canvas = next(c for c in hud_object["children"] if c["name"] == "Canvas")
    parts = canvas["children"]
    panel = next(c for c in parts if c["name"] == "Objective")
    panel["children"].append(objective_lines())
    panel["components"].append({"type": "disballebu"})
    at = next(k for k, c in enumerate(parts) if c["name"] == "Fade")
    parts.insert(at, cutscene(cutscene_cameras))
    return hud_object
