// The animals and dinosaurs, part by part: smooth lofted bodies in two or three tones. Each part
// is built in the space of the object that carries it in the prefabs (the body zone, a leg, the
// head...), at the size of that species, so what is drawn fills what is struck. Legs stop at the
// knee; the shin below is a part of its own so that the knee can bend.
//
// Every part has a far version with fewer sides: through the scope at a few hundred metres a leg
// is a dozen pixels tall, and the software rasteriser pays for every corner.

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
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

// A section's centre and half extents before scaling.
struct At {
  float x, y, z, w, h;
};

// Sections through `points`, scaled by `k`, the back `top` and the belly `bottom`.
std::vector<Section> Through(std::initializer_list<At> points, float k, const Color& top,
                             const Color& bottom) {
  std::vector<Section> out;
  for (const At& p : points)
    out.push_back({{p.x * k, p.y * k, p.z * k}, p.w * k, p.h * k, top, bottom});
  return out;
}

// Paints sections [from, to) in other colours (a rump patch, a dark muzzle, stripes).
void Paint(std::vector<Section>& s, size_t from, size_t to, const Color& top, const Color& bottom) {
  for (size_t i = from; i < to && i < s.size(); ++i) {
    s[i].top = top;
    s[i].bottom = bottom;
  }
}

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kBack{0, 0, -1};
constexpr Vec3 kFront{0, 0, 1};
constexpr float kAllTop = -5;  // a belly line below every section: one colour all round
// How far a loft's rounded end reaches past its last section, against the section's smaller
// half extent (MeshBuilder::Loft).
constexpr float kEndReach = 0.4f;

// Eyes, claws and bristles are left off the far versions (built with few sides).
bool Near(int sides) {
  return sides >= 5;
}

Place At3(float x, float y, float z, const Color& c = {}, const Vec3& euler = {}) {
  return {{x, y, z}, Quat::Euler(euler), c};
}

// Little round things: eyes, noses, hooves.
void Bead(MeshBuilder& b, float x, float y, float z, float size, const Color& c, int seg) {
  if (Near(seg)) b.Sphere({size, size, size}, 6, 3, At3(x, y, z, c));
}

// --- Legs ---------------------------------------------------------------------------------------

struct LegLook {
  float length;      // hip to ground
  float width;       // across at the top
  float depth;       // front to back at the top
  Color coat;        // the leg's colour
  Color lower;       // below the knee
  Color foot;        // hooves or paws
  bool hoof = true;  // hooves end narrow; paws spread forward
  bool hind = false;
  float shin = 0.25f;  // the shin's thickness against the top's
};

// Above the knee, in the leg's space: the top at +length/2, the knee at 0.
void UpperLeg(MeshBuilder& b, const LegLook& l, int seg) {
  const float h = l.length * 0.5f;
  const float back = l.hind ? -0.25f : 0.05f;  // hams swell backward, shoulders sit upright
  // The rounded end reaches the top exactly: the leg swings from there.
  const float top = h - kEndReach * std::min(l.width * 0.5f, l.depth * 0.55f);
  std::vector<Section> s = {
      {{0, top, back * l.depth}, l.width * 0.5f, l.depth * 0.55f, l.coat, l.coat},
      {{0, h * 0.55f, back * l.depth * 0.7f}, l.width * 0.44f, l.depth * 0.46f, l.coat, l.coat},
      {{0, h * 0.18f, 0}, l.width * (l.shin + 0.05f), l.depth * (l.shin + 0.05f), l.coat, l.lower},
      {{0, 0, 0}, l.width * l.shin, l.depth * l.shin, l.lower, l.lower},
  };
  b.Loft(s, seg, kFront, kAllTop);
}

// Below the knee, in the shin's space: the knee at 0, the ground at -length/2.
void Shin(MeshBuilder& b, const LegLook& l, int seg) {
  const float h = l.length * 0.5f;
  const float foot = l.hoof ? 0.0f : 0.5f;  // paws reach forward
  const float t = l.shin / 0.25f;
  std::vector<Section> s = {
      {{0, 0, 0}, l.width * l.shin, l.depth * l.shin, l.lower, l.lower},
      {{0, -h * 0.45f, 0}, l.width * 0.19f * t, l.depth * 0.19f * t, l.lower, l.lower},
      {{0, -h * 0.8f, 0}, l.width * 0.17f * t, l.depth * 0.18f * t, l.lower, l.lower},
      {{0, -h * 0.9f, foot * l.depth * 0.5f},
       l.width * 0.22f * t,
       l.depth * 0.24f * t,
       l.foot,
       l.foot},
      // Level at the sole, so the rounded end meets the ground.
      {{0, -h + kEndReach * l.width * 0.24f * t, foot * l.depth * 0.5f},
       l.width * 0.24f * t,
       l.depth * (0.26f + 0.1f * foot) * t,
       l.foot,
       l.foot},
  };
  b.Loft(s, seg, kFront, kAllTop);
}

// --- Deer and elk -------------------------------------------------------------------------------

struct DeerLook {
  float k;  // size against the deer
  Color back, belly, neck, rump, legs, antler;
  bool mane;  // the elk's dark shaggy neck
};

const DeerLook kDeer{1.0f,
                     Rgb(0.56f, 0.38f, 0.23f),
                     Rgb(0.86f, 0.80f, 0.68f),
                     Rgb(0.52f, 0.36f, 0.22f),
                     Rgb(0.92f, 0.89f, 0.82f),
                     Rgb(0.46f, 0.32f, 0.20f),
                     Rgb(0.80f, 0.74f, 0.60f),
                     false};
const DeerLook kElk{1.3f,
                    Rgb(0.66f, 0.54f, 0.38f),
                    Rgb(0.36f, 0.26f, 0.17f),
                    Rgb(0.30f, 0.21f, 0.13f),
                    Rgb(0.86f, 0.76f, 0.56f),
                    Rgb(0.30f, 0.21f, 0.14f),
                    Rgb(0.76f, 0.68f, 0.52f),
                    true};

