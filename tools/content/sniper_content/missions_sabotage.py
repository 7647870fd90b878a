"""The sabotage missions at the end of the jungle and safari list: the fuel tank whose blast
takes the guards beside it, the knot whose load drops on the guards below, and the fuel truck
that must burn where the surveillance camera cannot see it. Each level is a set piece placed in
plain sight of the player, a cut-away camera that shows what the shot did, and the objective
lines the panel types."""

from .basics import IGNORE_RAYCAST_LAYER, distance, euler, facing, mesh, obj, ref, vec, audio
from .prefabs import CHEST_HEIGHT
from .levels import along, flat_direction, guard, guard_row, watch, yaw_from
from .hud import CANVAS

# The whole interface goes while a cut-away camera shows the blast, the scope's overlay too.
GAME_UI = CANVAS
# Set pieces stand nearer than the guards of the hunts: the tank, the knot and the truck's tank
# must read through the scope at its widest.
MISSION_BAND = (70.0, 130.0)
OBJECTIVE_LINES = CANVAS + "/Objective/ObjectiveLines"
CUTSCENE = CANVAS + "/Cutscene"
# The cut-away cameras draw over the player's view, under the bullet camera (depth 5).
CUTAWAY_DEPTH = 4
BURNT = "dark grey"  # what the blast leaves of the paint


def _middle(a, b):
    return tuple((a[k] + b[k]) / 2 for k in range(3))


def _up(p, h):
    return (p[0], p[1] + h, p[2])


def camera_at(site, name, look_at, around, distances, height, fov=45, active=False):
    """A scene camera near `around` that sees `look_at` over the ground: the first of the
    (right, away) offsets in `distances` the terrain leaves open. None when none is."""
    away, right = flat_direction(site.eye, around)
    for side, back in distances:
        ground = along(site.terrain, around, (right, side), (away, back))
        at = _up(ground, height)
        if site.terrain.sees(at, look_at, near_end=1.0):
            pitch, yaw = facing(at, look_at)
            return obj(name, active=active, position=vec(*at), rotation=euler(pitch, yaw),
                       components=[{"type": "Camera", "fieldOfView": fov,
                                    "depth": CUTAWAY_DEPTH}])
    return None


def fire(name, at, *, scale=3.0):
    """Flames and smoke, waiting to be lit."""
    return obj(name, active=False, position=vec(*at), children=[
        obj("Flames", components=[{"type": "ParticleSystem", "preset": "fire",
                                   "emissionScale": scale, "sizeScale": scale,
                                   "minScreenSize": 0.004}]),
        obj("Smoke", position=vec(0, 1.5, 0),
            components=[{"type": "ParticleSystem", "preset": "smoke", "emissionScale": scale,
                         "sizeScale": scale, "minScreenSize": 0.004}]),
    ])


def objective(site, lines, extra_starts=()):
    """The lines the objective panel types in this level, and the switch that sets the panel's
    typer going once the level is open (with whatever else opens with it)."""
    site.children.append(obj("Objective Lines", components=[
        {"type": "StoreObjectiveText", "textToDisplay": lines}]))
    site.children.append(obj("Objective Start", components=[
        {"type": "objfase", "offtimer": 0,
         "obje_tre": [ref(OBJECTIVE_LINES)] + [ref(p) for p in extra_starts]}]))
    site.mission_lines = lines


# --- The fuel tank ------------------------------------------------------------------------------

TANK_BEHIND = 3.5  # metres behind the middle of the pair, as the player sees them
TANK_MIDDLE = 1.7  # the drum's axis over the ground


