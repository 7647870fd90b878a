"""What every part of the content shares: the game's tags and layers, the deterministic
random draws, numbers as the files hold them, and the objects, references and assets of a
scene file."""

import math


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