// The body zone: 0.45 x 0.6 x 1.4 at the deer's size, centred.
void DeerBody(MeshBuilder& b, const DeerLook& d, int seg) {
  std::vector<Section> s = Through({{0, 0.06f, -0.72f, 0.05f, 0.07f},
                                    {0, 0.05f, -0.66f, 0.16f, 0.21f},
                                    {0, 0.03f, -0.50f, 0.20f, 0.27f},
                                    {0, 0.01f, -0.28f, 0.19f, 0.25f},
                                    {0, 0.0f, -0.05f, 0.185f, 0.24f},
                                    {0, 0.01f, 0.20f, 0.19f, 0.27f},
                                    {0, 0.02f, 0.42f, 0.20f, 0.29f},
                                    {0, 0.08f, 0.58f, 0.17f, 0.25f},
                                    {0, 0.17f, 0.69f, 0.10f, 0.15f}},
                                   d.k, d.back, d.belly);
  Paint(s, 0, 2, d.rump, d.rump);  // the pale rump
  if (d.mane) Paint(s, 7, 9, d.neck, d.neck);
  b.Loft(s, seg, kUp, -0.45f);
}

// The neck zone's space: Y up along the neck, from the shoulders to the head.
void DeerNeck(MeshBuilder& b, const DeerLook& d, int seg) {
  const float m = d.mane ? 1.25f : 1.0f;
  std::vector<Section> s = Through({{0, -0.33f, -0.02f, 0.11f * m, 0.15f * m},
                                    {0, -0.15f, 0.0f, 0.085f * m, 0.11f * m},
                                    {0, 0.05f, 0.01f, 0.068f * m, 0.085f * m},
                                    {0, 0.24f, 0.03f, 0.062f, 0.075f}},
                                   d.k, d.neck, d.mane ? d.neck : d.belly);
  b.Loft(s, seg, kBack, -0.1f);
}

// The head zone's space: the skull at the middle, the nose toward +Z. The head and what it
// carries are built at the deer's size: the elk's head zone is scaled up.
void DeerHead(MeshBuilder& b, const DeerLook& d, int seg) {
  const Color face = d.mane ? d.neck : d.back;
  std::vector<Section> s = Through({{0, 0.02f, -0.12f, 0.06f, 0.06f},
                                    {0, 0.02f, -0.07f, 0.085f, 0.095f},
                                    {0, 0.0f, 0.01f, 0.082f, 0.09f},
                                    {0, -0.03f, 0.10f, 0.062f, 0.068f},
                                    {0, -0.055f, 0.19f, 0.045f, 0.05f},
                                    {0, -0.065f, 0.25f, 0.036f, 0.04f}},
                                   1, face, d.belly);
  Paint(s, 5, 6, Rgb(0.12f, 0.1f, 0.09f), Rgb(0.12f, 0.1f, 0.09f));  // the wet nose
  b.Loft(s, seg, kUp, -0.3f);
  const float k = 1;
  const Color eye = Rgb(0.05f, 0.04f, 0.04f);
  Bead(b, -0.07f * k, 0.03f * k, 0.05f * k, 0.03f * k, eye, seg);
  Bead(b, 0.07f * k, 0.03f * k, 0.05f * k, 0.03f * k, eye, seg);
}

// An ear standing from its base along +Y; the head's parts "Ear L"/"Ear R" turn it outward.
void Ear(MeshBuilder& b, float k, float length, float width, const Color& outside,
         const Color& inside, int seg) {
  std::vector<Section> s = {
      {{0, 0, 0}, 0.018f * k, 0.012f * k, outside, inside},
      {{0, length * 0.35f * k, 0}, width * k, 0.014f * k, outside, inside},
      {{0, length * 0.75f * k, 0}, width * 0.7f * k, 0.01f * k, outside, inside},
      {{0, length * k, 0}, 0.004f * k, 0.004f * k, outside, outside},
  };
  b.Loft(s, seg, kBack, 0.0f);
}

// One antler beam or tine from `from` through `mid` to `to`, thinning.
void Tine(MeshBuilder& b, const Vec3& from, const Vec3& mid, const Vec3& to, float thick,
          const Color& c, int seg) {
  std::vector<Section> s = {{from, thick, thick, c, c},
                            {mid, thick * 0.75f, thick * 0.75f, c, c},
                            {to, thick * 0.25f, thick * 0.25f, c, c}};
  b.Loft(s, seg, kUp, kAllTop);
}

// On the head, from between the ears: two beams sweeping up, out and back, with tines forward.
void Antlers(MeshBuilder& b, const DeerLook& d, int seg) {
  const float k = 1;
  const float spread = d.mane ? 1.35f : 1.0f;  // the elk's are wide and sweep back further
  const int n = Near(seg) ? 5 : 3;
  for (float side : {-1.0f, 1.0f}) {
    auto p = [&](float x, float y, float z) { return Vec3{side * x * spread * k, y * k, z * k}; };
    Tine(b, p(0.04f, 0, 0), p(0.14f, 0.16f, -0.06f), p(0.2f, 0.36f, -0.02f), 0.022f * k, d.antler,
         n);
    Tine(b, p(0.2f, 0.36f, -0.02f), p(0.22f, 0.46f, 0.02f), p(0.18f, 0.56f, 0.08f), 0.016f * k,
         d.antler, n);
    if (!Near(seg)) continue;  // far away only the beams show
    Tine(b, p(0.12f, 0.12f, -0.05f), p(0.13f, 0.18f, 0.04f), p(0.12f, 0.24f, 0.12f), 0.012f * k,
         d.antler, n);
    Tine(b, p(0.19f, 0.32f, -0.02f), p(0.24f, 0.38f, 0.04f), p(0.27f, 0.44f, 0.1f), 0.011f * k,
         d.antler, n);
    if (d.mane)
      Tine(b, p(0.17f, 0.26f, -0.04f), p(0.26f, 0.3f, -0.08f), p(0.33f, 0.38f, -0.1f), 0.011f * k,
           d.antler, n);
  }
}