def fuel_tank(site):
    """Two guards keeping each other in sight, and a fuel tank just behind them inside a
    fatal zone that its blast arms."""
    def tank_spot(row):
        middle = _middle(row[0], row[1])
        away, _ = flat_direction(site.eye, middle)
        at = along(site.terrain, middle, (away, TANK_BEHIND))
        if abs(at[1] - middle[1]) > 1.0 or not site.seen(at, 1.7):
            return None
        return at

    row, tank_at = guard_row(site, 2, extra=tank_spot, band=MISSION_BAND)
    if not row:
        return False
    guard(site, "Guard 1", row[0], yaw_from(row[0], row[1]))
    guard(site, "Guard 2", row[1], yaw_from(row[1], row[0]))
    watch(site, "Guard 1", ["Guard 2"])
    watch(site, "Guard 2", ["Guard 1"])

    middle = _middle(row[0], row[1])
    look = _up(tank_at, TANK_MIDDLE)
    shot = camera_at(site, "Blast Camera", look, middle,
                     [(16.0, -8.0), (-16.0, -8.0), (12.0, 10.0), (-12.0, 10.0)], 4.0)
    if shot is None:
        return False
    along_row = yaw_from(row[0], row[1])
    toward = yaw_from(site.eye, middle)
    zone_centre = _middle(middle, tank_at)
    site.children += [
        # Held at the middle of its drum, where a shot aims; the model stands on the ground.
        obj("Fuel Tank", tag="Camera", position=vec(*_up(tank_at, TANK_MIDDLE)),
            rotation=euler(0, along_row), components=[
                {"type": "BoxCollider", "size": vec(2.4, 2.4, 6)},
                audio("thunder 1"),
                {"type": "MaterialType", "TypeOfMaterial": "Metall"},
                {"type": "hitpetrol",
                 "enemy_anim": ref(site.path("Blast Zone")),
                 "camera_shaska": ref(site.path("Blast Camera")),
                 "GameUI": ref(GAME_UI),
                 "mesh_mater": BURNT,
                 "fire_part": [ref(site.path("Blast Fire"))]}],
            children=[obj("Model", position=vec(0, -TANK_MIDDLE, 0),
                          components=[mesh("fuel tank")])]),
        fire("Blast Fire", _up(tank_at, 1.0), scale=4.0),
        # Both guards stand in it, the tank at its back; guards only die in it once armed.
        obj("Blast Zone", layer=IGNORE_RAYCAST_LAYER, position=vec(*zone_centre),
            rotation=euler(0, toward), components=[
                {"type": "BoxCollider", "isTrigger": True, "size": vec(12, 5, 10)},
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "death_trigger"}]),
        shot,
    ]
    site.sights.append((site.eye, look))
    site.kinds.append("fuel tank")
    objective(site, [
        "Two guards stand by a red fuel tank, keeping each other in sight.",
        "Shoot the tank: its blast takes both guards at once.",
        "Shoot a guard in sight of the other and the alarm fails the level.",
    ])
    return True


# --- The knot -----------------------------------------------------------------------------------

KNOT_HEIGHT = 9.6  # the knot under the beam, over the ground between the guards
LOAD_HEIGHT = 6.5  # the underside of the hanging load


