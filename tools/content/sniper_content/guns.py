"""The rifles of the gun shop, in gun-number order (gun 1 first): the one table that the gameplay
scenes' rifle (its `gunstate` entries) and the menu's gun shop both read.

Each rifle's models are in the renderer's catalogue (src/platform/render/MeshCatalog.cpp):
"<model>" is the whole rifle for previews, "<model> body", "<model> scope" and "<model> bolt" are
the parts the first-person rifle holds (the bolt on its own, so the bolt cycle can work it).

A shot leaves the rifle no sooner than `fire_rate` seconds after the last one, and no sooner than
the rifle's action allows: the cooldown after the shot, then the bolt cycle up to where the rifle
is ready again. `bolt_time` is how far into the bolt cycle (0 to 1) the empty case flies out. The
shop's rating bars are worked out from these numbers, never written by hand, so what the shop
says of a rifle is how it fires.
"""

# The rifle's own action, as the gameplay scenes set it up (Gun's CooldownTime, its "Bolt" clip
# and the point of that clip where the rifle is ready again).
COOLDOWN_TIME = 0.35
BOLT_CLIP_SECONDS = 1.0
BOLT_READY_AT = 0.9
ACTION_SECONDS = COOLDOWN_TIME + BOLT_CLIP_SECONDS * BOLT_READY_AT

# Gun 2 is given away by the shop's 24-hour offer.
DAILY_OFFER_GUN = 2


class Rifle:
    def __init__(self, name, price, fire_rate, bolt_time, model):
        self.name = name
        self.price = price
        self.fire_rate = fire_rate
        self.bolt_time = bolt_time
        self.model = model

    def shot_interval(self):
        """Seconds from one shot to the next when the trigger is held for it."""
        return max(self.fire_rate, ACTION_SECONDS)

GUNS = [
    Rifle("Ranger", 0, 1.7, 0.5, "rifle ranger"),
    Rifle("Timberline", 1500, 1.6, 0.45, "rifle timberline"),
    Rifle("Nightjar", 3000, 1.5, 0.38, "rifle nightjar"),
    Rifle("Longbow", 5000, 1.42, 0.3, "rifle longbow"),
    Rifle("Thunderhead", 8000, 1.35, 0.25, "rifle thunderhead"),
]

# The fastest and slowest the shop's bars are scaled between.
_FASTEST = min(g.shot_interval() for g in GUNS)
_SLOWEST = max(g.shot_interval() for g in GUNS)
_QUICKEST_BOLT = min(g.bolt_time for g in GUNS)
_SLOWEST_BOLT = max(g.bolt_time for g in GUNS)


def _between(value, worst, best, low=0.35):
    """`low` for the worst of the guns, 1 for the best, in a straight line between."""
    if worst == best:
        return 1.0
    return round(low + (1 - low) * (value - worst) / (best - worst), 3)


def rating_bars(gun):
    """The shop's four bars for `gun`, each (label, fill from 0 to 1). Every rifle fires the
    same round, which drops any target with one hit, through a scope with the same zoom steps, so
    those two bars are full for all of them."""
    return [
        ("Fire rate", _between(gun.shot_interval(), _SLOWEST, _FASTEST)),
        ("Bolt", _between(gun.bolt_time, _SLOWEST_BOLT, _QUICKEST_BOLT)),
        ("Power", 1.0),
        ("Zoom", 1.0),
    ]