void DeerTail(MeshBuilder& b, const DeerLook& d, int seg) {
  std::vector<Section> s = Through({{0, 0.03f, 0.04f, 0.03f, 0.035f},
                                    {0, -0.02f, -0.04f, 0.04f, 0.035f},
                                    {0, -0.09f, -0.07f, 0.02f, 0.02f}},
                                   d.k, d.back, d.rump);
  b.Loft(s, seg, kBack, 0.2f);
}

LegLook DeerLeg(const DeerLook& d, bool hind) {
  LegLook l{d.k * 1.0f, d.k * 0.16f, d.k * 0.2f, d.legs, d.legs, Rgb(0.12f, 0.1f, 0.08f)};
  if (!d.mane) l.coat = d.back;
  l.hind = hind;
  if (hind) {
    l.width *= 1.2f;
    l.depth *= 1.45f;
  }
  return l;
}

// --- Boar ---------------------------------------------------------------------------------------

const Color kBoarBack = Rgb(0.30f, 0.24f, 0.19f);
const Color kBoarBelly = Rgb(0.42f, 0.35f, 0.28f);
const Color kBoarBristle = Rgb(0.12f, 0.10f, 0.09f);
const Color kSnout = Rgb(0.55f, 0.42f, 0.40f);
const Color kIvory = Rgb(0.93f, 0.90f, 0.80f);

// Body zone 0.5 x 0.33 x 1.2: deep shoulders over a narrower rump, bristles along the spine.
void BoarBody(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, -0.01f, -0.62f, 0.06f, 0.06f},
                                    {0, -0.02f, -0.55f, 0.16f, 0.13f},
                                    {0, -0.02f, -0.40f, 0.2f, 0.15f},
                                    {0, -0.01f, -0.15f, 0.22f, 0.16f},
                                    {0, 0.0f, 0.10f, 0.24f, 0.18f},
                                    {0, 0.0f, 0.33f, 0.25f, 0.18f},
                                    {0, 0.0f, 0.52f, 0.22f, 0.17f},
                                    {0, 0.0f, 0.62f, 0.15f, 0.13f}},
                                   1, kBoarBack, kBoarBelly);
  b.Loft(s, seg, kUp, -0.4f);
  // The bristled ridge along the spine, tallest over the shoulders.
  const int ridge = Near(seg) ? 9 : 0;
  for (int i = 0; i < ridge; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(ridge - 1);
    const float z = -0.4f + t * 0.98f;
    const float tall = 0.06f + 0.08f * t;
    const float top = 0.15f + 0.04f * t;
    b.Cone({0.07f, tall, 0.1f}, 3, At3(0, top + tall * 0.3f, z, kBoarBristle, {-25, 0, 0}));
  }
}

// The neck zone's space (Y along the neck, which runs forward).
void BoarNeck(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, -0.2f, 0.0f, 0.22f, 0.19f},
                                    {0, -0.04f, 0.0f, 0.19f, 0.17f},
                                    {0, 0.12f, 0.01f, 0.15f, 0.14f}},
                                   1, kBoarBack, kBoarBelly);
  b.Loft(s, seg, kBack, -0.3f);
}

// A long wedge of a head ending in the flat disc of the snout.
void BoarHead(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, 0.04f, -0.16f, 0.11f, 0.13f},
                                    {0, 0.03f, -0.06f, 0.125f, 0.135f},
                                    {0, 0.0f, 0.06f, 0.1f, 0.105f},
                                    {0, -0.035f, 0.16f, 0.072f, 0.075f},
                                    {0, -0.055f, 0.25f, 0.058f, 0.058f},
                                    {0, -0.06f, 0.29f, 0.06f, 0.058f}},
                                   1, kBoarBack, kBoarBelly);
  Paint(s, 5, 6, kSnout, kSnout);
  b.Loft(s, seg, kUp, -0.3f);
  const Color eye = Rgb(0.05f, 0.04f, 0.04f);
  Bead(b, -0.085f, 0.05f, 0.03f, 0.025f, eye, seg);
  Bead(b, 0.085f, 0.05f, 0.03f, 0.025f, eye, seg);
  // Pointed ears up on the crown.
  for (float side : {-1.0f, 1.0f})
    if (Near(seg))
      b.Cone({0.07f, 0.12f, 0.035f}, 4,
             At3(side * 0.07f, 0.16f, -0.1f, kBoarBristle, {-15, 0, side * -20}));
}

// Curved up from the jaw: two tusks, on the head's "Tusks" part.
void BoarTusks(MeshBuilder& b, int seg) {
  const int n = Near(seg) ? 5 : 3;
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Section> s = {
        {{side * 0.05f, 0, 0}, 0.013f, 0.013f, kIvory, kIvory},
        {{side * 0.07f, 0.04f, 0.03f}, 0.01f, 0.01f, kIvory, kIvory},
        {{side * 0.075f, 0.09f, 0.02f}, 0.003f, 0.003f, kIvory, kIvory},
    };
    if (!Near(seg)) s.erase(s.begin() + 1);
    b.Loft(s, n, kUp, kAllTop);
  }
}

void BoarTail(MeshBuilder& b, int seg) {
  std::vector<Section> s = {{{0, 0, 0.02f}, 0.015f, 0.015f, kBoarBack, kBoarBack},
                            {{0, -0.1f, -0.03f}, 0.01f, 0.01f, kBoarBack, kBoarBack},
                            {{0, -0.17f, -0.03f}, 0.02f, 0.02f, kBoarBristle, kBoarBristle}};
  b.Loft(s, seg, kBack, kAllTop);
}

LegLook BoarLeg(bool hind) {
  LegLook l{0.55f, 0.15f, hind ? 0.22f : 0.17f, kBoarBack, kBoarBristle, Rgb(0.1f, 0.09f, 0.08f)};
  l.hind = hind;
  l.shin = 0.3f;
  return l;
}

