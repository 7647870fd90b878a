"""The levels: what each one holds (LEVEL_TABLES), where its targets, guards and dinosaurs
stand, and the three lists of the level manager."""

import math

from .basics import (CHALLENGE_FIRST_TIME, CHALLENGE_LAST_TIME, EYE_HEIGHT, FARTHEST_TARGET,
                     IGNORE_RAYCAST_LAYER, LEVEL_COUNT, NEAREST_TARGET, SPOOKED_TAG, distance,
                     euler, facing, inst, local_to_world, obj, ref, vec)
from .terrain import CanyonGround, ValleyGround
from .prefabs import (CHEST_HEIGHT, JEEP_STAND, LEAP_SPEEDS, SPECIES, SPEEDS, WALKING_DINOSAURS,
                      count_marker)
from .missions_vehicles import LEVEL_EXTRAS, VEHICLE_MISSIONS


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
        # The sabotage missions (missions_sabotage.py) come after the hunts, then the vehicle
        # missions (missions_vehicles.py).
        "fuel tank", "knot", "truck fire",  # 23-25
    ] + [m.kind for m in VEHICLE_MISSIONS],  # 26-29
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
         "chain", "patrol", "patrol watch", "escape", "prisoner", "fuel tank", "knot",
         "truck fire"}
GUARD_KINDS = {"watch", "chain", "patrol", "patrol watch", "escape", "prisoner"}
# The mission levels: each kind places itself and says what it asks.
MISSIONS = {m.kind: m for m in VEHICLE_MISSIONS}
KINDS |= set(MISSIONS)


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
        if any(near_line(eye, aim, _middle_of(t), BLOCK_RADIUS + r) for t, r in taken):
            continue
        if any(near_line(eye, (t[0], t[1] + AIM_HEIGHT, t[2]), _middle_of(spot),
                          BLOCK_RADIUS + reach) for t, _ in taken):
            continue
        return spot
    return None


def _middle_of(spot):
    return (spot[0], spot[1] + 1.5, spot[2])


def near_line(a, b, p, radius):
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


def guard_row(site, count, spacing=GUARD_SPACING, extra=None, band=GUARD_BAND):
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
    if site.find_spot(band, reach, CHEST_HEIGHT, fits=fits) is None:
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
    mission = mission_builder(kind)
    if mission:
        return mission(site)
    if kind in MISSIONS:
        return MISSIONS[kind].fill(site)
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


def mission_builder(kind):
    """What builds a mission level of `kind` (its own module places the set piece), or None
    for a hunt."""
    from .missions_sabotage import KINDS as SABOTAGE
    return SABOTAGE.get(kind)


def objective_text(site, recipe, level):
    """What the objective panel says the level asks: its targets and what to mind."""
    kind = site.kind
    if getattr(site, "mission_lines", None):
        return "\n".join(site.mission_lines)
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
    elif kind in MISSIONS:
        lines = MISSIONS[kind].objective(site)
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
    for extra in LEVEL_EXTRAS.get((recipe.root, level), []):
        extra(site)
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
        assert len(table) >= LEVEL_COUNT and all(k in KINDS for k in table), list_name
        list_draws = draws.fork(recipe.salt)
        turns = {}
        levels, entries, kinds = [], [], []
        door = heli_door if recipe.from_helicopter else None
        for level in range(1, len(table) + 1):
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
