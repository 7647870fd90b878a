"""The vehicle missions of the jungle and safari list: the tire chase, where a getaway car flees
down a road with the police behind it and a shot tire stops it, and the escape road, where a
pickup slows on a bad stretch and must be stopped before it reaches its way out. Each is a kind
of level: `fill` places it on a LevelSite (see levels.py), `objective` says what it asks."""

import math

from .basics import (ANIMAL_TAG, EYE_HEIGHT, FARTHEST_TARGET, IGNORE_RAYCAST_LAYER,
                     NEAREST_TARGET, ZONE_TAG, distance, euler, facing, inst, mesh, obj, ref, vec)

ROAD_WIDTH = 6.0
ROAD_STEP = 10.0  # metres between the road's points
ROAD_LIFT = 0.12  # the road's surface over the ground it is laid on
# The fleeing cars' speeds, metres per second: quick enough to flee, slow enough that a round
# in slow motion still finds the tire.
GETAWAY_SPEED = 7.0
ESCAPE_SPEED = 14  # the pickup's, until the bad stretch slows it
# What the bullet strikes to stop a car: both rear wheels and the axle between them.
TIRE_ZONE = (2.3, 1.1, 1.6)
TIRE_HEIGHT = 0.45
POLICE_GAP = 24.0  # how far the police car follows behind


def _ahead(point, yaw, metres):
    a = math.radians(yaw)
    return point[0] + metres * math.sin(a), point[2] + metres * math.cos(a)