// --- Wolf ---------------------------------------------------------------------------------------

const Color kWolfBack = Rgb(0.40f, 0.39f, 0.37f);
const Color kWolfSaddle = Rgb(0.24f, 0.23f, 0.22f);
const Color kWolfBelly = Rgb(0.82f, 0.79f, 0.73f);

// Body zone 0.35 x 0.36 x 1.1: a deep chest, a tucked waist.
void WolfBody(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, 0.05f, -0.56f, 0.05f, 0.06f},
                                    {0, 0.05f, -0.5f, 0.12f, 0.13f},
                                    {0, 0.04f, -0.35f, 0.14f, 0.14f},
                                    {0, 0.04f, -0.12f, 0.13f, 0.13f},
                                    {0, 0.01f, 0.12f, 0.15f, 0.17f},
                                    {0, -0.01f, 0.32f, 0.16f, 0.19f},
                                    {0, 0.03f, 0.48f, 0.13f, 0.16f},
                                    {0, 0.1f, 0.56f, 0.08f, 0.1f}},
                                   1, kWolfBack, kWolfBelly);
  Paint(s, 2, 5, kWolfSaddle, kWolfBelly);  // the dark saddle
  b.Loft(s, seg, kUp, -0.35f);
}

void WolfNeck(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, -0.2f, 0.0f, 0.1f, 0.12f},
                                    {0, -0.03f, 0.0f, 0.09f, 0.1f},
                                    {0, 0.14f, 0.01f, 0.07f, 0.075f}},
                                   1, kWolfBack, kWolfBelly);
  b.Loft(s, seg, kBack, -0.2f);
}

// A broad skull, a long narrow muzzle, upright pointed ears.
void WolfHead(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, 0.03f, -0.12f, 0.07f, 0.07f},
                                    {0, 0.03f, -0.07f, 0.095f, 0.09f},
                                    {0, 0.01f, 0.02f, 0.085f, 0.08f},
                                    {0, -0.03f, 0.1f, 0.045f, 0.05f},
                                    {0, -0.04f, 0.2f, 0.035f, 0.04f},
                                    {0, -0.04f, 0.25f, 0.028f, 0.03f}},
                                   1, kWolfBack, kWolfBelly);
  Paint(s, 5, 6, Rgb(0.06f, 0.06f, 0.06f), Rgb(0.06f, 0.06f, 0.06f));
  b.Loft(s, seg, kUp, -0.1f);
  const Color eye = Rgb(0.7f, 0.55f, 0.2f);
  Bead(b, -0.05f, 0.04f, 0.07f, 0.022f, eye, seg);
  Bead(b, 0.05f, 0.04f, 0.07f, 0.022f, eye, seg);
  for (float side : {-1.0f, 1.0f})
    if (Near(seg))
      b.Cone({0.07f, 0.11f, 0.035f}, 4,
             At3(side * 0.055f, 0.12f, -0.06f, kWolfSaddle, {0, 0, side * -12}));
}

// Bushy and held low.
void WolfTail(MeshBuilder& b, int seg) {
  std::vector<Section> s = {{{0, 0.02f, 0.16f}, 0.03f, 0.03f, kWolfBack, kWolfBack},
                            {{0, -0.03f, 0.0f}, 0.05f, 0.055f, kWolfBack, kWolfBelly},
                            {{0, -0.12f, -0.16f}, 0.055f, 0.06f, kWolfBack, kWolfBelly},
                            {{0, -0.22f, -0.24f}, 0.02f, 0.02f, kWolfSaddle, kWolfSaddle}};
  b.Loft(s, seg, kUp, -0.2f);
}

LegLook WolfLeg(bool hind) {
  LegLook l{0.6f,
            0.1f,
            hind ? 0.17f : 0.12f,
            kWolfBack,
            Rgb(0.55f, 0.53f, 0.5f),
            Rgb(0.3f, 0.29f, 0.28f),
            false,
            hind};
  return l;
}

// --- Bear ---------------------------------------------------------------------------------------

const Color kBearBack = Rgb(0.38f, 0.26f, 0.16f);
const Color kBearBelly = Rgb(0.22f, 0.15f, 0.09f);
const Color kBearMuzzle = Rgb(0.58f, 0.45f, 0.32f);

// Body zone 0.85 x 0.54 x 1.8: the hump over the shoulders, a round low rump.
void BearBody(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, -0.02f, -0.92f, 0.12f, 0.1f},
                                    {0, -0.02f, -0.85f, 0.3f, 0.2f},
                                    {0, -0.02f, -0.65f, 0.39f, 0.24f},
                                    {0, -0.03f, -0.3f, 0.41f, 0.24f},
                                    {0, -0.02f, 0.1f, 0.42f, 0.26f},
                                    {0, 0.03f, 0.45f, 0.4f, 0.28f},
                                    {0, 0.02f, 0.72f, 0.34f, 0.23f},
                                    {0, 0.0f, 0.86f, 0.22f, 0.17f}},
                                   1, kBearBack, kBearBelly);
  b.Loft(s, seg, kUp, -0.3f);
}

void BearNeck(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, -0.24f, 0.0f, 0.3f, 0.26f},
                                    {0, -0.04f, 0.0f, 0.26f, 0.23f},
                                    {0, 0.16f, 0.01f, 0.2f, 0.19f}},
                                   1, kBearBack, kBearBelly);
  b.Loft(s, seg, kBack, -0.3f);
}