def knot(site):
    """Two guards keeping each other in sight under a frame from which a load of logs hangs by
    one rope. Shot through, the knot drops the load on them. The level opens on a cutscene."""
    def flat(row):
        return row if abs(row[0][1] - row[1][1]) < 0.6 else None

    row, _ = guard_row(site, 2, spacing=3.0, extra=flat, band=MISSION_BAND)
    if not row:
        return False
    guard(site, "Guard 1", row[0], yaw_from(row[0], row[1]))
    guard(site, "Guard 2", row[1], yaw_from(row[1], row[0]))
    watch(site, "Guard 1", ["Guard 2"])
    watch(site, "Guard 2", ["Guard 1"])

    middle = _middle(row[0], row[1])
    ground = min(row[0][1], row[1][1])
    base = (middle[0], ground, middle[2])
    # The frame's beam runs along the pair, so the load hangs over both.
    frame_yaw = yaw_from(row[0], row[1]) - 90
    knot_at = _up(base, KNOT_HEIGHT)
    load_at = _up(base, LOAD_HEIGHT)
    pitch, to_player = facing(knot_at, site.eye)
    look = _up(base, 4.0)
    distances = [(14.0, -10.0), (-14.0, -10.0), (10.0, 12.0), (-10.0, 12.0)]
    shot = camera_at(site, "Rope Camera", look, middle, distances, 3.0, fov=55)
    cutscene = [
        camera_at(site, "Shot 1", look, middle, distances[::-1], 6.0, fov=50),
        camera_at(site, "Shot 2", knot_at, middle, [(5.0, -7.0), (-5.0, -7.0), (6.0, 8.0)], 8.0,
                  fov=40),
        camera_at(site, "Shot 3", _up(base, 1.2), middle, [(-8.0, -6.0), (8.0, -6.0),
                                                           (7.0, 9.0)], 1.6, fov=50),
    ]
    if shot is None or None in cutscene:
        return False
    load = site.path("Load")
    site.children += [
        obj("Frame", position=vec(*base), rotation=euler(0, frame_yaw),
            components=[mesh("gallows frame")]),
        obj("Load", position=vec(*load_at), rotation=euler(0, frame_yaw), components=[
            mesh("hanging load"),
            {"type": "BoxCollider", "size": vec(6, 1.1, 1.5), "center": vec(0, 0.55, 0)},
            {"type": "Rigidbody", "isKinematic": True, "mass": 1500},
            {"type": "MaterialType", "TypeOfMaterial": "Wood"},
            {"type": "ObjectCollision"}]),
        obj("Rope Loop", position=vec(*knot_at), rotation=euler(0, frame_yaw),
            components=[mesh("rope loop")]),
        # Blinks red and yellow over the knot until it is shot.
        obj("Knot Marker", position=vec(*_up(knot_at, 0.0)), rotation=euler(0, to_player),
            components=[mesh("knot marker"),
                        {"type": "colourchange", "colorStart": [1, 0.15, 0.1, 1],
                         "colorEnd": [1, 0.9, 0.2, 1], "duration": 0.6}]),
        obj("Knot", tag="Knot", position=vec(*knot_at), components=[
            mesh("rope knot"),
            {"type": "SphereCollider", "radius": 0.5},
            {"type": "KnotHit", "Knot": ref(site.path("Knot")), "fall": ref(load),
             "torus": ref(site.path("Rope Loop")), "highlight": ref(site.path("Knot Marker")),
             "Camera": ref(site.path("Rope Camera")), "GameUI": ref(GAME_UI)}]),
        shot,
        obj("Cutscene", children=cutscene),
    ]
    site.sights += [(site.eye, knot_at), (site.eye, look)]
    site.kinds.append("knot")
    site.wiring["cutscene"] = [site.path("Cutscene", c["name"]) for c in cutscene]
    objective(site, [
        "Two guards wait under a load of logs hung from one rope.",
        "Shoot the knot under the beam to drop the load on them.",
        "Shoot a guard in sight of the other and the alarm fails the level.",
    ], extra_starts=[CUTSCENE])
    return True


# --- The fuel truck -----------------------------------------------------------------------------

ROAD_LENGTH, ROAD_WIDTH = 44.0, 14.0
TRUCK_SPEED = 3.0
CCTV_RANGE, CCTV_ANGLE = 30.0, 32.0