def _segment(name, a, b, terrain, material):
    """A stretch of road from `a` to `b` just over the ground, on an embankment down to the
    ground wherever it stands higher."""
    pitch, yaw = facing(a, b)
    middle = ((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0 + ROAD_LIFT, (a[2] + b[2]) / 2.0)
    length = round(distance(a, b) + 0.6, 2)
    low = min(terrain.height(a[0] + (b[0] - a[0]) * t, a[2] + (b[2] - a[2]) * t) for t in
              (0.0, 0.25, 0.5, 0.75, 1.0))
    children = []
    bank = middle[1] - low
    if bank > 0.4:
        children.append(obj("Embankment", position=vec(0, -bank / 2.0, 0), components=[
            mesh("box:%g,%g,%g" % (ROAD_WIDTH + 2, round(bank, 2), length), "dirt")]))
    return obj(name, position=vec(*middle), rotation=euler(pitch, yaw), components=[
        mesh("box:%g,0.1,%g" % (ROAD_WIDTH, length), material)], children=children or None)


def road_objects(points, terrain, material="dark grey"):
    return obj("Road", children=[_segment("Stretch %d" % (k + 1), points[k], points[k + 1],
                                          terrain, material) for k in range(len(points) - 1)])


EMBANKMENT = 4.0  # the highest a straight road stands over the ground


def _ground_under(terrain, a, b, ha, hb):
    """How far the ground rises over the straight line from (a, ha) to (b, hb) at worst."""
    worst = -1e9
    for k in range(11):
        t = k / 10.0
        x, z = a[0] + (b[0] - a[0]) * t, a[2] + (b[2] - a[2]) * t
        worst = max(worst, terrain.height(x, z) - (ha + (hb - ha) * t))
    return worst


def _bend_road(terrain, start, heading, steps, turn):
    points = [start]
    for _ in range(steps):
        heading += turn
        x, z = _ahead(points[-1], heading, ROAD_STEP)
        points.append(terrain.point(x, z))
    return points


def _straight_line(terrain, points, max_grade, bank=None):
    """The road's points on one grade (level when `max_grade` is 0), raised where the ground
    would cover it, or None when the ground falls more than `bank` below it or the grade is too
    steep."""
    steps = len(points) - 1
    first, last = points[0], points[-1]
    if max_grade > 0 and abs(last[1] - first[1]) > max_grade * ROAD_STEP * steps:
        return None
    rise = (last[1] - first[1]) if max_grade > 0 else 0.0
    line = [first[1] + rise * k / steps for k in range(steps + 1)]
    lift = max(_ground_under(terrain, a, b, ha, hb)
               for a, b, ha, hb in zip(points, points[1:], line, line[1:]))
    line = [h + lift for h in line]
    if any(h - p[1] > (bank or EMBANKMENT) for p, h in zip(points, line)):
        return None
    return [(p[0], h, p[2]) for p, h in zip(points, line)]


def find_road(site, *, start_band, steps, bend, max_grade=0.18):
    """Ground points of a road that begins `start_band` metres out from the hunter and runs on
    away from it, within sight all along, or None."""
    terrain, draws, eye = site.terrain, site.draws, site.eye
    for _ in range(60):
        bearing = site.look + draws.uniform(-20.0, 20.0)
        x, z = _ahead(eye, bearing, draws.uniform(*start_band))
        heading = bearing + draws.uniform(-18.0, 18.0)
        points = _bend_road(terrain, terrain.point(x, z), heading, steps,
                            draws.uniform(-bend, bend))
        if any(abs(b[1] - a[1]) > max_grade * ROAD_STEP for a, b in zip(points, points[1:])):
            continue
        if all(site.seen(p, 1.0) for p in points):
            return points
    return None


def find_winding_road(site, *, behind, steps, bend, max_grade=0.18):
    """A gently winding road anywhere on the ground, and the hunter's place `behind` metres
    back from its start, looking down it: (road points, hunter's spot), or None."""
    terrain, draws = site.terrain, site.draws
    for _ in range(400):
        x, z = draws.uniform(-700.0, 700.0), draws.uniform(-700.0, 700.0)
        heading = draws.uniform(0.0, 360.0)
        road = _bend_road(terrain, terrain.point(x, z), heading, steps,
                          draws.uniform(-bend, bend))
        if any(abs(b[1] - a[1]) > max_grade * ROAD_STEP for a, b in zip(road, road[1:])):
            continue
        bx, bz = _ahead(road[0], heading + 180.0 + draws.uniform(-15.0, 15.0), behind)
        spot = terrain.point(bx, bz)
        eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
        if all(NEAREST_TARGET <= distance(eye, p) <= FARTHEST_TARGET and
               terrain.sees(eye, (p[0], p[1] + 1.0, p[2])) for p in road):
            return road, spot
    return None


def find_straight_road(site, *, behind, steps, max_grade=0.08):
    """A straight road anywhere on the ground, and the hunter's place `behind` metres back
    along it, a little to one side, looking down it: (road points, hunter's spot), or None."""
    terrain, draws = site.terrain, site.draws
    for _ in range(400):
        x, z = draws.uniform(-700.0, 700.0), draws.uniform(-700.0, 700.0)
        heading = draws.uniform(0.0, 360.0)
        road = _straight_line(terrain, _bend_road(terrain, terrain.point(x, z), heading, steps,
                                                  0.0), max_grade)
        if road is None:
            continue
        bx, bz = _ahead(road[0], heading + 180.0 + draws.uniform(-12.0, 12.0), behind)
        spot = terrain.point(bx, bz)
        eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
        if all(NEAREST_TARGET <= distance(eye, p) <= FARTHEST_TARGET and
               terrain.sees(eye, (p[0], p[1] + 1.0, p[2])) for p in road):
            return road, spot
    return None


def tire_zone(site, car_path, axle_z):
    """The counted target of a car: its rear axle, killed through the zone round its wheels."""
    axle = car_path + "/Rear Axle"
    return obj("Rear Axle", tag=ANIMAL_TAG, position=vec(0, TIRE_HEIGHT, axle_z), children=[
        obj("Tires", tag=ZONE_TAG, components=[
            {"type": "BoxCollider", "size": vec(*TIRE_ZONE)},
            {"type": "EnemyDeath", "deathType": "Animation", "parentobject": ref(axle),
             "scoreadd": True, "hitanim": ""},
            {"type": "Hit_Normal", "RootObject": ref(axle), "ParticleHit": ref(axle + "/Sparks"),
             "Sounds": ["strike metal"]}]),
        obj("Sparks", active=False, components=[{"type": "ParticleSystem", "preset": "sparks"}]),
    ])


def _watch_road(site, road, first_look, kind):
    """The hunter starts facing `first_look`, and nothing grows in the way of any of the road."""
    site.target(first_look, TIRE_HEIGHT)
    for p in road:
        site.sights.append((site.eye, (p[0], p[1] + 1.0, p[2])))
    site.kinds.append(kind)


def side_view(site, at, toward, side=14.0, up=4.0):
    """A camera spot beside the road at `at` that sees the car drive on from there toward
    `toward`: (camera, the point it looks at), or None."""
    pitch, yaw = facing(at, toward)
    for sign in (1, -1):
        x, z = _ahead(at, yaw + 90.0 * sign, side)
        ground = site.terrain.point(x, z)
        cam = (ground[0], ground[1] + up, ground[2])
        look = ((at[0] + toward[0]) / 2.0, (at[1] + toward[1]) / 2.0 + 1.0,
                (at[2] + toward[2]) / 2.0)
        if site.terrain.sees(cam, look, near_end=1.0):
            return cam, look
    return None


# --- The tire chase -----------------------------------------------------------------------------


def fill_tire_chase(site):
    road = find_road(site, start_band=(75.0, 95.0), steps=26, bend=2.5)
    if road is None:
        # No road from this lookout: a road elsewhere, watched from behind its start.
        found = find_winding_road(site, behind=75.0, steps=26, bend=2.5)
        if found is None:
            return False
        road, spot = found
        site.spot = spot
        site.eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
        site.look = facing(site.eye, road[len(road) // 2])[1]
    line_at = len(road) - 4  # the getaway's last chance: past here it is gone
    view = side_view(site, road[line_at], road[line_at + 1])
    if view is None:
        return False
    cam, look = view
    chase = site.path("Chase")
    car = chase + "/Getaway Car"
    _, yaw = facing(road[0], road[1])
    site.children.append(road_objects(road, site.terrain))
    site.children.append(obj("Chase", position=vec(*road[0]), rotation=euler(0, yaw), components=[
        {"type": "carmove", "Speed": GETAWAY_SPEED, "currentWaypoint": 1,
         "Waypoints": site.waypoints("Road Ahead", road)}], children=[
        obj("Getaway Car", components=[mesh("getaway car")], children=[
            tire_zone(site, car, -1.35),
            # What the car runs into, at its nose, clear of its own tires: on the layer
            # bullets pass through.
            obj("Sensor", layer=IGNORE_RAYCAST_LAYER, components=[
                {"type": "BoxCollider", "isTrigger": True, "size": vec(2, 1.6, 1.6),
                 "center": vec(0, 0.9, 1.4)},
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "VehicleCol", "endingcamera": ref(site.path("Ending Camera"))}]),
        ]),
        obj("Police Car", position=vec(0, 0, -POLICE_GAP), components=[mesh("police car")]),
    ]))
    # Past the last bend the car is gone: a line across the road.
    a, b = road[line_at], road[line_at + 1]
    pitch, line_yaw = facing(a, b)
    site.children.append(obj("Tire Line", tag="tire", layer=IGNORE_RAYCAST_LAYER,
                             position=vec(a[0], a[1] + 1.0, a[2]), rotation=euler(0, line_yaw),
                             components=[{"type": "BoxCollider", "isTrigger": True,
                                          "size": vec(ROAD_WIDTH * 2, 5, 1.5)}]))
    cam_pitch, cam_yaw = facing(cam, look)
    site.children.append(obj("Ending Camera", active=False, position=vec(*cam),
                             rotation=euler(cam_pitch, cam_yaw), components=[
        {"type": "Camera", "fieldOfView": 45, "depth": 4}, {"type": "AudioListener"}]))
    # The hunter faces the start of the road, where the car is first in sight.
    _watch_road(site, road, road[2], "getaway car")
    return True


def objective_tire_chase(site):
    return ["A getaway car flees down the road, the police behind it.",
            "Shoot its rear tire before it is past the last bend."]


# --- The escape road ----------------------------------------------------------------------------


def fill_escape_road(site):
    found = find_straight_road(site, behind=70.0, steps=20)
    if found is None:
        return False
    road, spot = found
    # The hunter stands back along the road, watching the pickup drive off.
    site.spot = spot
    site.eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
    site.look = facing(site.eye, road[-1])[1]
    start, end = road[0], road[-1]
    pitch, yaw = facing(start, end)
    car = site.path("Pickup")
    site.children.append(road_objects(road, site.terrain))
    site.children.append(obj("Pickup", tag="Car", layer=IGNORE_RAYCAST_LAYER,
                             position=vec(start[0], start[1] + 0.05, start[2]),
                             rotation=euler(pitch, yaw), components=[
        {"type": "CarMove", "speed": ESCAPE_SPEED},
        {"type": "BoxCollider", "isTrigger": True, "size": vec(2, 1.8, 5.2),
         "center": vec(0, 1, 0)},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False}], children=[
        obj("Body", components=[mesh("escape car")]),
        tire_zone(site, car, -1.6),
    ]))

    def gate(name, at, component=None):
        p = road[at]
        return obj(name, layer=IGNORE_RAYCAST_LAYER, position=vec(p[0], p[1] + 1.0, p[2]),
                   rotation=euler(0, yaw), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": vec(ROAD_WIDTH * 2, 5, 1.5)}]
            + ([component] if component else []))

    # The bad stretch begins a few lengths in: the pickup slows there, once.
    site.children.append(gate("Bad Stretch", 4, {"type": "EnemyEscape"}))
    site.children.append(gate("Escape", len(road) - 2))
    site.children.append(obj("Way Out", position=vec(*road[-2]), components=[
        mesh("box:0.3,2.4,0.3", "red")]))
    _watch_road(site, road, road[6], "pickup")
    return True


def objective_escape_road(site):
    return ["A pickup is making for its way out at the end of the road.",
            "It slows on the bad stretch: shoot its rear tire there before it escapes."]


# --- The jet landing ----------------------------------------------------------------------------

JET_SPEED = 30.0  # touching down, metres per second, along world forward
JET_BRAKE = 200.0  # each press of S (or W the other way), on the jet's 1 kg of simulated mass
JET_DRAG = 0.01
RUNWAY_STEPS = 30
LANDING_ZONE = (20, 28)  # the runway's points the landing zone spans
JET_HEIGHT = 0.3  # the jet's wheels over the runway


def find_runway(site):
    """A straight runway heading world forward (the way the brakes push against), and the
    hunter's place beside its far end: (runway points, spot), or None."""
    terrain, draws = site.terrain, site.draws
    for _ in range(600):
        x, z = draws.uniform(-700.0, 700.0), draws.uniform(-700.0, 500.0)
        # Level: the jet rolls on at one height, and the brakes push straight back.
        runway = _straight_line(terrain, _bend_road(terrain, terrain.point(x, z), 0.0,
                                                    RUNWAY_STEPS, 0.0), 0.0, bank=6.0)
        if runway is None:
            continue
        end = runway[LANDING_ZONE[1]]
        side = 1.0 if draws.unit() < 0.5 else -1.0
        spot = terrain.point(end[0] + side * 22.0, end[2] + 12.0)
        eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
        if abs(spot[1] - end[1]) > 3.0:
            continue
        seen = [runway[k] for k in range(LANDING_ZONE[0] - 4, len(runway))]
        if all(terrain.sees(eye, (p[0], p[1] + 2.0, p[2]), near_end=1.0) for p in seen):
            return runway, spot
    return None


def fill_jet_landing(site):
    found = find_runway(site)
    if found is None:
        return False
    runway, spot = found
    site.spot = spot
    site.eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
    # The deer graze past the runway's end, seen from where the hunter steps out.
    site.look = facing(site.eye, runway[-1])[1] + 40.0 * (1 if spot[0] < runway[-1][0] else -1)
    # One deer: the hunt starts only once the jet is down, so the level counts no target.
    deer = site.find_spot((90.0, 180.0), spread=25.0)
    if deer is None:
        return False
    site.target(deer, 0.9)
    start = runway[0]
    jet = site.path("Jet")
    lo, hi = runway[LANDING_ZONE[0]], runway[LANDING_ZONE[1]]
    zone_mid = ((lo[0] + hi[0]) / 2.0, (lo[1] + hi[1]) / 2.0, (lo[2] + hi[2]) / 2.0)
    pitch, yaw = facing(runway[0], runway[-1])
    site.children.append(road_objects(runway, site.terrain))
    site.children.append(obj("Landing Zone", layer=IGNORE_RAYCAST_LAYER,
                             position=vec(zone_mid[0], zone_mid[1] + 2.0, zone_mid[2]),
                             rotation=euler(pitch, yaw), components=[
        {"type": "BoxCollider", "isTrigger": True,
         "size": vec(ROAD_WIDTH * 3, 6, distance(lo, hi))},
        {"type": "LandBox", "showtext": ref(site.path("Jet", "Too Fast")),
         "camera_player": ref(site.path("Hunting Ground")), "active_player": ref(jet)}],
        children=[obj("Marks %d" % k, position=vec(0, -1.85, (k - 1) * 12.0),
                      components=[mesh("box:1.2,0.02,6", "white")]) for k in range(3)]))
    end = runway[-1]
    site.children.append(obj("Runway End", tag="Boundary", layer=IGNORE_RAYCAST_LAYER,
                             position=vec(end[0], end[1] + 2.0, end[2]),
                             rotation=euler(0, yaw), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": vec(ROAD_WIDTH * 4, 8, 2)}]))
    site.children.append(obj("Jet", tag="Player2", position=vec(start[0], start[1] + JET_HEIGHT,
                                                                start[2]),
                             rotation=euler(pitch, yaw), components=[
        mesh("jet"),
        {"type": "BoxCollider", "size": vec(3, 2, 12), "center": vec(0, 2, 0)},
        {"type": "Rigidbody", "useGravity": False, "drag": JET_DRAG,
         "constraints": 2 | 8 | 16 | 32, "startVelocity": vec(0, 0, JET_SPEED)},
        {"type": "SnowMobileController", "force": JET_BRAKE},
        {"type": "VehicleCol"}], children=[
        # The ride is seen from behind the jet, over its tail.
        obj("Chase Camera", position=vec(0, 6.5, -20), rotation=euler(9, 0), components=[
            {"type": "Camera", "fieldOfView": 55, "depth": 3}]),
        # The lamp on the tail fin, lit while the jet is too fast to stop.
        obj("Too Fast", active=False, position=vec(0, 4.95, -5.5),
            components=[mesh("sphere:0.7", "red")]),
    ]))
    site.children.append(obj("Hunting Ground", active=False, children=[
        inst("Deer", name="Deer 1", position=vec(*deer),
             rotation=euler(0, site.draws.uniform(0, 360)))]))
    site.kinds.append("jet")
    return True


def objective_jet_landing(site):
    return ["Land the jet: tap S to brake, W to roll on.",
            "Stop in the marked zone below 10; its tail lamp means too fast.",
            "Then hunt the deer. Don't overrun the runway."]


# --- The snowmobile run -------------------------------------------------------------------------

SLED_PUSH = 500.0  # each press of W, S, A or D, on the sled's 1 kg of simulated mass
SLED_DRAG = 0.8  # the snow holds it back: it slows soon after each push
RUN_STEPS = 16
CAMP = (11, 14)  # the run's points the camp spans
RUN_SIDE = 10.0  # from the middle of the run to its boundaries


def find_level_strip(site, steps, bank):
    """A level strip heading world forward anywhere on the ground, and a spot beside its
    start: (points, spot), or None."""
    terrain, draws = site.terrain, site.draws
    for _ in range(600):
        x, z = draws.uniform(-700.0, 700.0), draws.uniform(-700.0, 500.0)
        strip = _straight_line(terrain, _bend_road(terrain, terrain.point(x, z), 0.0, steps,
                                                   0.0), 0.0, bank=bank)
        if strip is None:
            continue
        start = strip[0]
        spot = terrain.point(start[0] + 9.0, start[2] - 6.0)
        if abs(spot[1] - start[1]) < 2.0:
            return strip, spot
    return None


def fill_snowmobile(site):
    found = find_level_strip(site, RUN_STEPS, 3.0)
    if found is None:
        return False
    run, spot = found
    site.spot = spot
    site.eye = (spot[0], spot[1] + EYE_HEIGHT, spot[2])
    site.look = 0.0
    start, end = run[0], run[-1]
    lo, hi = run[CAMP[0]], run[CAMP[1]]
    camp = ((lo[0] + hi[0]) / 2.0, lo[1], (lo[2] + hi[2]) / 2.0)
    length = distance(start, end)
    middle = ((start[0] + end[0]) / 2.0, start[1], (start[2] + end[2]) / 2.0)
    site.children.append(road_objects(run, site.terrain, "snow"))
    site.children.append(obj("Snowmobile", position=vec(start[0], start[1] + 0.2, start[2]),
                             rotation=euler(0, 0), components=[
        mesh("snowmobile"),
        {"type": "BoxCollider", "size": vec(1, 1, 2.4), "center": vec(0, 0.6, 0.2)},
        {"type": "Rigidbody", "useGravity": False, "drag": SLED_DRAG,
         "constraints": 2 | 8 | 16 | 32},
        {"type": "SnowMobileController", "force": SLED_PUSH},
        {"type": "VehicleCol"}], children=[
        obj("Rider", position=vec(0, 0.95, -0.45), components=[
            mesh("box:0.5,0.7,0.35", "cloth dark green")], children=[
            obj("Head", position=vec(0, 0.5, 0.05), components=[mesh("sphere:0.26", "red")])]),
        obj("Chase Camera", position=vec(0, 3.2, -7.5), rotation=euler(14, 0), components=[
            {"type": "Camera", "fieldOfView": 60, "depth": 3}]),
    ]))
    site.children.append(obj("Camp", tag="Destination", layer=IGNORE_RAYCAST_LAYER,
                             position=vec(camp[0], camp[1] + 2.0, camp[2]), components=[
        {"type": "BoxCollider", "isTrigger": True,
         "size": vec(ROAD_WIDTH * 2, 6, distance(lo, hi))}], children=[
        obj("Hut", position=vec(-9, -2, 4), rotation=euler(0, 90), components=[mesh("hut")]),
        obj("Flag", position=vec(ROAD_WIDTH / 2 + 1.5, -2, -distance(lo, hi) / 2.0), children=[
            obj("Pole", position=vec(0, 2, 0), components=[mesh("box:0.12,4,0.12", "white")]),
            obj("Cloth", position=vec(0.6, 3.6, 0), components=[mesh("box:1.2,0.7,0.05",
                                                                     "red")])]),
    ]))
    bounds = [("End", (middle[0], middle[1] + 2.0, end[2]), (RUN_SIDE * 2, 8, 2)),
              ("Left Edge", (middle[0] - RUN_SIDE, middle[1] + 2.0, middle[2]), (2, 8, length)),
              ("Right Edge", (middle[0] + RUN_SIDE, middle[1] + 2.0, middle[2]), (2, 8, length))]
    site.children.append(obj("Boundaries", children=[
        obj(name, tag="Boundary", layer=IGNORE_RAYCAST_LAYER, position=vec(*at), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": vec(*size)}])
        for name, at, size in bounds]))
    site.target(camp, 1.0)
    site.kinds.append("snowmobile")
    return True


def objective_snowmobile(site):
    return ["Ride the snowmobile into the camp and stop there.",
            "Tap W to go and S to brake; A drifts right, D left.",
            "Keep to the snow run: leaving it fails the level."]


# --- The helicopter over level 3 ----------------------------------------------------------------

FLYOVER_HEIGHT = 70.0
FLYOVER_SPEED = 25


def flyover(site):
    """A helicopter crossing the sky in front of the hunter, its rotor turning."""
    look = site.look
    x, z = _ahead(site.eye, look, 220.0)
    ax, az = _ahead((x, 0, z), look - 90.0, 260.0)
    ground = site.terrain.point(ax, az)
    site.children.append(inst("Helicopter", name="Passing Helicopter",
                              position=vec(ax, max(ground[1], site.eye[1]) + FLYOVER_HEIGHT, az),
                              rotation=euler(0, look + 90.0),
                              overrides=[{"path": "Door Step", "component": "BoxCollider",
                                          "field": "enabled", "value": False}]))
    site.children[-1]["components"] = [{"type": "HelicopterMove", "moveSpeed": FLYOVER_SPEED}]


class Mission:
    def __init__(self, kind, map_text, fill, objective):
        self.kind = kind
        self.map_text = map_text  # what the menu's level map says of it
        self.fill = fill
        self.objective = objective


# In the order they follow the regular levels of the jungle and safari list.
VEHICLE_MISSIONS = [
    Mission("tire chase", "Stop the getaway car", fill_tire_chase, objective_tire_chase),
    Mission("escape road", "Stop the pickup on the escape road", fill_escape_road,
            objective_escape_road),
    Mission("jet landing", "Land the jet, then hunt on foot", fill_jet_landing,
            objective_jet_landing),
    Mission("snowmobile", "Ride the snowmobile into the camp", fill_snowmobile,
            objective_snowmobile),
]

# What some regular levels get besides their targets: (list root, level) -> placers.
LEVEL_EXTRAS = {("Levels", 3): [flyover]}