// A round head, a short pale muzzle and small round ears.
void BearHead(MeshBuilder& b, int seg) {
  std::vector<Section> s = Through({{0, 0.03f, -0.18f, 0.12f, 0.12f},
                                    {0, 0.03f, -0.1f, 0.19f, 0.17f},
                                    {0, 0.01f, 0.04f, 0.17f, 0.15f},
                                    {0, -0.04f, 0.16f, 0.09f, 0.085f},
                                    {0, -0.055f, 0.26f, 0.07f, 0.065f},
                                    {0, -0.06f, 0.3f, 0.045f, 0.04f}},
                                   1, kBearBack, kBearBelly);
  Paint(s, 3, 5, kBearMuzzle, kBearMuzzle);
  Paint(s, 5, 6, Rgb(0.05f, 0.05f, 0.05f), Rgb(0.05f, 0.05f, 0.05f));
  b.Loft(s, seg, kUp, -0.3f);
  const Color eye = Rgb(0.04f, 0.03f, 0.03f);
  Bead(b, -0.08f, 0.07f, 0.08f, 0.03f, eye, seg);
  Bead(b, 0.08f, 0.07f, 0.08f, 0.03f, eye, seg);
  for (float side : {-1.0f, 1.0f})
    b.Sphere({0.09f, 0.09f, 0.04f}, Near(seg) ? 6 : 3, Near(seg) ? 3 : 2,
             At3(side * 0.13f, 0.17f, -0.08f, kBearBelly));
}

void BearTail(MeshBuilder& b, int seg) {
  b.Sphere({0.09f, 0.08f, 0.08f}, Near(seg) ? 6 : 3, Near(seg) ? 3 : 2, At3(0, 0, 0, kBearBack));
}

LegLook BearLeg(bool hind) {
  LegLook l{0.9f,      0.28f,      hind ? 0.34f : 0.28f,
            kBearBack, kBearBelly, Rgb(0.14f, 0.1f, 0.07f),
            false,     hind,       0.4f};
  return l;
}

// --- Dinosaurs ----------------------------------------------------------------------------------

struct DinoLook {
  float k;
  Color back, stripe, belly, claw, eye;
  bool allosaurus;
};

const DinoLook kRaptor{1.0f,
                       Rgb(0.34f, 0.45f, 0.24f),
                       Rgb(0.18f, 0.26f, 0.14f),
                       Rgb(0.80f, 0.74f, 0.52f),
                       Rgb(0.12f, 0.1f, 0.09f),
                       Rgb(0.9f, 0.7f, 0.1f),
                       false};
const DinoLook kAllosaurus{1.8f,
                           Rgb(0.46f, 0.40f, 0.24f),
                           Rgb(0.30f, 0.22f, 0.14f),
                           Rgb(0.78f, 0.70f, 0.52f),
                           Rgb(0.14f, 0.12f, 0.1f),
                           Rgb(0.85f, 0.45f, 0.1f),
                           true};

// Stripes across the back, every other section.
void Stripes(std::vector<Section>& s, const DinoLook& d, size_t from) {
  for (size_t i = from; i < s.size(); i += 2) s[i].top = d.stripe;
}

// Trunk zone 0.6 x 0.8 x 1.6 at the raptor's size: a horizontal body, the chest forward.
void DinoBody(MeshBuilder& b, const DinoLook& d, int seg) {
  const float bulk = d.allosaurus ? 1.12f : 1.0f;
  std::vector<Section> s = Through({{0, 0.06f, -0.8f, 0.15f, 0.17f},
                                    {0, 0.03f, -0.55f, 0.23f * bulk, 0.28f * bulk},
                                    {0, 0.0f, -0.2f, 0.27f * bulk, 0.36f * bulk},
                                    {0, 0.02f, 0.15f, 0.25f * bulk, 0.34f * bulk},
                                    {0, 0.08f, 0.45f, 0.19f, 0.25f},
                                    {0, 0.18f, 0.68f, 0.13f, 0.16f},
                                    {0, 0.26f, 0.8f, 0.1f, 0.12f}},
                                   d.k, d.back, d.belly);
  Stripes(s, d, 1);
  b.Loft(s, seg, kUp, -0.3f);
}

// The tail zone: 1.8 long along Z, joining the body at +0.9; it thins and lifts a little.
void DinoTail(MeshBuilder& b, const DinoLook& d, int seg) {
  std::vector<Section> s = Through({{0, -0.02f, 0.92f, 0.14f, 0.16f},
                                    {0, 0.0f, 0.5f, 0.11f, 0.12f},
                                    {0, 0.02f, 0.05f, 0.075f, 0.08f},
                                    {0, 0.04f, -0.4f, 0.05f, 0.05f},
                                    {0, 0.07f, -0.9f, 0.015f, 0.015f}},
                                   d.k, d.back, d.belly);
  Stripes(s, d, 0);
  b.Loft(s, seg, kUp, -0.4f);
}

void DinoNeck(MeshBuilder& b, const DinoLook& d, int seg) {
  const float bulk = d.allosaurus ? 1.3f : 1.0f;
  std::vector<Section> s = Through({{0, -0.32f, -0.03f, 0.12f * bulk, 0.15f * bulk},
                                    {0, -0.1f, 0.02f, 0.09f * bulk, 0.1f * bulk},
                                    {0, 0.12f, 0.0f, 0.08f * bulk, 0.085f * bulk},
                                    {0, 0.3f, -0.02f, 0.08f * bulk, 0.09f * bulk}},
                                   d.k, d.back, d.belly);
  b.Loft(s, seg, kBack, -0.2f);
}

