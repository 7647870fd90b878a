/*
 * Paints interface pictures (crosshairs, buttons, panels, a star, a coin and so on) entirely from
 * formulas, at the requested size. PaintPicture clamps the size, makes a Canvas and picks a
 * painter by name. Painters describe shapes as distance functions in pixels, negative inside, and
 * hand them to Canvas::Fill, which lays each one over what is already there, so the order of fills
 * is the order of layers. Canvas::Finish then turns the float pixels into RGBA bytes. The Canvas
 * lives for one call, so no state passes from one picture to the next.
 */
#include "platform/render/TexturePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace platform {
namespace {

// Bounds the cost as well as the memory: a fill calls its shape once per pixel, at most 1024 x
// 1024 = 1,048,576 times.
constexpr int kMaxSide = 1024;

// A position in canvas pixels. Pixel centres lie at halves, so the first pixel is sampled at (0.5,
// 0.5).
struct P {
  float x, y;
};

float Length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// Callers build on the sign: negating the result selects the outside, and its absolute value less
// a half thickness makes a ring.
float Circle(P p, P c, float r) {
  return Length(p.x - c.x, p.y - c.y) - r;
}

// A box centred at c with half sizes (hx, hy) and rounded corners of radius r.
float RoundBox(P p, P c, float hx, float hy, float r) {
  // Measured from the box shrunk by r; taking r off at the end grows it back with round corners.
  // With hx = hy = 10 and r = 4, a point 12 to the right of c has qx = 6, qy = -6 and a result of
  // 6 - 4 = 2 pixels outside.
  const float qx = std::fabs(p.x - c.x) - hx + r;
  const float qy = std::fabs(p.y - c.y) - hy + r;
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A line from a to b, `half` thick each side.
float Segment(P p, P a, P b, float half) {
  const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  // The nearest point on the line, as a fraction from a to b. Clamping it gives the stroke round
  // ends. The points must differ, since their squared distance is the divisor.
  const float t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
  return Length(px - bx * t, py - by * t) - half;
}

// The size is the distance to the nearest edge; the sign comes from counting the edges crossed on
// the way towards larger x, odd meaning inside. Winding order does not matter. With no points the
// loop is skipped and the result is far outside.
float Polygon(P p, const std::vector<P>& v) {
  float d = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    d = std::min(d, Segment(p, v[j], v[i], 0));
    // Strict comparison at both ends counts a corner shared by two edges once and skips level
    // edges, which would otherwise divide by zero below.
    if (((v[i].y > p.y) != (v[j].y > p.y)) &&
        (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
      inside = !inside;
  }
  return inside ? -d : d;
}

// Holds the picture as float colours, row by row, starting fully transparent. Colour is stored
// straight, not multiplied by alpha.
class Canvas {
 public:
  Canvas(int w, int h)
      : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), Color{0, 0, 0, 0}) {}

  // Lays colour c over the picture where the shape (distance in pixels, negative inside) is.
  void Fill(const Color& c, const std::function<float(P)>& shape) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
        // Turns distance into coverage over a ramp one pixel wide, which smooths edges: -0.5 or
        // less is full, 0.5 or more is none. At d = 0.25 a quarter is covered, so a colour with
        // alpha 0.55 is laid at about 0.14.
        const float a = Clamp01(0.5f - d) * c.a;
        if (a <= 0) continue;
        Color& dst = px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
        const float outA = a + dst.a * (1 - a);
        if (outA <= 0) continue;
        // Each colour is weighted by its alpha and the sum divided by the new alpha, because
        // colours are stored straight. White at a = 0.5 over black at 0.55 gives outA = 0.775 and
        // a red of 0.5 / 0.775, about 0.65.
        dst.r = (c.r * a + dst.r * dst.a * (1 - a)) / outA;
        dst.g = (c.g * a + dst.g * dst.a * (1 - a)) / outA;
        dst.b = (c.b * a + dst.b * dst.a * (1 - a)) / outA;
        dst.a = outA;
      }
  }
  // Multiplies the colour by a brightness that depends on the position.
  void Shade(const std::function<float(P)>& brightness) {
    // Alpha is left alone, so empty pixels stay empty. Only what has already been laid is
    // affected, which is why painters shade before they draw outlines and symbols.
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        Color& c = px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
        const float k = brightness({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
        c.r = Clamp01(c.r * k);
        c.g = Clamp01(c.g * k);
        c.b = Clamp01(c.b * k);
      }
  }
  Picture Finish(int border) const {
    Picture p;
    p.width = w_;
    p.height = h_;
    p.border = border;
    p.rgba.reserve(px_.size() * 4);
    // Rounds to the nearest byte instead of cutting off: 0.55 becomes 140.25 and is stored as 140.
    for (const Color& c : px_)
      for (float v : {c.r, c.g, c.b, c.a})
        p.rgba.push_back(static_cast<uint8_t>(std::lround(Clamp01(v) * 255)));
    return p;
  }

 private:
  int w_, h_;
  std::vector<Color> px_{};
};

