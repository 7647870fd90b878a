#!/usr/bin/env python3
"""Writes the two gameplay scenes and the animal, rig and vehicle prefabs they place.

    tools/content/make_gameplay_scenes.py [--content DIR] [--check]

Pine Valley (content/scenes/valley.json) and Red Canyon (content/scenes/canyon.json) share one
layout: the ground, the player's rig, the level manager and its wiring, the HUD, weather, the
jeep and the helicopter, the free-roam herd, the scenery and three lists of 22 levels (jungle and
safari, challenge, pro). Each scene has its own seed and its own ground, so the levels differ
while the structure stays the same. Every target of every level stands on the ground in plain
sight of where its level puts the player; nothing stands in a line of fire.

The animals (content/prefabs/<Species>.json) are the targets the rifle kills: a root tagged
"Animals" and hit zones tagged "Animal" below it. content/prefabs/pro/<Species>.json are the
same animals for the head-shot-only levels.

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

ANIMAL_TAG = "Animals"  # an animal's root: the level manager counts these
ZONE_TAG = "Animal"  # a hit zone the bullet kills through
ATTACKER_TAG = "AttackDino"  # the body of a dinosaur that charges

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

    Everything stands on the sampled ground, not on the shape, so that feet meet the collider
    exactly. `height` reads between samples as the engine's terrain collider does: each cell is
    cut along the diagonal from (x+1, z) to (x, z+1)."""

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
        res = self.RESOLUTION
        size = [num(self.SIZE), 1, num(self.SIZE)]
        return [
            {"type": "TerrainCollider", "resolution": res, "size": size, "heights": self.samples},
            {"type": "TerrainRenderer", "resolution": res, "size": size, "heights": self.samples,
             "material": self.ground.material},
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
    def __init__(self, name, *, cry, clips, death, hit, run, zones, extras=(), attacker=False):
        self.name = name
        self.cry = cry
        self.clips = clips  # [default, ...]
        self.death = death
        self.hit = hit
        self.run = run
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


def raptor_like(name, k, *, head_bone, skin):
    """A two-legged hunter at `k` times the raptor's size. With `head_bone` the head zone
    "Headcollider" starts beside the skeleton's "head" and rides on it once the level runs."""
    def s(*p):
        return tuple(num(k * c, 3) for c in p)

    head_at = s(0, 1.95, 1.05)
    head = Zone("Headcollider", head_at, ("sphere", 0.21), visual=False if head_bone else None,
                head=True, scale=[num(k)] * 3 if (k != 1 and not head_bone) else None)
    if not head_bone:
        head.visual = "raptor head"
        head.children = [("Jaw", (0, -0.12, 0.2), "jaw", None)]
    zones = [
        Zone("Deathcollider", s(0, 1.25, 0), ("box",) + s(0.6, 0.8, 1.6), material=skin),
        Zone("Neck", s(0, 1.6, 0.75), ("capsule", k * 0.11, k * 0.55), rotation=euler(30, 0),
             material=skin, head=True),
        head,
        Zone("Leg L", s(-0.25, 0.6, -0.1), ("box",) + s(0.18, 1.2, 0.18), material=skin),
        Zone("Leg R", s(0.25, 0.6, -0.1), ("box",) + s(0.18, 1.2, 0.18), material=skin),
        Zone("Tail", s(0, 1.3, -1.5), ("box",) + s(0.25, 0.25, 1.8), material=skin),
    ]
    extras = [
        ("Arm L", s(-0.25, 1.25, 0.6), "box:%s,%s,%s" % s(0.08, 0.35, 0.08), skin,
         euler(40, 0)),
        ("Arm R", s(0.25, 1.25, 0.6), "box:%s,%s,%s" % s(0.08, 0.35, 0.08), skin,
         euler(40, 0)),
    ]
    if head_bone:
        extras.append(("head", head_at, "raptor head", None))
    return Species(name, cry="dino roar",
                   clips=["IdleAtk1", "Walk", "Run", "Death", "Hit", "Attack"],
                   death="Death", hit="Hit", run="Run", zones=zones, extras=extras,
                   attacker=True)


SPECIES = {
    "Deer": deer_like("Deer", 1.0, cry="deer cry"),
    # The elk has no call of its own yet; it bellows like the deer.
    "Elk": deer_like("Elk", 1.3, cry="deer cry"),
    "Boar": Species("Boar", cry="boar cry", clips=["walk", "death", "hit", "run", "eat"],
                    death="death", hit="hit", run="run",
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
    # The two dinosaurs that charge once hit. Their charge mover comes with the attack levels.
    "Deinonychus": raptor_like("Deinonychus", 1.0, head_bone=True, skin="scales"),
    "Allosaurus": raptor_like("Allosaurus", 1.8, head_bone=False, skin="scales olive"),
}

ANIMAL_MATERIALS = {"Deer": "fur", "Elk": "fur brown", "Boar": "fur dark brown",
                    "Wolf": "fur grey", "Bear": "fur dark brown", "Deinonychus": "scales",
                    "Allosaurus": "scales olive"}

ANIMALS = ["Deer", "Elk", "Boar", "Wolf", "Bear"]
DINOSAURS = ["Deinonychus", "Allosaurus"]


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


def animal_prefab(species):
    material = ANIMAL_MATERIALS[species.name]
    zones = [zone_object(species, z, material) for z in species.zones]
    extras = [part_object(p) for p in species.extras]
    effects = obj("Effects", active=False, children=[
        obj("Blood", components=[{"type": "ParticleSystem", "preset": "blood"}]),
        obj("Wound", components=[mesh("sphere:0.08", "blood")]),
    ])
    components = [
        {"type": "Animation", "clips": species.clips, "clip": species.clips[0]},
        {"type": "AnimatedPose"},
        audio(species.cry),
    ]
    if species.attacker:
        components.insert(1, attacker_animator())
        components.append({"type": "AnimationEventCaller"})
        # The zones hang off the body, which tells the rifle not to follow the shot.
        children = [obj("Body", tag=ATTACKER_TAG, children=zones + extras), effects]
    else:
        children = zones + extras + [effects]
    return {"object": obj(species.name, tag=ANIMAL_TAG, components=components,
                          children=children)}


def body_zone_paths(species):
    """Paths, from the root, of the zones that are not head zones."""
    base = "Body/" if species.attacker else ""
    return [base + z.name for z in species.zones if not z.head]


def pro_variant(species):
    """Head shots only: a kill through any other zone fails the level."""
    return {"object": {"prefab": species.name, "overrides": [
        {"path": p, "component": "EnemyDeath", "field": "failedcall", "value": True}
        for p in body_zone_paths(species)]}}


# --- The player's rig -----------------------------------------------------------------------


ZOOM_STEPS = [30, 20, 12, 7, 4]  # the scope's fields of view, degrees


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
            {"type": "AS_Bullet", "ParticleHit": ref("Templates/Dust"),
             "MuzzleVelocityMin": 40, "MuzzleVelocityMax": 1000},
            {"type": "Rigidbody", "mass": 1, "drag": 0, "angularDrag": 0, "useGravity": False},
            audio(),
            mesh("capsule:0.02,0.06", "metal"),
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
        # What a charging dinosaur's head bites.
        obj("PlayerHitChecker", tag="Player", layer=IGNORE_RAYCAST_LAYER, components=[
            {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.6, "height": 2,
             "center": vec(0, 1, 0)},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        ]),
        templates,
    ])}