// The head at unit size (the allosaurus's head zone is scaled up): the raptor's long low snout,
// or the allosaurus's deep skull with a horn over each eye and a row of teeth.
void DinoHead(MeshBuilder& b, const DinoLook& d, int seg) {
  const Color teeth = Rgb(0.92f, 0.9f, 0.82f);
  if (d.allosaurus) {
    std::vector<Section> s = Through({{0, 0.02f, -0.16f, 0.11f, 0.12f},
                                      {0, 0.02f, -0.06f, 0.12f, 0.14f},
                                      {0, 0.01f, 0.08f, 0.09f, 0.12f},
                                      {0, -0.01f, 0.22f, 0.07f, 0.1f},
                                      {0, -0.02f, 0.34f, 0.05f, 0.075f},
                                      {0, -0.03f, 0.4f, 0.03f, 0.04f}},
                                     1, d.back, d.belly);
    Stripes(s, d, 1);
    b.Loft(s, seg, kUp, -0.4f);
    for (float side : {-1.0f, 1.0f}) {
      b.Cone({0.05f, 0.08f, 0.06f}, Near(seg) ? 4 : 3,
             At3(side * 0.06f, 0.14f, 0.0f, d.stripe, {-10, 0, 0}));
      Bead(b, side * 0.1f, 0.06f, 0.02f, 0.035f, d.eye, seg);
      if (Near(seg)) b.Box({0.012f, 0.03f, 0.28f}, At3(side * 0.055f, -0.09f, 0.2f, teeth));
    }
    return;
  }
  std::vector<Section> s = Through({{0, 0.03f, -0.16f, 0.08f, 0.08f},
                                    {0, 0.03f, -0.08f, 0.105f, 0.11f},
                                    {0, 0.02f, 0.05f, 0.085f, 0.09f},
                                    {0, 0.0f, 0.18f, 0.06f, 0.065f},
                                    {0, -0.01f, 0.3f, 0.04f, 0.045f},
                                    {0, -0.02f, 0.36f, 0.02f, 0.025f}},
                                   1, d.back, d.belly);
  Stripes(s, d, 1);
  b.Loft(s, seg, kUp, -0.35f);
  for (float side : {-1.0f, 1.0f}) {
    Bead(b, side * 0.085f, 0.05f, 0.0f, 0.035f, d.eye, seg);
    if (Near(seg)) b.Box({0.01f, 0.02f, 0.24f}, At3(side * 0.04f, -0.05f, 0.18f, teeth));
  }
}

// The lower jaw, hinged at its back end (the "Jaw" part's origin).
void DinoJaw(MeshBuilder& b, const DinoLook& d, int seg) {
  std::vector<Section> s = {{{0, 0.02f, -0.02f}, 0.09f, 0.04f, d.belly, d.belly},
                            {{0, 0, 0.12f}, 0.07f, 0.035f, d.belly, d.belly},
                            {{0, 0, 0.26f}, 0.04f, 0.025f, d.belly, d.belly}};
  b.Loft(s, seg, kUp, kAllTop);
}

// A leg zone 1.2 tall at the raptor's size: a thick thigh forward, the shin back, a long ankle
// down to a foot with three toes and the sickle claw.
void DinoLeg(MeshBuilder& b, const DinoLook& d, int seg) {
  const float k = d.k;
  const float bulk = d.allosaurus ? 1.2f : 1.0f;
  // The top runs straight down a little, so that the hip's rounded end is level.
  std::vector<Section> s =
      Through({{0, 0.6f - kEndReach * 0.13f * bulk, -0.02f, 0.13f * bulk, 0.2f * bulk},
               {0, 0.5f, -0.02f, 0.125f * bulk, 0.19f * bulk},
               {0, 0.38f, 0.1f, 0.11f * bulk, 0.16f * bulk},
               {0, 0.14f, 0.12f, 0.06f, 0.07f},
               {0, -0.1f, -0.04f, 0.045f, 0.05f},
               {0, -0.3f, -0.12f, 0.035f, 0.035f},
               {0, -0.52f, -0.02f, 0.03f, 0.03f},
               {0, -0.58f, 0.06f, 0.04f, 0.025f}},
              k, d.back, d.belly);
  Stripes(s, d, 0);
  b.Loft(s, seg, kFront, -0.5f);
  if (!Near(seg)) return;
  for (float side : {-1.0f, 0.0f, 1.0f})
    b.Cone({0.03f * k, 0.14f * k, 0.03f * k}, 3,
           At3(side * 0.04f * k, -0.58f * k, 0.14f * k, d.claw, {80, 0, 0}));
  if (!d.allosaurus)  // the raised killing claw
    b.Cone({0.03f * k, 0.12f * k, 0.03f * k}, 3,
           At3(0.03f * k, -0.5f * k, 0.08f * k, d.claw, {30, 0, 0}));
}

// An arm zone (0.35 long, tilted forward by the prefab): clawed hands at the lower end.
void DinoArm(MeshBuilder& b, const DinoLook& d, int seg) {
  const float k = d.k;
  const float reach = d.allosaurus ? 0.75f : 1.0f;
  std::vector<Section> s = Through({{0, 0.17f, 0, 0.045f, 0.05f},
                                    {0, 0.0f, 0.01f, 0.035f, 0.035f},
                                    {0, -0.16f * reach, 0.03f, 0.025f, 0.025f}},
                                   k, d.back, d.belly);
  b.Loft(s, seg, kFront, kAllTop);
  if (!Near(seg)) return;
  for (float side : {-1.0f, 0.0f, 1.0f})
    b.Cone({0.018f * k, 0.09f * k, 0.018f * k}, 3,
           At3(side * 0.015f * k, (-0.16f * reach - 0.05f) * k, 0.05f * k, d.claw, {150, 0, 0}));
}

// --- People -------------------------------------------------------------------------------------
//
// The guards and their prisoner, limb by limb: each part centred on its limb (the prefabs' Hips,
// Torso, Arm, Forearm, Leg, Shin), upright along Y, facing +Z.

struct PersonLook {
  Color shirt, trousers, boots, skin, belt, hat;
  bool helmet;
};

const PersonLook kGuard{Rgb(0.36f, 0.40f, 0.25f),
                        Rgb(0.30f, 0.32f, 0.22f),
                        Rgb(0.08f, 0.07f, 0.06f),
                        Rgb(0.78f, 0.6f, 0.48f),
                        Rgb(0.16f, 0.15f, 0.1f),
                        Rgb(0.3f, 0.34f, 0.2f),
                        true};
const PersonLook kPrisoner{Rgb(0.9f, 0.5f, 0.14f),
                           Rgb(0.86f, 0.46f, 0.12f),
                           Rgb(0.26f, 0.17f, 0.1f),
                           Rgb(0.8f, 0.62f, 0.5f),
                           Rgb(0.7f, 0.36f, 0.1f),
                           Rgb(0.2f, 0.14f, 0.09f),
                           false};