constexpr Color kWhite{1, 1, 1, 1};
// Laid first, one pixel wider than the bright shape above it, so the shape keeps a dark edge on a
// light background.
constexpr Color kShadow{0, 0, 0, 0.55f};
constexpr Color kGold{1, 0.8f, 0.22f, 1};
constexpr Color kDarkGold{0.72f, 0.5f, 0.08f, 1};

void Crosshair(Canvas& c, float w, float h, const Color& colour) {
  const P m{w / 2, h / 2};
  const float s = std::min(w, h);
  // The arms end at 0.44 of the short side, leaving room before the edge at 0.5 for thickness and
  // shadow. The minimum keeps small crosshairs visible: at s = 32 the half thickness is 0.75
  // instead of 0.5.
  const float gap = s * 0.1f, arm = s * 0.44f, half = std::max(0.75f, s / 64);
  auto cross = [&](float extra) {
    // Captured by copy, because the returned shape is used after cross has returned and its
    // parameter is gone.
    return [=](P p) {
      float d = Circle(p, m, half + extra);
      d = std::min(d, Segment(p, {m.x - arm, m.y}, {m.x - gap, m.y}, half + extra));
      d = std::min(d, Segment(p, {m.x + gap, m.y}, {m.x + arm, m.y}, half + extra));
      d = std::min(d, Segment(p, {m.x, m.y - arm}, {m.x, m.y - gap}, half + extra));
      d = std::min(d, Segment(p, {m.x, m.y + gap}, {m.x, m.y + arm}, half + extra));
      return d;
    };
  };
  c.Fill(kShadow, cross(1));
  c.Fill(colour, cross(0));
}

// The crosshair over a target for players who cannot tell its colour: the cross inside a
// diamond, so the change shows in its shape as well.
void TargetCrosshair(Canvas& c, float w, float h) {
  const P m{w / 2, h / 2};
  const float s = std::min(w, h);
  const float r = s * 0.3f, half = std::max(1.0f, s / 40);
  const std::vector<P> diamond{{m.x + r, m.y}, {m.x, m.y + r}, {m.x - r, m.y}, {m.x, m.y - r}};
  auto ring = [=](float extra) {
    // The absolute distance makes a band along both sides of the outline, leaving the diamond's
    // middle open.
    return [=](P p) { return std::fabs(Polygon(p, diamond)) - half - extra; };
  };
  c.Fill(kShadow, ring(1));
  c.Fill(kWhite, ring(0));
  // Comes last so the cross lies over the diamond; its arms reach 0.44 of the short side, past the
  // diamond's corners at 0.3.
  Crosshair(c, w, h, kWhite);
}

// A hit: four short strokes about the middle, like an X with its centre left open; a kill
// draws them heavier.
void HitMarker(Canvas& c, float w, float h, bool kill) {
  const P m{w / 2, h / 2};
  const float s = std::min(w, h);
  const float inner = s * 0.14f, outer = s * 0.42f, half = s * (kill ? 0.05f : 0.03f);
  auto strokes = [=](float extra) {
    return [=](P p) {
      float d = 1e9f;
      for (const P dir : {P{1, 1}, P{-1, 1}, P{1, -1}, P{-1, -1}}) {
        // One over the square root of two makes the diagonal directions unit length, so inner and
        // outer are true distances: at s = 100 the strokes run from 14 to 42 pixels from the
        // middle.
        const float k = 0.7071f;
        d = std::min(d, Segment(p, {m.x + dir.x * inner * k, m.y + dir.y * inner * k},
                                {m.x + dir.x * outer * k, m.y + dir.y * outer * k}, half + extra));
      }
      return d;
    };
  };
  c.Fill(kShadow, strokes(1));
  c.Fill(kWhite, strokes(0));
}

