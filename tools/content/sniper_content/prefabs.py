"""The prefabs: the animals and their hit zones, the walking and charging dinosaurs, the guards
and their prisoner, the player's rig, the jeep and the helicopter."""

import math

from . import guns
from .rifle_display import bolt, scope
from .basics import (ANIMAL_TAG, ATTACKER_TAG, COUNT_MARKER, EYE_HEIGHT, GUARD_TAG,
                     IGNORE_RAYCAST_LAYER, SPOOKED_TAG, WALKER_TAG, WEAPON_LAYER, ZONE_TAG, audio,
                     box_mesh, euler, mesh, num, obj, ref, vec)


# --- Animals ------------------------------------------------------------------------------------
#
# An animal is a root tagged "Animals" at its feet, facing +Z, with the clip player (walk, death,
# hit), the drawn motion, the cry, and hit zones below it: each zone a collider tagged "Animal"
# with its EnemyDeath and Hit_Normal. Zones whose names hold "Head" or "Neck" are head shots.
# The parts' sizes follow the built-in animal models, so what is drawn is what is struck.


class Zone:
    """One hit zone: its collider, and the model part it carries (drawn on the same object)."""

    def __init__(self, name, position, collider, *, visual=None, material=None, rotation=None,
                 scale=None, head=False, children=None, tilt=0):
        self.name = name
        self.tilt = tilt  # degrees the zone leans forward (a neck)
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


def bend_point(neck, tilt, length):
    """The base of a neck `length` long centred at `neck` and leaning `tilt` degrees forward."""
    t = math.radians(tilt)
    return (neck[0], neck[1] - 0.5 * length * math.cos(t), neck[2] - 0.5 * length * math.sin(t))


# How the drawn legs move (the renderer's walk): each leg swings STRIDE_DEGREES either way in a
# walk and RUN_SWING times that in a run, its foot on the ground for STANCE of every stride and
# moving back at an even pace. A clip as long as one stride then walks the animal at
# 2 * leg * sin(swing) / (STANCE * length) metres a second: lengths made from the speeds below
# keep the feet from sliding.
STRIDE_DEGREES, RUN_SWING, STANCE = 25.0, 1.8, 0.6


def stride_seconds(leg, speed, swing_degrees):
    return 2 * leg * math.sin(math.radians(swing_degrees)) / (STANCE * speed)


def gait_clip(word, leg, speed, run):
    swing = STRIDE_DEGREES * (RUN_SWING if run else 1)
    return "%s:%s:loop" % (word, num(stride_seconds(leg, speed, swing), 3))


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
                 walk="walk", rest="idle", bend=None, leg=None):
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
        if bend is None:
            neck = next(z for z in zones if z.name == "Neck")
            bend = bend_point(neck.position, neck.tilt, neck.collider[2])
        self.bend = bend  # where head and neck bend from when grazing
        # Hip to foot, metres: how far a stride carries it.
        self.leg = leg or next(z.collider[2] for z in zones if z.name == "Leg FL")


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


def quadruped_zones(*, look, body_y, body, head, head_r, neck, neck_r, neck_h, neck_tilt,
                    leg_x, leg_z, leg_h, leg_w, head_scale=None, head_parts=()):
    """The zones of a four-legged animal, each drawn by the built-in part of `look` ("deer":
    "deer body", "deer fore leg"...). A leg is drawn to the knee at its middle; its shin is a
    part of its own that bends there."""
    legs = []
    for corner, sx, sz in (("FL", -1, 1), ("FR", 1, 1), ("BL", -1, -1), ("BR", 1, -1)):
        kind = "fore" if sz > 0 else "hind"
        legs.append(Zone("Leg " + corner, (sx * leg_x, leg_h / 2, sz * leg_z),
                         ("box", leg_w, leg_h, leg_w), visual="%s %s leg" % (look, kind),
                         children=[("Shin " + corner, (0, 0, 0), "%s %s shin" % (look, kind),
                                    None)]))
    return [
        Zone("Body", (0, body_y, 0), ("box",) + tuple(body), visual=look + " body"),
        Zone("Neck", neck, ("capsule", neck_r, neck_h), rotation=euler(neck_tilt, 0),
             visual=look + " neck", head=True, tilt=neck_tilt),
        Zone("Head", head, ("sphere", head_r), visual=look + " head", head=True,
             scale=[head_scale] * 3 if head_scale else None, children=list(head_parts)),
    ] + legs