// Torso 0.4 x 0.52 x 0.24: waist to shoulders, the neck on top; a strap and pouches on the
// guard's chest.
void PersonTorso(MeshBuilder& b, const PersonLook& p, int seg) {
  std::vector<Section> s = {
      {{0, -0.26f, 0}, 0.16f, 0.1f, p.belt, p.belt},
      {{0, -0.2f, 0}, 0.165f, 0.105f, p.shirt, p.shirt},
      {{0, 0.02f, 0.005f}, 0.19f, 0.12f, p.shirt, p.shirt},
      {{0, 0.17f, 0}, 0.2f, 0.11f, p.shirt, p.shirt},
      {{0, 0.24f, -0.005f}, 0.12f, 0.08f, p.shirt, p.shirt},
      {{0, 0.29f, 0}, 0.05f, 0.05f, p.skin, p.skin},
  };
  b.Loft(s, seg, kFront, kAllTop);
  if (p.helmet && Near(seg)) {
    for (float side : {-1.0f, 1.0f})
      b.Box({0.09f, 0.08f, 0.04f}, At3(side * 0.07f, -0.08f, 0.115f, p.belt));
    b.Box({0.05f, 0.5f, 0.02f}, At3(0, 0.02f, 0.118f, p.belt, {0, 0, 35}));
  }
}

// Hips 0.34 x 0.22 x 0.2, belted.
void PersonHips(MeshBuilder& b, const PersonLook& p, int seg) {
  std::vector<Section> s = {
      {{0, -0.11f, 0}, 0.15f, 0.09f, p.trousers, p.trousers},
      {{0, 0.0f, 0}, 0.165f, 0.1f, p.trousers, p.trousers},
      {{0, 0.07f, 0}, 0.165f, 0.1f, p.belt, p.belt},
      {{0, 0.11f, 0}, 0.16f, 0.1f, p.belt, p.belt},
  };
  b.Loft(s, seg, kFront, kAllTop);
}

// Upper arm 0.3 long, from the round shoulder down to the elbow.
void PersonArm(MeshBuilder& b, const PersonLook& p, int seg) {
  std::vector<Section> s = {
      {{0, 0.15f - kEndReach * 0.055f, 0}, 0.055f, 0.055f, p.shirt, p.shirt},
      {{0, 0.05f, 0}, 0.05f, 0.05f, p.shirt, p.shirt},
      {{0, -0.15f, 0}, 0.042f, 0.042f, p.shirt, p.shirt},
  };
  b.Loft(s, seg, kFront, kAllTop);
}

// Forearm 0.28 long and the hand below it.
void PersonForearm(MeshBuilder& b, const PersonLook& p, int seg) {
  std::vector<Section> s = {
      {{0, 0.14f, 0}, 0.042f, 0.042f, p.shirt, p.shirt},
      {{0, -0.06f, 0}, 0.036f, 0.034f, p.shirt, p.shirt},
      {{0, -0.12f, 0}, 0.03f, 0.028f, p.skin, p.skin},
      {{0, -0.17f, 0.01f}, 0.035f, 0.02f, p.skin, p.skin},
      {{0, -0.21f, 0.015f}, 0.025f, 0.015f, p.skin, p.skin},
  };
  b.Loft(s, seg, kFront, kAllTop);
}

// Thigh 0.42 long.
void PersonThigh(MeshBuilder& b, const PersonLook& p, int seg) {
  std::vector<Section> s = {
      {{0, 0.21f - kEndReach * 0.07f, 0}, 0.075f, 0.08f, p.trousers, p.trousers},
      {{0, 0.0f, 0.005f}, 0.065f, 0.068f, p.trousers, p.trousers},
      {{0, -0.21f, 0}, 0.05f, 0.052f, p.trousers, p.trousers},
  };
  b.Loft(s, seg, kFront, kAllTop);
}

// Shin 0.42 long into the boot, its toe forward and its sole on the ground.
void PersonShin(MeshBuilder& b, const PersonLook& p, int seg) {
  std::vector<Section> s = {
      {{0, 0.21f, 0}, 0.05f, 0.052f, p.trousers, p.trousers},
      {{0, 0.0f, -0.005f}, 0.047f, 0.05f, p.trousers, p.trousers},
      {{0, -0.1f, 0}, 0.045f, 0.048f, p.boots, p.boots},
      {{0, -0.17f, 0.02f}, 0.05f, 0.07f, p.boots, p.boots},
      {{0, -0.21f + kEndReach * 0.05f, 0.045f}, 0.05f, 0.09f, p.boots, p.boots},
  };
  b.Loft(s, seg, kFront, kAllTop);
}

// The head (a sphere zone of 0.12): face, ears, and a helmet or hair.
void PersonHead(MeshBuilder& b, const PersonLook& p, int seg) {
  std::vector<Section> face = {
      {{0, -0.115f, 0.02f}, 0.04f, 0.04f, p.skin, p.skin},
      {{0, -0.07f, 0.01f}, 0.075f, 0.085f, p.skin, p.skin},
      {{0, 0.0f, 0}, 0.09f, 0.1f, p.skin, p.skin},
      {{0, 0.07f, -0.005f}, 0.085f, 0.095f, p.skin, p.skin},
      {{0, 0.11f, -0.01f}, 0.05f, 0.06f, p.skin, p.skin},
  };
  b.Loft(face, seg, kFront, kAllTop);
  Bead(b, -0.035f, 0.01f, 0.09f, 0.018f, Rgb(0.05f, 0.05f, 0.05f), seg);
  Bead(b, 0.035f, 0.01f, 0.09f, 0.018f, Rgb(0.05f, 0.05f, 0.05f), seg);
  b.Cone({0.03f, 0.05f, 0.03f}, Near(seg) ? 4 : 3, At3(0, -0.02f, 0.1f, p.skin, {80, 0, 0}));
  // A helmet's dome and rim, or close-cut hair.
  const float grow = p.helmet ? 1.2f : 1.06f;
  std::vector<Section> top = {
      {{0, p.helmet ? -0.01f : 0.02f, -0.005f}, 0.092f * grow, 0.102f * grow, p.hat, p.hat},
      {{0, 0.06f, -0.01f}, 0.088f * grow, 0.098f * grow, p.hat, p.hat},
      {{0, 0.11f, -0.012f}, 0.06f * grow, 0.068f * grow, p.hat, p.hat},
      {{0, 0.135f, -0.012f}, 0.02f, 0.02f, p.hat, p.hat},
  };
  b.Loft(top, seg, kFront, kAllTop);
}