// What no fill touches inside the lens stays transparent, so the view shows through.
void Scope(Canvas& c, float w, float h) {
  const P m{w / 2, h / 2};
  const float r = std::min(w, h) / 2 - 1;
  const float thin = std::max(0.6f, r / 400), thick = std::max(2.0f, r / 70);
  const Color black{0, 0, 0, 1};
  // The lens: black outside, a dark rim inside the edge.
  c.Fill(black, [=](P p) { return -Circle(p, m, r * 0.97f); });
  // The larger of two distances is where both shapes overlap: inside 0.97 of the radius and
  // outside 0.9.
  c.Fill({0, 0, 0, 0.5f},
         [=](P p) { return std::max(Circle(p, m, r * 0.97f), -Circle(p, m, r * 0.9f)); });
  // Thin lines through the middle, heavy posts from the rim.
  c.Fill(black, [=](P p) {
    float d = Segment(p, {m.x - r, m.y}, {m.x + r, m.y}, thin);
    d = std::min(d, Segment(p, {m.x, m.y - r}, {m.x, m.y + r}, thin));
    // Posts stop at 0.35 of the radius and come from three sides only; towards smaller y the line
    // stays thin.
    const float post = r * 0.35f;
    d = std::min(d, Segment(p, {m.x - r, m.y}, {m.x - post, m.y}, thick));
    d = std::min(d, Segment(p, {m.x + post, m.y}, {m.x + r, m.y}, thick));
    d = std::min(d, Segment(p, {m.x, m.y + post}, {m.x, m.y + r}, thick));
    return d;
  });
  // Range dots along the lines.
  c.Fill(black, [=](P p) {
    // Dots sit on the two lines with a radius of 0.9 thick, so a pixel more than twice thick from
    // both lines cannot touch one and skips sixteen circle tests.
    if (std::fabs(p.x - m.x) > thick * 2 && std::fabs(p.y - m.y) > thick * 2) return 1e9f;
    float d = 1e9f;
    for (int k = 1; k <= 4; ++k) {
      // Dots fall at 7, 14, 21 and 28 percent of the radius, all short of where the posts begin.
      const float o = r * 0.07f * static_cast<float>(k);
      const float dot = thick * 0.9f;
      d = std::min({d, Circle(p, {m.x + o, m.y}, dot), Circle(p, {m.x - o, m.y}, dot),
                    Circle(p, {m.x, m.y + o}, dot), Circle(p, {m.x, m.y - o}, dot)});
    }
    return d;
  });
}

