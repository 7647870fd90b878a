#!/usr/bin/env python3
"""Writes the two gameplay scenes and the animal and rig prefabs they place.

    tools/content/make_gameplay_scenes.py [--content DIR] [--check]

Pine Valley (content/scenes/valley.json) and Red Canyon (content/scenes/canyon.json) share one
layout: the level manager and its wiring, the HUD, weather, the jeep and the helicopter, the
free-roam herd and three lists of 22 levels (jungle and safari, challenge, pro). Each scene has
its own seed and its own ground, so the levels differ while the structure stays the same.

The output depends on nothing but this file: the random draws come from our own generator, so
every run, on every Python 3, writes the same bytes. Edit the tables here and re-run rather than
editing the JSON by hand. --check writes nothing and fails when a file is out of date.
"""

import argparse
import json
import math
import os
import sys

LEVEL_COUNT = 22
# The sight line a level is built for, in metres from where the player stands.
NEAREST_TARGET = 60.0
FARTHEST_TARGET = 400.0
# Challenge timer of the first and of the last level, in seconds.
CHALLENGE_FIRST_TIME = 60
CHALLENGE_LAST_TIME = 180

ANIMAL_TAG = "Animals"


# --- Deterministic random draws -------------------------------------------------------------


class Draws:
    """splitmix64: small, fast and the same everywhere, unlike the standard library's."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next_u64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def unit(self):
        """In [0, 1)."""
        return (self.next_u64() >> 11) / float(1 << 53)

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.unit()

    def integer(self, lo, hi):
        """In [lo, hi], both ends included."""
        return lo + self.next_u64() % (hi - lo + 1)

    def pick(self, items):
        return items[self.next_u64() % len(items)]

    def fork(self, salt):
        """An independent stream, so that adding a draw in one list leaves the others alone."""
        return Draws(self.next_u64() ^ (salt * 0xD1B54A32D192ED03))


# --- Numbers as the files hold them -----------------------------------------------------------


def num(value, places=2):
    v = round(float(value), places)
    if v == 0:
        return 0  # no "-0.0"
    if v == int(v):
        return int(v)
    return v


def vec(x, y, z, places=2):
    return [num(x, places), num(y, places), num(z, places)]


def euler(pitch, yaw, roll=0.0):
    return [num(pitch, 1), num(yaw % 360.0, 1), num(roll, 1)]


def local_to_world(origin, yaw_deg, local):
    """A point given in an object's frame (yaw only) in the world; +Z forward, +X right."""
    a = math.radians(yaw_deg)
    lx, ly, lz = local
    return (
        origin[0] + lx * math.cos(a) + lz * math.sin(a),
        origin[1] + ly,
        origin[2] - lx * math.sin(a) + lz * math.cos(a),
    )