// --- The catalogue ------------------------------------------------------------------------------

using Part = std::function<void(MeshBuilder&, int)>;

constexpr int kSides = 12;    // round parts near
constexpr int kFarSides = 4;  // and far
constexpr float kFarPixels = 40;

void Add(const std::string& name, const Part& part, int sides = kSides) {
  const std::string far = name + " far";
  MeshLibrary::Register(
      far,
      [part](MeshBuilder& b, std::string*) {
        part(b, kFarSides);
        return true;
      },
      {}, 0);
  MeshLibrary::Register(
      name,
      [part, sides](MeshBuilder& b, std::string*) {
        part(b, sides);
        return true;
      },
      far, kFarPixels);
}

void AddLegs(const std::string& species, const std::function<LegLook(bool)>& look) {
  for (bool hind : {false, true}) {
    const LegLook l = look(hind);
    const std::string which = species + (hind ? " hind" : " fore");
    Add(which + " leg", [l](MeshBuilder& b, int seg) { UpperLeg(b, l, seg - 2); });
    Add(which + " shin", [l](MeshBuilder& b, int seg) { Shin(b, l, seg - 3); });
  }
}

void AddDeerLike(const std::string& species, const DeerLook& d) {
  Add(species + " body", [d](MeshBuilder& b, int seg) { DeerBody(b, d, seg); });
  Add(species + " neck", [d](MeshBuilder& b, int seg) { DeerNeck(b, d, seg - 2); });
  Add(species + " head", [d](MeshBuilder& b, int seg) { DeerHead(b, d, seg - 2); });
  Add(species + " ear", [d](MeshBuilder& b, int seg) {
    Ear(b, 1, 0.17f, 0.04f, d.mane ? d.neck : d.back, d.belly, seg - 4);
  });
  Add(species + " antlers", [d](MeshBuilder& b, int seg) { Antlers(b, d, seg); });
  Add(species + " tail", [d](MeshBuilder& b, int seg) { DeerTail(b, d, seg - 4); });
  AddLegs(species, [d](bool hind) { return DeerLeg(d, hind); });
}

void AddDinosaur(const std::string& species, const DinoLook& d) {
  Add(species + " body", [d](MeshBuilder& b, int seg) { DinoBody(b, d, seg); });
  Add(species + " tail", [d](MeshBuilder& b, int seg) { DinoTail(b, d, seg - 2); });
  Add(species + " neck", [d](MeshBuilder& b, int seg) { DinoNeck(b, d, seg - 2); });
  Add(species + " head", [d](MeshBuilder& b, int seg) { DinoHead(b, d, seg - 2); });
  Add(species + " jaw", [d](MeshBuilder& b, int seg) { DinoJaw(b, d, seg - 4); });
  Add(species + " leg", [d](MeshBuilder& b, int seg) { DinoLeg(b, d, seg - 2); });
  Add(species + " arm", [d](MeshBuilder& b, int seg) { DinoArm(b, d, seg - 4); });
}

}  // namespace

void RegisterCreatureMeshes() {
  AddDeerLike("deer", kDeer);
  AddDeerLike("elk", kElk);

  Add("boar body", BoarBody);
  Add("boar neck", [](MeshBuilder& b, int seg) { BoarNeck(b, seg - 2); });
  Add("boar head", [](MeshBuilder& b, int seg) { BoarHead(b, seg - 2); });
  Add("boar tusks", BoarTusks);
  Add("boar tail", [](MeshBuilder& b, int seg) { BoarTail(b, seg - 5); });
  AddLegs("boar", BoarLeg);

  Add("wolf body", WolfBody);
  Add("wolf neck", [](MeshBuilder& b, int seg) { WolfNeck(b, seg - 2); });
  Add("wolf head", [](MeshBuilder& b, int seg) { WolfHead(b, seg - 2); });
  Add("wolf tail", [](MeshBuilder& b, int seg) { WolfTail(b, seg - 3); });
  AddLegs("wolf", WolfLeg);

  Add("bear body", BearBody);
  Add("bear neck", [](MeshBuilder& b, int seg) { BearNeck(b, seg - 2); });
  Add("bear head", [](MeshBuilder& b, int seg) { BearHead(b, seg - 2); });
  Add("bear tail", BearTail);
  AddLegs("bear", BearLeg);

  AddDinosaur("raptor", kRaptor);
  AddDinosaur("allosaurus", kAllosaurus);

  for (const auto& [who, look] : {std::pair{"guard", kGuard}, std::pair{"prisoner", kPrisoner}}) {
    const PersonLook p = look;
    const std::string name = who;
    Add(name + " torso", [p](MeshBuilder& b, int seg) { PersonTorso(b, p, seg - 2); });
    Add(name + " hips", [p](MeshBuilder& b, int seg) { PersonHips(b, p, seg - 2); });
    Add(name + " arm", [p](MeshBuilder& b, int seg) { PersonArm(b, p, seg - 4); });
    Add(name + " forearm", [p](MeshBuilder& b, int seg) { PersonForearm(b, p, seg - 4); });
    Add(name + " thigh", [p](MeshBuilder& b, int seg) { PersonThigh(b, p, seg - 4); });
    Add(name + " shin", [p](MeshBuilder& b, int seg) { PersonShin(b, p, seg - 4); });
    Add(name + " head", [p](MeshBuilder& b, int seg) { PersonHead(b, p, seg - 2); });
  }
}

}  // namespace platform
