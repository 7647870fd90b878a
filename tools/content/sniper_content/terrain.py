"""The ground of the two scenes: the shapes of Pine Valley and Red Canyon, and the height field
sampled from them that the game stores once and everything here stands on."""

import math

from .basics import distance, num, smoothstep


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