// The symbol number selects what is drawn on the disc; 0 matches no branch and leaves a plain
// button.
void RoundButton(Canvas& c, float w, float h, int symbol) {
  const P m{w / 2, h / 2};
  const float r = std::min(w, h) / 2 - 1;
  c.Fill(kWhite, [=](P p) { return Circle(p, m, r); });
  c.Shade([=](P p) { return 1.0f - 0.18f * Clamp01((p.y - (m.y - r)) / (2 * r)); });
  const Color line{0.2f, 0.2f, 0.2f, 0.8f};
  const float t = std::max(1.5f, r / 18);
  // Centred t inside the edge and t wide in all, so the rim stays wholly on the disc.
  c.Fill({0, 0, 0, 0.25f}, [=](P p) { return std::fabs(Circle(p, m, r - t)) - t * 0.5f; });
  if (symbol == 1) {  // fire: a target
    c.Fill(line, [=](P p) { return std::fabs(Circle(p, m, r * 0.5f)) - t; });
    c.Fill(line, [=](P p) { return Circle(p, m, r * 0.15f); });
  } else if (symbol == 2) {  // scope: a ring and a cross
    c.Fill(line, [=](P p) { return std::fabs(Circle(p, m, r * 0.55f)) - t; });
    c.Fill(line, [=](P p) {
      return std::min(Segment(p, {m.x - r * 0.7f, m.y}, {m.x + r * 0.7f, m.y}, t * 0.6f),
                      Segment(p, {m.x, m.y - r * 0.7f}, {m.x, m.y + r * 0.7f}, t * 0.6f));
    });
  } else if (symbol == 5 || symbol == 6) {  // music: a quaver, struck out when off
    // The symbol is laid out in tenths of the button's radius, so it scales with the button.
    const float u = r * 0.1f;
    const P head{m.x - 1.5f * u, m.y + 3 * u};
    c.Fill(line, [=](P p) {
      const float note = Circle(p, head, 1.8f * u);
      const float stem =
          Segment(p, {head.x + 1.5f * u, head.y}, {head.x + 1.5f * u, m.y - 5 * u}, t * 0.6f);
      const float flag = Segment(p, {head.x + 1.5f * u, m.y - 5 * u},
                                 {head.x + 4.5f * u, m.y - 2.5f * u}, t * 0.8f);
      // Joined into one fill so overlaps keep the line's alpha of 0.8; separate fills would build
      // up to 0.96 where the parts meet.
      return std::min({note, stem, flag});
    });
    if (symbol == 6) {
      const Color red{0.8f, 0.1f, 0.08f, 0.95f};
      c.Fill(red, [=](P p) {
        return Segment(p, {m.x - 5 * u, m.y - 5 * u}, {m.x + 5 * u, m.y + 5 * u}, t * 0.8f);
      });
    }
  } else if (symbol == 7) {  // pause: two upright bars
    c.Fill(line, [=](P p) {
      return std::min(RoundBox(p, {m.x - r * 0.2f, m.y}, r * 0.09f, r * 0.32f, t * 0.5f),
                      RoundBox(p, {m.x + r * 0.2f, m.y}, r * 0.09f, r * 0.32f, t * 0.5f));
    });
  } else if (symbol == 3 || symbol == 4) {  // sound: a loudspeaker, with waves or struck out
    const float u = r * 0.1f;
    const std::vector<P> speaker{{m.x - 5 * u, m.y - 2 * u},    {m.x - 2.5f * u, m.y - 2 * u},
                                 {m.x + u, m.y - 5 * u},        {m.x + u, m.y + 5 * u},
                                 {m.x - 2.5f * u, m.y + 2 * u}, {m.x - 5 * u, m.y + 2 * u}};
    c.Fill(line, [&](P p) { return Polygon(p, speaker); });
    if (symbol == 3) {
      // Two arcs to the right of the cone.
      for (const float radius : {3.5f * u, 6.0f * u})
        c.Fill(line, [=](P p) {
          const float arc = std::fabs(Circle(p, {m.x + u, m.y}, radius)) - t * 0.7f;
          const float right = m.x + u + radius * 0.45f - p.x;
          return std::max(arc, right);
        });
    } else {
      const Color red{0.8f, 0.1f, 0.08f, 0.95f};
      c.Fill(red, [=](P p) {
        return std::min(Segment(p, {m.x + 2.5f * u, m.y - 2.5f * u},
                                {m.x + 6.5f * u, m.y + 2.5f * u}, t * 0.8f),
                        Segment(p, {m.x + 2.5f * u, m.y + 2.5f * u},
                                {m.x + 6.5f * u, m.y - 2.5f * u}, t * 0.8f));
      });
    }
  }
}

Picture RoundedPanel(Canvas& c, float w, float h, float radius, bool shaded) {
  const P m{w / 2, h / 2};
  c.Fill(kWhite, [=](P p) { return RoundBox(p, m, w / 2 - 1, h / 2 - 1, radius); });
  if (shaded) c.Shade([=](P p) { return 1.0f - 0.15f * p.y / h; });
  // The outline's middle is 2 pixels in from the canvas edge and it reaches 1 pixel each way, so
  // its outer side meets the panel's own edge.
  c.Fill({0, 0, 0, 0.3f},
         [=](P p) { return std::fabs(RoundBox(p, m, w / 2 - 2, h / 2 - 2, radius - 1)) - 1; });
  // The corner curve ends radius + 1 pixels in, and the border goes one pixel past it: radius 25
  // gives 27.
  return c.Finish(static_cast<int>(std::ceil(radius)) + 2);
}

std::vector<P> StarPoints(P m, float outer, float inner) {
  std::vector<P> v;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, alternating between outer and inner. The first is at -90
    // degrees, straight towards smaller y.
    const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back({m.x + std::cos(a) * r, m.y + std::sin(a) * r});
  }
  return v;
}

}  // namespace

