#!/usr/bin/env python3
"""Writes the two gameplay scenes and the prefabs they place.

    tools/content/make_gameplay_scenes.py [--content DIR] [--check] [--quiet]

Pine Valley (content/scenes/valley.json) and Red Canyon (content/scenes/canyon.json) share one
layout: the ground, the player's rig, the level manager and its wiring, the HUD, the bullet
camera, weather, the jeep and the helicopter, the free-roam herd, the scenery and three lists of
22 levels (jungle and safari, challenge, pro). What each level holds is one table, LEVEL_TABLES:
animals standing, walking, herding and bolting, charging and walking dinosaurs, guards watched,
patrolled and escaping, and the prisoner whose release ends the story. Each scene has its own
seed and its own ground, so the levels differ while the structure stays the same. Every target
of every level stands on the ground in plain sight of where its level puts the player; nothing
stands in a line of fire.

The animals (content/prefabs/<Species>.json) are the targets the rifle kills: a root tagged
"Animals" and hit zones tagged "Animal" below it; content/prefabs/pro/ holds the same animals for
the head-shot-only levels. Deinonychus and Allosaurus there charge once hit; walking/ holds them
as dinosaurs that walk their paths. Guard.json is a guard that falls as a ragdoll, Prisoner.json
the guards' prisoner. PlayerRig.json, Jeep.json and Helicopter.json complete the set. Every
prefab is written here: a prefab file this tool no longer writes is removed.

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

ANIMAL_TAG = "Animals"  # what the level manager counts: an animal's root, or a target's marker
ZONE_TAG = "Animal"  # a hit zone the bullet kills through
ATTACKER_TAG = "AttackDino"  # the body of a dinosaur that charges
WALKER_TAG = "LandbasedDino"  # the root of a dinosaur that walks its path
SPOOKED_TAG = "Enemy"  # roots the shot's alarm sends running; the limbs of guards
GUARD_TAG = "EnemyParent"  # the root of a guard
# A target whose root carries another tag is counted through this child, tagged "Animals". It is
# the target's marker on the HUD's radar, put away when the target dies.
COUNT_MARKER = "RadarArrow"

# Where the player's eye is above the feet.
EYE_HEIGHT = 1.65
# The rifle and what only the weapon camera draws live on this layer.
WEAPON_LAYER = 8
# Rays of the rifle and of the bullet pass through this layer: the player's own body.
IGNORE_RAYCAST_LAYER = 2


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

    material = "grass"

    def __init__(self, draws):
        self.p = [draws.uniform(0, 2 * math.pi) for _ in range(3)]

    def shape(self, x, z):
        r = math.hypot(x, z)
        bowl = 70.0 * (1.0 - math.exp(-((r / 650.0) ** 2)))
        hills = 7.0 * math.sin(x / 83.0 + self.p[0]) * math.cos(z / 97.0 + self.p[1])
        ripples = 3.5 * math.sin((x - z) / 41.0 + self.p[2])
        return 110.0 + bowl + hills + ripples

    def vantage(self, draws):
        """A place on the slopes, (x, z), and the way it looks: toward the floor."""
        a = draws.uniform(0, 2 * math.pi)
        r = draws.uniform(300.0, 520.0)
        x, z = r * math.sin(a), r * math.cos(a)
        inward = math.degrees(math.atan2(-x, -z))
        return (x, z), inward + draws.uniform(-35.0, 35.0)

    def centre(self):
        return (0.0, 0.0)


class CanyonGround:
    """A winding river floor at 240 m between red walls that rise to a rim near 330 m."""

    material = "dirt"

    def __init__(self, draws):
        self.p = [draws.uniform(0, 2 * math.pi) for _ in range(4)]

    def river(self, x):
        return 140.0 * math.sin(x / 310.0 + self.p[0])

    def shape(self, x, z):
        d = abs(z - self.river(x))
        walls = 85.0 * smoothstep((d - 60.0) / 220.0)
        mesas = 8.0 * math.sin(x / 57.0 + self.p[1]) * math.sin(z / 63.0 + self.p[2])
        rubble = 4.0 * math.sin((x + z) / 35.0 + self.p[3])
        return 240.0 + walls + mesas * smoothstep(d / 200.0) + rubble

    def vantage(self, draws):
        """A place on one rim, (x, z), and the way it looks: across, or down along, the canyon."""
        x = draws.uniform(-700.0, 700.0)
        side = 1.0 if draws.unit() < 0.5 else -1.0
        z = self.river(x) + side * draws.uniform(200.0, 320.0)
        across = math.degrees(math.atan2(0.0, -side))  # toward the river
        return (x, z), across + draws.uniform(-50.0, 50.0)

    def centre(self):
        return (0.0, self.river(0.0))


class Terrain:
    """The ground as the game holds it: a height field sampled from the shape.

    The samples are the ground's one source: the game stores them once, in a HeightField, and
    its collider and renderer both stand on them. Everything here stands on the sampled ground,
    not on the shape, so that feet meet the ground exactly. `height` reads between samples by
    the game's rule (HeightField::LocalHeightAt): each cell is cut along the diagonal from
    (x+1, z) to (x, z+1); the content tests check that everything placed stands on it."""

    SIZE = 2560.0
    RESOLUTION = 129  # 20 m between samples
    ORIGIN = (-1280.0, -1280.0)

    def __init__(self, ground):
        self.ground = ground
        self.cell = self.SIZE / (self.RESOLUTION - 1)
        ox, oz = self.ORIGIN
        res = self.RESOLUTION
        self.samples = [num(ground.shape(ox + i * self.cell, oz + j * self.cell), 1)
                        for j in range(res) for i in range(res)]

    def height(self, x, z):
        res = self.RESOLUTION
        top = float(res - 1)
        fx = min(max((x - self.ORIGIN[0]) / self.cell, 0.0), top)
        fz = min(max((z - self.ORIGIN[1]) / self.cell, 0.0), top)
        i = min(int(fx), res - 2)
        j = min(int(fz), res - 2)
        u, v = fx - i, fz - j
        h = self.samples
        h00, h10 = h[j * res + i], h[j * res + i + 1]
        h01, h11 = h[(j + 1) * res + i], h[(j + 1) * res + i + 1]
        if u + v <= 1:
            return h00 + (h10 - h00) * u + (h01 - h00) * v
        return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v)

    def point(self, x, z):
        return (x, self.height(x, z), z)

    def sees(self, eye, target, clearance=0.25, near_end=3.0):
        """Whether the line from `eye` to `target` stays `clearance` above the ground, up to
        `near_end` metres before the target (where the target's own ground begins)."""
        d = distance(eye, target)
        steps = int((d - near_end) / 2.0)
        for k in range(1, steps + 1):
            t = k * 2.0 / d
            x = eye[0] + (target[0] - eye[0]) * t
            y = eye[1] + (target[1] - eye[1]) * t
            z = eye[2] + (target[2] - eye[2]) * t
            if y < self.height(x, z) + clearance:
                return False
        return True

    def components(self):
        """The heights once, in the HeightField that the collider and the renderer both read."""
        return [
            {"type": "HeightField", "resolution": self.RESOLUTION,
             "size": [num(self.SIZE), 1, num(self.SIZE)], "heights": self.samples},
            {"type": "TerrainCollider"},
            {"type": "TerrainRenderer", "material": self.ground.material},
        ]


# --- Objects ------------------------------------------------------------------------------------


def obj(name, *, tag=None, layer=None, active=True, position=None, rotation=None, scale=None,
        components=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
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


def inst(prefab, *, name=None, active=True, position=None, rotation=None, overrides=None):
    o = {"prefab": prefab}
    if name:
        o["name"] = name
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if overrides:
        o["overrides"] = overrides
    return o


def ref(path):
    return "@/" + path


def audio(clip=None, *, loop=False, play_on_awake=False, volume=1.0):
    c = {"type": "AudioSource"}
    if clip:
        c["clip"] = clip
    if volume != 1.0:
        c["volume"] = volume
    if loop:
        c["loop"] = True
    if play_on_awake:
        c["playOnAwake"] = True
    return c


def mesh(name, material=None):
    c = {"type": "MeshRenderer", "mesh": name}
    if material:
        c["material"] = material
    return c


def box_mesh(size, material):
    return mesh("box:%s,%s,%s" % tuple(num(s, 3) for s in size), material)


# --- Animals ------------------------------------------------------------------------------------
#
# An animal is a root tagged "Animals" at its feet, facing +Z, with the clip player (walk, death,
# hit), the drawn motion, the cry, and hit zones below it: each zone a collider tagged "Animal"
# with its EnemyDeath and Hit_Normal. Zones whose names hold "Head" or "Neck" are head shots.
# The parts' sizes follow the built-in animal models, so what is drawn is what is struck.


class Zone:
    """One hit zone: its collider, and the model part it carries (drawn on the same object)."""

    def __init__(self, name, position, collider, *, visual=None, material=None, rotation=None,
                 scale=None, head=False, children=None):
        self.name = name
        self.position = position
        self.collider = collider  # ("box", w, h, d) | ("sphere", r) | ("capsule", r, h)
        # A mesh name; None draws the collider's shape; False draws nothing here (the head's
        # model holds the neck, the skeleton's bone holds the dinosaur's head).
        self.visual = visual
        self.material = material
        self.rotation = rotation
        self.scale = scale
        self.head = head
        self.children = children or []


def collider_component(collider):
    kind = collider[0]
    if kind == "box":
        return {"type": "BoxCollider", "size": vec(*collider[1:], places=3)}
    if kind == "sphere":
        return {"type": "SphereCollider", "radius": num(collider[1], 3)}
    return {"type": "CapsuleCollider", "radius": num(collider[1], 3),
            "height": num(collider[2], 3)}


def collider_mesh(collider, material):
    kind = collider[0]
    if kind == "box":
        return box_mesh(collider[1:], material)
    if kind == "sphere":
        return mesh("sphere:%s" % num(2 * collider[1], 3), material)
    return mesh("capsule:%s,%s" % (num(2 * collider[1], 3), num(collider[2], 3)), material)


class Species:
    def __init__(self, name, *, cry, clips, death, hit, run, zones, extras=(), attacker=False,
                 walk="walk", rest="idle"):
        self.name = name
        self.cry = cry
        self.clips = clips  # [default, ...]
        self.death = death
        self.hit = hit
        self.run = run
        self.walk = walk
        self.rest = rest  # what it does standing about
        self.zones = zones
        self.extras = extras  # drawn parts that are not struck: tails, bones
        self.attacker = attacker


def zone_object(species, zone, material):
    death = {"type": "EnemyDeath", "deathType": "Animation", "deathanim": species.death,
             "runAnim": species.run, "hitanim": species.hit, "parentobject": ref(""),
             "scoreadd": True}
    if species.attacker:
        death["attackAnim"] = "Attack"
    if zone.head:
        death["headshot"] = True
    components = [collider_component(zone.collider), death, {
        "type": "Hit_Normal", "RootObject": ref(""), "ParticleHit": ref("Effects/Blood"),
        "DecayFX": ref("Effects/Wound"), "DecayDuration": 10, "Sounds": ["strike body"]}]
    if zone.visual:
        components.append(mesh(zone.visual, zone.material))
    elif zone.visual is None:
        components.append(collider_mesh(zone.collider, zone.material or material))
    children = [part_object(c) for c in zone.children]
    return obj(zone.name, tag=ZONE_TAG, position=vec(*zone.position, places=3),
               rotation=zone.rotation, scale=zone.scale, components=components,
               children=children or None)


def part_object(part):
    """A drawn part that bullets pass through: (name, position, mesh, material[, rotation])."""
    name, position, visual, material = part[:4]
    rotation = part[4] if len(part) > 4 else None
    return obj(name, position=vec(*position, places=3), rotation=rotation,
               components=[mesh(visual, material)])


def quadruped_zones(*, body_y, body, head, head_r, head_mesh, neck, neck_r, neck_h, neck_tilt,
                    leg_x, leg_z, leg_h, leg_w, head_scale=None, head_parts=()):
    legs = []
    for corner, sx, sz in (("FL", -1, 1), ("FR", 1, 1), ("BL", -1, -1), ("BR", 1, -1)):
        legs.append(Zone("Leg " + corner, (sx * leg_x, leg_h / 2, sz * leg_z),
                         ("box", leg_w, leg_h, leg_w)))
    return [
        Zone("Body", (0, body_y, 0), ("box",) + tuple(body)),
        Zone("Neck", neck, ("capsule", neck_r, neck_h), rotation=euler(neck_tilt, 0),
             visual=False, head=True),
        Zone("Head", head, ("sphere", head_r), visual=head_mesh, head=True,
             scale=[head_scale] * 3 if head_scale else None, children=list(head_parts)),
    ] + legs


def deer_like(name, k, *, cry):
    """The deer's shape at `k` times its size (the elk is a big deer)."""
    def s(*p):
        return tuple(k * c for c in p)

    return Species(name, cry=cry, clips=["walk", "death", "hit", "run", "idle"],
                   death="death", hit="hit", run="run",
                   zones=quadruped_zones(
                       body_y=k * 1.0, body=s(0.45, 0.6, 1.4), head=s(0, 1.6, 0.85),
                       head_r=0.16, head_mesh="deer head", head_scale=num(k) if k != 1 else None,
                       head_parts=[("Antlers", (0, 0.25, -0.05), "antlers", None)],
                       neck=s(0, 1.33, 0.72), neck_r=k * 0.09, neck_h=k * 0.45, neck_tilt=30,
                       leg_x=k * 0.17, leg_z=k * 0.5, leg_h=k * 1.0, leg_w=k * 0.1),
                   extras=[("Tail", s(0, 1.05, -0.72), "tail", None)])


def raptor_like(name, k, *, head_bone, skin, attacker):
    """A two-legged hunter at `k` times the raptor's size. With `head_bone` the head zone
    "Headcollider" starts beside the skeleton's "head" and rides on it once the level runs.

    The one that charges (`attacker`) is struck through two zones only, its trunk
    "Deathcollider" and its head "Headcollider"; its neck, legs and tail are drawn parts. A
    bullet goes on through every zone on its line, and the level counts hits on chargers
    across all zones, so a shot must meet one zone to count as one hit. One lunge must also
    bite once, and a charging dinosaur bites through its head zones: only "Headcollider"
    reaches for the player."""
    def s(*p):
        return tuple(num(k * c, 3) for c in p)

    head_at = s(0, 1.95, 1.05)
    head = Zone("Headcollider", head_at, ("sphere", 0.21), visual=False if head_bone else None,
                head=True, scale=[num(k)] * 3 if (k != 1 and not head_bone) else None)
    if not head_bone:
        head.visual = "raptor head"
        head.children = [("Jaw", (0, -0.12, 0.2), "jaw", None)]
    neck_at, neck_tilt = s(0, 1.6, 0.75), euler(30, 0)
    zones = [Zone("Deathcollider", s(0, 1.25, 0), ("box",) + s(0.6, 0.8, 1.6), material=skin)]
    if not attacker:
        zones.append(Zone("Neck", neck_at, ("capsule", k * 0.11, k * 0.55), rotation=neck_tilt,
                          material=skin, head=True))
    limbs = [("Leg L", s(-0.25, 0.6, -0.1), s(0.18, 1.2, 0.18)),
             ("Leg R", s(0.25, 0.6, -0.1), s(0.18, 1.2, 0.18)),
             ("Tail", s(0, 1.3, -1.5), s(0.25, 0.25, 1.8))]
    zones.append(head)
    extras = [
        ("Arm L", s(-0.25, 1.25, 0.6), "box:%s,%s,%s" % s(0.08, 0.35, 0.08), skin,
         euler(40, 0)),
        ("Arm R", s(0.25, 1.25, 0.6), "box:%s,%s,%s" % s(0.08, 0.35, 0.08), skin,
         euler(40, 0)),
    ]
    if attacker:
        extras.append(("Neck", neck_at, "capsule:%s,%s" % (num(2 * k * 0.11, 3), num(k * 0.55, 3)),
                       skin, neck_tilt))
        extras += [(name, at, "box:%s,%s,%s" % size, skin) for name, at, size in limbs]
    else:
        zones += [Zone(name, at, ("box",) + size, material=skin) for name, at, size in limbs]
    if head_bone:
        extras.append(("head", head_at, "raptor head", None))
    return Species(name, cry="dino roar",
                   clips=["IdleAtk1", "Walk", "Run", "Death", "Hit", "Attack"],
                   death="Death", hit="Hit", run="Run", walk="Walk", rest="IdleAtk1",
                   zones=zones, extras=extras, attacker=attacker)


SPECIES = {
    "Deer": deer_like("Deer", 1.0, cry="deer cry"),
    # The elk has no call of its own yet; it bellows like the deer.
    "Elk": deer_like("Elk", 1.3, cry="deer cry"),
    "Boar": Species("Boar", cry="boar cry", clips=["walk", "death", "hit", "run", "eat"],
                    death="death", hit="hit", run="run", rest="eat",
                    zones=quadruped_zones(
                        body_y=0.55, body=(0.5, 0.33, 1.2), head=(0, 0.6, 0.75), head_r=0.17,
                        head_mesh="boar head",
                        head_parts=[("Tusks", (0, -0.1, 0.2), "tusks", None)],
                        neck=(0, 0.6, 0.58), neck_r=0.14, neck_h=0.36, neck_tilt=80,
                        leg_x=0.19, leg_z=0.43, leg_h=0.55, leg_w=0.12),
                    extras=[("Tail", (0, 0.6, -0.62), "tail", "fur dark brown")]),
    # The wolf has no howl of its own yet; the bear's growl stands in.
    "Wolf": Species("Wolf", cry="bear roar", clips=["walk", "death", "hit", "run", "idle"],
                    death="death", hit="hit", run="run",
                    zones=quadruped_zones(
                        body_y=0.6, body=(0.35, 0.36, 1.1), head=(0, 0.8, 0.72), head_r=0.13,
                        head_mesh="wolf head", neck=(0, 0.72, 0.58), neck_r=0.08, neck_h=0.3,
                        neck_tilt=50, leg_x=0.13, leg_z=0.4, leg_h=0.6, leg_w=0.1),
                    extras=[("Tail", (0, 0.65, -0.75), "box:0.08,0.08,0.4", "fur grey",
                             euler(30, 0))]),
    "Bear": Species("Bear", cry="bear roar", clips=["walk", "death", "hit", "run", "idle"],
                    death="death", hit="hit", run="run",
                    zones=quadruped_zones(
                        body_y=0.9, body=(0.85, 0.54, 1.8), head=(0, 1.15, 1.1), head_r=0.21,
                        head_mesh="bear head", neck=(0, 1.05, 0.92), neck_r=0.2, neck_h=0.45,
                        neck_tilt=80, leg_x=0.32, leg_z=0.65, leg_h=0.9, leg_w=0.16),
                    extras=[("Tail", (0, 1.0, -0.92), "tail", "fur dark brown")]),
    # The two dinosaurs, as the ones that charge once hit...
    "Deinonychus": raptor_like("Deinonychus", 1.0, head_bone=True, skin="scales",
                               attacker=True),
    "Allosaurus": raptor_like("Allosaurus", 1.8, head_bone=False, skin="scales olive",
                              attacker=True),
}
# ... and as the ones that walk their paths and die at the first hit, like any animal.
WALKING_DINOSAURS = {
    "Deinonychus": raptor_like("Deinonychus", 1.0, head_bone=True, skin="scales",
                               attacker=False),
    "Allosaurus": raptor_like("Allosaurus", 1.8, head_bone=False, skin="scales olive",
                              attacker=False),
}

ANIMAL_MATERIALS = {"Deer": "fur", "Elk": "fur brown", "Boar": "fur dark brown",
                    "Wolf": "fur grey", "Bear": "fur dark brown", "Deinonychus": "scales",
                    "Allosaurus": "scales olive"}

ANIMALS = ["Deer", "Elk", "Boar", "Wolf", "Bear"]


def attacker_animator():
    states = [{"name": n, "clip": n} for n in
              ("IdleAtk1", "Walk", "Run", "RunJumpStart", "Attack", "R_AttackMidAir", "Back",
               "Death", "Hit")]
    transitions = [
        {"from": "RunJumpStart", "to": "Attack", "trigger": "AttackTrigger"},
        {"from": "R_AttackMidAir", "to": "Back", "trigger": "ReverseTrigger"},
        {"from": "Attack", "to": "Run"},
    ]
    return {"type": "Animator", "states": states, "transitions": transitions,
            "defaultState": "IdleAtk1"}


# Metres per second: walking a path, and running (a provoked or spooked animal, a charge).
SPEEDS = {"Deer": (1.3, 6.0), "Elk": (1.4, 6.5), "Boar": (1.0, 5.0), "Wolf": (1.5, 7.0),
          "Bear": (1.0, 5.0), "Deinonychus": (1.6, 7.0), "Allosaurus": (2.0, 6.0)}
# How fast a charging dinosaur takes its leap at the player, metres per second.
LEAP_SPEEDS = {"Deinonychus": 11.0, "Allosaurus": 13.0}


def hunted_parts(species):
    """The zones, drawn parts and hit effects of an animal or dinosaur."""
    material = ANIMAL_MATERIALS[species.name]
    zones = [zone_object(species, z, material) for z in species.zones]
    extras = [part_object(p) for p in species.extras]
    effects = obj("Effects", active=False, children=[
        obj("Blood", components=[{"type": "ParticleSystem", "preset": "blood"}]),
        obj("Wound", components=[mesh("sphere:0.08", "blood")]),
    ])
    return zones, extras, effects


def count_marker(height):
    """The child that has the level count a target whose root is tagged otherwise; at the
    target's middle, so that aiming at what the level counts aims at the target."""
    return obj(COUNT_MARKER, tag=ANIMAL_TAG, position=vec(0, height, 0))


def animal_prefab(species):
    zones, extras, effects = hunted_parts(species)
    components = [
        {"type": "Animation", "clips": species.clips, "clip": species.clips[0]},
        {"type": "AnimatedPose"},
        audio(species.cry),
    ]
    if species.attacker:
        walking, running = SPEEDS[species.name]
        components.insert(1, attacker_animator())
        # Stands still until its first hit switches the charge on.
        components.append({"type": "AttackerMove", "enabled": False, "Speed": running,
                           "animation_name_walking": species.run, "attack_anim": "Attack"})
        components.append({"type": "AnimationEventCaller", "animator": ref(":Animator"),
                           "attackerScript": ref(":AttackerMove")})
        # The zones hang off the body, which tells the rifle not to follow the shot.
        children = [obj("Body", tag=ATTACKER_TAG, children=zones + extras), effects]
    else:
        children = zones + extras + [effects]
    return {"object": obj(species.name, tag=ANIMAL_TAG, components=components,
                          children=children)}


def walking_dinosaur_prefab(species):
    """A dinosaur that walks its path (the level gives it its runner and the path) and dies at
    the first hit. The player turns toward it at the start of its level."""
    zones, extras, effects = hunted_parts(species)
    components = [
        {"type": "Animation", "clips": species.clips, "clip": species.walk},
        {"type": "AnimatedPose"},
        audio(species.cry),
    ]
    height = species.zones[0].position[1]
    return {"object": obj(species.name, tag=WALKER_TAG, components=components,
                          children=[count_marker(height)] + zones + extras + [effects])}


def body_zone_paths(species):
    """Paths, from the root, of the zones that are not head zones."""
    base = "Body/" if species.attacker else ""
    return [base + z.name for z in species.zones if not z.head]


def pro_variant(species, prefab=None):
    """Head shots only: a kill through any other zone fails the level."""
    return {"object": {"prefab": prefab or species.name, "overrides": [
        {"path": p, "component": "EnemyDeath", "field": "failedcall", "value": True}
        for p in body_zone_paths(species)]}}


# --- Guards and their prisoner -----------------------------------------------------------------
#
# A guard is a root tagged "EnemyParent" at its feet, on the ignore-ray-cast layer (bullets and
# the rifle's rays pass its walking capsule and its watch volume and strike the limbs). It walks
# or stands with its Enemy walker, counts its hit points in a DamageManager and falls as a
# ragdoll: every limb is a child with a kinematic body, a collider, a joint to the limb above and
# a body or head zone that passes the bullet's damage on. Limbs are tagged "Enemy" (the wound of
# a human target). The level counts the guard through its marker.

# Sizes (x, y, z) and centres of the limbs, metres; the feet on the ground, facing +Z. Arms hang
# clear of the torso and the legs clear of each other, so limbs that are not joined never start
# inside one another.
# (name, parent, centre relative to the parent, collider, mesh part, damage share, material)
HUMAN_LIMBS = [
    ("Hips", None, (0, 0.95, 0), ("box", 0.34, 0.22, 0.2), 1.0, "trousers"),
    ("Torso", "Hips", (0, 0.37, 0), ("box", 0.4, 0.52, 0.24), 1.0, "uniform"),
    ("Head", "Hips/Torso", (0, 0.41, 0), ("sphere", 0.12), 1.0, "head"),
    ("Arm L", "Hips/Torso", (-0.27, 0.11, 0), ("box", 0.1, 0.3, 0.1), 1.0, "uniform"),
    ("Forearm L", "Hips/Torso/Arm L", (0, -0.29, 0), ("box", 0.09, 0.28, 0.09), 0.4, "uniform"),
    ("Arm R", "Hips/Torso", (0.27, 0.11, 0), ("box", 0.1, 0.3, 0.1), 1.0, "uniform"),
    ("Forearm R", "Hips/Torso/Arm R", (0, -0.29, 0), ("box", 0.09, 0.28, 0.09), 0.4, "uniform"),
    ("Leg L", "Hips", (-0.1, -0.33, 0), ("box", 0.14, 0.42, 0.14), 0.6, "trousers"),
    ("Shin L", "Hips/Leg L", (0, -0.42, 0), ("box", 0.12, 0.42, 0.12), 0.4, "boots"),
    ("Leg R", "Hips", (0.1, -0.33, 0), ("box", 0.14, 0.42, 0.14), 0.6, "trousers"),
    ("Shin R", "Hips/Leg R", (0, -0.42, 0), ("box", 0.12, 0.42, 0.12), 0.4, "boots"),
]
LIMB_MASSES = {"Hips": 12, "Torso": 15, "Head": 4, "Arm": 2.5, "Forearm": 1.8, "Leg": 6,
               "Shin": 4}
GUARD_LOOK = {"uniform": "camouflage", "trousers": "cloth", "boots": "black", "head": "guard head"}
PRISONER_LOOK = {"uniform": "orange", "trousers": "orange", "boots": "dark brown",
                 "head": "prisoner head"}
# Where the chest is, for aiming at a guard.
CHEST_HEIGHT = 1.3
# Head shots carry this zone code; bullets of the rifle take 100 points, so a shot to the head,
# the trunk or the upper arms beside it kills (a guard seen from the side shows its arm over
# its chest) and one to the other limbs needs two.
HEAD_SUFFIX, BODY_SUFFIX = 2, 1
# How far a guard sees the others around it (its watch volume), metres.
WATCH_RADIUS = 6.0
GUARD_SPEED = 1.6  # walking a round, metres per second


def limb_joint_anchor(centre, collider):
    """Where a limb hangs from the limb it is joined to, in its own space: its top when it
    hangs below (arms, legs), its bottom when it stands on it (torso, head)."""
    half = collider[1] if collider[0] == "sphere" else collider[2] / 2
    return vec(0, -half if centre[1] > 0 else half, 0, places=3)


def human_limbs(look, *, struck, carried=None):
    """The limbs as a tree of objects, each drawn in its colours. `struck`: the guard's limbs,
    with their bodies, joints and zones; otherwise drawn parts only (the prisoner). `carried`:
    drawn objects to hang under a limb, by the limb's name."""
    made = {}
    roots = []
    for name, parent, centre, collider, share, colour in HUMAN_LIMBS:
        components = []
        if struck:
            mass = LIMB_MASSES[name.split(" ")[0]]
            components += [{"type": "Rigidbody", "mass": mass, "isKinematic": True},
                           collider_component(collider)]
            if parent:
                components.append({"type": "Joint",
                                   "connectedBody": ref(parent + ":Rigidbody"),
                                   "anchor": limb_joint_anchor(centre, collider)})
            head = name == "Head"
            components.append({
                "type": "Hit_Head" if head else "Hit_Body",
                "Suffix": HEAD_SUFFIX if head else BODY_SUFFIX, "DamageMult": share,
                "damageManage": ref(":DamageManager"), "RootObject": ref(""),
                "ParticleHit": ref("Effects/Blood"), "DecayFX": ref("Effects/Wound"),
                "DecayDuration": 10, "Sounds": ["strike body"]})
        components.append(mesh(look[colour]) if colour == "head"
                          else collider_mesh(collider, look[colour]))
        o = obj(name, tag=SPOOKED_TAG if struck else None, position=vec(*centre, places=3),
                components=components, children=(carried or {}).get(name))
        made[(parent + "/" if parent else "") + name] = o
        if parent:
            made[parent].setdefault("children", []).append(o)
        else:
            roots.append(o)
    return roots


def human_animator(*, fire):
    states = [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"}]
    if fire:
        states += [{"name": "Fire", "clip": "Fire:0.45:loop"},
                   {"name": "death", "clip": "death"}]
    # Set walking by a trigger from wherever it stands.
    return {"type": "Animator", "states": states, "defaultState": "Idle",
            "transitions": [{"from": "", "to": "Walk", "trigger": "Walk", "duration": 0.2}]}


def guard_prefab():
    effects = obj("Effects", active=False, children=[
        obj("Blood", components=[{"type": "ParticleSystem", "preset": "blood"}]),
        obj("Wound", components=[mesh("sphere:0.06", "blood")]),
    ])
    # The carbine in the right hand has no collider of its own.
    carbine = obj("Carbine", position=vec(0.02, -0.1, 0.12), rotation=euler(-60, 0),
                  components=[mesh("rifle")])
    limbs = human_limbs(GUARD_LOOK, struck=True, carried={"Forearm R": [carbine]})
    return {"object": obj("Guard", tag=GUARD_TAG, layer=IGNORE_RAYCAST_LAYER, components=[
        {"type": "CharacterController", "radius": 0.35, "height": 1.8, "center": vec(0, 0.9, 0)},
        # Whoever stands in here sees this guard die.
        {"type": "SphereCollider", "isTrigger": True, "radius": WATCH_RADIUS,
         "center": vec(0, 1, 0)},
        human_animator(fire=True),
        {"type": "AnimatedPose"},
        {"type": "Enemy", "Speed": GUARD_SPEED},
        {"type": "WatchedBy"},
        {"type": "DamageManager", "hp": 100, "Score": 10},
        {"type": "StairDismount"},
        {"type": "Ragdoll", "animator": ref(":Animator")},
    ], children=[count_marker(CHEST_HEIGHT)] + limbs + [effects])}


def prisoner_prefab():
    """The guards' prisoner: it walks free, one waypoint at a time, when its guard dies."""
    return {"object": obj("Prisoner", components=[
        human_animator(fire=False),
        {"type": "AnimatedPose"},
        # Switched on by the story's ending, after its guard has set it walking.
        {"type": "guidance", "enabled": False, "Speed": 1.2},
    ], children=human_limbs(PRISONER_LOOK, struck=False))}


# --- The player's rig -----------------------------------------------------------------------


ZOOM_STEPS = [30, 20, 12, 7, 4]  # the scope's fields of view, degrees
# The bite volume around the hunter: radius and height, metres.
BITE_REACH, BITE_HEIGHT = 1.0, 4.4


def rifle():
    return obj("Rifle", layer=WEAPON_LAYER, position=vec(0.2, -0.24, 0.6), components=[
        {"type": "Gun",
         "Bullets": ref("Templates/Bullet"),
         "Shell": ref("Templates/Shell"),
         "ShellSpawn": ref("Main Camera/GunView/Rifle/ShellSpawn"),
         "NormalCamera": ref("Main Camera"),
         "ZoomFOVLists": ZOOM_STEPS,
         "CrosshairImg": "crosshair",
         "CrosshairZoom": "scope",
         "SoundGunFire": "gunshot",
         "SoundBoltStart": "bolt",
         "SoundBoltEnd": "bolt",
         "SoundReloadStart": "reload",
         "SoundReloadEnd": "bolt",
         "Clip": 5,
         "ClipSize": 5,
         "AmmoPack": 30,
         "AmmoPackMax": 30,
         "rayCastOrigin": ref("Main Camera")},
        {"type": "Animation", "clips": ["Idle", "Shoot", "Reload", "Bolt"], "clip": "Idle"},
        {"type": "AnimatedPose"},
        audio(),
        mesh("rifle"),
    ], children=[
        obj("Scope", layer=WEAPON_LAYER, position=vec(0, 0.08, 0.1), components=[mesh("scope")]),
        obj("Bolt", layer=WEAPON_LAYER, position=vec(0.04, 0.03, -0.08),
            components=[mesh("bolt")]),
        obj("Muzzle", layer=WEAPON_LAYER, position=vec(0, 0.02, 0.95)),
        # Cases fly out to the right of the breech.
        obj("ShellSpawn", layer=WEAPON_LAYER, position=vec(0.04, 0.03, 0.02)),
    ])


def player_rig():
    view = obj("Main Camera", tag="MainCamera", position=vec(0, EYE_HEIGHT, 0), components=[
        {"type": "Camera", "fieldOfView": 60, "depth": 0,
         "cullingMask": ~(1 << WEAPON_LAYER)},
        {"type": "AudioListener"},
    ], children=[
        # Draws the rifle over the world, so it never sinks into a slope.
        obj("Weapon Camera", components=[
            {"type": "Camera", "fieldOfView": 60, "nearClip": 0.01, "farClip": 10, "depth": 1,
             "cullingMask": 1 << WEAPON_LAYER, "clearColor": False}]),
        # Brings the rifle up to the eye and back when the scope opens and closes.
        obj("GunView", components=[
            {"type": "Animator", "enabled": False, "defaultState": "ScopeClose",
             "states": [{"name": "ScopeOpen", "clip": "ScopeOpen"},
                        {"name": "ScopeClose", "clip": "ScopeClose"}]},
        ], children=[rifle()]),
    ])
    templates = obj("Templates", active=False, children=[
        obj("Bullet", tag="Bullet", components=[
            # A rifle round: a guard hit in the head or the trunk goes down at once.
            {"type": "AS_Bullet", "ParticleHit": ref("Templates/Dust"), "Damage": 100,
             "MuzzleVelocityMin": 40, "MuzzleVelocityMax": 1000},
            {"type": "Rigidbody", "mass": 1, "drag": 0, "angularDrag": 0, "useGravity": False},
            audio(),
        ], children=[
            # Drawn a little larger than life and lying along the line of flight, so that the
            # bullet camera close behind it shows a round and not a speck.
            obj("Round", rotation=euler(90, 0), components=[mesh("capsule:0.035,0.12", "metal")]),
        ]),
        obj("Shell", layer=IGNORE_RAYCAST_LAYER, components=[
            {"type": "Rigidbody", "mass": 0.02},
            {"type": "BoxCollider", "size": vec(0.012, 0.012, 0.05, places=3)},
            mesh("box:0.012,0.012,0.05", "yellow"),
        ]),
        obj("Dust", components=[{"type": "ParticleSystem", "preset": "dust"}]),
    ])
    return {"object": obj("Player", tag="Player", layer=IGNORE_RAYCAST_LAYER, components=[
        {"type": "CharacterController", "radius": 0.4, "height": 1.8,
         "center": vec(0, 0.9, 0)},
        {"type": "FPSController", "viewCamera": ref("Main Camera"),
         "weaponCamera": ref("Main Camera/Weapon Camera")},
        {"type": "WeaponHolder", "camera": ref("Main Camera"),
         "weapons": [ref("Main Camera/GunView/Rifle")]},
        {"type": "FPSInputController", "gunHanddle": ref(""), "FPSmotor": ref("")},
        {"type": "FPSCollision"},
        {"type": "MouseLock"},
    ], children=[
        view,
        # What a charging dinosaur's head bites: tall enough for the big one's head, and a
        # little wider than the hunter, so the head reaches it before the dinosaur runs into
        # the volume that turns it back.
        obj("PlayerHitChecker", tag="Player", layer=IGNORE_RAYCAST_LAYER, components=[
            {"type": "CapsuleCollider", "isTrigger": True, "radius": BITE_REACH,
             "height": BITE_HEIGHT, "center": vec(0, BITE_HEIGHT / 2 - 0.2, 0)},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        ]),
        templates,
    ])}


# Where the player stands on each vehicle, in its own frame.
JEEP_STAND = (0.0, 1.55, -1.0)
HELICOPTER_DOOR = (1.1, 1.45, 0.6)
HELICOPTER_HEIGHT = 95.0  # above the ground under it

# The jeep's drive up to a safari lookout: how long it takes and how it slows to a stop. Each
# level gives the way; the drive runs in game time, so it stands while the game is paused.
JEEP_DRIVE_SECONDS = 5.0

VEHICLE_PREFABS = {
    "Jeep": {"object": obj("Jeep", components=[
        mesh("jeep"),
        {"type": "TweenPosition", "worldSpace": True, "duration": JEEP_DRIVE_SECONDS,
         "curve": "OutCubic", "ignoreTimeScale": False, "playOnActivate": False},
    ], children=[
        obj("Wheel FL", position=vec(-0.85, 0.4, 1.35)),
        obj("Wheel FR", position=vec(0.85, 0.4, 1.35)),
        obj("Wheel BL", position=vec(-0.85, 0.4, -1.35)),
        obj("Wheel BR", position=vec(0.85, 0.4, -1.35)),
        obj("Roll Bar", position=vec(0, 1.9, -0.4)),
        # The bed the hunter stands on in safari and free roam.
        obj("Bed", position=vec(0, JEEP_STAND[1] - 0.1, JEEP_STAND[2]),
            components=[{"type": "BoxCollider", "size": vec(1.6, 0.2, 2.0)}]),
        obj("Standing Spot", position=vec(*JEEP_STAND)),
    ])},
    "Helicopter": {"object": obj("Helicopter", components=[mesh("helicopter")], children=[
        obj("Main Rotor", position=vec(0, 3.2, 0)),
        obj("Tail Boom", position=vec(0, 1.8, -5.0)),
        obj("Tail Rotor", position=vec(0.3, 2.4, -8.5)),
        # The skid step by the open door that the hunter stands on in pro levels.
        obj("Door Step", position=vec(HELICOPTER_DOOR[0] + 0.3, HELICOPTER_DOOR[1] - 0.1,
                                      HELICOPTER_DOOR[2]),
            components=[{"type": "BoxCollider", "size": vec(1.4, 0.2, 1.6)}]),
        obj("Door Seat", position=vec(*HELICOPTER_DOOR)),
    ])},
}


# --- Levels -------------------------------------------------------------------------------------


class SceneRecipe:
    def __init__(self, file_name, title, seed, ground_kind, animals, dinosaurs, sky_fog,
                 ambient):
        self.file_name = file_name
        self.title = title
        self.seed = seed
        self.ground_kind = ground_kind
        self.animals = animals  # in the order they appear as the levels go on
        self.dinosaurs = dinosaurs  # the dinosaurs' turns: each dinosaur level takes the next
        self.sky_fog = sky_fog
        self.ambient = ambient


RECIPES = [
    SceneRecipe("valley.json", "Pine Valley", 0x5EED0001, ValleyGround,
                ["Deer", "Boar", "Wolf", "Elk", "Bear"], ["Deinonychus", "Allosaurus"],
                sky_fog=([0.62, 0.72, 0.80], 0.0012), ambient=[0.36, 0.40, 0.42]),
    SceneRecipe("canyon.json", "Red Canyon", 0x5EED0002, CanyonGround,
                ["Boar", "Wolf", "Deer", "Bear", "Elk"], ["Allosaurus", "Deinonychus"],
                sky_fog=([0.82, 0.66, 0.52], 0.0009), ambient=[0.44, 0.36, 0.30]),
]

# Levels at which the second, third, fourth and fifth animal join the first.
ANIMAL_UNLOCK = [1, 3, 6, 10, 15]

# What every level holds, list by list. Both scenes follow these tables; where things stand,
# which animals come and how many are each scene's own draws.
#
#   stand         animals standing or grazing in the open
#   far           one animal far off: a long shot through the scope
#   walk          animals walking their paths; provoked, they run off along their escape paths
#   herd          a walking herd: a death sets the others off
#   bolt          a grazing herd that bolts along its escape paths once the HUD has told of a kill
#   charge        a dinosaur that charges once hit, bites, backs off and comes again
#   charge among  the same, with animals grazing well away from its run
#   walker        a dinosaur walking its path among animals; the player turns to face it
#   watch         two guards: one keeps the other in sight, so the watcher must die first
#   chain         three guards in a row, each watching the next
#   patrol        a guard, and a patrol that watches over it from one point of its round
#   patrol watch  a watched pair, and a patrol over the one watched
#   escape        a guard walking off toward its way out, which fails the level, and another
#   prisoner      two guards holding a prisoner; the last one down sets it free and ends the
#                 story (this must be index 15 of the jungle list, the 16th level)
LEVEL_TABLES = {
    "levelManager": [
        "stand", "stand", "walk", "stand", "far",  # 1-5: animals alone, easy first
        "herd", "walk", "watch", "bolt", "charge",  # 6-10
        "far", "patrol", "herd", "walker", "escape",  # 11-15
        "prisoner", "charge", "bolt", "chain", "charge among",  # 16-20
        "patrol watch", "walker",  # 21-22
    ],
    "levelManagerChallange": [
        "stand", "stand", "walk", "stand", "herd", "walk", "stand", "far", "herd", "walk",
        "bolt", "stand", "herd", "walk", "far", "herd", "bolt", "walk", "walker", "herd",
        "bolt", "walker",
    ],
    "levelManagerProMode": [
        "stand", "stand", "walk", "stand", "herd", "stand", "walk", "far", "herd", "stand",
        "walk", "herd", "far", "walk", "herd", "stand", "walker", "herd", "walk", "far",
        "walker", "herd",
    ],
}
ENDING_LEVEL_INDEX = 15  # the jungle level whose last kill plays the story's ending
KINDS = {"stand", "far", "walk", "herd", "bolt", "charge", "charge among", "walker", "watch",
         "chain", "patrol", "patrol watch", "escape", "prisoner"}
GUARD_KINDS = {"watch", "chain", "patrol", "patrol watch", "escape", "prisoner"}


class ListRecipe:
    def __init__(self, root, salt, head_start, extra, timed=False, from_helicopter=False,
                 safari=False):
        self.root = root  # the object holding this list's levels
        self.salt = salt  # its own stream of draws
        self.head_start = head_start  # levels of animal unlocks it skips
        self.extra = extra  # targets beyond the jungle count
        self.timed = timed  # challenge levels run against the clock
        self.from_helicopter = from_helicopter  # pro levels are shot from the helicopter
        self.safari = safari  # safari plays these levels from the jeep


LISTS = {
    "levelManager": ListRecipe("Levels", 11, head_start=0, extra=0, safari=True),
    "levelManagerChallange": ListRecipe("ChallengeLevels", 23, head_start=2, extra=1, timed=True),
    "levelManagerProMode": ListRecipe("ProLevels", 37, head_start=4, extra=1,
                                      from_helicopter=True),
}

# The low end of what a shot at any animal aims over: the boar's back.
AIM_HEIGHT = 0.45
# How far from a line of fire an animal's middle must stay: the largest dinosaur's reach.
BLOCK_RADIUS = 4.5
# Nearest and farthest of the lone animal of a long-shot level.
FAR_BAND = (280.0, 385.0)
# Where guards stand, from the player: near enough to tell a watcher from the one it watches.
GUARD_BAND = (80.0, 230.0)
GUARD_SPACING = 4.0  # between a guard and the one it watches, well inside the watch volume
# Walking animals: the radius of their round, and of the loop they run when provoked.
WALK_RADIUS = (5.0, 8.0)
ESCAPE_RADIUS = (16.0, 24.0)
BOLT_DISTANCE = 22.0  # a bolting animal first runs this far straight away from the hunter
WALKER_RADIUS = (9.0, 13.0)  # the round of a walking dinosaur
# The charge: the dinosaur waits this far from the player, straight south of it (the charge
# runs north: the dinosaur's start is kept by its z), leaps when it comes within the player
# area, and backs off to where it crossed the charge-start marker.
CHARGE_DISTANCE = (64.0, 80.0)
CHARGE_MARKER = 22.0  # the charge-start marker's distance from the player
PLAYER_AREA_REACH = CHARGE_MARKER + 4.0  # the player area's far edge
CHARGE_STRAIGHT = 35.0  # the last stretch of the charge is one straight line from here...
CHARGE_BEYOND = 12.0  # ... to this far behind the player
CHARGE_WAYPOINT_STEP = 10.0
VOLUME_WIDTH = 8.0  # across the charge line
VOLUME_HEIGHT = 10.0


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


def scatter(terrain, draws, origin, look, band, spread, eye, taken=(), reach=0.0,
            aim_height=AIM_HEIGHT):
    """A spot on the ground in the band from `origin`, within `spread` degrees of `look`, in
    plain sight of `eye` and clear of the spots already `taken` ((spot, reach) pairs: a walker's
    reach is the round it walks). `reach` is the new spot's own."""
    lo, hi = band
    for _ in range(200):
        bearing = math.radians(look + draws.uniform(-spread, spread))
        d = draws.uniform(lo, hi)
        spot = terrain.point(origin[0] + d * math.sin(bearing), origin[2] + d * math.cos(bearing))
        if not NEAREST_TARGET + reach <= distance(eye, spot) <= FARTHEST_TARGET - reach:
            continue
        if any(distance(spot, t) < 12.0 + reach + r for t, r in taken):
            continue
        aim = (spot[0], spot[1] + aim_height, spot[2])
        if not terrain.sees(eye, aim):
            continue
        # Nothing already placed stands in the line of fire, and the new target stands in
        # none of theirs (a dinosaur may take any place, so every animal counts as a big one).
        if any(_near_line(eye, aim, _middle_of(t), BLOCK_RADIUS + r) for t, r in taken):
            continue
        if any(_near_line(eye, (t[0], t[1] + AIM_HEIGHT, t[2]), _middle_of(spot),
                          BLOCK_RADIUS + reach) for t, _ in taken):
            continue
        return spot
    return None


def _middle_of(spot):
    return (spot[0], spot[1] + 1.5, spot[2])


def _near_line(a, b, p, radius):
    """Whether `p` lies within `radius` of the segment from `a` to `b`."""
    ab = [b[k] - a[k] for k in range(3)]
    ap = [p[k] - a[k] for k in range(3)]
    t = max(0.0, min(1.0, sum(ab[k] * ap[k] for k in range(3)) / sum(c * c for c in ab)))
    return distance(p, [a[k] + ab[k] * t for k in range(3)]) < radius


def centroid(points):
    n = float(len(points))
    return tuple(sum(p[k] for p in points) / n for k in range(3))


def animal(prefab, name, spot, draws):
    return inst(prefab, name=name, position=vec(*spot),
                rotation=euler(0, draws.uniform(0, 360)))


def flat_direction(a, b):
    """The unit vector from `a` to `b` on the ground plane, and the one to its right."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    n = math.hypot(dx, dz)
    return (dx / n, 0.0, dz / n), (dz / n, 0.0, -dx / n)


def along(terrain, spot, *steps):
    """The ground point reached from `spot` by (direction, metres) steps."""
    x, z = spot[0], spot[2]
    for direction, metres in steps:
        x += direction[0] * metres
        z += direction[2] * metres
    return terrain.point(x, z)


class LevelSite:
    """One level as it is being built: where the player stands and looks, and what is placed."""

    def __init__(self, level, kind, recipe, scene, terrain, draws, spot, eye, look):
        self.level = level
        self.kind = kind
        self.recipe = recipe
        self.scene = scene
        self.terrain = terrain
        self.draws = draws
        self.root = "%s/Level %d" % (recipe.root, level)
        self.spot = spot  # the player's feet
        self.eye = eye
        self.look = look  # the heading the targets are spread around
        self.taken = []  # (ground spot, reach) of everything placed
        self.children = []  # objects under the level's root
        self.paths = []  # waypoint groups, under the root's "Paths"
        self.aims = []  # the targets' middles: the player starts facing them
        self.sights = []  # lines from the eye the scenery must keep clear
        self.kinds = []  # what was placed, for the summary
        self.wiring = {}  # what the scene's own objects need from this level

    def path(self, *names):
        return "/".join((self.root,) + names)

    def seen(self, point, height):
        """In plain sight from the eye, and within the distances the levels are built for."""
        aim = (point[0], point[1] + height, point[2])
        return (NEAREST_TARGET <= distance(self.eye, point) <= FARTHEST_TARGET and
                self.terrain.sees(self.eye, aim))

    def waypoints(self, name, points):
        """A named group of waypoint objects; the references to them, in order."""
        self.paths.append(obj(name, children=[
            obj("Point %d" % (k + 1), position=vec(*p)) for k, p in enumerate(points)]))
        for p in points:
            self.sights.append((self.eye, (p[0], p[1] + 1.0, p[2])))
        return [ref(self.path("Paths", name, "Point %d" % (k + 1))) for k in range(len(points))]

    def volume(self, name, centre, size, component):
        """A trigger box on the ignore-ray-cast layer (rays and bullets pass it). Its own
        kinematic body lets it hear colliders that have none, such as the animals' zones."""
        self.children.append(obj(name, layer=IGNORE_RAYCAST_LAYER, position=vec(*centre),
                                 components=[
            {"type": "BoxCollider", "isTrigger": True, "size": vec(*size)},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            component]))

    def target(self, spot, height, reach=0.0):
        self.taken.append((spot, reach))
        self.aims.append((spot[0], spot[1] + height, spot[2]))
        self.sights.append((self.eye, self.aims[-1]))

    def find_spot(self, band, reach=0.0, aim_height=AIM_HEIGHT, spread=None, fits=None):
        """A free spot for a target, or None. `fits` may refuse a spot (its paths, its group)."""
        spread = spread or (40.0 if self.recipe.from_helicopter else 30.0)
        for _ in range(30):
            at = scatter(self.terrain, self.draws, self.spot, self.look, band, spread, self.eye,
                         self.taken, reach, aim_height)
            if at is None:
                return None
            if fits is None or fits(at):
                return at
        return None


# --- Animals in a level -------------------------------------------------------------------------


def loop_around(site, centre, radius_range, points, height, first=None):
    """Ground points of a loop around `centre`, every one in plain sight; None when the ground
    does not allow it. `first`: a direction the loop starts along."""
    r0 = site.draws.uniform(*radius_range)
    a0 = site.draws.uniform(0, 360) if first is None else math.degrees(
        math.atan2(first[0], first[2]))
    out = []
    last = centre
    for k in range(points):
        a = math.radians(a0 + 360.0 * k / points + site.draws.uniform(-12.0, 12.0))
        r = r0 * site.draws.uniform(0.85, 1.1)
        p = site.terrain.point(centre[0] + r * math.sin(a), centre[2] + r * math.cos(a))
        if not site.seen(p, height):
            return None
        if abs(p[1] - last[1]) > 0.45 * max(distance(p, last), 1.0):
            return None  # too steep to walk
        out.append(p)
        last = p
    return out


def bolt_route(site, spot, height):
    """Straight away from the hunter, then round and back past where it grazed."""
    away, right = flat_direction(site.eye, spot)
    side = right if site.draws.unit() < 0.5 else tuple(-c for c in right)
    route = [along(site.terrain, spot, (away, BOLT_DISTANCE)),
             along(site.terrain, spot, (away, BOLT_DISTANCE), (side, 18.0)),
             along(site.terrain, spot, (side, 18.0)),
             along(site.terrain, spot, (away, -6.0))]
    if all(site.seen(p, height) for p in route):
        return route
    return None


def place_animals(site, kinds, band, *, moving=None, prefix="", fits=None, spread=None):
    """Animals of `kinds` in the level. `moving`: None (they stand and graze), "walk" (each
    walks a round and runs a wider loop if provoked), "herd" (the same, and a death sets the
    others off) or "bolt" (they graze; the HUD's alarm at a kill sends them off along their
    routes). `fits` and `spread`: as for LevelSite.find_spot, for animals that stand.
    Returns the names placed, or None when the ground has no room for them."""
    placed = []
    for k, kind in enumerate(kinds):
        height = AIM_HEIGHT
        walk = escape = None
        reach = 0.0
        if moving in ("walk", "herd"):
            reach = WALK_RADIUS[1] * 1.1
            routes = {}

            def fits(at):
                routes["walk"] = loop_around(site, at, WALK_RADIUS, 4, height)
                routes["escape"] = loop_around(site, at, ESCAPE_RADIUS, 5, height)
                return routes["walk"] is not None and routes["escape"] is not None

            at = site.find_spot(band, reach, fits=fits)
            if at:
                walk, escape = routes["walk"], routes["escape"]
        elif moving == "bolt":
            routes = {}

            def fits(at):
                routes["escape"] = bolt_route(site, at, height)
                return routes["escape"] is not None

            at = site.find_spot((band[0], min(band[1], FARTHEST_TARGET - 40.0)), fits=fits)
            if at:
                escape = routes["escape"]
        else:
            at = site.find_spot(band, fits=fits, spread=spread)
        if at is None:
            return None
        name = "%s %d" % (kind, k + 1)
        placed.append((name, kind, at, walk, escape))
        site.target(at, height, reach)
    members = [name for name, *_ in placed]
    for name, kind, at, walk, escape in placed:
        species = SPECIES[kind]
        walking, running = SPEEDS[kind]
        ambient = {"type": "PlayAnimationScript", "stateName": species.rest}
        components = [ambient]
        if moving == "herd":
            ambient["alertPartners"] = [
                {"Panimation": ref(site.path(other) + ":PlayAnimationScript"),
                 "animName": SPECIES[other.rsplit(" ", 1)[0]].run}
                for other in members if other != name]
        if walk:
            components.append({"type": "animalMove", "Speed": walking,
                               "Waypoints": site.waypoints(name + " Round", walk),
                               "animation_name_walking": species.walk,
                               "attack_anim": species.hit})
        if escape:
            components.append({"type": "carmove", "enabled": False, "Speed": running,
                               "Waypoints": site.waypoints(name + " Escape", escape),
                               "animation_name_walking": species.run,
                               "attack_anim": species.hit})
        o = animal(prefix + kind, name, at, site.draws)
        o["components"] = components
        if moving == "bolt":
            # Tagged for the alarm; the marker keeps it counted.
            o["tag"] = SPOOKED_TAG
            o["children"] = [count_marker(species.zones[0].position[1])]
        site.children.append(o)
        site.kinds.append(kind)
    return members


def pick_animals(site, count, pool, newcomer):
    kinds = [site.draws.pick(pool) for _ in range(count)]
    if newcomer:
        kinds[0] = newcomer
    kinds.sort(key=pool.index)
    return kinds


def next_dinosaur(scene, turns, kind):
    """The next dinosaur in turn for levels of `kind` (charging and walking ones take turns
    apart, so both dinosaurs do both)."""
    n = turns.get(kind, 0)
    turns[kind] = n + 1
    return scene.dinosaurs[n % len(scene.dinosaurs)]


def turn_toward_dinosaur(site, at, height):
    """The player faces the dinosaur once the level has started: a marker follows it and the
    player is turned toward that marker."""
    yaw = facing(site.eye, (at[0], at[1] + height, at[2]))[1]
    site.children.append(obj("DinoSight", position=vec(at[0], at[1] + height, at[2]),
                             components=[{"type": "FollowTarget", "offset": vec(0, height, 0)}]))
    site.children.append(obj("PlayerRotate", rotation=euler(0, yaw), components=[
        {"type": "PlayerRotate", "Player": ref("Player"), "target": ref(site.path("DinoSight")),
         "fT": ref(site.path("DinoSight") + ":FollowTarget")}]))


def place_walker(site, band, name, prefix=""):
    """A dinosaur walking its round: its runner is its walker."""
    species = WALKING_DINOSAURS[name]
    height = species.zones[0].position[1]
    routes = {}

    def fits(at):
        routes["walk"] = loop_around(site, at, WALKER_RADIUS, 5, min(height, 1.0))
        return routes["walk"] is not None

    reach = WALKER_RADIUS[1] * 1.1
    at = site.find_spot(band, reach, fits=fits)
    if at is None:
        return False
    walking, _ = SPEEDS[name]
    o = animal(prefix + "walking/" + name, name + " 1", at, site.draws)
    o["components"] = [{"type": "carmove", "Speed": walking,
                        "Waypoints": site.waypoints(name + " 1 Round", routes["walk"]),
                        "animation_name_walking": species.walk,
                        "attack_anim": "Attack"}]
    site.children.append(o)
    site.target(at, height, reach)
    site.kinds.append("walking " + name)
    turn_toward_dinosaur(site, at, height)
    return True


# --- Charging dinosaurs -----------------------------------------------------------------------


def charge_site(terrain, draws):
    """A place where the player can stand with a straight, open run to the south: the player's
    spot, the dinosaur's spot and the charge's waypoints, or None."""
    x = draws.uniform(-900.0, 900.0)
    z = draws.uniform(-900.0, 900.0)
    spot = terrain.point(x, z)
    eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
    south = (0.0, 0.0, -1.0)
    length = draws.uniform(*CHARGE_DISTANCE)

    def at(d):
        return along(terrain, spot, (south, d))

    # The ground of the run: gentle all along, seen all along.
    d = -CHARGE_BEYOND
    last = at(d)
    while d < length:
        d = min(length, d + 5.0)
        p = at(d)
        if abs(p[1] - last[1]) > 1.4:
            return None
        if d >= 12.0 and not terrain.sees(eye, (p[0], p[1] + 1.0, p[2])):
            return None
        last = p
    # The last stretch is one straight line (the dinosaur backs off along it): the ground keeps
    # to it, so that feet neither float nor sink.
    a, b = at(CHARGE_STRAIGHT), at(-CHARGE_BEYOND)
    for k in range(1, 24):
        t = k / 24.0
        p = at(CHARGE_STRAIGHT + (-CHARGE_BEYOND - CHARGE_STRAIGHT) * t)
        if abs(p[1] - (a[1] + (b[1] - a[1]) * t)) > 0.4:
            return None
    route = []
    d = length - CHARGE_WAYPOINT_STEP
    while d > CHARGE_STRAIGHT + 1.0:
        route.append(at(d))
        d -= CHARGE_WAYPOINT_STEP
    route += [a, b]
    return spot, eye, at(length), route


def place_charge(site, name, start, route):
    species = SPECIES[name]
    k = species.zones[0].position[1] / 1.25  # the dinosaur's size against the raptor's
    dino = "%s 1" % name
    o = inst(name, name=dino, position=vec(*start), rotation=euler(0, 0), overrides=[
        {"component": "AttackerMove", "field": "Waypoints",
         "value": site.waypoints(dino + " Charge", route)}])
    site.children.append(o)
    site.target(start, 1.25 * k, BLOCK_RADIUS)
    site.kinds.append("charging " + name)
    p = site.spot

    def box(near, far):
        """Centre and size of a volume from `near` to `far` metres south of the player, across
        the charge line, from below the ground to well above the dinosaur."""
        ground = [site.terrain.height(p[0], p[2] - d) for d in (near, (near + far) / 2.0, far)]
        lo, hi = min(ground), max(ground)
        return ((p[0], (lo + hi) / 2.0 + 3.0, p[2] - (near + far) / 2.0),
                (VOLUME_WIDTH, hi - lo + VOLUME_HEIGHT, far - near))

    site.volume("PlayerArea", *box(-3.0, PLAYER_AREA_REACH), {
        "type": "DinoInPlayerAreaChecker",
        "sharedSpeedWayPointAndAnimaton": LEAP_SPEEDS[name],
        "dinoPos": ref(site.path("ChargeStart") + ":GetPosition"),
        "eD": ref(site.path(dino, "Body", "Headcollider") + ":EnemyDeath")})
    site.volume("ChargeStart", *box(CHARGE_MARKER - 0.5, CHARGE_MARKER + 0.5),
                {"type": "GetPosition", "dino": ref(site.path(dino))})
    # Just short of the player: the head has bitten by the time the dinosaur runs into it.
    site.volume("TurnBack", *box(-1.5, 0.3), {"type": "WaypointTriggerChecker"})
    turn_toward_dinosaur(site, start, 1.25 * k)


def away_from_charge(site, route, margin=18.0):
    """Refuses spots near the charge line, where the dinosaur runs and the volumes stand."""
    x = site.spot[0]
    south_end = min(p[2] for p in route) - 15.0

    def fits(at):
        return not (abs(at[0] - x) < margin and south_end <= at[2] <= site.spot[2] + 15.0)
    return fits


# --- Guards -------------------------------------------------------------------------------------


def guard(site, name, at, yaw, reach=2.0, **enemy):
    """A guard placed in the level; `enemy` sets its walker's fields. `reach`: how far it
    walks from there."""
    overrides = [{"component": "Enemy", "field": k, "value": v} for k, v in enemy.items()]
    site.children.append(inst("Guard", name=name, position=vec(*at), rotation=euler(0, yaw),
                              overrides=overrides or None))
    site.target(at, CHEST_HEIGHT, reach)
    site.kinds.append(name)


def watch(site, watched, watchers):
    """`watched` dies in sight of `watchers` (guard names): each of them stands inside its
    watch volume and none of them may be alive when it falls."""
    for o in site.children:
        if o.get("name") == watched:
            o.setdefault("overrides", []).append(
                {"component": "WatchedBy", "field": "watchedBy",
                 "value": [ref(site.path(w)) for w in watchers]})


def guard_row(site, count, spacing=GUARD_SPACING, extra=None):
    """`count` guard spots side by side across the line of sight, `spacing` apart, on open
    ground in plain sight; and what `extra` adds for the group (its routes), or None."""
    found = {}

    def fits(at):
        _, right = flat_direction(site.eye, at)
        row = [at] + [along(site.terrain, at, (right, spacing * k)) for k in range(1, count)]
        for a, b in zip(row, row[1:]):
            if abs(a[1] - b[1]) > 1.2:
                return False
        if not all(site.seen(p, CHEST_HEIGHT) for p in row):
            return False
        more = extra(row) if extra else True
        if more is None:
            return False
        found["row"], found["extra"] = row, more
        return True

    reach = spacing * count + 14.0
    if site.find_spot(GUARD_BAND, reach, CHEST_HEIGHT, fits=fits) is None:
        return None, None
    return found["row"], found["extra"]


def yaw_from(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def patrol_round(site, post_near):
    """A square round beside `post_near` (the guard a patrol watches over): four corners in
    plain sight, one of them close to that guard."""
    away, right = flat_direction(site.eye, post_near)
    side = right if site.draws.unit() < 0.5 else tuple(-c for c in right)
    size = site.draws.uniform(12.0, 16.0)
    corners = [along(site.terrain, post_near, (side, 3.0), (away, -2.0)),
               along(site.terrain, post_near, (side, 3.0 + size), (away, -2.0)),
               along(site.terrain, post_near, (side, 3.0 + size), (away, size - 2.0)),
               along(site.terrain, post_near, (side, 3.0), (away, size - 2.0))]
    if not all(site.seen(p, CHEST_HEIGHT) for p in corners):
        return None
    for a, b in zip(corners, corners[1:] + corners[:1]):
        if abs(a[1] - b[1]) > 0.3 * distance(a, b):
            return None
    return corners


def escape_route(site, start):
    """Five waypoints across the view, 12 m apart; the last is the way out."""
    _, right = flat_direction(site.eye, start)
    side = right if site.draws.unit() < 0.5 else tuple(-c for c in right)
    route = [along(site.terrain, start, (side, 12.0 * (k + 1))) for k in range(5)]
    if not all(site.seen(p, CHEST_HEIGHT) for p in route):
        return None
    last = start
    for p in route:
        if abs(p[1] - last[1]) > 0.3 * distance(p, last):
            return None
        last = p
    return route


def place_guards(site, kind):
    """The guards of a level of `kind`; False when the ground has no room for them."""
    if kind == "watch":
        row, _ = guard_row(site, 2)
        if not row:
            return False
        guard(site, "Guard 1", row[0], yaw_from(row[0], row[1]))
        guard(site, "Guard 2", row[1], yaw_from(row[1], row[0]))
        watch(site, "Guard 1", ["Guard 2"])
    elif kind == "chain":
        row, _ = guard_row(site, 3)
        if not row:
            return False
        for k, at in enumerate(row):
            guard(site, "Guard %d" % (k + 1), at, yaw_from(at, row[1 if k != 1 else 0]))
        # Guard 3 dies in sight of 2, and 2 in sight of 1: 1 must go first, then 2.
        watch(site, "Guard 3", ["Guard 2"])
        watch(site, "Guard 2", ["Guard 1"])
    elif kind in ("patrol", "patrol watch"):
        count = 2 if kind == "patrol watch" else 1
        row, corners = guard_row(site, count, extra=lambda r: patrol_round(site, r[0]))
        if not row:
            return False
        guard(site, "Guard 1", row[0], yaw_from(row[0], site.eye))
        if count == 2:
            guard(site, "Guard 2", row[1], yaw_from(row[1], row[0]))
            watch(site, "Guard 1", ["Guard 2"])
        post = 0  # the corner beside the guard watched over
        patrol = "Guard %d" % (count + 1)
        guard(site, patrol, corners[-1], yaw_from(corners[-1], corners[0]), isRoam=True,
              Waypoints=site.waypoints(patrol + " Round", corners), isPatrolWatching=True,
              watchingWho=[ref(site.path("Guard 1"))], watchingWaypoint=post)
    elif kind == "escape":
        row, route = guard_row(site, 1, extra=lambda r: escape_route(site, r[0]))
        if not row:
            return False
        guard(site, "Guard 1", row[0], yaw_from(row[0], route[0]), reach=30.0, isRoam=True,
              Waypoints=site.waypoints("Guard 1 Way Out", route), allowEscape=True,
              escapeWaypoint=len(route) - 1)
        at = site.find_spot(GUARD_BAND, 2.0, CHEST_HEIGHT)
        if at is None:
            return False
        guard(site, "Guard 2", at, site.draws.uniform(0, 360))
    elif kind == "prisoner":
        def freedom(r):
            middle = ((r[0][0] + r[1][0]) / 2, 0, (r[0][2] + r[1][2]) / 2)
            away, _ = flat_direction(site.eye, middle)
            held = along(site.terrain, middle, (away, 1.5))
            walk = [along(site.terrain, held, (away, -12.0)),
                    along(site.terrain, held, (away, -20.0))]
            if not all(site.seen(p, CHEST_HEIGHT) for p in walk):
                return None
            return held, walk

        row, freed = guard_row(site, 2, spacing=5.0, extra=freedom)
        if not row:
            return False
        held, walk = freed
        guard(site, "Guard 1", row[0], yaw_from(row[0], held))
        guard(site, "Guard 2", row[1], yaw_from(row[1], held))
        # The guard who holds the prisoner sets it walking when it dies.
        site.children[-2].setdefault("overrides", []).append(
            {"component": "DamageManager", "field": "prisonmove",
             "value": ref(site.path("Prisoner"))})
        site.children.append(inst("Prisoner", position=vec(*held),
                                  rotation=euler(0, yaw_from(held, walk[0])), overrides=[
            {"component": "guidance", "field": "Waypoints",
             "value": site.waypoints("Prisoner Way Out", walk)}]))
        site.sights.append((site.eye, (held[0], held[1] + 1.0, held[2])))
        site.wiring["prison"] = site.path("Prisoner")
        site.wiring["ending view"] = (held, walk)
    return True


# --- A level ------------------------------------------------------------------------------------


def vantage(terrain, draws, heli_door):
    """Where the player stands, its eye and the heading it looks along."""
    if heli_door is None:
        (x, z), look = terrain.ground.vantage(draws)
        spot = terrain.point(x, z)
        return spot, (spot[0], spot[1] + EYE_HEIGHT, spot[2]), look
    # Pro levels are shot from the helicopter's door; the entry keeps a spot on the ground under
    # it, and the targets lie all round.
    cx, cz = terrain.ground.centre()
    a = draws.uniform(0, 2 * math.pi)
    r = draws.uniform(5.0, 25.0)
    spot = terrain.point(cx + r * math.sin(a), cz + r * math.cos(a))
    return spot, (heli_door[0], heli_door[1] + EYE_HEIGHT, heli_door[2]), draws.uniform(0, 360)


def fill_level(site, count, turns):
    """Places what the level's kind asks for; False when this vantage does not allow it."""
    kind, level, recipe = site.kind, site.level, site.recipe
    band = target_band(level)
    if recipe.from_helicopter:
        band = (max(band[0], 100.0), band[1])
    pool, newcomer = animals_for(level, recipe, site.scene)
    prefix = "pro/" if recipe.from_helicopter else ""
    if kind == "stand":
        return place_animals(site, pick_animals(site, count, pool, newcomer), band,
                             prefix=prefix) is not None
    if kind == "far":
        return place_animals(site, pick_animals(site, 1, pool, newcomer), FAR_BAND,
                             prefix=prefix) is not None
    if kind in ("walk", "herd", "bolt"):
        count = max(2 if kind != "walk" else 1, min(count, 4))
        return place_animals(site, pick_animals(site, count, pool, newcomer), band,
                             moving=kind, prefix=prefix) is not None
    if kind == "walker":
        if not place_walker(site, band, next_dinosaur(site.scene, turns, "walker"), prefix):
            return False
        others = min(max(count - 1, 1), 3)
        return place_animals(site, pick_animals(site, others, pool, newcomer), band,
                             prefix=prefix) is not None
    if kind in GUARD_KINDS:
        return place_guards(site, kind)
    raise SystemExit("make_gameplay_scenes: no such kind of level: " + kind)


# The last stretch of the jeep's drive to a lookout, the longest the ground allows, and how far
# the ground under it may rise or fall from the straight line.
JEEP_DRIVE_LENGTHS = (25.0, 15.0, 8.0)
JEEP_BUMP = 0.4
JEEP_GRADIENT = 0.25


def jeep_drive(terrain, spot, yaw):
    """The way the safari jeep drives up to the lookout at `spot`, so that the hunter in its
    back ends up standing over `spot`: a "Jeep Drive" object whose "Start" and "Stop" give the
    jeep's place and heading. The jeep comes along the hunter's view where the ground allows,
    else along the nearest heading that does."""
    turns = [0] + [sign * k for k in (30, 60, 90, 120, 150) for sign in (1, -1)] + [180]
    for length in JEEP_DRIVE_LENGTHS:
        for turn in turns:
            heading = yaw + turn
            at = local_to_world(spot, heading, (-JEEP_STAND[0], 0, -JEEP_STAND[2]))
            stop = terrain.point(at[0], at[2])
            back = local_to_world(stop, heading, (0, 0, -length))
            start = terrain.point(back[0], back[2])
            if abs(stop[1] - start[1]) > JEEP_GRADIENT * length:
                continue
            steps = int(length / 2.0)
            if all(abs(terrain.height(*_lerp_flat(start, stop, k / steps)) -
                       (start[1] + (stop[1] - start[1]) * k / steps)) <= JEEP_BUMP
                   for k in range(1, steps)):
                return start, stop, heading
    raise SystemExit("make_gameplay_scenes: no way for the jeep up to the lookout at (%.0f, %.0f)"
                     % (spot[0], spot[2]))


def _lerp_flat(a, b, t):
    return a[0] + (b[0] - a[0]) * t, a[2] + (b[2] - a[2]) * t


# What the objective panel calls each animal: one, and more than one.
ANIMAL_WORDS = {"Deer": ("a deer", "deer"), "Elk": ("an elk", "elk"), "Boar": ("a boar", "boars"),
                "Wolf": ("a wolf", "wolves"), "Bear": ("a bear", "bears")}
NUMBER_WORDS = ["no", "one", "two", "three", "four", "five", "six"]


def animals_phrase(kinds):
    """"a deer", "two boars and an elk": the animals in the order placed."""
    counts = {}
    for kind in kinds:
        counts[kind] = counts.get(kind, 0) + 1
    parts = [ANIMAL_WORDS[k][0] if n == 1 else "%s %s" % (NUMBER_WORDS[n], ANIMAL_WORDS[k][1])
             for k, n in counts.items()]
    return parts[0] if len(parts) == 1 else ", ".join(parts[:-1]) + " and " + parts[-1]


def article(word):
    return "An" if word[0] in "AEIOU" else "A"


def clock_words(seconds):
    minutes, rest = divmod(int(seconds), 60)
    return "%d:%02d" % (minutes, rest)


def objective_text(site, recipe, level):
    """What the objective panel says the level asks: its targets and what to mind."""
    kind = site.kind
    animals = [k for k in site.kinds if k in ANIMAL_WORDS]
    dinosaur = next((k.split(" ", 1)[1] for k in site.kinds
                     if k.startswith(("charging ", "walking "))), None)
    herd = animals_phrase(animals) if animals else ""
    if kind == "stand":
        lines = ["Hunt %s grazing in the open." % herd]
        if not (recipe.timed or recipe.from_helicopter):
            lines.append("Raise the scope and take your time.")
    elif kind == "far":
        metres = int(round(distance(site.eye, site.aims[0]) / 10.0)) * 10
        lines = ["A far shot: %s grazes about %d m away." % (herd, metres),
                 "Zoom all the way in and hold your breath."]
    elif kind == "walk":
        lines = ["Hunt %s walking their rounds." % herd if len(animals) > 1 else
                 "Hunt %s walking its round." % herd,
                 "Lead a walking target, or wait until it stops."]
    elif kind == "herd":
        lines = ["A herd: %s." % herd, "The first kill sets the others running."]
    elif kind == "bolt":
        lines = ["A skittish herd: %s." % herd, "They bolt at the first kill: be quick."]
    elif kind == "charge":
        lines = ["A charging dinosaur: the %s runs at you once hit." % dinosaur,
                 "Shoot it down before it bites twice."]
    elif kind == "charge among":
        lines = ["A charging dinosaur, the %s, among %s." % (dinosaur, herd),
                 "Once hit it runs at you: stop it before it bites twice."]
    elif kind == "walker":
        lines = ["%s %s walks its round among %s." % (article(dinosaur), dinosaur, herd),
                 "Hunt them all."]
    elif kind == "watch":
        lines = ["Guards: two, one keeping the other in sight.",
                 "Kill the watcher first, or the alarm fails the level."]
    elif kind == "chain":
        lines = ["Guards: three, each watching the next.",
                 "A kill seen by a guard fails the level: find the order."]
    elif kind == "patrol":
        lines = ["Guards: one at his post, and a patrol watching him.",
                 "Don't let the patrol see a kill."]
    elif kind == "patrol watch":
        lines = ["Guards: two watching each other, a patrol over them.",
                 "A kill seen by a guard fails the level: find the order."]
    elif kind == "escape":
        lines = ["Guards: one is walking off toward his way out.",
                 "Stop him before he escapes, then take the other."]
    elif kind == "prisoner":
        lines = ["Guards: two hold a prisoner.", "Take both down to set him free."]
    else:
        raise SystemExit("make_gameplay_scenes: no objective for a level of kind " + kind)
    if recipe.timed:
        lines.append("A timed challenge: %s on the clock once you close this." % (
            clock_words(challenge_time(level))))
    if recipe.from_helicopter:
        lines.append("Head shots only: a body shot fails the level.")
    return "\n".join(lines)


# Free roam opens no level: its objective is the scene's own.
FREE_ROAM_OBJECTIVE = "Free roam: hunt as long as you like.\nNew animals keep coming."


def build_level(level, kind, recipe, scene, terrain, draws, heli_door, turns):
    count = target_count(level, recipe, draws)
    site = None
    for _ in range(2000 if kind.startswith("charge") else 80):
        if kind.startswith("charge"):
            # Most of the ground has no straight open run to the south; look until one is found.
            found = charge_site(terrain, draws)
            if not found:
                continue
            spot, eye, start, route = found
            site = LevelSite(level, kind, recipe, scene, terrain, draws, spot, eye, 180.0)
            name = next_dinosaur(scene, turns, "charge")
            place_charge(site, name, start, route)
            if kind == "charge among":
                pool, _ = animals_for(level, recipe, scene)
                if place_animals(site, pick_animals(site, 2, pool, None), (70.0, 200.0),
                                 fits=away_from_charge(site, route), spread=35.0) is None:
                    turns["charge"] -= 1
                    continue
            break
        spot, eye, look = vantage(terrain, draws, heli_door)
        site = LevelSite(level, kind, recipe, scene, terrain, draws, spot, eye, look)
        saved_turns = dict(turns)
        if fill_level(site, count, turns):
            break
        turns.clear()
        turns.update(saved_turns)
        site = None
    if site is None:
        raise SystemExit("make_gameplay_scenes: %s level %d (%s): no place for it"
                         % (recipe.root, level, kind))
    children = site.children
    if site.paths:
        children = children + [obj("Paths", children=site.paths)]
    pitch, yaw = facing(site.eye, centroid(site.aims))
    if recipe.safari:
        start, stop, heading = jeep_drive(terrain, site.spot, yaw)
        children = children + [obj("Jeep Drive", children=[
            obj("Start", position=vec(*start), rotation=euler(0, heading)),
            obj("Stop", position=vec(*stop), rotation=euler(0, heading))])]
        # Nothing grows in the jeep's way.
        site.sights.append(((start[0], start[1] + EYE_HEIGHT, start[2]),
                            (stop[0], stop[1] + EYE_HEIGHT, stop[2])))
    level_obj = obj("Level %d" % level, active=False, children=children)
    entry = {
        "levelToOpen": ref(site.root),
        # A hair above the ground, so the body settles onto it rather than starting in it.
        "playerPosition": vec(site.spot[0], site.spot[1] + 0.05, site.spot[2]),
        "playerRotation": euler(pitch, yaw),
    }
    if recipe.timed:
        entry["Reverse_Time"] = challenge_time(level)
    entry["objective"] = objective_text(site, recipe, level)
    return level_obj, entry, site


def build_lists(scene, terrain, draws, heli_door):
    """The three lists' level roots, the manager's fields, what every level holds, every line
    of fire the scenery keeps clear, and what the scene's own objects need from the levels."""
    roots, fields, summary, sights, wiring = [], {}, {}, [], {}
    for list_name, recipe in LISTS.items():
        table = LEVEL_TABLES[list_name]
        assert len(table) == LEVEL_COUNT and all(k in KINDS for k in table), list_name
        list_draws = draws.fork(recipe.salt)
        turns = {}
        levels, entries, kinds = [], [], []
        door = heli_door if recipe.from_helicopter else None
        for level in range(1, LEVEL_COUNT + 1):
            level_obj, entry, site = build_level(level, table[level - 1], recipe, scene, terrain,
                                                 list_draws, door, turns)
            sights += site.sights
            wiring.update(site.wiring)
            levels.append(level_obj)
            entries.append(entry)
            kinds.append((site.kind, site.kinds))
        roots.append(obj(recipe.root, children=levels))
        fields[list_name] = entries
        summary[list_name] = kinds
    assert LEVEL_TABLES["levelManager"][ENDING_LEVEL_INDEX] == "prisoner"
    return roots, fields, summary, sights, wiring


# --- The HUD ------------------------------------------------------------------------------------

HUD = "UIController"
CANVAS = HUD + "/Canvas"

WHITE, GOLD, RED, GREEN = (1, 1, 1), (1, 0.84, 0.2), (0.95, 0.25, 0.2), (0.4, 0.9, 0.4)

# Anchors on the screen, (x, y) from the bottom-left corner.
TOP_LEFT, TOP, TOP_RIGHT = (0, 1), (0.5, 1), (1, 1)
LEFT, CENTRE, RIGHT = (0, 0.5), (0.5, 0.5), (1, 0.5)
BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = (0, 0), (0.5, 0), (1, 0)


def rect(anchor, position=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": [anchor[0], anchor[1], 0],
            "anchorMax": [anchor[0], anchor[1], 0], "pivot": [anchor[0], anchor[1], 0],
            "anchoredPosition": [position[0], position[1], 0], "sizeDelta": [size[0], size[1], 0]}


def full_screen():
    return {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
            "sizeDelta": [0, 0, 0]}


def side_of_lens(side):
    """The screen to the left (0) or right (1) of the scope's 720-pixel lens."""
    return {"type": "RectTransform", "anchorMin": [0.5 * side, 0, 0],
            "anchorMax": [0.5 + 0.5 * side, 1, 0], "pivot": [side, 0.5, 0],
            "sizeDelta": [-360, 0, 0]}


def text(value, size=24, colour=WHITE):
    return {"type": "Text", "text": value, "color": list(colour), "fontSize": size}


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
    """About the size a text takes on the screen: upper-left aligned texts are centred by
    giving them no more room than that."""
    lines = value.split("\n")
    return (round(0.6 * font * max(len(line) for line in lines)) + 10,
            round(1.3 * font * len(lines)))


# The longest of the reasons the failed panel gives (the game's own words, in its code).
LONGEST_FAILURE_REASON = "That was a body shot: head shots only!"
# Room for the longest objective, three lines of about 60 letters.
OBJECTIVE_ROOM = (1100, 120)

# Seconds a hint stays on the screen.
HINT_SECONDS = 3
# Metres the kill banner's distance goes up by, ten times a second.
KILL_COUNT_STEP = 20


def hide_after(seconds):
    return {"type": "DisableMe", "time": seconds}


def label(value, anchor, position, font=24, colour=WHITE, *, name="Label", active=True,
          size=None, extra=()):
    return obj(name, active=active, components=[
        rect(anchor, position, size or text_box(value, font)), text(value, font, colour)]
        + list(extra))


def button(name, operation, anchor, position, size, *, sprite=None, caption=None):
    """A button called after the HUD operation it runs, so scripts can tap it by name. A
    caption sits in the middle of the button."""
    click = {"type": "Button", "onClick": [
        {"target": ref(HUD), "component": "UIController", "method": operation}]}
    components = [rect(anchor, position, size)]
    if sprite:
        components.append(image(sprite))
    else:
        components.append(image("panel", (0.16, 0.36, 0.18, 0.95)))
    components.append(click)
    if caption:
        components.append(text(caption, 28))
    return obj(name, components=components)


def panel(name, children, *, components=(), title=None, colour=(0.05, 0.07, 0.06, 0.85),
          entry=None):
    """A hidden full-screen panel. `entry` names the children that arrive one after another
    each time the panel shows, by kind of move (see entry_animation)."""
    kids = []
    if title:
        kids.append(label(title, TOP, (0, -40), 40, GOLD, name="Title"))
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
        label("0 / 0", TOP_LEFT, (40, -30), 30, name="EnemyDefeat", size=(220, 50)),
        obj("Coins", components=[rect(TOP_RIGHT, (-40, -30), (160, 50)), text("0", 30, GOLD)],
            children=[obj("Icon", components=[rect(LEFT, (-50, 0), (44, 44)), picture("coin")])]),
        obj("TimerBg", active=False, components=[rect(TOP, (0, -30), (200, 56)),
                                                 picture("panel", (0, 0, 0, 0.5))], children=[
            label("00:00:00", CENTRE, (0, 0), 32, name="GameplayTimer"),
        ]),
        obj("HighlightArrow", active=False,
            components=[rect(BOTTOM_RIGHT, (-200, 220), (64, 64)), picture("arrow")]),
        obj("EnemyRadar", components=[rect(BOTTOM_LEFT, (40, 40), (160, 160))]),
        button("Fire", "Fire", BOTTOM_RIGHT, (-40, 40), (160, 160), sprite="button fire"),
        button("ScopeToggle", "ScopeToggle", BOTTOM_RIGHT, (-220, 60), (120, 120),
               sprite="button scope"),
        button("PauseGame", "PauseGame", TOP_RIGHT, (-40, -100), (80, 80),
               sprite="button round", caption="II"),
        # The zoom steps of the scope, shown while it is up.
        obj("ScopeZoomSlider", active=False, components=[
            rect(BOTTOM, (0, 30), (420, 40)),
            {"type": "Slider", "minValue": 0, "maxValue": len(ZOOM_STEPS) - 1,
             "wholeNumbers": True}]),
    ])
    stars = [obj("Star %d" % (k + 1), active=False,
                 components=[rect(TOP, (-110 + 110 * k, -130), (90, 90)), picture("star")])
             for k in range(3)]
    complete = panel("LevelCompleteP", stars + [
        label("Head shots", CENTRE, (-40, 60), 30),
        label("0", CENTRE, (90, 60), 30, GOLD, name="HeadshotCount", size=(60, 40)),
        obj("CoinEffect", active=False,
            components=[rect(CENTRE, (-40, -20), (80, 80)), picture("coin")],
            children=[label("+200", RIGHT, (70, 0), 36, GOLD)]),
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
              extra=[hide_after(HINT_SECONDS), kill_alarm()]),
        label("Use the scope", CENTRE, (0, 160), 28, name="NoScopeHint", active=False,
              extra=[hide_after(HINT_SECONDS)]),
        label("Head shots only!", CENTRE, (0, 220), 36, RED, name="HeadshotOnly", active=False),
        # Room for "GREAT SHOT!" over " DISTANCE 250 METERS". It counts fast, so that a far
        # shot's distance is read out before the banner hides like the hints.
        label("", CENTRE, (0, 100), 32, name="AchievementText", active=False,
              size=text_box(" DISTANCE 250 METERS\n", 32),
              extra=[{"type": "Lerptext", "tickSound": "coin tick", "timerToActivate": 0.3,
                      "numberIncrement": KILL_COUNT_STEP},
                     audio(), kill_alarm(), hide_after(HINT_SECONDS)]),
        label("They saw you!", CENTRE, (0, 220), 40, RED, name="EnemyAlertedText",
              active=False, size=(800, 60), extra=[hide_after(HINT_SECONDS)]),
        panel("BriefPanel", [label("", CENTRE, (0, 0), 32, name="BriefText",
                                   size=text_box("With Only HeadShot\n", 32))],
              colour=(0, 0, 0, 0.6)),
        panel("Objective", [
            # The level's own objective takes its place.
            label(FREE_ROAM_OBJECTIVE, CENTRE, (0, 40), 30, name="ObjectiveText",
                  size=OBJECTIVE_ROOM),
            button("HowToPlayOff", "HowToPlayOff", BOTTOM, (0, 80), (240, 90), caption="Hunt"),
        ], title="Objective",
              entry={"up": ["Title"], "right": ["ObjectiveText"], "scale": ["HowToPlayOff"],
                     "fade": [""]}),
        panel("PauseUI", [
            button("ResumeGame", "ResumeGame", CENTRE, (0, 120), (260, 80), caption="Resume"),
            button("Restart", "Restart", CENTRE, (0, 20), (260, 80), caption="Restart"),
            button("BackToMM", "BackToMM", CENTRE, (0, -80), (260, 80), caption="Menu"),
            label("Look speed", CENTRE, (0, -150), 24),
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
        panel("GunUnlockedPanel", [
            label("A new rifle is yours", CENTRE, (0, 120), 32),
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
        "gameplayTimerText": ref(CANVAS + "/InGameUI/TimerBg/GameplayTimer"),
        "timerBg": ref(CANVAS + "/InGameUI/TimerBg"),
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


def gun_showcase():
    """The camera that shows the rifle won after levels 1 and 5, with both rifles before it."""
    return obj("GunUnlockedCamera", active=False, position=vec(0, -500, 0), components=[
        {"type": "Camera", "fieldOfView": 35, "depth": 2, "clearColor": False,
         "cullingMask": 1 << WEAPON_LAYER}], children=[
        obj("Rifle %d" % k, layer=WEAPON_LAYER, active=False, position=vec(0, 0, 1.2),
            rotation=euler(0, 90), components=[mesh("rifle")])
        for k in (2, 4)])


# --- The bullet camera ------------------------------------------------------------------------

BULLET_CAMERA = "BulletTimeCamera"  # the rifle finds it by this name
# Drawn over the player's view, the weapon view and the won-rifle showcase while it runs.
BULLET_CAMERA_DEPTH = 5


def bullet_camera():
    """The camera that rides with the bullet. Its own camera and listener wait switched off
    until a bullet view begins; the presets below it decide what it does during a shot."""
    def preset(name, kind, **fields):
        return obj(name, components=[dict([("type", kind), ("bulletTimeCamera", ref(BULLET_CAMERA))]
                                          + list(fields.items()))])

    presets = [
        # Trails the bullet from behind, then swings out beside it for the strike.
        preset("Trail", "AP_BulletFollowPreset_zelmar",
               firstDetectedValues={"timeScale": 0.04, "duration": 3, "fov": 30},
               targetDetectedValues={"timeScale": 0.05, "duration": 3, "fov": 35},
               ZoomMulti=1.5, camOffsetnew_First=vec(-0.4, 0.3, 0), deathCamPos=vec(1, 0.4, 0),
               targetHitOffset=vec(0.6, 0.8, 0)),
        # Trails the bullet, then turns to the target as the bullet nears it.
        preset("Swing", "AP_BulletFollowPreset2_zelmar", ZoomMulti=1.2),
        # The shot that ends the level: the camera stays on the bullet all the way, slower.
        preset("Finale", "AP_BulletFollowPreset_zelmar",
               firstDetectedValues={"timeScale": 0.04, "duration": 3.5, "fov": 25},
               targetDetectedValues={"timeScale": 0.03, "duration": 4, "fov": 30},
               ZoomMulti=1, camOffsetnew_First=vec(-0.35, 0.25, 0), deathCamPos=vec(1, 0, 0),
               targetHitOffset=vec(-1, 1, 0), bulletFollow=True),
    ]
    path = BULLET_CAMERA + "/"
    return obj(BULLET_CAMERA, components=[
        {"type": "Camera", "enabled": False, "fieldOfView": 60, "nearClip": 0.05,
         "depth": BULLET_CAMERA_DEPTH, "cullingMask": ~(1 << WEAPON_LAYER)},
        {"type": "AudioListener", "enabled": False},
        {"type": "BulletTimeCamera", "trailingDistance": 4, "damping": 0.5,
         "avoidCollisions": True, "presetIndex": -1,
         "presets": [ref(path + "Trail:AP_BulletFollowPreset_zelmar"),
                     ref(path + "Swing:AP_BulletFollowPreset2_zelmar")],
         "endOfLevelPreset": ref(path + "Finale:AP_BulletFollowPreset_zelmar"),
         "hideDuringView": [ref(CANVAS + "/OnFootUI"), ref(CANVAS + "/InGameUI"),
                            ref(CANVAS + "/InGameUI/EnemyRadar")]},
    ], children=presets)


# --- Scenery ------------------------------------------------------------------------------------

# What grows and lies about, by scene: (model, how many, nearest and farthest from the middle).
SCENERY = {
    "valley.json": [("tree pine", 170, 220.0, 1150.0), ("tree oak", 30, 120.0, 700.0),
                    ("bush", 40, 60.0, 900.0), ("rock", 30, 60.0, 1100.0),
                    ("rock large", 12, 300.0, 1100.0)],
    "canyon.json": [("rock large", 70, 0.0, 1200.0), ("rock", 80, 0.0, 1200.0),
                    ("tree dead", 40, 0.0, 1150.0), ("bush", 50, 0.0, 1100.0)],
}
# How far scenery keeps from a line of fire, so no shot is taken through a tree.
SCENERY_CLEARANCE = 6.0


def build_scenery(scene, terrain, draws, sights):
    """Trees, bushes and rocks for the look of the place. They have no colliders, so they are
    kept out of every line of fire and off every place the player stands."""
    cx, cz = terrain.ground.centre()
    stands = [eye for eye, _ in sights]
    out = []
    for model, count, near, far in SCENERY[scene.file_name]:
        for k in range(count):
            for _ in range(50):
                a = draws.uniform(0, 2 * math.pi)
                r = near + (far - near) * math.sqrt(draws.unit())
                spot = terrain.point(cx + r * math.sin(a), cz + r * math.cos(a))
                middle = (spot[0], spot[1] + 3.0, spot[2])
                if any(distance(spot, (e[0], e[1] - EYE_HEIGHT, e[2])) < 8.0 for e in stands):
                    continue
                if any(_near_line(eye, aim, middle, SCENERY_CLEARANCE) for eye, aim in sights):
                    continue
                break
            else:
                continue
            out.append(obj("%s %d" % (model.capitalize(), k + 1), position=vec(*spot),
                           rotation=euler(0, draws.uniform(0, 360)), components=[mesh(model)]))
    return out


# --- One scene ----------------------------------------------------------------------------------


def ending_view(terrain, held, walk):
    """What the story's ending shows once the player has left the stage: the freed prisoner
    walking off, seen from beside its way."""
    ahead, right = flat_direction(held, walk[0])
    middle = along(terrain, held, (ahead, 5.0))
    look_at = (middle[0], middle[1] + 1.0, middle[2])
    for side in (right, tuple(-c for c in right)):
        ground = along(terrain, middle, (side, 11.0), (ahead, -3.0))
        at = (ground[0], ground[1] + 2.5, ground[2])
        if terrain.sees(at, look_at, near_end=1.0):
            break
    pitch, yaw = facing(at, look_at)
    return obj("Endingshaska", active=False, children=[
        obj("Ending Camera", position=vec(*at), rotation=euler(pitch, yaw), components=[
            {"type": "Camera", "fieldOfView": 50, "depth": BULLET_CAMERA_DEPTH - 1},
            {"type": "AudioListener"}])])


def build_scene(scene):
    draws = Draws(scene.seed)
    ground = scene.ground_kind(draws.fork(1))
    terrain = Terrain(ground)

    # The jeep waits on the floor near the middle; free roam stands the player in its back.
    cx, cz = ground.centre()
    jeep_pos = terrain.point(cx + 30.0, cz - 20.0)
    jeep_yaw = 0.0
    stand = local_to_world(jeep_pos, jeep_yaw, JEEP_STAND)

    centre = terrain.point(cx, cz)
    heli_pos = (centre[0], centre[1] + HELICOPTER_HEIGHT, centre[2])
    heli_yaw = 0.0
    door = local_to_world(heli_pos, heli_yaw, HELICOPTER_DOOR)

    level_roots, level_fields, summary, sights, wiring = build_lists(scene, terrain,
                                                                     draws.fork(2), door)

    herd_draws = draws.fork(3)
    herd, spots = [], []
    stand_eye = (stand[0], stand[1] + EYE_HEIGHT, stand[2])
    for k in range(12):
        kind = scene.animals[k % len(scene.animals)] if k < 5 else herd_draws.pick(scene.animals)
        for _ in range(20):
            spot = scatter(terrain, herd_draws, stand, herd_draws.uniform(0, 360),
                           (80.0, 350.0), 180.0, stand_eye, [(t, 0.0) for t in spots])
            if spot:
                break
        else:
            raise SystemExit("make_gameplay_scenes: no room for the herd around the jeep")
        spots.append(spot)
        sights.append((stand_eye, (spot[0], spot[1] + AIM_HEIGHT, spot[2])))
        herd.append(animal(kind, "%s %d" % (kind, k + 1), spot, herd_draws))
    scenery = build_scenery(scene, terrain, draws.fork(4), sights)

    fog_colour, fog_density = scene.sky_fog
    archer_at = terrain.point(cx - 40.0, cz + 60.0)
    objects = [
        obj("RenderSettings", components=[{
            "type": "RenderSettings", "skybox": "day sky", "fogColor": fog_colour,
            "fogDensity": fog_density, "ambient": scene.ambient}]),
        obj("Sun", rotation=euler(50, 30), components=[
            {"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88],
             "intensity": 1}]),
        obj("Terrain", tag="scene", position=vec(Terrain.ORIGIN[0], 0, Terrain.ORIGIN[1]),
            components=terrain.components()),
        # The hunter starts in the jeep: safari keeps it there, every other mode moves it.
        inst("PlayerRig", name="Player", position=vec(stand[0], stand[1] + 0.05, stand[2]),
             rotation=euler(0, jeep_yaw),
             overrides=[{"component": "FPSCollision", "field": "UIController",
                         "value": ref(HUD)}]),
        inst("Jeep", position=vec(*jeep_pos), rotation=euler(0, jeep_yaw)),
        inst("Helicopter", active=False, position=vec(*heli_pos), rotation=euler(0, heli_yaw)),
        obj("GameManager", components=[dict([
            ("type", "GameManager"),
            ("painFadeObj", ref(CANVAS + "/PainFade")),
            ("playerDie", ref("GameManager/Sounds/Player Die")),
            ("scopeZoom", ref("GameManager/Sounds/Scope Zoom")),
            ("playerHit", ref("GameManager/Sounds/Player Hit")),
            ("player", ref("Player")),
            ("endingshaska", ref("Endingshaska")),
            ("prison", ref(wiring["prison"])),
            ("sniper_ui", ref(CANVAS + "/SniperUI")),
            ("archer", ref("Archer")),
            ("enemydefeat", ref(CANVAS + "/InGameUI/EnemyDefeat")),
            ("headshottext", ref(CANVAS + "/HeadshotOnly")),
            ("coins", ref(CANVAS + "/InGameUI/Coins")),
            ("highlightarrow", ref(CANVAS + "/InGameUI/HighlightArrow")),
            ("jeep", ref("Jeep")),
            ("playerPositionInJeep", vec(stand[0], stand[1] + 0.05, stand[2])),
            ("Helicopter", ref("Helicopter")),
            ("playerPositionInHelicopter", vec(door[0], door[1] + 0.05, door[2])),
            ("Animals", [ref("AnimalTemplates/" + t) for t in ANIMALS]),
            ("freeRoamAnimals", ref("FreeRoamAnimals")),
            ("freeRoamObjective", FREE_ROAM_OBJECTIVE),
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
            ("hitFlashTween", ref(CANVAS + "/HitFlash:TweenElement")),
            ("victoryObj", ref("Victory")),
            ("victoryStarObj", ref("VictoryStars")),
            ("uc", ref(HUD)),
        ])], children=[
            obj("Sounds", children=[
                obj("Player Die", components=[audio("player die")]),
                obj("Scope Zoom", components=[audio("scope", volume=0.8)]),
                obj("Player Hit", components=[audio("player hit")]),
            ]),
        ]),
        # Counts the hits on charging dinosaurs across the whole level.
        obj("HitCounter", components=[{"type": "CounterIncrement"}]),
        hud(),
        gun_showcase(),
        obj("Weather", children=[
            obj("Rain %d" % (k + 1), active=False,
                position=vec(*local_to_world((cx, heli_pos[1] - 40.0, cz), 120.0 * k, (0, 0, 180))),
                components=[{"type": "ParticleSystem", "preset": "rain"}])
            for k in range(3)
        ] + [
            obj("Rain Audio", active=False,
                components=[audio("rain loop", loop=True, play_on_awake=True, volume=0.7)]),
            obj("Thunder Audio", active=False, components=[audio()]),
            # A flash high over the middle of the map that reaches every hunting ground.
            obj("Thunder Light", active=False, position=vec(cx, heli_pos[1] + 200.0, cz),
                components=[{"type": "Light", "lightType": "Point", "color": [0.8, 0.85, 1],
                             "intensity": 4, "range": 2000}]),
        ]),
        obj("Victory", active=False, components=[audio("victory", play_on_awake=True)]),
        obj("VictoryStars", active=False),
        ending_view(terrain, *wiring["ending view"]),
        bullet_camera(),
        obj("Archer", position=vec(*archer_at), components=[
            {"type": "Rigidbody", "constraints": 63},
            {"type": "BoxCollider", "size": vec(0.6, 1.8, 0.6), "center": vec(0, 0.9, 0)}]),
        obj("Scenery", children=scenery),
        obj("FreeRoamAnimals", active=False, children=herd),
        obj("AnimalTemplates", active=False,
            children=[inst(t, name=t, active=False) for t in ANIMALS]),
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
    if isinstance(value, list) and value and all(isinstance(v, (int, float)) for v in value):
        # Long runs of numbers (the ground's heights) fill whole lines.
        lines, line = [], ""
        for v in value:
            item = json.dumps(v)
            if line and len(pad) + len(line) + len(item) + 2 > WIDTH:
                lines.append(pad + line.rstrip())
                line = ""
            line += item + ", "
        lines.append(pad + line[:-2])
        return "[\n" + "\n".join(lines) + "\n" + " " * indent + "]"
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
    for name, species in SPECIES.items():
        files["prefabs/%s.json" % name] = animal_prefab(species)
        if not species.attacker:
            files["prefabs/pro/%s.json" % name] = pro_variant(species)
    for name, species in WALKING_DINOSAURS.items():
        files["prefabs/walking/%s.json" % name] = walking_dinosaur_prefab(species)
        files["prefabs/pro/walking/%s.json" % name] = pro_variant(species, "walking/" + name)
    files["prefabs/Guard.json"] = guard_prefab()
    files["prefabs/Prisoner.json"] = prisoner_prefab()
    files["prefabs/PlayerRig.json"] = player_rig()
    for name, prefab in VEHICLE_PREFABS.items():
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
            print("  " + list_name)
            for n, (kind, placed) in enumerate(levels, 1):
                print("    %2d %-13s %s" % (n, kind, ", ".join(placed)))


def stale_prefabs(content, files):
    """Prefab files this tool wrote once and writes no more (the prefabs are all its own)."""
    root = os.path.join(content, "prefabs")
    out = []
    for folder, _, names in os.walk(root):
        for n in names:
            full = os.path.normpath(os.path.join(folder, n))
            rel = os.path.relpath(full, content).replace(os.sep, "/")
            if n.endswith(".json") and rel not in files:
                out.append(full)
    return sorted(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "..", "content"),
                        help="the content folder to write into")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a file differs from what would be written")
    parser.add_argument("--quiet", action="store_true", help="do not print what the levels hold")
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
    for full in stale_prefabs(args.content, files):
        if args.check:
            stale.append(full)
            continue
        os.remove(full)
        print("removed " + full)
    if not args.quiet:
        report(summaries)
    if stale:
        for full in stale:
            print("out of date: " + full, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