def ears(look, at, spread, tilt=55):
    """Two ears on the head, turned out from its crown."""
    x, y, z = at
    return [("Ear L", (-x, y, z), look + " ear", None, euler(-10, 0, tilt)),
            ("Ear R", (x, y, z), look + " ear", None, euler(-10, 0, -tilt))]


def deer_like(name, k, *, cry, look):
    """The deer's shape at `k` times its size (the elk is a big deer)."""
    def s(*p):
        return tuple(k * c for c in p)

    return Species(name, cry=cry, clips=["walk", "death", "hit", "run", "idle"],
                   death="death", hit="hit", run="run",
                   zones=quadruped_zones(
                       look=look, body_y=k * 1.0, body=s(0.45, 0.6, 1.4), head=s(0, 1.6, 0.85),
                       head_r=0.16, head_scale=num(k) if k != 1 else None,
                       head_parts=[("Antlers", (0, 0.1, -0.05), look + " antlers", None)]
                       + ears(look, (0.07, 0.08, -0.06), 1),
                       neck=s(0, 1.33, 0.72), neck_r=k * 0.09, neck_h=k * 0.45, neck_tilt=30,
                       leg_x=k * 0.17, leg_z=k * 0.5, leg_h=k * 1.0, leg_w=k * 0.12),
                   extras=[("Tail", s(0, 1.05, -0.72), look + " tail", None)])


def raptor_like(name, k, *, look, head_bone, attacker):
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
        head.visual = look + " head"
        head.children = [("Jaw", (0, -0.09, 0.04), look + " jaw", None)]
    neck_at, neck_tilt = s(0, 1.6, 0.75), euler(30, 0)
    zones = [Zone("Deathcollider", s(0, 1.25, 0), ("box",) + s(0.6, 0.8, 1.6),
                  visual=look + " body")]
    if not attacker:
        zones.append(Zone("Neck", neck_at, ("capsule", k * 0.11, k * 0.55), rotation=neck_tilt,
                          visual=look + " neck", head=True))
    limbs = [("Leg L", s(-0.25, 0.6, -0.1), s(0.18, 1.2, 0.18), look + " leg"),
             ("Leg R", s(0.25, 0.6, -0.1), s(0.18, 1.2, 0.18), look + " leg"),
             ("Tail", s(0, 1.3, -1.5), s(0.25, 0.25, 1.8), look + " tail")]
    zones.append(head)
    extras = [
        ("Arm L", s(-0.25, 1.25, 0.6), look + " arm", None, euler(40, 0)),
        ("Arm R", s(0.25, 1.25, 0.6), look + " arm", None, euler(40, 0)),
    ]
    if attacker:
        extras.append(("Neck", neck_at, look + " neck", None, neck_tilt))
        extras += [(name, at, visual, None) for name, at, size, visual in limbs]
    else:
        zones += [Zone(name, at, ("box",) + size, visual=visual)
                  for name, at, size, visual in limbs]
    if head_bone:
        extras.append(("head", head_at, look + " head", None))
    return Species(name, cry="dino roar",
                   clips=["IdleAtk1", "Walk", "Run", "Death", "Hit", "Attack"],
                   bend=bend_point(neck_at, 30, k * 0.55), leg=k * 1.2,
                   death="Death", hit="Hit", run="Run", walk="Walk", rest="IdleAtk1",
                   zones=zones, extras=extras, attacker=attacker)