Picture PaintPicture(std::string_view name, int width, int height) {
  // The picture has the clamped size, which can differ from the one asked for: 0 becomes 1 and
  // 5000 becomes 1024.
  const int w = std::clamp(width, 1, kMaxSide);
  const int h = std::clamp(height, 1, kMaxSide);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  Canvas c(w, h);
  const P m{fw / 2, fh / 2};
  const float s = std::min(fw, fh);
  if (name == "crosshair") {
    Crosshair(c, fw, fh, kWhite);
  } else if (name == "crosshair red") {
    Crosshair(c, fw, fh, {0.95f, 0.15f, 0.1f, 1});
  } else if (name == "crosshair target") {
    TargetCrosshair(c, fw, fh);
  } else if (name == "hit marker" || name == "hit marker kill") {
    HitMarker(c, fw, fh, name == "hit marker kill");
  } else if (name == "scope") {
    Scope(c, fw, fh);
  } else if (name == "button round") {
    RoundButton(c, fw, fh, 0);
  } else if (name == "button fire") {
    RoundButton(c, fw, fh, 1);
  } else if (name == "button scope") {
    RoundButton(c, fw, fh, 2);
  } else if (name == "button sound on") {
    RoundButton(c, fw, fh, 3);
  } else if (name == "button sound off") {
    RoundButton(c, fw, fh, 4);
  } else if (name == "button music on") {
    RoundButton(c, fw, fh, 5);
  } else if (name == "button music off") {
    RoundButton(c, fw, fh, 6);
  } else if (name == "button pause") {
    RoundButton(c, fw, fh, 7);
  } else if (name.rfind("button", 0) == 0) {
    // Takes each remaining name that starts with "button", so this test has to stay after the
    // exact button names or it would swallow them.
    return RoundedPanel(c, fw, fh, s * 0.25f, true);
  } else if (name == "panel") {
    return RoundedPanel(c, fw, fh, std::max(4.0f, s * 0.05f), false);
  } else if (name == "star") {
    const std::vector<P> pts = StarPoints(m, s * 0.48f, s * 0.2f);
    // Taking from the distance grows the star and adding to it shrinks it, which leaves a dark
    // rim. The points lie at 0.48 of the short side, so the grown star just reaches the canvas
    // edge at 0.5.
    c.Fill(kDarkGold, [&](P p) { return Polygon(p, pts) - s * 0.02f; });
    c.Fill(kGold, [&](P p) { return Polygon(p, pts) + s * 0.02f; });
  } else if (name == "coin") {
    c.Fill(kDarkGold, [=](P p) { return Circle(p, m, s * 0.48f); });
    c.Fill(kGold, [=](P p) { return Circle(p, m, s * 0.42f); });
    c.Fill(kDarkGold, [=](P p) { return std::fabs(Circle(p, m, s * 0.3f)) - s * 0.025f; });
    c.Fill({1, 1, 1, 0.5f}, [=](P p) {
      return Circle(p, {m.x - s * 0.15f, m.y - s * 0.15f}, s * 0.06f);
    });
  } else if (name == "arrow") {
    const std::vector<P> head{
        {fw * 0.95f, fh * 0.5f}, {fw * 0.55f, fh * 0.15f}, {fw * 0.55f, fh * 0.85f}};
    c.Fill(kWhite, [&](P p) {
      // The shaft runs to 0.58 of the width and the head starts at 0.55; the overlap leaves no
      // seam.
      return std::min(Polygon(p, head),
                      RoundBox(p, {fw * 0.33f, fh * 0.5f}, fw * 0.25f, fh * 0.12f, 1));
    });
  } else if (name == "hit flash") {
    // A constant -1 counts as deep inside everywhere, so the whole canvas gets the colour.
    c.Fill({0.8f, 0.05f, 0.02f, 1}, [](P) { return -1.0f; });
    Picture p = c.Finish(0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Scaled by half the width and height, so the clear middle becomes an ellipse when the
        // picture is not square.
        const float dx = (static_cast<float>(x) + 0.5f - m.x) / m.x;
        const float dy = (static_cast<float>(y) + 0.5f - m.y) / m.y;
        const float r = std::min(1.0f, Length(dx, dy) / 1.2f);
        // Clear up to r = 0.35, then rising to at most 0.85. The middle of a side has r = 1 / 1.2
        // and an alpha near 0.55; the corners reach the full 0.85.
        const float a = std::pow(Clamp01((r - 0.35f) / 0.65f), 1.5f) * 0.85f;
        p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] =
            static_cast<uint8_t>(std::lround(a * 255));
      }
    return p;
  } else {
    // An unknown or empty name gives a plain white rectangle, not a failure.
    c.Fill(kWhite, [](P) { return -1.0f; });
  }
  return c.Finish(0);
}

}  // namespace platform
