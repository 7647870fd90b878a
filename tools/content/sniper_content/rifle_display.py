"""The shop's rifles as scene objects: the parts the first-person rifle holds, the menu's
display rifles that assemble and fire, and the turntable the gun shop spins by a drag."""

from .basics import mesh, num, obj, ref, vec

# Where the shot of a display rifle leaves it (the models' muzzles lie about here).
MUZZLE = (0, 0, 1.1)
# The assembling and firing clips of a display rifle, seconds.
ASSEMBLE_SECONDS = 1.5
FIRE_SECONDS = 0.4
# Degrees a turntable turns by itself each second, and per pixel of drag each physics tick.
TURNTABLE_AUTO_RATE = 25
TURNTABLE_DRAG_SPEED = 0.4


def bolt(gun, layer):
    """The bolt, on its own so that the bolt cycle and the assembling clip can move it."""
    return obj("Bolt", layer=layer, components=[mesh(gun.model + " bolt")])


def scope(gun, name, layer, *, active=True):
    return obj(name, layer=layer, active=active, components=[mesh(gun.model + " scope")])


def preview(gun, name, *, layer=None, active=True, position=None, rotation=None, scale=None):
    """The whole rifle in one mesh, for a preview that only turns."""
    return obj(name, layer=layer, active=active, position=position, rotation=rotation,
               scale=scale, components=[mesh(gun.model)])


def display_rifle(gun, path, *, layer=None, active=True, position=None, rotation=None,
                  scale=None, delay=0.1, fire_sound="gunshot"):
    """A rifle of the menu that puts itself together each time it is shown and fires once.
    `path` is where the object will stand in its scene (its own name last)."""
    name = path.rsplit("/", 1)[-1]
    fire = {"target": ref(path), "component": "sniperAnimationsPlay", "method": "Fire"}
    animator = {"type": "Animator", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": "Idle"},
        {"name": "assemble", "clip": "assemble:%s" % num(ASSEMBLE_SECONDS)},
        {"name": "Fire", "clip": "Fire:%s" % num(FIRE_SECONDS)}],
        "stateEvents": [{"state": "Fire", "onEnter": [fire]}]}
    show = {"type": "sniperAnimationsPlay", "delayPlay": delay,
            "muzzleObject": ref(path + "/Flash"), "fireSound": fire_sound}
    flash = obj("Flash", layer=layer, active=False, position=vec(*MUZZLE),
                components=[{"type": "ParticleSystem", "preset": "muzzle flash"}])
    return obj(name, layer=layer, active=active, position=position, rotation=rotation,
               scale=scale, components=[
                   animator, {"type": "AnimatedPose"}, {"type": "AudioSource"}, show,
                   mesh(gun.model + " body")],
               children=[scope(gun, "Scope", layer), bolt(gun, layer), flash])


def turntable(path, children, *, layer=None, position=None, rotation=None,
              auto_rate=TURNTABLE_AUTO_RATE, speed_slider=None, speed_label=None):
    """The turntable at `path` (its own name last) carrying `children`: it turns by itself and
    the player spins it by a drag on the pad that `turntable_pad_events` wires to it."""
    name = path.rsplit("/", 1)[-1]
    drag = {"type": "DragRotateSlowDown", "rotationSpeed": TURNTABLE_DRAG_SPEED, "axis": "X",
            "autoMoveAndRotate": ref(path)}
    if speed_slider:
        drag["_rotateSpeedSlider"] = ref(speed_slider)
    if speed_label:
        drag["_text"] = ref(speed_label)
    return obj(name, layer=layer, position=position, rotation=rotation, components=[
        {"type": "AutoRotate", "degreesPerSecond": vec(0, auto_rate, 0)},
        drag,
    ], children=children)


def turntable_pad_events(turntable_path):
    """The press and release bindings of the Button the player drags on to spin the turntable
    at `turntable_path`: merge them into that Button's component."""
    def call(method):
        return [{"target": ref(turntable_path), "component": "DragRotateSlowDown",
                 "method": method}]
    return {"onPress": call("OnButtonDown"), "onRelease": call("OnButtonUp")}