SPECIES = {
    "Deer": deer_like("Deer", 1.0, cry="deer cry", look="deer"),
    # The elk has no call of its own yet; it bellows like the deer.
    "Elk": deer_like("Elk", 1.3, cry="deer cry", look="elk"),
    "Boar": Species("Boar", cry="boar cry", clips=["walk", "death", "hit", "run", "eat"],
                    death="death", hit="hit", run="run", rest="eat",
                    zones=quadruped_zones(
                        look="boar", body_y=0.55, body=(0.5, 0.33, 1.2), head=(0, 0.6, 0.75),
                        head_r=0.17, head_parts=[("Tusks", (0, -0.1, 0.2), "boar tusks", None)],
                        neck=(0, 0.6, 0.58), neck_r=0.14, neck_h=0.36, neck_tilt=80,
                        leg_x=0.19, leg_z=0.43, leg_h=0.55, leg_w=0.12),
                    extras=[("Tail", (0, 0.6, -0.62), "boar tail", None)]),
    # The wolf has no howl of its own yet; the bear's growl stands in.
    "Wolf": Species("Wolf", cry="bear roar", clips=["walk", "death", "hit", "run", "idle"],
                    death="death", hit="hit", run="run",
                    zones=quadruped_zones(
                        look="wolf", body_y=0.6, body=(0.35, 0.38, 1.1), head=(0, 0.8, 0.72),
                        head_r=0.13, neck=(0, 0.72, 0.58), neck_r=0.08, neck_h=0.3,
                        neck_tilt=50, leg_x=0.13, leg_z=0.4, leg_h=0.6, leg_w=0.1),
                    extras=[("Tail", (0, 0.65, -0.75), "wolf tail", None)]),
    "Bear": Species("Bear", cry="bear roar", clips=["walk", "death", "hit", "run", "idle"],
                    death="death", hit="hit", run="run",
                    zones=quadruped_zones(
                        look="bear", body_y=0.9, body=(0.85, 0.54, 1.8), head=(0, 1.15, 1.1),
                        head_r=0.21, neck=(0, 1.05, 0.92), neck_r=0.2, neck_h=0.45,
                        neck_tilt=80, leg_x=0.32, leg_z=0.65, leg_h=0.9, leg_w=0.18),
                    extras=[("Tail", (0, 1.0, -0.92), "bear tail", None)]),
    # The two dinosaurs, as the ones that charge once hit...
    "Deinonychus": raptor_like("Deinonychus", 1.0, look="raptor", head_bone=True,
                               attacker=True),
    "Allosaurus": raptor_like("Allosaurus", 1.8, look="allosaurus", head_bone=False,
                              attacker=True),
}
# ... and as the ones that walk their paths and die at the first hit, like any animal.
WALKING_DINOSAURS = {
    "Deinonychus": raptor_like("Deinonychus", 1.0, look="raptor", head_bone=True,
                               attacker=False),
    "Allosaurus": raptor_like("Allosaurus", 1.8, look="allosaurus", head_bone=False,
                              attacker=False),
}

ANIMAL_MATERIALS = {"Deer": "fur", "Elk": "fur brown", "Boar": "fur dark brown",
                    "Wolf": "fur grey", "Bear": "fur dark brown", "Deinonychus": "scales",
                    "Allosaurus": "scales olive"}

ANIMALS = ["Deer", "Elk", "Boar", "Wolf", "Bear"]


def clip_of(species, word):
    """The clip `word` plays for `species`: its walk and run last one stride each."""
    if word not in (species.walk, species.run):
        return word
    leg = species.leg
    walking, running = SPEEDS[species.name]
    run = word == species.run
    return gait_clip(word, leg, running if run else walking, run)


def clips_of(species):
    return [clip_of(species, c) for c in species.clips]


