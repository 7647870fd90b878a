// Trees, bushes, grass, flowers, rocks and the canyon's mesas: smooth low-poly shapes in a few
// tones, standing on the ground at their origin. Each has a far version of a handful of faces,
// since a valley holds hundreds of them and the software rasteriser pays for every corner.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace platform {
namespace {

using Section = MeshBuilder::Section;
using Place = MeshBuilder::Place;

constexpr Color Rgb(float r, float g, float b) {
  return {r, g, b, 1};
}

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kFront{0, 0, 1};
constexpr float kAllTop = -5;

Color Shade(const Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// A steady pseudo-random number in 0..1 for `i`, so that rocks are lumpy the same way every run.
float Jitter(int i) {
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// An upright lump: an ellipsoid of `size` (full extents) centred at `at`, lit side `top` and
// shaded side `bottom`, its rings wobbled by `lumpy` (0 smooth) with the seed `seed`.
void Blob(MeshBuilder& b, const Vec3& at, const Vec3& size, const Color& top, const Color& bottom,
          int sides, int rings, float lumpy = 0, int seed = 0) {
  std::vector<Section> s;
  for (int k = 0; k <= rings; ++k) {
    const float lat = kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(rings + 1);
    const float r = std::sin(lat);
    const float wobble = 1 + lumpy * (Jitter(seed * 31 + k) - 0.5f);
    s.push_back({{at.x, at.y - 0.5f * size.y * std::cos(lat), at.z},
                 0.5f * size.x * r * wobble,
                 0.5f * size.z * r * (2 - wobble),
                 top,
                 bottom});
  }
  b.Loft(s, sides, kFront, -0.3f);
}

// A tapering stem from `from` to `to`.
void Stem(MeshBuilder& b, const Vec3& start, const Vec3& to, float base, float tip, const Color& c,
          int sides) {
  // The rounded foot ends at `start`, so a trunk stands on the ground.
  const Vec3 from = start + (to - start).Normalized() * (0.4f * base);
  const Vec3 mid = Vec3::Lerp(from, to, 0.5f);
  b.Loft({{from, base, base, c, c},
          {mid, (base + tip) * 0.5f, (base + tip) * 0.5f, c, c},
          {to, tip, tip, c, c}},
         sides, kFront, kAllTop);
}

// One tier of a conifer: a skirt of branches drooping from `top` down to `bottom` at `radius`.
void Tier(MeshBuilder& b, float bottom, float top, float radius, const Color& lit,
          const Color& dark, int sides) {
  const float h = top - bottom;
  b.Loft({{{0, bottom - 0.1f * h, 0}, radius * 0.35f, radius * 0.35f, dark, dark},
          {{0, bottom, 0}, radius, radius, lit, dark},
          {{0, bottom + 0.35f * h, 0}, radius * 0.62f, radius * 0.62f, lit, dark},
          {{0, top, 0}, radius * 0.06f, radius * 0.06f, lit, lit}},
         sides, kFront, 0.0f);
}

const Color kBark = Rgb(0.36f, 0.26f, 0.18f);
const Color kPineLit = Rgb(0.20f, 0.38f, 0.18f);
const Color kPineDark = Rgb(0.10f, 0.22f, 0.11f);
const Color kLeafLit = Rgb(0.34f, 0.52f, 0.2f);
const Color kLeafDark = Rgb(0.17f, 0.31f, 0.12f);
const Color kRockLit = Rgb(0.56f, 0.55f, 0.52f);
const Color kRockDark = Rgb(0.36f, 0.35f, 0.34f);

// A pine: four tiers on a straight trunk, about 7.5 m.
void Pine(MeshBuilder& b, bool near) {
  const int sides = near ? 7 : 4;
  Stem(b, {0, 0, 0}, {0, 3.2f, 0}, 0.2f, 0.1f, kBark, near ? 5 : 3);
  if (!near) {
    Tier(b, 1.0f, 7.4f, 1.6f, kPineLit, kPineDark, sides);
    return;
  }
  Tier(b, 1.0f, 3.9f, 1.7f, kPineLit, kPineDark, sides);
  Tier(b, 2.6f, 5.2f, 1.35f, kPineLit, kPineDark, sides);
  Tier(b, 4.0f, 6.4f, 1.0f, kPineLit, kPineDark, sides);
  Tier(b, 5.3f, 7.5f, 0.6f, kPineLit, kPineDark, sides);
}

// A fir: taller and narrow, darker, many short tiers.
void Fir(MeshBuilder& b, bool near) {
  const Color lit = Rgb(0.15f, 0.31f, 0.17f), dark = Rgb(0.07f, 0.17f, 0.1f);
  const int sides = near ? 6 : 4;
  Stem(b, {0, 0, 0}, {0, 3, 0}, 0.18f, 0.09f, kBark, near ? 5 : 3);
  if (!near) {
    Tier(b, 0.8f, 9.0f, 1.2f, lit, dark, sides);
    return;
  }
  for (int k = 0; k < 5; ++k) {
    const float t = static_cast<float>(k) / 4;
    Tier(b, 0.8f + 1.55f * static_cast<float>(k), 3.2f + 1.45f * static_cast<float>(k),
         1.25f - 0.85f * t, lit, dark, sides);
  }
}

// A broadleaf: a forked trunk under a crown of four clumps, about 7 m.
void Oak(MeshBuilder& b, bool near) {
  Stem(b, {0, 0, 0}, {0, 2.8f, 0}, 0.3f, 0.2f, kBark, near ? 6 : 3);
  if (!near) {
    Blob(b, {0, 4.4f, 0}, {4.8f, 3.8f, 4.8f}, kLeafLit, kLeafDark, 5, 2);
    return;
  }
  Stem(b, {0, 2.6f, 0}, {1.0f, 3.8f, 0.3f}, 0.15f, 0.08f, kBark, 4);
  Stem(b, {0, 2.6f, 0}, {-0.8f, 4.0f, -0.4f}, 0.15f, 0.08f, kBark, 4);
  Blob(b, {0, 4.6f, 0}, {3.8f, 3.0f, 3.8f}, kLeafLit, kLeafDark, 8, 4, 0.2f, 1);
  Blob(b, {1.3f, 4.0f, 0.5f}, {2.6f, 2.2f, 2.6f}, kLeafLit, kLeafDark, 7, 3, 0.2f, 2);
  Blob(b, {-1.2f, 4.3f, -0.6f}, {2.6f, 2.2f, 2.4f}, kLeafLit, kLeafDark, 7, 3, 0.2f, 3);
  Blob(b, {0.2f, 5.6f, -0.3f}, {2.2f, 1.8f, 2.2f}, Shade(kLeafLit, 1.1f), kLeafDark, 6, 3, 0.2f, 4);
}

// A birch: a slender white trunk with dark marks and a light, loose crown.
void Birch(MeshBuilder& b, bool near) {
  const Color white = Rgb(0.86f, 0.85f, 0.8f), mark = Rgb(0.18f, 0.17f, 0.16f);
  const Color lit = Rgb(0.52f, 0.66f, 0.26f), dark = Rgb(0.3f, 0.42f, 0.16f);
  std::vector<Section> trunk;
  const int bands = near ? 7 : 2;
  for (int k = 0; k <= bands; ++k) {
    const float y = 5.5f * static_cast<float>(k) / static_cast<float>(bands);
    const Color c = (near && k % 3 == 1) ? mark : white;
    trunk.push_back({{0, y, 0}, 0.13f - 0.012f * y, 0.13f - 0.012f * y, c, c});
  }
  b.Loft(trunk, near ? 5 : 3, kFront, kAllTop);
  if (!near) {
    Blob(b, {0, 5.2f, 0}, {2.6f, 4.0f, 2.6f}, lit, dark, 4, 2);
    return;
  }
  Blob(b, {0, 5.4f, 0}, {2.4f, 3.4f, 2.4f}, lit, dark, 7, 4, 0.25f, 5);
  Blob(b, {0.6f, 4.4f, 0.3f}, {1.6f, 2.0f, 1.6f}, lit, dark, 6, 3, 0.25f, 6);
  Blob(b, {-0.5f, 4.6f, -0.4f}, {1.5f, 2.0f, 1.5f}, lit, dark, 6, 3, 0.25f, 7);
}

// A dead tree: a grey trunk and bare forks.
void DeadTree(MeshBuilder& b, bool near) {
  const Color wood = Rgb(0.46f, 0.42f, 0.38f);
  const int sides = near ? 5 : 3;
  Stem(b, {0, 0, 0}, {0.2f, 4.2f, 0}, 0.22f, 0.07f, wood, sides);
  Stem(b, {0.05f, 2.4f, 0}, {1.2f, 3.6f, 0.2f}, 0.09f, 0.03f, wood, sides);
  if (!near) return;
  Stem(b, {0.1f, 3.0f, 0}, {-0.9f, 4.1f, -0.3f}, 0.07f, 0.02f, wood, sides);
  Stem(b, {0.15f, 3.6f, 0}, {0.5f, 4.6f, 0.7f}, 0.05f, 0.02f, wood, sides);
}

void Bush(MeshBuilder& b, bool near) {
  const Color lit = Rgb(0.2f, 0.38f, 0.15f), dark = Rgb(0.1f, 0.22f, 0.09f);
  if (!near) {
    Blob(b, {0, 0.45f, 0}, {1.7f, 1.0f, 1.6f}, lit, dark, 4, 2);
    return;
  }
  Blob(b, {0, 0.5f, 0}, {1.3f, 1.0f, 1.2f}, lit, dark, 7, 3, 0.3f, 11);
  Blob(b, {0.5f, 0.4f, 0.2f}, {0.9f, 0.7f, 0.9f}, lit, dark, 6, 3, 0.3f, 12);
  Blob(b, {-0.45f, 0.35f, -0.2f}, {0.9f, 0.65f, 0.8f}, lit, dark, 6, 3, 0.3f, 13);
}

// The canyon's dry scrub: low olive clumps on bare twigs.
void DryShrub(MeshBuilder& b, bool near) {
  const Color lit = Rgb(0.55f, 0.52f, 0.3f), dark = Rgb(0.34f, 0.3f, 0.18f);
  const Color twig = Rgb(0.35f, 0.27f, 0.2f);
  if (!near) {
    Blob(b, {0, 0.35f, 0}, {1.2f, 0.7f, 1.1f}, lit, dark, 4, 2);
    return;
  }
  for (int k = 0; k < 3; ++k) {
    const float a = 2.1f * static_cast<float>(k);
    const Vec3 tip{0.4f * std::cos(a), 0.55f + 0.1f * static_cast<float>(k), 0.4f * std::sin(a)};
    Stem(b, {0, 0, 0}, tip, 0.03f, 0.01f, twig, 3);
    Blob(b, tip, {0.6f, 0.4f, 0.55f}, lit, dark, 5, 2, 0.4f, 20 + k);
  }
}

// A tuft of grass blades, half a metre tall.
void GrassTuft(MeshBuilder& b, bool near) {
  const Color base = Rgb(0.24f, 0.42f, 0.15f), tip = Rgb(0.6f, 0.66f, 0.32f);
  const int blades = near ? 7 : 3;
  const size_t first = b.vertexCount();
  for (int k = 0; k < blades; ++k) {
    const float a = 2.4f * static_cast<float>(k);
    const float lean = 0.12f + 0.06f * Jitter(k);
    const float tall = 0.35f + 0.2f * Jitter(k + 9);
    b.Loft({{{0.04f * std::cos(a), 0, 0.04f * std::sin(a)}, 0.04f, 0.01f, base, base},
            {{lean * 0.5f * std::cos(a), tall * 0.55f, lean * 0.5f * std::sin(a)},
             0.03f,
             0.008f,
             base,
             tip},
            {{lean * std::cos(a), tall, lean * std::sin(a)}, 0.003f, 0.003f, tip, tip}},
           3, kFront, kAllTop);
  }
  b.FaceUp(first);
}

// Grass with a few flower heads, for the ground around the stand.
void Flowers(MeshBuilder& b, bool near) {
  GrassTuft(b, near);
  if (!near) return;
  const Color heads[] = {Rgb(0.95f, 0.85f, 0.25f), Rgb(0.92f, 0.92f, 0.9f), Rgb(0.62f, 0.4f, 0.8f)};
  for (int k = 0; k < 3; ++k) {
    const float a = 1.3f + 2.2f * static_cast<float>(k);
    const Vec3 head{0.12f * std::cos(a), 0.42f + 0.08f * static_cast<float>(k),
                    0.12f * std::sin(a)};
    Stem(b, {0, 0, 0}, head, 0.008f, 0.005f, Rgb(0.25f, 0.42f, 0.16f), 3);
    b.Sphere({0.07f, 0.04f, 0.07f}, 5, 2, {head, {}, heads[k]});
  }
}

// Rocks: lumpy grey blobs, partly sunk into the ground.
void Rock(MeshBuilder& b, bool near, const Vec3& size, int seed) {
  Blob(b, {0, size.y * 0.3f, 0}, size, kRockLit, kRockDark, near ? 7 : 4, near ? 4 : 2, 0.35f,
       seed);
}

// A mesa of the canyon: a flat-topped butte of red rock beds over a skirt of fallen scree, about
// 60 m across and 26 m tall.
void Mesa(MeshBuilder& b, bool near) {
  const Color beds[] = {Rgb(0.66f, 0.36f, 0.22f), Rgb(0.76f, 0.48f, 0.30f),
                        Rgb(0.58f, 0.30f, 0.19f), Rgb(0.80f, 0.60f, 0.42f)};
  const Color scree = Rgb(0.62f, 0.44f, 0.3f), cap = Rgb(0.62f, 0.52f, 0.34f);
  std::vector<Section> s;
  s.push_back({{0, -2, 0}, 32, 28, scree, scree});
  s.push_back({{0, 4, 0}, 25, 22, scree, scree});
  const int layers = near ? 8 : 2;
  for (int k = 0; k <= layers; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(layers);
    const float inset = 1 - 0.12f * t - 0.05f * static_cast<float>(k % 2);
    const Color c = beds[k % 4];
    s.push_back({{0, 6 + 19 * t, 0}, 19 * inset, 16 * inset, c, c});
  }
  s.push_back({{0, 26, 0}, 15.5f, 13, cap, cap});
  s.push_back({{0, 26.3f, 0}, 12, 10, cap, cap});
  b.Loft(s, near ? 9 : 5, kFront, kAllTop);
}

using Part = std::function<void(MeshBuilder&, bool near)>;

void Add(const std::string& name, const Part& part, float farPixels) {
  const std::string far = name + " far";
  MeshLibrary::Register(
      far,
      [part](MeshBuilder& b, std::string*) {
        part(b, false);
        return true;
      },
      {}, 0);
  MeshLibrary::Register(
      name,
      [part](MeshBuilder& b, std::string*) {
        part(b, true);
        return true;
      },
      far, farPixels);
}

}  // namespace

void RegisterPlantMeshes() {
  Add("tree pine", Pine, 70);
  Add("tree fir", Fir, 70);
  Add("tree oak", Oak, 70);
  Add("tree birch", Birch, 70);
  Add("tree dead", DeadTree, 50);
  Add("bush", Bush, 30);
  Add("bush dry", DryShrub, 30);
  Add("grass tuft", GrassTuft, 12);
  Add("flowers", Flowers, 12);
  Add(
      "rock",
      [](MeshBuilder& b, bool near) {
        Rock(b, near, {1.6f, 1.0f, 1.3f}, 31);
      },
      24);
  Add(
      "rock large",
      [](MeshBuilder& b, bool near) {
        Rock(b, near, {4.0f, 2.6f, 3.2f}, 32);
      },
      40);
  Add(
      "boulder",
      [](MeshBuilder& b, bool near) {
        Rock(b, near, {2.6f, 2.2f, 2.4f}, 33);
      },
      30);
  Add("mesa", Mesa, 60);
}

}  // namespace platform
