"""One gameplay scene put together: the ground, the player's rig, the level manager, the HUD, the
bullet camera, the vehicles and the scenery."""

import math

from .basics import (Draws, EYE_HEIGHT, WEAPON_LAYER, audio, distance, euler, facing, inst,
                     local_to_world, mesh, obj, ref, vec)
from .terrain import Terrain
from .prefabs import ANIMALS, HELICOPTER_DOOR, HELICOPTER_HEIGHT, JEEP_STAND
from .levels import (AIM_HEIGHT, FREE_ROAM_OBJECTIVE, along, animal, build_lists, flat_direction,
                     near_line, scatter)
from .ads import ads_manager
from .hud import CANVAS, HUD, gun_showcase, hud
from .settings import with_settings
from .story import add_to_hud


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
    "valley.json": [("tree pine", 230, 200.0, 1150.0), ("tree fir", 90, 300.0, 1200.0),
                    ("tree oak", 44, 100.0, 700.0), ("tree birch", 40, 120.0, 800.0),
                    ("tree dead", 10, 200.0, 1000.0), ("bush", 60, 60.0, 900.0),
                    ("rock", 30, 60.0, 1100.0), ("boulder", 16, 100.0, 1100.0),
                    ("rock large", 12, 300.0, 1100.0)],
    "canyon.json": [("mesa", 7, 420.0, 1250.0), ("rock large", 70, 0.0, 1200.0),
                    ("rock", 80, 0.0, 1200.0), ("boulder", 30, 0.0, 1200.0),
                    ("tree dead", 40, 0.0, 1150.0), ("bush dry", 90, 0.0, 1100.0)],
}
# How far scenery keeps from a line of fire, so no shot is taken through a tree.
SCENERY_CLEARANCE = 6.0
# What stops a bullet and a look in each model, by model: colliders as the shapes stand (a
# trunk, a crown, a lump of rock), their centre height and size; and how far the model reaches
# from its middle, for keeping it out of the lines of fire. Bushes, grass and flowers stop
# nothing.
SCENERY_SOLIDS = {
    "tree pine": [("capsule", 3.7, 1.4, 7.4)],
    "tree fir": [("capsule", 4.6, 1.1, 9.0)],
    "tree oak": [("capsule", 1.5, 0.3, 3.0), ("sphere", 4.6, 2.0)],
    "tree birch": [("capsule", 1.5, 0.13, 3.0), ("sphere", 5.2, 1.3)],
    "tree dead": [("capsule", 2.1, 0.2, 4.2)],
    "rock": [("sphere", 0.3, 0.6)],
    "boulder": [("sphere", 0.66, 1.1)],
    "rock large": [("sphere", 0.78, 1.5)],
    "mesa": [("box", 12.0, 50.0, 28.0, 44.0)],
}
SCENERY_REACH = {"mesa": 34.0}
# Ground cover around each stand: (model, how many, nearest and farthest from the eye), drawn
# only near by.
STAND_COVER = {
    "valley.json": [("grass tuft", 6, 2.0, 12.0), ("flowers", 3, 2.5, 10.0)],
    "canyon.json": [("grass tuft", 3, 2.0, 12.0), ("bush dry", 2, 4.0, 14.0)],
}
# Stands nearer each other than this share their ground cover.
STAND_COVER_SPACING = 25.0
STAND_COVER_DISTANCE = 60.0


def solid_components(model):
    out = []
    for solid in SCENERY_SOLIDS.get(model, []):
        kind, centre = solid[0], vec(0, solid[1], 0)
        if kind == "sphere":
            out.append({"type": "SphereCollider", "center": centre, "radius": solid[2]})
        elif kind == "capsule":
            out.append({"type": "CapsuleCollider", "center": centre, "radius": solid[2],
                        "height": solid[3]})
        else:
            out.append({"type": "BoxCollider", "center": centre,
                        "size": vec(solid[2], solid[3], solid[4])})
    return out


def build_scenery(scene, terrain, draws, sights):
    """Trees, bushes, rocks and mesas for the look of the place; trees, rocks and mesas stop
    bullets and looks as their shapes do. Each is kept out of every line of fire and off every
    place the player stands."""
    cx, cz = terrain.ground.centre()
    stands = [eye for eye, _ in sights]
    out = []
    for model, count, near, far in SCENERY[scene.file_name]:
        reach = SCENERY_REACH.get(model, 0.0)
        for k in range(count):
            for _ in range(50):
                a = draws.uniform(0, 2 * math.pi)
                r = near + (far - near) * math.sqrt(draws.unit())
                spot = terrain.point(cx + r * math.sin(a), cz + r * math.cos(a))
                middle = (spot[0], spot[1] + 3.0 + reach * 0.3, spot[2])
                if any(distance(spot, (e[0], e[1] - EYE_HEIGHT, e[2])) < 8.0 + reach
                       for e in stands):
                    continue
                if any(near_line(eye, aim, middle, SCENERY_CLEARANCE + reach)
                       for eye, aim in sights):
                    continue
                break
            else:
                continue
            out.append(obj("%s %d" % (model.capitalize(), k + 1), position=vec(*spot),
                           rotation=euler(0, draws.uniform(0, 360)),
                           components=[mesh(model)] + solid_components(model)))
    return out + stand_cover(scene, terrain, draws, stands)


def stand_cover(scene, terrain, draws, stands):
    """Grass and flowers on the ground around the places the player stands, in front of the
    view, where they show through the scope's edge and under the rifle."""
    eyes = []
    for e in stands:
        if all(distance(e, f) > STAND_COVER_SPACING for f in eyes):
            eyes.append(e)
    out = []
    for n, eye in enumerate(eyes):
        for model, count, near, far in STAND_COVER[scene.file_name]:
            for k in range(count):
                a = draws.uniform(0, 2 * math.pi)
                r = near + (far - near) * math.sqrt(draws.unit())
                spot = terrain.point(eye[0] + r * math.sin(a), eye[2] + r * math.cos(a))
                renderer = mesh(model)
                renderer["drawDistance"] = STAND_COVER_DISTANCE
                out.append(obj("%s %d-%d" % (model.capitalize(), n + 1, k + 1),
                               position=vec(*spot), rotation=euler(0, draws.uniform(0, 360)),
                               components=[renderer]))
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
        # K saves a picture of the screen into the data folder.
        obj("CaptureScreen", components=[{"type": "CaptureScreen"}]),
        *with_settings(add_to_hud(hud(), wiring["cutscene"])),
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
    return {"name": scene.title, "objects": objects + [ads_manager()]}, summary