def truck_fire(site):
    """A fuel truck on a round road, half of which a surveillance camera on a pole overlooks.
    Its tank burns when shot: unseen, the level is won once it has burnt out; seen, the alarm
    fails it."""
    def road(centre):
        away, right = flat_direction(site.eye, centre)
        half_l, half_w = ROAD_LENGTH / 2, ROAD_WIDTH / 2
        corners = [along(site.terrain, centre, (right, sx * half_l), (away, sz * half_w))
                   for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        if not all(site.seen(p, 2.0) for p in corners):
            return None
        for a, b in zip(corners, corners[1:] + corners[:1]):
            if abs(a[1] - b[1]) > 0.15 * distance(a, b):
                return None
        return corners

    found = {}

    def fits(at):
        corners = road(at)
        if corners:
            found["road"] = corners
        return corners is not None

    centre = site.find_spot(MISSION_BAND, ROAD_LENGTH / 2 + 10.0, 2.0, fits=fits)
    if centre is None:
        return False
    corners = found["road"]
    away, right = flat_direction(site.eye, centre)
    # The camera stands past the road's right end and looks back along its near side.
    pole_at = along(site.terrain, centre, (right, ROAD_LENGTH / 2 + 6.0), (away, -2.0))
    watched_end = _middle(corners[1], corners[2])
    _, pole_yaw = facing(pole_at, along(site.terrain, watched_end, (right, -10.0)))
    look = _up(centre, 1.5)
    shot = camera_at(site, "Truck Camera", look, centre,
                     [(0.0, -34.0), (-30.0, -20.0), (30.0, -20.0)], 8.0, fov=60)
    if shot is None or not site.seen(pole_at, 6.0):
        return False

    truck, tank = site.path("Fuel Truck"), site.path("Truck Tank")
    road_points = site.waypoints("Truck Road", corners)
    start_yaw = yaw_from(corners[0], corners[1])
    cctv = site.path("CCTV Camera")
    # The struck tank burns and goes after its cut-away; what follows (the camera's check,
    # the fire, the burn-out that wins the level) is run by the set piece's own controller,
    # which stays.
    control = site.path("Truck Fire Control")
    blast = {"target": ref(control), "component": "hitpetrol"}
    site.children += [
        obj("Fuel Truck", position=vec(*corners[0]), rotation=euler(0, start_yaw), components=[
            mesh("fuel truck"),
            {"type": "carmove", "Waypoints": road_points, "Speed": TRUCK_SPEED},
            {"type": "WatchedBy", "watchedBy": [ref(cctv)]}]),
        obj("Truck Tank", tag="Camera", position=vec(*_up(corners[0], 2.1)),
            rotation=euler(0, start_yaw), components=[
                {"type": "FollowTarget", "target": ref(truck), "offset": vec(0, 2.1, -1.2),
                 "offsetInTargetSpace": True, "followRotation": True},
                mesh("truck tank"),
                {"type": "BoxCollider", "size": vec(2.2, 2.2, 5)},
                audio("thunder 2"),
                {"type": "MaterialType", "TypeOfMaterial": "Metall"},
                {"type": "hitpetrol",
                 "camera_shaska": ref(site.path("Truck Camera")),
                 "GameUI": ref(GAME_UI),
                 "mesh_mater": BURNT,
                 "fire_part": [ref(site.path("Truck Blast"))]}]),
        # It rides with the truck, so its fires light where the truck stood.
        obj("Truck Fire Control", position=vec(*corners[0]), rotation=euler(0, start_yaw),
            components=[
                {"type": "FollowTarget", "target": ref(truck), "followRotation": True},
                {"type": "hitpetrol",
                 "fire": [ref(control + "/Truck Fire 1"), ref(control + "/Truck Fire 2")],
                 "truck": ref(truck),
                 "dusratruck": ref(site.path("Burnt Truck"))}],
            children=[fire("Truck Fire 1", (0, 1.6, 1.5)), fire("Truck Fire 2", (0, 1.6, -1.5))]),
        # The blast's own short clip: its end sets off the camera check and the fire.
        obj("Truck Blast", active=False, components=[
            {"type": "Animator", "states": [{"name": "Spark", "clip": "Spark:0.5"},
                                            {"name": "Blast", "clip": "Blast:0.5"}],
             "transitions": [{"from": "Spark", "to": "Blast", "duration": 0.1}],
             "stateEvents": [{"state": "Blast", "onEnter": [
                 dict(blast, method="camerainsta"), dict(blast, method="fireintant")]}]},
            {"type": "animplay", "animation_play": "Spark"}]),
        obj("Burnt Truck", active=False, components=[mesh("burnt truck")]),
        obj("CCTV Camera", position=vec(*pole_at), rotation=euler(0, pole_yaw), components=[
            mesh("cctv camera"),
            {"type": "SurveillanceCamera", "watched": ref(truck), "viewRange": CCTV_RANGE,
             "viewAngle": CCTV_ANGLE},
            # For the level's designer (--debug-draw): where the camera points.
            {"type": "drawgizmos", "target": ref(cctv + "/Looks At")}], children=[
            obj("Looks At", position=vec(0, 0, CCTV_RANGE)),
            # The camera's lamp blinks while it records.
            obj("Lamp", position=vec(0, 6.45, 1.1), components=[
                mesh("sphere:0.22", "red"),
                {"type": "colourchange", "colorStart": [1, 0.1, 0.1, 1],
                 "colorEnd": [0.25, 0.02, 0.02, 1], "duration": 0.5}])]),
        shot,
    ]
    site.sights += [(site.eye, _up(pole_at, 6.0)), (site.eye, look)]
    site.aims.append(look)  # the player starts facing the road
    site.kinds.append("truck fire")
    objective(site, [
        "A fuel truck drives its round past a surveillance camera.",
        "Shoot the truck's tank where the camera cannot see it burn.",
        "If the camera sees the fire, the alarm fails the level.",
    ])
    return True


# What each kind of level is built by, in the order they come after the hunts.
KINDS = {"fuel tank": fuel_tank, "knot": knot, "truck fire": truck_fire}