def facing(from_pos, to_pos):
    """Pitch and yaw (degrees) that turn +Z from `from_pos` toward `to_pos`."""
    dx = to_pos[0] - from_pos[0]
    dy = to_pos[1] - from_pos[1]
    dz = to_pos[2] - from_pos[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return pitch, yaw


def distance(a, b):
    return math.sqrt(sum((a[k] - b[k]) ** 2 for k in range(3)))


def smoothstep(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


# --- The ground ---------------------------------------------------------------------------------


class ValleyGround:
    """A wide bowl of pine slopes around a grassy floor at 110 m, with rolling hills."""

    def __init__(self, draws):
        self.p = [draws.uniform(0, 2 * math.pi) for _ in range(3)]

    def height(self, x, z):
        r = math.hypot(x, z)
        bowl = 70.0 * (1.0 - math.exp(-((r / 650.0) ** 2)))
        hills = 7.0 * math.sin(x / 83.0 + self.p[0]) * math.cos(z / 97.0 + self.p[1])
        ripples = 3.5 * math.sin((x - z) / 41.0 + self.p[2])
        return 110.0 + bowl + hills + ripples

    def vantage(self, draws):
        """A place on the slopes and the way it looks: toward the floor."""
        a = draws.uniform(0, 2 * math.pi)
        r = draws.uniform(300.0, 520.0)
        x, z = r * math.sin(a), r * math.cos(a)
        inward = math.degrees(math.atan2(-x, -z))
        return (x, self.height(x, z), z), inward + draws.uniform(-35.0, 35.0)

    def centre(self):
        return (0.0, 0.0)


class CanyonGround:
    """A winding river floor at 240 m between red walls that rise to a rim near 330 m."""

    def __init__(self, draws):
        self.p = [draws.uniform(0, 2 * math.pi) for _ in range(4)]

    def river(self, x):
        return 140.0 * math.sin(x / 310.0 + self.p[0])

    def height(self, x, z):
        d = abs(z - self.river(x))
        walls = 85.0 * smoothstep((d - 60.0) / 220.0)
        mesas = 8.0 * math.sin(x / 57.0 + self.p[1]) * math.sin(z / 63.0 + self.p[2])
        rubble = 4.0 * math.sin((x + z) / 35.0 + self.p[3])
        return 240.0 + walls + mesas * smoothstep(d / 200.0) + rubble

    def vantage(self, draws):
        """A place on one rim and the way it looks: across, or down along, the canyon."""
        x = draws.uniform(-700.0, 700.0)
        side = 1.0 if draws.unit() < 0.5 else -1.0
        z = self.river(x) + side * draws.uniform(200.0, 320.0)
        across = math.degrees(math.atan2(0.0, -side))  # toward the river
        return (x, self.height(x, z), z), across + draws.uniform(-50.0, 50.0)

    def centre(self):
        return (0.0, self.river(0.0))


# --- Objects ------------------------------------------------------------------------------------


def obj(name, *, tag=None, active=True, position=None, rotation=None, scale=None,
        components=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def inst(prefab, *, name=None, active=True, position=None, rotation=None):
    o = {"prefab": prefab}
    if name:
        o["name"] = name
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    return o


def ref(path):
    return "@/" + path


def audio(clip, *, loop=False, play_on_awake=False, volume=1.0):
    c = {"type": "AudioSource", "clip": clip}
    if volume != 1.0:
        c["volume"] = volume
    if loop:
        c["loop"] = True
    if play_on_awake:
        c["playOnAwake"] = True
    return c


def text(value, size=24, colour=(1, 1, 1)):
    return {"type": "Text", "text": value, "color": list(colour), "fontSize": size}


# --- Prefabs ------------------------------------------------------------------------------------

# Each animal: its body, head and legs, sized as the animal stands, root at the feet, facing +Z.
# The hit zones will hang off these names.


def quadruped(name, *, hip, length, width, head, head_extra=None, tail=None):
    half = length * 0.36
    side = width * 0.38
    leg_y = hip * 0.5
    head_children = [obj(n, position=p) for n, p in (head_extra or [])]
    children = [
        obj("Body", position=vec(0, hip, 0), scale=vec(width, hip * 0.6, length)),
        obj("Head", position=vec(*head), children=head_children or None),
        obj("Leg FL", position=vec(-side, leg_y, half), scale=vec(0.12, hip, 0.12)),
        obj("Leg FR", position=vec(side, leg_y, half), scale=vec(0.12, hip, 0.12)),
        obj("Leg BL", position=vec(-side, leg_y, -half), scale=vec(0.12, hip, 0.12)),
        obj("Leg BR", position=vec(side, leg_y, -half), scale=vec(0.12, hip, 0.12)),
    ]
    if tail:
        children.append(obj("Tail", position=vec(*tail)))
    return {"object": obj(name, tag=ANIMAL_TAG, children=children)}


def raptor():
    children = [
        obj("Body", position=vec(0, 1.25, 0), scale=vec(0.6, 0.8, 1.6)),
        obj("Neck", position=vec(0, 1.6, 0.75)),
        obj("Head", position=vec(0, 1.95, 1.05), children=[obj("Jaw", position=vec(0, -0.12, 0.2))]),
        obj("Arm L", position=vec(-0.25, 1.25, 0.6)),
        obj("Arm R", position=vec(0.25, 1.25, 0.6)),
        obj("Leg L", position=vec(-0.25, 0.6, -0.1), scale=vec(0.18, 1.2, 0.18)),
        obj("Leg R", position=vec(0.25, 0.6, -0.1), scale=vec(0.18, 1.2, 0.18)),
        obj("Tail", position=vec(0, 1.3, -1.5), scale=vec(0.25, 0.25, 1.8)),
    ]
    return {"object": obj("Raptor", tag=ANIMAL_TAG, children=children)}


ANIMAL_PREFABS = {
    "Deer": quadruped("Deer", hip=1.0, length=1.4, width=0.45, head=(0, 1.6, 0.85),
                      head_extra=[("Antlers", vec(0, 0.25, -0.05))], tail=(0, 1.05, -0.72)),
    "Boar": quadruped("Boar", hip=0.55, length=1.2, width=0.5, head=(0, 0.6, 0.75),
                      head_extra=[("Tusks", vec(0, -0.1, 0.2))], tail=(0, 0.6, -0.62)),
    "Bear": quadruped("Bear", hip=0.9, length=1.8, width=0.85, head=(0, 1.15, 1.1)),
    "Wolf": quadruped("Wolf", hip=0.6, length=1.1, width=0.35, head=(0, 0.8, 0.72),
                      tail=(0, 0.65, -0.75)),
    "Raptor": raptor(),
}

# Where the player stands on each vehicle, in its own frame.
JEEP_STAND = (0.0, 1.55, -1.0)
HELICOPTER_DOOR = (1.1, 1.45, 0.6)
HELICOPTER_HEIGHT = 95.0  # above the ground under it

RIG_PREFABS = {
    "PlayerRig": {"object": obj("Player", tag="Player", children=[
        obj("Main Camera", tag="MainCamera", position=vec(0, 1.65, 0),
            components=[{"type": "AudioListener"}], children=[
                obj("Rifle", position=vec(0.22, -0.2, 0.45), children=[
                    obj("Scope", position=vec(0, 0.08, 0.1)),
                    obj("Muzzle", position=vec(0, 0, 0.9)),
                ]),
            ]),
        obj("Feet", position=vec(0, 0, 0)),
    ])},
    "Jeep": {"object": obj("Jeep", children=[
        obj("Body", position=vec(0, 0.9, 0), scale=vec(1.8, 1.0, 4.2)),
        obj("Wheel FL", position=vec(-0.85, 0.4, 1.35)),
        obj("Wheel FR", position=vec(0.85, 0.4, 1.35)),
        obj("Wheel BL", position=vec(-0.85, 0.4, -1.35)),
        obj("Wheel BR", position=vec(0.85, 0.4, -1.35)),
        obj("Roll Bar", position=vec(0, 1.9, -0.4)),
        obj("Standing Spot", position=vec(*JEEP_STAND)),
    ])},
    "Helicopter": {"object": obj("Helicopter", children=[
        obj("Fuselage", position=vec(0, 1.5, 0), scale=vec(2.2, 2.4, 6.0)),
        obj("Main Rotor", position=vec(0, 3.2, 0)),
        obj("Tail Boom", position=vec(0, 1.8, -5.0)),
        obj("Tail Rotor", position=vec(0.3, 2.4, -8.5)),
        obj("Door Seat", position=vec(*HELICOPTER_DOOR)),
    ])},
}


# --- Levels -------------------------------------------------------------------------------------


class SceneRecipe:
    def __init__(self, file_name, title, seed, ground_kind, animals, sky_fog, ambient):
        self.file_name = file_name
        self.title = title
        self.seed = seed
        self.ground_kind = ground_kind
        self.animals = animals  # in the order they appear as the levels go on
        self.sky_fog = sky_fog
        self.ambient = ambient


RECIPES = [
    SceneRecipe("valley.json", "Pine Valley", 0x5EED0001, ValleyGround,
                ["Deer", "Boar", "Wolf", "Bear", "Raptor"],
                sky_fog=([0.62, 0.72, 0.80], 0.0012), ambient=[0.36, 0.40, 0.42]),
    SceneRecipe("canyon.json", "Red Canyon", 0x5EED0002, CanyonGround,
                ["Boar", "Wolf", "Deer", "Raptor", "Bear"],
                sky_fog=([0.82, 0.66, 0.52], 0.0009), ambient=[0.44, 0.36, 0.30]),
]

# Levels at which the second, third, fourth and fifth animal join the first.
ANIMAL_UNLOCK = [1, 3, 6, 10, 15]


class ListRecipe:
    def __init__(self, root, salt, head_start, extra, timed=False, from_helicopter=False):
        self.root = root  # the object holding this list's levels
        self.salt = salt  # its own stream of draws
        self.head_start = head_start  # levels of animal unlocks it skips
        self.extra = extra  # targets beyond the jungle count
        self.timed = timed  # challenge levels run against the clock
        self.from_helicopter = from_helicopter  # pro levels are shot from the helicopter


LISTS = {
    "levelManager": ListRecipe("Levels", 11, head_start=0, extra=0),
    "levelManagerChallange": ListRecipe("ChallengeLevels", 23, head_start=2, extra=1, timed=True),
    "levelManagerProMode": ListRecipe("ProLevels", 37, head_start=4, extra=1,
                                      from_helicopter=True),
}


def target_count(level, recipe, draws):
    if level == 1 and recipe.extra == 0:
        return 1  # the first hunt teaches the scope on a single animal
    base = 1 + round((level - 1) * 4 / (LEVEL_COUNT - 1)) + recipe.extra
    return max(1, min(6, base + draws.pick([-1, 0, 0, 1])))


def animals_for(level, recipe, scene):
    """The animals a level may hold, and the one it brings in, if any."""
    step = level + recipe.head_start
    unlocked = [s for s, at in zip(scene.animals, ANIMAL_UNLOCK) if step >= at]
    new = [s for s, at in zip(scene.animals, ANIMAL_UNLOCK) if step == at]
    return unlocked, (new[0] if new else None)


def challenge_time(level):
    span = CHALLENGE_LAST_TIME - CHALLENGE_FIRST_TIME
    return CHALLENGE_FIRST_TIME + round(span * (level - 1) / (LEVEL_COUNT - 1))


def target_band(level):
    """Nearest and farthest sight line of a level: far shots come with the later levels."""
    lo = NEAREST_TARGET + 5.0 * (level - 1)
    hi = min(FARTHEST_TARGET - 10.0, 140.0 + 12.0 * (level - 1))
    return lo, hi


def scatter(ground, draws, origin, look, band, spread, also_near=None):
    """A spot on the ground in the band from `origin`, within `spread` degrees of `look`.

    `also_near`, when given, is a second eye (the helicopter door) that must see the spot within
    the farthest sight line too."""
    lo, hi = band
    for _ in range(200):
        bearing = math.radians(look + draws.uniform(-spread, spread))
        d = draws.uniform(lo, hi)
        x = origin[0] + d * math.sin(bearing)
        z = origin[2] + d * math.cos(bearing)
        spot = (x, ground.height(x, z), z)
        if not NEAREST_TARGET <= distance(origin, spot) <= FARTHEST_TARGET:
            continue
        if also_near and distance(also_near, spot) > FARTHEST_TARGET:
            continue
        return spot
    raise SystemExit("make_gameplay_scenes: no spot on the ground %.0f-%.0f m from %s"
                     % (lo, hi, origin))


def centroid(points):
    n = float(len(points))
    return tuple(sum(p[k] for p in points) / n for k in range(3))


def animal(prefab, name, spot, draws):
    return inst(prefab, name=name, position=vec(*spot),
                rotation=euler(0, draws.uniform(0, 360)))


def build_level(level, recipe, scene, ground, draws, heli_door):
    count = target_count(level, recipe, draws)
    pool, newcomer = animals_for(level, recipe, scene)
    band = target_band(level)
    if heli_door is None:
        eye, look = ground.vantage(draws)
        spread = 30.0
        look_from = eye
    else:
        # Pro levels are shot from the helicopter's door; the entry keeps a spot on the ground
        # under it, and the targets lie all round.
        cx, cz = ground.centre()
        a = draws.uniform(0, 2 * math.pi)
        r = draws.uniform(5.0, 25.0)
        x, z = cx + r * math.sin(a), cz + r * math.cos(a)
        eye = (x, ground.height(x, z), z)
        look = draws.uniform(0, 360)
        spread = 40.0
        band = (max(band[0], 100.0), band[1])
        look_from = heli_door
    spots = [scatter(ground, draws, eye, look, band, spread, heli_door) for _ in range(count)]
    # An animal shows up for sure on the level that brings it in; the rest are drawn.
    kinds = [draws.pick(pool) for _ in range(count)]
    if newcomer:
        kinds[0] = newcomer
    kinds.sort(key=pool.index)
    children = [animal(kind, "%s %d" % (kind, k + 1), spot, draws)
                for k, (kind, spot) in enumerate(zip(kinds, spots))]
    pitch, yaw = facing((look_from[0], look_from[1] + 1.65, look_from[2]), centroid(spots))
    level_obj = obj("Level %d" % level, active=False, children=children)
    entry = {
        "levelToOpen": ref("%s/Level %d" % (recipe.root, level)),
        "playerPosition": vec(*eye),
        "playerRotation": euler(pitch, yaw),
    }
    if recipe.timed:
        entry["Reverse_Time"] = challenge_time(level)
    return level_obj, entry, kinds


def build_lists(scene, ground, draws, heli_door):
    roots, fields, summary = [], {}, {}
    for list_name, recipe in LISTS.items():
        list_draws = draws.fork(recipe.salt)
        levels, entries, counts = [], [], []
        door = heli_door if recipe.from_helicopter else None
        for level in range(1, LEVEL_COUNT + 1):
            level_obj, entry, kinds = build_level(level, recipe, scene, ground, list_draws, door)
            levels.append(level_obj)
            entries.append(entry)
            counts.append(kinds)
        roots.append(obj(recipe.root, children=levels))
        fields[list_name] = entries
        summary[list_name] = counts
    return roots, fields, summary


# --- One scene ----------------------------------------------------------------------------------


def hud():
    """The Canvas: the HUD's panels, all but the in-game bar hidden until they are needed."""
    white, gold, red = (1, 1, 1), (1, 0.84, 0.2), (0.95, 0.25, 0.2)
    in_game = obj("InGameUI", children=[
        obj("EnemyDefeat", position=vec(-420, 260, 0), components=[text("0 / 0", 30, white)]),
        obj("Coins", position=vec(420, 260, 0), components=[text("0", 30, gold)]),
        obj("Headshots", position=vec(0, 200, 0), components=[text("", 36, red)]),
        obj("TimerBg", active=False, position=vec(0, 260, 0), children=[
            obj("GameplayTimer", components=[text("00:00", 32, white)]),
        ]),
        obj("HighlightArrow", active=False, position=vec(260, -180, 0)),
    ])
    panels = [
        obj("SniperUI", active=False),
        obj("OnFootUI"),
        obj("DriveMobUI", active=False),
        obj("ShowCamUI", active=False),
        obj("ScopeTexture", active=False),
        obj("HeadHitHint", active=False, components=[text("Aim for the head", 28, white)]),
        obj("NoScopeHint", active=False, components=[text("Use the scope", 28, white)]),
        obj("EnemyAlertedText", active=False, components=[text("They saw you!", 40, red)]),
        obj("BriefPanel", active=False, children=[
            obj("Objective", active=False, components=[text("", 28, white)]),
        ]),
        obj("PauseUI", active=False),
        obj("LevelCompleteP", active=False),
        obj("LevelFailedP", active=False),
        obj("GunUnlockedPanel", active=False),
        obj("LoadingPanel", active=False, components=[text("Loading...", 36, white)]),
        obj("PainFade", active=False),
    ]
    controller = {
        "type": "UIController",
        "Canvas": ref("Canvas"),
        "showCamUI": ref("Canvas/ShowCamUI"),
        "OnFootUI": ref("Canvas/OnFootUI"),
        "DriveMobUI": ref("Canvas/DriveMobUI"),
        "ScopeTexture": ref("Canvas/ScopeTexture"),
        "headHitHint": ref("Canvas/HeadHitHint"),
        "noScopeHint": ref("Canvas/NoScopeHint"),
        "InGameUI": ref("Canvas/InGameUI"),
        "PauseUI": ref("Canvas/PauseUI"),
        "LevelCompleteP": ref("Canvas/LevelCompleteP"),
        "LevelFailedP": ref("Canvas/LevelFailedP"),
        "loadingPanel": ref("Canvas/LoadingPanel"),
        "gunUnlockedPanel": ref("Canvas/GunUnlockedPanel"),
        "EnemyAlertedText": ref("Canvas/EnemyAlertedText"),
        "gameplayTimerText": ref("Canvas/InGameUI/TimerBg/GameplayTimer"),
        "timerBg": ref("Canvas/InGameUI/TimerBg"),
        "BriefPanel": ref("Canvas/BriefPanel"),
        "objectiveObject": ref("Canvas/BriefPanel/Objective"),
    }
    return obj("Canvas", components=[controller], children=[in_game] + panels)


def build_scene(scene):
    draws = Draws(scene.seed)
    ground = scene.ground_kind(draws.fork(1))

    # The jeep waits on the floor near the middle; free roam stands the player in its back.
    cx, cz = ground.centre()
    jx, jz = cx + 30.0, cz - 20.0
    jeep_pos = (jx, ground.height(jx, jz), jz)
    jeep_yaw = 0.0
    stand = local_to_world(jeep_pos, jeep_yaw, JEEP_STAND)

    heli_pos = (cx, ground.height(cx, cz) + HELICOPTER_HEIGHT, cz)
    heli_yaw = 0.0
    door = local_to_world(heli_pos, heli_yaw, HELICOPTER_DOOR)

    level_roots, level_fields, summary = build_lists(scene, ground, draws.fork(2), door)

    herd_draws = draws.fork(3)
    herd = []
    for k in range(12):
        kind = scene.animals[k % len(scene.animals)] if k < 5 else herd_draws.pick(scene.animals)
        spot = scatter(ground, herd_draws, stand, herd_draws.uniform(0, 360), (80.0, 350.0), 180.0)
        herd.append(animal(kind, "%s %d" % (kind, k + 1), spot, herd_draws))

    templates = ["Deer", "Boar", "Bear", "Wolf", "Raptor"]
    first = level_fields["levelManager"][0]

    fog_colour, fog_density = scene.sky_fog
    objects = [
        obj("RenderSettings", components=[{
            "type": "RenderSettings", "skybox": "day sky", "fogColor": fog_colour,
            "fogDensity": fog_density, "ambient": scene.ambient}]),
        inst("PlayerRig", name="Player", position=first["playerPosition"],
             rotation=first["playerRotation"]),
        inst("Jeep", position=vec(*jeep_pos), rotation=euler(0, jeep_yaw)),
        inst("Helicopter", active=False, position=vec(*heli_pos), rotation=euler(0, heli_yaw)),
        obj("GameManager", components=[dict([
            ("type", "GameManager"),
            ("painFadeObj", ref("Canvas/PainFade")),
            ("playerDie", ref("GameManager/Sounds/Player Die")),
            ("scopeZoom", ref("GameManager/Sounds/Scope Zoom")),
            ("playerHit", ref("GameManager/Sounds/Player Hit")),
            ("player", ref("Player")),
            ("endingshaska", ref("Endingshaska")),
            ("prison", ref("Prison")),
            ("sniper_ui", ref("Canvas/SniperUI")),
            ("archer", ref("Archer")),
            ("enemydefeat", ref("Canvas/InGameUI/EnemyDefeat")),
            ("headshottext", ref("Canvas/InGameUI/Headshots")),
            ("coins", ref("Canvas/InGameUI/Coins")),
            ("highlightarrow", ref("Canvas/InGameUI/HighlightArrow")),
            ("jeep", ref("Jeep")),
            ("playerPositionInJeep", vec(*stand)),
            ("Helicopter", ref("Helicopter")),
            ("playerPositionInHelicopter", vec(*door)),
            ("Animals", [ref("AnimalTemplates/" + t) for t in templates]),
            ("freeRoamAnimals", ref("FreeRoamAnimals")),
            ("levelManager", level_fields["levelManager"]),
            ("levelManagerChallange", level_fields["levelManagerChallange"]),
            ("levelManagerProMode", level_fields["levelManagerProMode"]),
            ("rainParticles", [ref("Weather/Rain %d" % k) for k in (1, 2, 3)]),
            ("rainAudioSource", ref("Weather/Rain Audio")),
            ("thunderLight", ref("Weather/Thunder Light")),
            ("thunderAudioSource", ref("Weather/Thunder Audio")),
            ("thunderAudios", ["thunder 1", "thunder 2", "thunder 3"]),
            ("weatherSky", "rain sky"),
            ("levelManager_Challange", ref("ChallengeLevels")),
            ("victoryObj", ref("Victory")),
            ("victoryStarObj", ref("VictoryStars")),
            ("uc", ref("Canvas")),
        ])], children=[
            obj("Sounds", children=[
                obj("Player Die", components=[audio("player die")]),
                obj("Scope Zoom", components=[audio("scope", volume=0.8)]),
                obj("Player Hit", components=[audio("player hit")]),
            ]),
        ]),
        hud(),
        obj("Weather", children=[
            obj("Rain %d" % (k + 1), active=False,
                position=vec(*local_to_world((cx, heli_pos[1] - 40.0, cz), 120.0 * k, (0, 0, 180))))
            for k in range(3)
        ] + [
            obj("Rain Audio", active=False,
                components=[audio("rain loop", loop=True, play_on_awake=True, volume=0.7)]),
            obj("Thunder Audio", active=False, components=[{"type": "AudioSource"}]),
            # A flash high over the middle of the map that reaches every hunting ground.
            obj("Thunder Light", active=False, position=vec(cx, heli_pos[1] + 200.0, cz),
                components=[{"type": "Light", "color": [0.8, 0.85, 1], "intensity": 4,
                             "range": 2000}]),
        ]),
        obj("Victory", active=False, components=[audio("victory", play_on_awake=True)]),
        obj("VictoryStars", active=False),
        obj("Endingshaska", active=False),
        obj("Prison", active=False),
        obj("Archer", position=vec(cx - 40.0, ground.height(cx - 40.0, cz + 60.0), cz + 60.0)),
        obj("FreeRoamAnimals", active=False, children=herd),
        obj("AnimalTemplates", active=False,
            children=[inst(t, name=t, active=False) for t in templates]),
    ] + level_roots
    return {"name": scene.title, "objects": objects}, summary



# --- Writing ------------------------------------------------------------------------------------

WIDTH = 100


def dumps(value, indent=0, lead=0):
    """JSON with one object per line where it fits, so that diffs of the scenes stay readable."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    nested = isinstance(value, dict) and ("children" in value or "components" in value)
    if indent + lead + len(flat) + 1 <= WIDTH and not nested:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + dumps(v, indent + 2, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return flat


def outputs():
    files = {}
    summaries = {}
    for name, prefab in list(ANIMAL_PREFABS.items()) + list(RIG_PREFABS.items()):
        files["prefabs/%s.json" % name] = prefab
    for scene in RECIPES:
        data, summary = build_scene(scene)
        files["scenes/" + scene.file_name] = data
        summaries[scene.title] = summary
    return {path: dumps(data) + "\n" for path, data in files.items()}, summaries


def report(summaries):
    for title, lists in summaries.items():
        print(title)
        for list_name, levels in lists.items():
            counts = " ".join(str(len(kinds)) for kinds in levels)
            print("  %-22s %s" % (list_name, counts))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "..", "content"),
                        help="the content folder to write into")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a file differs from what would be written")
    parser.add_argument("--quiet", action="store_true", help="do not print the target counts")
    args = parser.parse_args()

    files, summaries = outputs()
    stale = []
    for path, body in sorted(files.items()):
        full = os.path.normpath(os.path.join(args.content, path))
        try:
            with open(full, encoding="utf-8") as f:
                same = f.read() == body
        except FileNotFoundError:
            same = False
        if same:
            continue
        if args.check:
            stale.append(full)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(body)
        print("wrote " + full)
    if not args.quiet:
        report(summaries)
    if stale:
        for full in stale:
            print("out of date: " + full, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