def attacker_animator(species):
    states = [{"name": n, "clip": clip_of(species, n)} for n in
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
    clips = clips_of(species)
    components = [
        {"type": "Animation", "clips": clips, "clip": clips[0]},
        {"type": "AnimatedPose", "bendPoint": vec(*species.bend, places=3)},
        audio(species.cry),
    ]
    if species.attacker:
        walking, running = SPEEDS[species.name]
        components.insert(1, attacker_animator(species))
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
        {"type": "Animation", "clips": clips_of(species), "clip": clip_of(species, species.walk)},
        {"type": "AnimatedPose", "bendPoint": vec(*species.bend, places=3)},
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
# The mesh part is the built-in "<look> <part>" ("guard torso", "prisoner head").
HUMAN_LIMBS = [
    ("Hips", None, (0, 0.95, 0), ("box", 0.34, 0.22, 0.2), 1.0, "hips"),
    ("Torso", "Hips", (0, 0.37, 0), ("box", 0.4, 0.52, 0.24), 1.0, "torso"),
    ("Head", "Hips/Torso", (0, 0.41, 0), ("sphere", 0.12), 1.0, "head"),
    ("Arm L", "Hips/Torso", (-0.27, 0.11, 0), ("box", 0.1, 0.3, 0.1), 1.0, "arm"),
    ("Forearm L", "Hips/Torso/Arm L", (0, -0.29, 0), ("box", 0.09, 0.28, 0.09), 0.4, "forearm"),
    ("Arm R", "Hips/Torso", (0.27, 0.11, 0), ("box", 0.1, 0.3, 0.1), 1.0, "arm"),
    ("Forearm R", "Hips/Torso/Arm R", (0, -0.29, 0), ("box", 0.09, 0.28, 0.09), 0.4, "forearm"),
    ("Leg L", "Hips", (-0.1, -0.33, 0), ("box", 0.14, 0.42, 0.14), 0.6, "thigh"),
    ("Shin L", "Hips/Leg L", (0, -0.42, 0), ("box", 0.12, 0.42, 0.12), 0.4, "shin"),
    ("Leg R", "Hips", (0.1, -0.33, 0), ("box", 0.14, 0.42, 0.14), 0.6, "thigh"),
    ("Shin R", "Hips/Leg R", (0, -0.42, 0), ("box", 0.12, 0.42, 0.12), 0.4, "shin"),
]
LIMB_MASSES = {"Hips": 12, "Torso": 15, "Head": 4, "Arm": 2.5, "Forearm": 1.8, "Leg": 6,
               "Shin": 4}
GUARD_LOOK = "guard"
PRISONER_LOOK = "prisoner"
# Where the chest is, for aiming at a guard.
CHEST_HEIGHT = 1.3
# Head shots carry this zone code; bullets of the rifle take 100 points, so a shot to the head,
# the trunk or the upper arms beside it kills (a guard seen from the side shows its arm over
# its chest) and one to the other limbs needs two.
HEAD_SUFFIX, BODY_SUFFIX = 2, 1
# How far a guard sees the others around it (its watch volume), metres.
WATCH_RADIUS = 6.0
GUARD_SPEED = 1.6  # walking a round, metres per second
PRISONER_SPEED = 1.2  # walking free


def limb_joint_anchor(centre, collider):
    """Where a limb hangs from the limb it is joined to, in its own space: its top when it
    hangs below (arms, legs), its bottom when it stands on it (torso, head)."""
    half = collider[1] if collider[0] == "sphere" else collider[2] / 2
    return vec(0, -half if centre[1] > 0 else half, 0, places=3)


def human_limbs(look, *, struck, carried=None):
    """The limbs as a tree of objects, each drawn by the built-in part of `look`. `struck`: the guard's limbs,
    with their bodies, joints and zones; otherwise drawn parts only (the prisoner). `carried`:
    drawn objects to hang under a limb, by the limb's name."""
    made = {}
    roots = []
    for name, parent, centre, collider, share, part in HUMAN_LIMBS:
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
        components.append(mesh("%s %s" % (look, part)))
        o = obj(name, tag=SPOOKED_TAG if struck else None, position=vec(*centre, places=3),
                components=components, children=(carried or {}).get(name))
        made[(parent + "/" if parent else "") + name] = o
        if parent:
            made[parent].setdefault("children", []).append(o)
        else:
            roots.append(o)
    return roots


# Hip to foot of the limbs above: the top of the thigh over the ground.
HUMAN_LEG = 0.83


def human_animator(*, fire, speed):
    states = [{"name": "Idle", "clip": "Idle"},
              {"name": "Walk", "clip": gait_clip("Walk", HUMAN_LEG, speed, False)}]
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
    carbine = obj("Carbine", position=vec(0.02, -0.16, 0.12), rotation=euler(-60, 0),
                  components=[mesh("rifle nightjar")])
    limbs = human_limbs(GUARD_LOOK, struck=True, carried={"Forearm R": [carbine]})
    return {"object": obj("Guard", tag=GUARD_TAG, layer=IGNORE_RAYCAST_LAYER, components=[
        {"type": "CharacterController", "radius": 0.35, "height": 1.8, "center": vec(0, 0.9, 0)},
        # Whoever stands in here sees this guard die.
        {"type": "SphereCollider", "isTrigger": True, "radius": WATCH_RADIUS,
         "center": vec(0, 1, 0)},
        human_animator(fire=True, speed=GUARD_SPEED),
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
        human_animator(fire=False, speed=PRISONER_SPEED),
        {"type": "AnimatedPose"},
        # Switched on by the story's ending, after its guard has set it walking.
        {"type": "guidance", "enabled": False, "Speed": PRISONER_SPEED},
    ], children=human_limbs(PRISONER_LOOK, struck=False))}


# --- The player's rig -----------------------------------------------------------------------


ZOOM_STEPS = [30, 20, 12, 7, 4]  # the scope's fields of view, degrees
# The least share of the view's height a miss's dust covers.
MISS_PUFF_ON_SCREEN = 0.03
# The bite volume around the hunter: radius and height, metres.
BITE_REACH, BITE_HEIGHT = 1.0, 4.4


RIFLE = "Main Camera/GunView/Rifle"


def gun_parts(number, gun):
    """One shop gun in the player's hands: its body (stock, barrel, action, magazine) with the
    bolt that the bolt cycle works, and its scope beside it. Only the equipped gun's are shown."""
    shown = number == 1  # until the rifle's gunstate equips the chosen one
    body = obj("Gun %d" % number, layer=WEAPON_LAYER, active=shown,
               components=[mesh(gun.model + " body")], children=[bolt(gun, WEAPON_LAYER)])
    return [body, scope(gun, "Gun %d Scope" % number, WEAPON_LAYER, active=shown)]


def rifle():
    parts = []
    for number, gun in enumerate(guns.GUNS, start=1):
        parts += gun_parts(number, gun)
    return obj("Rifle", layer=WEAPON_LAYER, position=vec(0.2, -0.24, 0.6), components=[
        {"type": "Gun",
         "Bullets": ref("Templates/Bullet"),
         "Shell": ref("Templates/Shell"),
         "ShellSpawn": ref(RIFLE + "/ShellSpawn"),
         "NormalCamera": ref("Main Camera"),
         "ZoomFOVLists": ZOOM_STEPS,
         "CooldownTime": guns.COOLDOWN_TIME,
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
        {"type": "Animation",
         "clips": ["Idle", "Shoot", "Reload", "Bolt:%s" % num(guns.BOLT_CLIP_SECONDS)],
         "clip": "Idle"},
        {"type": "AnimatedPose"},
        audio(),
        # The gun the player equipped in the shop, or has just won: its scope is the small part.
        {"type": "gunstate", "gunqualties": ref(RIFLE), "snipers": [
            {"gunSmall": ref("%s/Gun %d Scope" % (RIFLE, n)),
             "gunBig": ref("%s/Gun %d" % (RIFLE, n)),
             "fireRate": gun.fire_rate, "boltTime": gun.bolt_time}
            for n, gun in enumerate(guns.GUNS, start=1)]},
    ], children=parts + [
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
        # A miss's puff where the round went in, big enough on the screen to be seen however
        # far off and at every zoom.
        obj("Dust", components=[{"type": "ParticleSystem", "preset": "dust",
                                 "minScreenSize": MISS_PUFF_ON_SCREEN}]),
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
    "Helicopter": {"object": obj("Helicopter", components=[mesh("helicopter body")], children=[
        # The rotors turn in the level of the saved scene value 3 only.
        obj("Main Rotor", position=vec(0, 3.2, 0),
            components=[mesh("rotor"), {"type": "HelicopterBlades", "y": 720}]),
        obj("Tail Boom", position=vec(0, 1.8, -5.0)),
        obj("Tail Rotor", position=vec(0.35, 2.4, -5.4),
            components=[mesh("tail rotor"), {"type": "HelicopterBlades", "x": 1440}]),
        # The skid step by the open door that the hunter stands on in pro levels.
        obj("Door Step", position=vec(HELICOPTER_DOOR[0] + 0.3, HELICOPTER_DOOR[1] - 0.1,
                                      HELICOPTER_DOOR[2]),
            components=[{"type": "BoxCollider", "size": vec(1.4, 0.2, 1.6)}]),
        obj("Door Seat", position=vec(*HELICOPTER_DOOR)),
    ])},
}