# Where the player stands on each vehicle, in its own frame.
JEEP_STAND = (0.0, 1.55, -1.0)
HELICOPTER_DOOR = (1.1, 1.45, 0.6)
HELICOPTER_HEIGHT = 95.0  # above the ground under it

VEHICLE_PREFABS = {
    "Jeep": {"object": obj("Jeep", components=[mesh("jeep")], children=[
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
        self.dinosaurs = dinosaurs  # level number -> the dinosaur that joins that hunt
        self.sky_fog = sky_fog
        self.ambient = ambient


RECIPES = [
    SceneRecipe("valley.json", "Pine Valley", 0x5EED0001, ValleyGround,
                ["Deer", "Boar", "Wolf", "Elk", "Bear"],
                {17: "Deinonychus", 19: "Allosaurus", 20: "Deinonychus", 22: "Allosaurus"},
                sky_fog=([0.62, 0.72, 0.80], 0.0012), ambient=[0.36, 0.40, 0.42]),
    SceneRecipe("canyon.json", "Red Canyon", 0x5EED0002, CanyonGround,
                ["Boar", "Wolf", "Deer", "Bear", "Elk"],
                {16: "Allosaurus", 18: "Deinonychus", 21: "Allosaurus", 22: "Deinonychus"},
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

# The low end of what a shot at any animal aims over: the boar's back.
AIM_HEIGHT = 0.45
# How far from a line of fire an animal's middle must stay: the largest dinosaur's reach.
BLOCK_RADIUS = 4.5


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


def scatter(terrain, draws, origin, look, band, spread, eye, taken=()):
    """A spot on the ground in the band from `origin`, within `spread` degrees of `look`, in
    plain sight of `eye` and clear of the spots already `taken`."""
    lo, hi = band
    for _ in range(200):
        bearing = math.radians(look + draws.uniform(-spread, spread))
        d = draws.uniform(lo, hi)
        spot = terrain.point(origin[0] + d * math.sin(bearing), origin[2] + d * math.cos(bearing))
        if not NEAREST_TARGET <= distance(eye, spot) <= FARTHEST_TARGET:
            continue
        if any(distance(spot, t) < 12.0 for t in taken):
            continue
        aim = (spot[0], spot[1] + AIM_HEIGHT, spot[2])
        if not terrain.sees(eye, aim):
            continue
        # Nothing already placed stands in the line of fire, and the new animal stands in
        # none of theirs (a dinosaur may take any place, so every animal counts as a big one).
        if any(_near_line(eye, aim, _middle_of(t), BLOCK_RADIUS) for t in taken):
            continue
        if any(_near_line(eye, (t[0], t[1] + AIM_HEIGHT, t[2]), _middle_of(spot), BLOCK_RADIUS)
               for t in taken):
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


def place_hunt(count, recipe, terrain, draws, band, heli_door):
    """Where the player stands, the eye, and `count` targets in sight of it; None when this
    vantage does not see enough ground (another is drawn)."""
    if heli_door is None:
        (x, z), look = terrain.ground.vantage(draws)
        spot = terrain.point(x, z)
        spread = 30.0
        eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
    else:
        # Pro levels are shot from the helicopter's door; the entry keeps a spot on the ground
        # under it, and the targets lie all round.
        cx, cz = terrain.ground.centre()
        a = draws.uniform(0, 2 * math.pi)
        r = draws.uniform(5.0, 25.0)
        spot = terrain.point(cx + r * math.sin(a), cz + r * math.cos(a))
        look = draws.uniform(0, 360)
        spread = 40.0
        band = (max(band[0], 100.0), band[1])
        eye = (heli_door[0], heli_door[1] + EYE_HEIGHT, heli_door[2])
    spots = []
    for _ in range(count):
        at = scatter(terrain, draws, spot, look, band, spread, eye, spots)
        if at is None:
            return None
        spots.append(at)
    return spot, eye, spots


def build_level(level, recipe, scene, terrain, draws, heli_door):
    count = target_count(level, recipe, draws)
    pool, newcomer = animals_for(level, recipe, scene)
    band = target_band(level)
    for _ in range(50):
        placed = place_hunt(count, recipe, terrain, draws, band, heli_door)
        if placed:
            break
    else:
        raise SystemExit("make_gameplay_scenes: %s level %d: no vantage in sight of %d targets"
                         % (recipe.root, level, count))
    spot, eye, spots = placed
    # An animal shows up for sure on the level that brings it in; the rest are drawn.
    kinds = [draws.pick(pool) for _ in range(count)]
    if newcomer:
        kinds[0] = newcomer
    kinds.sort(key=pool.index)
    # A dinosaur joins a few of the last hunts, in place of the last animal drawn.
    dinosaur = scene.dinosaurs.get(level)
    if dinosaur:
        kinds[-1] = dinosaur
    prefix = "pro/" if recipe.from_helicopter else ""
    children = [animal(prefix + kind, "%s %d" % (kind, k + 1), at, draws)
                for k, (kind, at) in enumerate(zip(kinds, spots))]
    pitch, yaw = facing(eye, centroid(spots))
    level_obj = obj("Level %d" % level, active=False, children=children)
    entry = {
        "levelToOpen": ref("%s/Level %d" % (recipe.root, level)),
        # A hair above the ground, so the body settles onto it rather than starting in it.
        "playerPosition": vec(spot[0], spot[1] + 0.05, spot[2]),
        "playerRotation": euler(pitch, yaw),
    }
    if recipe.timed:
        entry["Reverse_Time"] = challenge_time(level)
    sights = [(eye, (at[0], at[1] + AIM_HEIGHT, at[2])) for at in spots]
    return level_obj, entry, kinds, sights


def build_lists(scene, terrain, draws, heli_door):
    """The three lists' level roots, the manager's fields, the species of every level, and
    every line of fire from where a level puts the player to its targets."""
    roots, fields, summary, sights = [], {}, {}, []
    for list_name, recipe in LISTS.items():
        list_draws = draws.fork(recipe.salt)
        levels, entries, counts = [], [], []
        door = heli_door if recipe.from_helicopter else None
        for level in range(1, LEVEL_COUNT + 1):
            level_obj, entry, kinds, lines = build_level(level, recipe, scene, terrain,
                                                         list_draws, door)
            sights += lines
            levels.append(level_obj)
            entries.append(entry)
            counts.append(kinds)
        roots.append(obj(recipe.root, children=levels))
        fields[list_name] = entries
        summary[list_name] = counts
    return roots, fields, summary, sights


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


def image(sprite=None, colour=None):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if colour:
        c["color"] = list(colour)
    return c


def text_box(value, font):
    """About the size a text takes on the screen: upper-left aligned texts are centred by
    giving them no more room than that."""
    lines = value.split("\n")
    return (round(0.6 * font * max(len(line) for line in lines)) + 10,
            round(1.3 * font * len(lines)))


# Seconds a hint stays on the screen.
HINT_SECONDS = 3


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


def entry_animation(path, *, left=(), right=(), up=(), down=(), scale=(), fade=()):
    """The staggered entry of the panel at `path`: its children named in each list slide in
    from that side, grow from nothing (`scale`) or fade in (`fade`; "" is the panel's own
    backdrop). A close hides the panel itself."""
    c = {"type": "OnEnableUIAnimation"}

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
    if scale:
        c["_transform_scale"] = [ref(at(n)) for n in scale]
        c["_is_scale"] = True
        c["scaleSpeed"] = POP_SECONDS
        c["_scale_delay"] = POP_STAGGER
        c["_ease_Scale"] = "OutBack"
    if fade:
        c["_img_fade"] = [ref(at(n) + ":Image") for n in fade]
        c["_is_fade"] = True
        c["fadeSpeed"] = FADE_SECONDS
        c["_fade_delay"] = 0
    c["_move_offset"] = SLIDE_DISTANCE
    c["go"] = ref(path)
    return c


def hud():
    """The HUD object: its controller and the canvas with the in-level controls and panels,
    all but the controls hidden until they are needed."""
    in_game = obj("InGameUI", components=[full_screen()], children=[
        label("0 / 0", TOP_LEFT, (40, -30), 30, name="EnemyDefeat", size=(220, 50)),
        obj("Coins", components=[rect(TOP_RIGHT, (-40, -30), (160, 50)), text("0", 30, GOLD)],
            children=[obj("Icon", components=[rect(LEFT, (-50, 0), (44, 44)), image("coin")])]),
        obj("TimerBg", active=False, components=[rect(TOP, (0, -30), (200, 56)),
                                                 image("panel", (0, 0, 0, 0.5))], children=[
            label("00:00:00", CENTRE, (0, 0), 32, name="GameplayTimer"),
        ]),
        obj("HighlightArrow", active=False,
            components=[rect(BOTTOM_RIGHT, (-200, 220), (64, 64)), image("arrow")]),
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
                 components=[rect(TOP, (-110 + 110 * k, -130), (90, 90)), image("star")])
             for k in range(3)]
    complete = panel("LevelCompleteP", stars + [
        label("Head shots", CENTRE, (-40, 60), 30),
        label("0", CENTRE, (90, 60), 30, GOLD, name="HeadshotCount", size=(60, 40)),
        obj("CoinEffect", active=False,
            components=[rect(CENTRE, (-40, -20), (80, 80)), image("coin")],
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
        obj("Lens", components=[rect(CENTRE, (0, 0), (720, 720)), image("scope")]),
        obj("Left", components=[side_of_lens(0), image(None, (0, 0, 0, 1))]),
        obj("Right", components=[side_of_lens(1), image(None, (0, 0, 0, 1))]),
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
              extra=[hide_after(HINT_SECONDS)]),
        label("Use the scope", CENTRE, (0, 160), 28, name="NoScopeHint", active=False,
              extra=[hide_after(HINT_SECONDS)]),
        label("Head shots only!", CENTRE, (0, 220), 36, RED, name="HeadshotOnly", active=False),
        # Room for "GREAT SHOT!" over " DISTANCE 250 METERS".
        label("", CENTRE, (0, 100), 32, name="AchievementText", active=False,
              size=text_box(" DISTANCE 250 METERS\n", 32),
              extra=[{"type": "Lerptext", "tickSound": "coin tick", "timerToActivate": 0.3},
                     audio()]),
        label("They saw you!", CENTRE, (0, 220), 40, RED, name="EnemyAlertedText",
              active=False, size=(800, 60), extra=[hide_after(HINT_SECONDS)]),
        panel("BriefPanel", [label("", CENTRE, (0, 0), 32, name="BriefText",
                                   size=text_box("With Only HeadShot\n", 32))],
              colour=(0, 0, 0, 0.6)),
        panel("Objective", [
            label("Find the animals and shoot them.\nOpen the scope for the far ones.", CENTRE,
                  (0, 40), 30, name="ObjectiveText"),
            button("HowToPlayOff", "HowToPlayOff", BOTTOM, (0, 80), (240, 90), caption="Hunt"),
        ], title="Objective",
              entry={"up": ["Title"], "right": ["ObjectiveText"], "scale": ["HowToPlayOff"]}),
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
            button("Restart 3", "Restart", BOTTOM, (110, 60), (200, 80), caption="Again"),
            button("BackToMM 3", "BackToMM", BOTTOM, (-110, 60), (200, 80), caption="Menu"),
        ], title="Level Failed",
              entry={"up": ["Title"], "scale": ["BackToMM 3", "Restart 3"], "fade": [""]}),
        panel("GunUnlockedPanel", [
            label("A new rifle is yours", CENTRE, (0, 120), 32),
            button("ClaimUnlockedGun", "ClaimUnlockedGun", BOTTOM, (0, 60), (240, 90),
                   caption="Claim"),
        ], title="Rifle Unlocked", colour=(0.05, 0.07, 0.06, 0.4),
              entry={"up": ["Title"], "down": ["Label"], "scale": ["ClaimUnlockedGun"]}),
        panel("LoadingPanel", [label("Loading...", CENTRE, (0, 0), 36)], colour=(0, 0, 0, 1)),
        # The red flash of a dinosaur's bite, and the copy made when a vehicle hits.
        obj("HitFlash", active=False, components=[
            full_screen(), image("hit flash", (1, 0, 0, 0.6)),
            {"type": "TweenElement", "fade": True, "duration": 0.25,
             "deactivateWhenClosed": True}]),
        obj("PainFade", active=False,
            components=[full_screen(), image("hit flash", (1, 0, 0, 0.5)), audio("pain")]),
        # Black at the start, fading out as the level opens.
        obj("Fade", components=[
            full_screen(), image(None, (0, 0, 0, 1)),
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

    level_roots, level_fields, summary, sights = build_lists(scene, terrain, draws.fork(2),
                                                             door)

    herd_draws = draws.fork(3)
    herd, spots = [], []
    stand_eye = (stand[0], stand[1] + EYE_HEIGHT, stand[2])
    for k in range(12):
        kind = scene.animals[k % len(scene.animals)] if k < 5 else herd_draws.pick(scene.animals)
        for _ in range(20):
            spot = scatter(terrain, herd_draws, stand, herd_draws.uniform(0, 360),
                           (80.0, 350.0), 180.0, stand_eye, spots)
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
            ("prison", ref("Prison")),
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
        obj("Endingshaska", active=False),
        obj("Prison", active=False),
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
        files["prefabs/pro/%s.json" % name] = pro_variant(species)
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
