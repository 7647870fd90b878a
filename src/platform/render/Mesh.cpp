/*
 * Builds triangle meshes from code, from shape names such as "box:1,2,3" and from a small text
 * language, and keeps a registry of named mesh builders. MeshBuilder gathers vertices and indices,
 * and its Build copies them into a Mesh, which works out its own bounds and radius. A name goes
 * from Mesh::Named through AssetLibrary and BuildMeshAsset to MeshLibrary::Build and BuildNamed,
 * which runs a registered builder or a plain shape. Text parts can name other meshes, so
 * BuildNamed and BuildPart call each other, up to a fixed depth. One mutex guards the registry and
 * is released before a builder runs.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "platform/render/Material.h"

namespace platform {

void RegisterBuiltInMeshes();  // MeshCatalog.cpp
void RegisterMissionMeshes();  // MissionMeshes.cpp
void RegisterVehicleMeshes();  // MeshCatalogVehicles.cpp

namespace {

// Starts at 1 and is atomic, so meshes made on different threads get different ids.
std::atomic<uint64_t> nextMeshId{1};

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

// Red sits in the lowest byte and alpha in the highest. Channels are clamped to 0..1 and rounded:
// {1, 0.5, 0, 1} gives bytes 255, 128, 0, 255, which is 0xFF0080FF.
uint32_t PackColor(const Color& c) {
  return static_cast<uint32_t>(ToByte(c.r)) | static_cast<uint32_t>(ToByte(c.g)) << 8 |
         static_cast<uint32_t>(ToByte(c.b)) << 16 | static_cast<uint32_t>(ToByte(c.a)) << 24;
}

Color UnpackColor(uint32_t p) {
  return {static_cast<float>(p & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
          static_cast<float>((p >> 16) & 0xFF) / 255.0f,
          static_cast<float>((p >> 24) & 0xFF) / 255.0f};
}

// Each axis becomes a signed byte from -127 to 127. The top byte is set to 127 to mark that a
// normal is present, so a packed value of 0 can mean "no normal". A vector too short to have a
// direction becomes straight up instead of being divided by almost nothing.
uint32_t PackNormal(const Vec3& n) {
  const Vec3 u = n.SqrLength() > 1e-20f ? n.Normalized() : Vec3::Up();
  auto byte = [](float v) {
    return static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(std::lround(v * 127))));
  };
  return byte(u.x) | byte(u.y) << 8 | byte(u.z) << 16 | byte(1) << 24;
}

bool UnpackNormal(uint32_t p, Vec3* out) {
  auto value = [p](int shift) {
    return static_cast<float>(static_cast<int8_t>((p >> shift) & 0xFF)) / 127.0f;
  };
  // A stored normal has 127 here, which reads back as 1, while a packed 0 reads as 0. On false,
  // `out` is left untouched.
  if (value(24) < 0.5f) return false;
  *out = Vec3{value(0), value(8), value(16)}.Normalized();
  return true;
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
    : Asset(std::move(name)),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      id_(nextMeshId++) {
  // With no vertices there is no first position to start from, so the bounds and radius keep their
  // initial values.
  if (vertices_.empty()) return;
  // Starting from a real vertex rather than from zero keeps the origin out of the bounds of a mesh
  // that lies away from it.
  boundsMin_ = boundsMax_ = vertices_[0].position;
  for (const MeshVertex& v : vertices_) {
    boundsMin_ = {std::min(boundsMin_.x, v.position.x), std::min(boundsMin_.y, v.position.y),
                  std::min(boundsMin_.z, v.position.z)};
    boundsMax_ = {std::max(boundsMax_.x, v.position.x), std::max(boundsMax_.y, v.position.y),
                  std::max(boundsMax_.z, v.position.z)};
  }
  // The bounds must be complete before this, as the radius is the distance from this centre to the
  // farthest vertex.
  const Vec3 c = center();
  for (const MeshVertex& v : vertices_) radius_ = std::max(radius_, (v.position - c).Length());
}

std::shared_ptr<Mesh> Mesh::Named(const std::string& name, std::string* error) {
  return AssetLibrary::Get<Mesh>(name, error);
}

// ---------------------------------------------------------------------------------------------
// Shapes

uint32_t MeshBuilder::AddVertex(const Vec3& position, const Color& color, uint32_t normal) {
  vertices_.push_back({position, PackColor(color), normal});
  return static_cast<uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices_.insert(indices_.end(), {a, b, c});
}

// Points are given around the shape's own origin and moved into place here. The corner order in
// `triangles` is free, because each triangle is turned to face outward below; callers only have to
// list the right corners. Indices in `triangles` count from the shape's first point, and `base`
// shifts them past what the builder already holds.
void MeshBuilder::AddShape(const std::vector<Vec3>& points, const std::vector<uint32_t>& triangles,
                           const Place& place, const Vec3* outward) {
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (const Vec3& p : points) AddVertex(place.center + place.rotation * p, place.color);
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    const Vec3 n = Vec3::Cross(points[b] - points[a], points[c] - points[a]);
    // Convex shapes face away from their middle; flat ones face the given way.
    const Vec3 away = outward ? *outward : (points[a] + points[b] + points[c]) * (1.0f / 3.0f);
    // The test uses the unplaced points, so the place's centre cannot affect it.
    if (Vec3::Dot(n, away) < 0) std::swap(b, c);
    AddTriangle(base + a, base + b, base + c);
  }
}

// The bits of a corner's number choose its side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
// is binary 101, so it lies at +x, -y, +z. The first six indices, 1 3 7 and 1 7 5, all have bit 0
// set and make the +x face. Faces share the eight corners.
void MeshBuilder::Box(const Vec3& size, const Place& place) {
  std::vector<Vec3> p;
  for (int i = 0; i < 8; ++i)
    p.push_back({(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                 (i & 4 ? 0.5f : -0.5f) * size.z});
  AddShape(p, {1, 3, 7, 1, 7, 5, 0, 4, 6, 0, 6, 2, 2, 6, 7, 2, 7, 3,
               0, 1, 5, 0, 5, 4, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1},
           place, nullptr);
}

namespace {

// Points of a ring around Y at height y.
void Ring(std::vector<Vec3>& p, int segments, float rx, float rz, float y) {
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    p.push_back({std::cos(a) * rx, y, std::sin(a) * rz});
  }
}

}  // namespace

// Points 0 to n-1 are the bottom ring, n to 2n-1 the top ring, 2n the bottom middle and 2n+1 the
// top middle. With 8 segments the middles are 16 and 17. Fewer than 3 segments would enclose
// nothing, so 3 is the least.
void MeshBuilder::Cylinder(const Vec3& size, int segments, const Place& place) {
  const int n = std::max(3, segments);
  const auto un = static_cast<uint32_t>(n);
  std::vector<Vec3> p;
  Ring(p, n, size.x * 0.5f, size.z * 0.5f, -size.y * 0.5f);
  Ring(p, n, size.x * 0.5f, size.z * 0.5f, size.y * 0.5f);
  p.push_back({0, -size.y * 0.5f, 0});
  p.push_back({0, size.y * 0.5f, 0});
  std::vector<uint32_t> t;
  for (uint32_t i = 0; i < un; ++i) {
    const uint32_t j = (i + 1) % un;
    // Two triangles for the side, then one for each end, which fans out from that end's middle
    // point.
    t.insert(t.end(), {i, j, un + j, i, un + j, un + i, 2 * un, j, i, 2 * un + 1, un + i, un + j});
  }
  AddShape(p, t, place, nullptr);
}

// The base ring takes points 0 to n-1, the tip is n and the middle of the base is n+1. The loop at
// the end does the work of AddShape, but tests the facing on one set of points and stores another.
void MeshBuilder::Cone(const Vec3& size, int segments, const Place& place) {
  const int n = std::max(3, segments);
  const auto un = static_cast<uint32_t>(n);
  std::vector<Vec3> p;
  Ring(p, n, size.x * 0.5f, size.z * 0.5f, -size.y * 0.5f);
  p.push_back({0, size.y * 0.5f, 0});
  p.push_back({0, -size.y * 0.5f, 0});
  std::vector<uint32_t> t;
  for (uint32_t i = 0; i < un; ++i) {
    const uint32_t j = (i + 1) % un;
    t.insert(t.end(), {i, j, un, un + 1, j, i});
  }
  // The middle of a cone's volume sits a quarter up, so every face faces away from it.
  std::vector<Vec3> shifted = p;
  // Only the facing test sees these points. For a height of 2 the base moves from -1 to -0.5 and
  // the tip from 1 to 1.5, while the stored vertices stay centred on half the height.
  for (Vec3& v : shifted) v.y += size.y * 0.25f;
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (const Vec3& v : p) AddVertex(place.center + place.rotation * v, place.color);
  for (size_t i = 0; i < t.size(); i += 3) {
    uint32_t a = t[i], b = t[i + 1], c = t[i + 2];
    const Vec3 nrm = Vec3::Cross(shifted[b] - shifted[a], shifted[c] - shifted[a]);
    if (Vec3::Dot(nrm, (shifted[a] + shifted[b] + shifted[c]) * (1.0f / 3.0f)) < 0) std::swap(b, c);
    AddTriangle(base + a, base + b, base + c);
  }
}

// Points 0 and 1 are the poles, followed by rings - 1 rings of n points from top to bottom. With
// 10 segments and 6 rings that is 5 * 10 + 2 = 52 points and 100 triangles. Two rings is the
// least, which leaves one ring at the equator.
void MeshBuilder::Sphere(const Vec3& size, int segments, int rings, const Place& place) {
  const int n = std::max(3, segments);
  const int r = std::max(2, rings);
  const auto un = static_cast<uint32_t>(n);
  std::vector<Vec3> p;
  p.push_back({0, size.y * 0.5f, 0});
  p.push_back({0, -size.y * 0.5f, 0});
  for (int k = 1; k < r; ++k) {
    const float lat = kPi * static_cast<float>(k) / static_cast<float>(r);
    Ring(p, n, std::sin(lat) * size.x * 0.5f, std::sin(lat) * size.z * 0.5f,
         std::cos(lat) * size.y * 0.5f);
  }
  std::vector<uint32_t> t;
  // Rings count from 1 here because k = 0 is the top pole; the 2 skips both poles.
  const auto ringStart = [&](int k) { return 2 + static_cast<uint32_t>(k - 1) * un; };
  for (uint32_t i = 0; i < un; ++i) {
    const uint32_t j = (i + 1) % un;
    t.insert(t.end(), {0, ringStart(1) + i, ringStart(1) + j});
    t.insert(t.end(), {1, ringStart(r - 1) + j, ringStart(r - 1) + i});
    for (int k = 1; k + 1 < r; ++k) {
      const uint32_t a = ringStart(k), b = ringStart(k + 1);
      t.insert(t.end(), {a + i, b + i, b + j, a + i, b + j, a + j});
    }
  }
  AddShape(p, t, place, nullptr);
}

// The caps take their height from the width: size {1, 2, 1} has caps of radius 0.5 and a straight
// part from -0.5 to 0.5. `rings` counts the rings in each cap.
void MeshBuilder::Capsule(const Vec3& size, int segments, int rings, const Place& place) {
  const int n = std::max(3, segments);
  const int half = std::max(1, rings);
  const auto un = static_cast<uint32_t>(n);
  const float radius = size.x * 0.5f;
  const float depthRadius = size.z * 0.5f;
  // Half the length of the straight part. A height below the width gives 0, and the shape then
  // comes out as tall as it is wide: size {1, 0.5, 1} is 1 high.
  const float middle = std::max(0.0f, size.y * 0.5f - radius);
  std::vector<Vec3> p;
  p.push_back({0, middle + radius, 0});
  p.push_back({0, -middle - radius, 0});
  // Rings from the top pole down to the equator of the upper cap, then from the equator of the
  // lower cap (when there is a straight part between them) down towards the bottom pole.
  int ringCount = 0;
  auto ring = [&](float lat, float y) {
    Ring(p, n, std::sin(lat) * radius, std::sin(lat) * depthRadius, y);
    ++ringCount;
  };
  for (int k = 1; k <= half; ++k) {
    const float lat = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(half);
    ring(lat, middle + std::cos(lat) * radius);
  }
  // Without a straight part both caps share the one equator ring; a second ring at the same height
  // would add a band of triangles with no area.
  if (middle > 0) ring(0.5f * kPi, -middle);
  // Starts at half - 1, as the equator is already there, and ends at 1, the ring next to the
  // bottom pole. With 3 rings a cap this makes 6 rings in all, or 5 without a straight part.
  for (int k = half - 1; k >= 1; --k) {
    const float lat = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(half);
    ring(lat, -middle - std::cos(lat) * radius);
  }
  std::vector<uint32_t> t;
  // Counts from 0, unlike the one in Sphere, since ringCount numbers the rings in the order they
  // were added.
  const auto ringStart = [&](int k) { return 2 + static_cast<uint32_t>(k) * un; };
  for (uint32_t i = 0; i < un; ++i) {
    const uint32_t j = (i + 1) % un;
    t.insert(t.end(), {0, ringStart(0) + i, ringStart(0) + j});
    t.insert(t.end(), {1, ringStart(ringCount - 1) + j, ringStart(ringCount - 1) + i});
    for (int k = 0; k + 1 < ringCount; ++k) {
      const uint32_t a = ringStart(k), b = ringStart(k + 1);
      t.insert(t.end(), {a + i, b + i, b + j, a + i, b + j, a + j});
    }
  }
  AddShape(p, t, place, nullptr);
}

// A grid in x and z at y = 0; size.y is not used. The limit of 256 divisions keeps the grid to 257
// * 257 = 66049 points.
void MeshBuilder::Plane(const Vec3& size, int divisions, const Place& place) {
  const int d = std::clamp(divisions, 1, 256);
  const auto ud = static_cast<uint32_t>(d);
  std::vector<Vec3> p;
  for (int z = 0; z <= d; ++z)
    for (int x = 0; x <= d; ++x)
      p.push_back({(static_cast<float>(x) / static_cast<float>(d) - 0.5f) * size.x, 0,
                   (static_cast<float>(z) / static_cast<float>(d) - 0.5f) * size.z});
  std::vector<uint32_t> t;
  for (uint32_t z = 0; z < ud; ++z)
    for (uint32_t x = 0; x < ud; ++x) {
      // A row has one more point than it has cells. With 2 divisions, the cell at x = 1, z = 1 has
      // a = 4, b = 5, c = 7 and e = 8.
      const uint32_t a = z * (ud + 1) + x, b = a + 1, c = a + ud + 1, e = c + 1;
      t.insert(t.end(), {a, b, e, a, e, c});
    }
  const Vec3 up = Vec3::Up();
  AddShape(p, t, place, &up);
}

// Stands upright in x and y and faces -z; size.z is not used.
void MeshBuilder::Quad(const Vec3& size, const Place& place) {
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const Vec3 back{0, 0, -1};
  AddShape({{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}}, {0, 1, 2, 0, 2, 3}, place,
           &back);
}

// Runs a closed tube through the sections, whose width and height are measured from the centre to
// the edge. Fewer than two sections give no direction, so nothing is added. Unlike the shapes
// above, it stores a normal and a colour of its own for each vertex.
void MeshBuilder::Loft(const std::vector<Section>& sections, int segments, const Vec3& up,
                       float belly, const Place& place) {
  const size_t count = sections.size();
  if (count < 2) return;
  const int n = std::max(3, segments);
  const auto un = static_cast<uint32_t>(n);
  auto tint = [&](const Color& c) {
    return Color{c.r * place.color.r, c.g * place.color.g, c.b * place.color.b,
                 c.a * place.color.a};
  };
  // Each section lies across the way the tube runs through it.
  std::vector<Vec3> points;
  std::vector<Color> colours;
  std::vector<Vec3> runs(count);
  for (size_t k = 0; k < count; ++k) {
    // An inner section takes its direction from the neighbour before to the neighbour after, which
    // halves the bend between them. The first and last have one neighbour and use themselves for
    // the other.
    const Vec3 before = sections[k > 0 ? k - 1 : k].center;
    const Vec3 after = sections[k + 1 < count ? k + 1 : k].center;
    runs[k] = (after - before).Normalized();
  }
  for (size_t k = 0; k < count; ++k) {
    const Section& s = sections[k];
    const Vec3 run = runs[k];
    Vec3 side = Vec3::Cross(up, run);
    // When the tube runs along `up` the cross product vanishes and gives no side, so the forward
    // axis stands in for `up`.
    if (side.SqrLength() < 1e-8f) side = Vec3::Cross(Vec3::Forward(), run);
    side = side.Normalized();
    const Vec3 top = Vec3::Cross(run, side).Normalized();
    for (int i = 0; i < n; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      const float height = std::sin(a);
      points.push_back(s.center + side * (std::cos(a) * s.width) + top * (height * s.height));
      // A soft line between the back's colour and the belly's.
      const float t = Clamp01((height - belly) * 2.5f + 0.5f);
      colours.push_back({Lerp(s.bottom.r, s.top.r, t), Lerp(s.bottom.g, s.top.g, t),
                         Lerp(s.bottom.b, s.top.b, t), Lerp(s.bottom.a, s.top.a, t)});
    }
  }
  // The ends close on a point a little past the last sections, so they come out rounded.
  const auto endPoint = [&](size_t k, float way) {
    const Section& s = sections[k];
    return s.center + runs[k] * (way * 0.4f * std::min(s.width, s.height));
  };
  const auto mix = [](const Color& a, const Color& b) {
    return Color{(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, (a.a + b.a) * 0.5f};
  };
  points.push_back(endPoint(0, -1));
  colours.push_back(mix(sections.front().top, sections.front().bottom));
  points.push_back(endPoint(count - 1, 1));
  colours.push_back(mix(sections.back().top, sections.back().bottom));
  // The two end points must be the last ones added, as their indices are worked out from the size
  // of the list.
  const uint32_t first = static_cast<uint32_t>(points.size() - 2), last = first + 1;

  std::vector<uint32_t> t;
  for (uint32_t k = 0; k + 1 < count; ++k)
    for (uint32_t i = 0; i < un; ++i) {
      const uint32_t j = (i + 1) % un;
      const uint32_t a = k * un + i, b = k * un + j, c = (k + 1) * un + j, d = (k + 1) * un + i;
      // These triangles and the end fans below run through each shared edge in opposite
      // directions. The whole tube therefore has one consistent winding, which is what lets the
      // single check below decide for all of it.
      t.insert(t.end(), {a, c, b, a, d, c});
    }
  const auto lastRing = static_cast<uint32_t>(count - 1) * un;
  for (uint32_t i = 0; i < un; ++i) {
    const uint32_t j = (i + 1) % un;
    t.insert(t.end(), {first, i, j, last, lastRing + j, lastRing + i});
  }
  // Outward is away from the tube's line: the winding follows from the sections' order and the
  // side they turn to, so check one face against the centre line and flip all if needed.
  {
    const Vec3 a = points[t[0]], b = points[t[1]], c = points[t[2]];
    const Vec3 out = (a + b + c) * (1.0f / 3.0f) - (sections[0].center + sections[1].center) * 0.5f;
    // Must come before the normals are summed, because swapping two corners also reverses the
    // cross product.
    if (Vec3::Dot(Vec3::Cross(b - a, c - a), out) < 0)
      for (size_t i = 0; i < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
  }
  // Smooth normals: each corner takes the faces around it, weighted by their size.
  std::vector<Vec3> normals(points.size());
  for (size_t i = 0; i < t.size(); i += 3) {
    // The cross product is twice as long as the triangle's area, so leaving it unnormalised gives
    // the weighting by size. PackNormal brings the sum back to length 1.
    const Vec3 f = Vec3::Cross(points[t[i + 1]] - points[t[i]], points[t[i + 2]] - points[t[i]]);
    for (size_t k = 0; k < 3; ++k) normals[t[i + k]] = normals[t[i + k]] + f;
  }
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (size_t i = 0; i < points.size(); ++i)
    AddVertex(place.center + place.rotation * points[i], tint(colours[i]),
              PackNormal(place.rotation * normals[i]));
  for (size_t i = 0; i < t.size(); i += 3)
    AddTriangle(base + t[i], base + t[i + 1], base + t[i + 2]);
}

// Adds a finished mesh, scaled first, then rotated, then moved. Vertex colours are multiplied by
// the place's colour, so white leaves them as they are.
void MeshBuilder::Append(const Mesh& mesh, const Vec3& scale, const Place& place) {
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  // Normals stretch the other way from the shape.
  const Vec3 inverse{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                     scale.z != 0 ? 1 / scale.z : 0};
  for (const MeshVertex& v : mesh.vertices()) {
    const Color c = UnpackColor(v.color);
    Vec3 normal;
    // A vertex without a normal stays without one; packing a made-up direction would mark it as
    // having one.
    const uint32_t packed = UnpackNormal(v.normal, &normal)
                                ? PackNormal(place.rotation * Vec3::Scale(normal, inverse))
                                : 0;
    AddVertex(place.center + place.rotation * Vec3::Scale(v.position, scale),
              {c.r * place.color.r, c.g * place.color.g, c.b * place.color.b, c.a * place.color.a},
              packed);
  }
  // A mirroring scale turns the faces inside out; swap them back.
  const bool mirrored = scale.x * scale.y * scale.z < 0;
  const auto& idx = mesh.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    mirrored ? AddTriangle(base + idx[i], base + idx[i + 2], base + idx[i + 1])
             : AddTriangle(base + idx[i], base + idx[i + 1], base + idx[i + 2]);
}

// Gives the vertices from `firstVertex` on the area-weighted mean of their faces. Pass the vertex
// and index counts taken just before a shape was added, and only that shape is smoothed.
// `firstIndex` has to be the start of a triangle, since the loop steps by three from it.
void MeshBuilder::Smooth(size_t firstVertex, size_t firstIndex) {
  std::vector<Vec3> sums(vertices_.size() - std::min(firstVertex, vertices_.size()));
  for (size_t i = firstIndex; i + 2 < indices_.size(); i += 3) {
    const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // A triangle that reaches back to an earlier vertex is left out, as `sums` has no slot for
    // that vertex.
    if (a < firstVertex || b < firstVertex || c < firstVertex) continue;
    const Vec3 f = Vec3::Cross(vertices_[b].position - vertices_[a].position,
                               vertices_[c].position - vertices_[a].position);
    for (uint32_t k : {a, b, c}) sums[k - firstVertex] = sums[k - firstVertex] + f;
  }
  for (size_t k = 0; k < sums.size(); ++k)
    if (sums[k].SqrLength() > 0) vertices_[firstVertex + k].normal = PackNormal(sums[k]);
}

void MeshBuilder::FaceUp(size_t first) {
  const uint32_t up = PackNormal(Vec3::Up());
  for (size_t i = first; i < vertices_.size(); ++i) vertices_[i].normal = up;
}

// Copies the lists, so the builder can go on growing or build again without touching the mesh
// already made.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  return std::make_shared<Mesh>(std::move(name), vertices_, indices_);
}

// ---------------------------------------------------------------------------------------------
// Names and the text form

namespace {

struct Entry {
  MeshLibrary::Builder build;
  // Empty when the mesh has no simpler version; MeshLibrary::Build then attaches none.
  std::string lowDetailName;
  float lowDetailPixels = 0;
};

struct Registry {
  // Guards both `entries` and `builtInsAdded`. It is not recursive, so no code may call Has,
  // Names, Register or a builder while holding it.
  std::mutex mutex;
  // std::less<> lets find take a string_view without making a string first.
  std::map<std::string, Entry, std::less<>> entries;
  bool builtInsAdded = false;
};

// Being a local static, the registry is created on first use, so it is ready even for a call made
// while other static objects are initialised.
Registry& TheRegistry() {
  static Registry r;
  return r;
}

// The flag is set before the functions run, so a nested call from Define or Has returns at once
// instead of starting over. The lock ends before they run because Register takes the same mutex.
void EnsureBuiltIns() {
  Registry& r = TheRegistry();
  {
    std::lock_guard lock(r.mutex);
    if (r.builtInsAdded) return;
    r.builtInsAdded = true;
  }
  RegisterBuiltInMeshes();
  RegisterMissionMeshes();
  RegisterVehicleMeshes();
}

// The whole text has to be one finite number: "1.5m", " 1" and "inf" all fail. from_chars does not
// accept a leading plus sign, so that is removed first. `out` may have changed even when this
// returns false.
bool ParseFloat(std::string_view text, float& out) {
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Numbers separated by commas.
bool ParseNumbers(std::string_view text, std::vector<float>& out) {
  out.clear();
  while (true) {
    const size_t comma = text.find(',');
    float v = 0;
    if (!ParseFloat(text.substr(0, comma), v)) return false;
    out.push_back(v);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

enum class Shape { kBox, kSphere, kCapsule, kCylinder, kCone, kPlane, kQuad, kNone };

Shape ShapeNamed(std::string_view name) {
  if (name == "box") return Shape::kBox;
  if (name == "sphere") return Shape::kSphere;
  if (name == "capsule") return Shape::kCapsule;
  if (name == "cylinder") return Shape::kCylinder;
  if (name == "cone") return Shape::kCone;
  if (name == "plane") return Shape::kPlane;
  if (name == "quad") return Shape::kQuad;
  return Shape::kNone;
}

// The size a shape has when none is written. A capsule or cylinder is 2 high and 1 wide, and a
// plane covers 10 by 10.
Vec3 DefaultSize(Shape s) {
  switch (s) {
    case Shape::kCapsule:
    case Shape::kCylinder:
      return {1, 2, 1};
    case Shape::kPlane:
      return {10, 0, 10};
    default:
      return {1, 1, 1};
  }
}

int DefaultSegments(Shape s) {
  switch (s) {
    case Shape::kSphere:
      return 10;
    case Shape::kPlane:
      return 1;
    default:
      return 8;
  }
}

// Hands a shape to the matching MeshBuilder method, which ignores what it has no use for, such as
// segments for a box. `rings` of 0 means none were given: a sphere of 10 segments then gets 10 * 3
// / 5 = 6, and one of 3 segments gets the minimum of 3.
void AddShape(MeshBuilder& b, Shape s, const Vec3& size, int segments, int rings,
              const MeshBuilder::Place& place) {
  switch (s) {
    case Shape::kBox:
      b.Box(size, place);
      break;
    case Shape::kSphere:
      b.Sphere(size, segments, rings > 0 ? rings : std::max(3, segments * 3 / 5), place);
      break;
    case Shape::kCapsule:
      b.Capsule(size, segments, rings > 0 ? rings : 3, place);
      break;
    case Shape::kCylinder:
      b.Cylinder(size, segments, place);
      break;
    case Shape::kCone:
      b.Cone(size, segments, place);
      break;
    case Shape::kPlane:
      b.Plane(size, segments, place);
      break;
    case Shape::kQuad:
      b.Quad(size, place);
      break;
    case Shape::kNone:
      break;
  }
}

// "box:1,2,3": the extents of a shape after its name.
bool BuildShapeWithParameters(MeshBuilder& b, Shape s, std::string_view params,
                              std::string* error) {
  std::vector<float> v;
  if (!ParseNumbers(params, v)) {
    if (error) *error = "\"" + std::string(params) + "\" is not a list of numbers";
    return false;
  }
  Vec3 size = DefaultSize(s);
  // Checked as a number before it becomes a count: a float past int's range has no int.
  auto count = static_cast<float>(DefaultSegments(s));
  auto tooMany = [&](size_t most, const char* form) {
    if (v.size() <= most) return false;
    if (error) *error = std::string("too many numbers; write ") + form;
    return true;
  };
  switch (s) {
    case Shape::kBox:
      if (tooMany(3, "box:width,height,depth")) return false;
      size = v.size() == 3 ? Vec3{v[0], v[1], v[2]} : Vec3{v[0], v[0], v[0]};
      if (v.size() == 2) {
        if (error) *error = "write box:size or box:width,height,depth";
        return false;
      }
      break;
    case Shape::kSphere:
      if (tooMany(3, "sphere:diameter or sphere:width,height,depth")) return false;
      size = v.size() == 3 ? Vec3{v[0], v[1], v[2]} : Vec3{v[0], v[0], v[0]};
      if (v.size() == 2) {
        if (error) *error = "write sphere:diameter or sphere:width,height,depth";
        return false;
      }
      break;
    case Shape::kCapsule:
      if (tooMany(2, "capsule:diameter,height")) return false;
      size = {v[0], v.size() > 1 ? v[1] : 2 * v[0], v[0]};
      break;
    case Shape::kCylinder:
    case Shape::kCone:
      if (tooMany(3, s == Shape::kCone ? "cone:diameter,height,segments"
                                       : "cylinder:diameter,height,segments"))
        return false;
      size = {v[0], v.size() > 1 ? v[1] : size.y, v[0]};
      if (v.size() > 2) count = v[2];
      break;
    case Shape::kPlane:
      if (tooMany(3, "plane:width,depth,divisions")) return false;
      size = {v[0], 0, v.size() > 1 ? v[1] : v[0]};
      if (v.size() > 2) count = v[2];
      break;
    case Shape::kQuad:
      if (tooMany(2, "quad:width,height")) return false;
      size = {v[0], v.size() > 1 ? v[1] : v[0], 0};
      break;
    case Shape::kNone:
      return false;
  }
  // Written as a negated range so that a value which compares false with everything is refused as
  // well.
  if (!(count >= 1 && count <= 256) || count != std::floor(count)) {
    if (error) *error = "segments must be a whole number from 1 to 256";
    return false;
  }
  const int segments = static_cast<int>(count);
  for (float e : {size.x, size.y, size.z})
    if (e < 0 || e > 100000) {
      if (error) *error = "extents must be from 0 to 100000";
      return false;
    }
  AddShape(b, s, size, segments, 0, {});
  return true;
}

// Declared ahead because a part can name another mesh: BuildNamed runs a builder, that reaches
// BuildPart through the text, and BuildPart calls BuildNamed again.
bool BuildNamed(MeshBuilder& b, std::string_view name, std::string* error);

// One part of the text form: "cone pos=0,3,0 size=2 color=leaves".
bool BuildPart(MeshBuilder& b, std::string_view part, std::string* error) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < part.size()) {
    while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
    size_t j = i;
    while (j < part.size() && !std::isspace(static_cast<unsigned char>(part[j]))) ++j;
    if (j > i) words.emplace_back(part.substr(i, j - i));
    i = j;
  }
  if (words.empty()) return true;
  // Words are split at spaces, so an underscore stands for a space inside a name. Extents go in
  // size= here: the word "box:1,2,3" is not a shape name for this test.
  std::string shapeName = words[0];
  std::replace(shapeName.begin(), shapeName.end(), '_', ' ');
  const Shape shape = ShapeNamed(shapeName);
  if (shape == Shape::kNone && !MeshLibrary::Has(shapeName)) {
    if (error)
      *error = "\"" + shapeName +
               "\" is neither a shape (box, sphere, capsule, cylinder, cone, plane, quad) nor a "
               "mesh name";
    return false;
  }
  MeshBuilder::Place place;
  // For a named mesh `size` is a scale, so it starts at 1 on each axis; for a shape it is the
  // extents.
  Vec3 size = shape == Shape::kNone ? Vec3::One() : DefaultSize(shape);
  int segments = DefaultSegments(shape);
  int rings = 0;
  bool smooth = false;
  for (size_t w = 1; w < words.size(); ++w) {
    const std::string& word = words[w];
    const size_t eq = word.find('=');
    if (eq == std::string::npos) {
      if (error)
        *error = "\"" + word + "\" should be key=value (pos, size, rot, seg, rings, color)";
      return false;
    }
    const std::string key = word.substr(0, eq);
    const std::string value = word.substr(eq + 1);
    std::vector<float> v;
    auto vec = [&](Vec3& out) {
      // One number is accepted for size alone and fills all three axes: "size=2" is {2, 2, 2}.
      // When a key is repeated, the last one wins.
      if (!ParseNumbers(value, v) || (v.size() != 3 && !(v.size() == 1 && key == "size"))) {
        if (error) *error = key + " needs three numbers x,y,z, got \"" + value + "\"";
        return false;
      }
      out = v.size() == 3 ? Vec3{v[0], v[1], v[2]} : Vec3{v[0], v[0], v[0]};
      return true;
    };
    if (key == "pos") {
      if (!vec(place.center)) return false;
    } else if (key == "size") {
      if (!vec(size)) return false;
    } else if (key == "rot") {
      Vec3 euler;
      if (!vec(euler)) return false;
      place.rotation = Quat::Euler(euler);
    } else if (key == "seg" || key == "rings") {
      float n = 0;
      // Checked as a float first, so "8.5" is refused rather than cut to 8 by the cast.
      if (!ParseFloat(value, n) || n < 1 || n > 64 || n != std::floor(n)) {
        if (error) *error = key + " needs a whole number from 1 to 64, got \"" + value + "\"";
        return false;
      }
      (key == "seg" ? segments : rings) = static_cast<int>(n);
    } else if (key == "smooth") {
      if (value != "0" && value != "1") {
        if (error) *error = "smooth is 0 or 1, got \"" + value + "\"";
        return false;
      }
      smooth = value == "1";
    } else if (key == "color") {
      // A value starting with # is read as hex digits; any other is a material name, so
      // "cloth_dark_green" works after its underscores become spaces.
      if (!value.empty() && value[0] == '#') {
        if (!ParseHexColour(value, &place.color)) {
          if (error) *error = "color \"" + value + "\" is not #rrggbb or #rrggbbaa";
          return false;
        }
      } else {
        std::string materialName = value;
        std::replace(materialName.begin(), materialName.end(), '_', ' ');
        std::string why;
        auto material = Material::Named(materialName, &why);
        if (!material) {
          if (error) *error = "color: " + why;
          return false;
        }
        place.color = material->color();
      }
    } else {
      if (error) *error = "unknown key \"" + key + "\" (pos, size, rot, seg, rings, smooth, color)";
      return false;
    }
  }
  if (shape != Shape::kNone) {
    // Taken before the shape is added, so that smoothing leaves earlier parts alone.
    const size_t firstVertex = b.vertexCount(), firstIndex = b.indexCount();
    AddShape(b, shape, size, segments, rings, place);
    if (smooth) b.Smooth(firstVertex, firstIndex);
    return true;
  }
  // The other mesh is built on its own first, because its parts must be scaled and placed
  // together. `seg`, `rings` and `smooth` have no effect on this path.
  MeshBuilder inner;
  if (!BuildNamed(inner, shapeName, error)) return false;
  b.Append(*inner.Build(shapeName), size, place);
  return true;
}

// Adds the parts to `b` as it goes, so after a failure `b` holds those before the bad one and the
// caller has to drop it. An empty text succeeds and adds nothing.
bool BuildTextInto(MeshBuilder& b, std::string_view text, std::string* error) {
  int partNumber = 0;
  while (!text.empty()) {
    // The split comes before the test for #, so a semicolon ends a comment just as a new line
    // does.
    const size_t end = text.find_first_of(";\n");
    const std::string part = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (part.empty() || part[0] == '#') continue;
    // Comments and blank parts are not counted: in "# tree; box; cone x" the error speaks of part
    // 2.
    ++partNumber;
    std::string why;
    if (!BuildPart(b, part, &why)) {
      if (error) *error = "part " + std::to_string(partNumber) + " \"" + part + "\": " + why;
      return false;
    }
  }
  return true;
}

// The message in BuildNamed spells this number out, so change both together.
constexpr int kMaxNesting = 8;

// How deep the mesh being built is inside others, through every way of nesting.
int nesting = 0;

bool BuildNamed(MeshBuilder& b, std::string_view name, std::string* error) {
  if (nesting >= kMaxNesting) {
    if (error)
      *error = "meshes nest more than 8 deep (does \"" + std::string(name) + "\" use itself?)";
    return false;
  }
  ++nesting;
  // Lowers the count on each way out, an exception included. It comes after the refusal above,
  // which has not raised the count and must not lower it.
  struct Leave {
    ~Leave() { --nesting; }
  } leave;
  EnsureBuiltIns();
  MeshLibrary::Builder build;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    if (it != r.entries.end()) build = it->second.build;
  }
  // A registered mesh comes before a shape of the same name here, whereas BuildPart tests for
  // shapes first.
  if (build) return build(b, error);
  const size_t colon = name.find(':');
  const Shape shape = ShapeNamed(name.substr(0, colon));
  if (shape != Shape::kNone) {
    if (colon == std::string_view::npos) {
      AddShape(b, shape, DefaultSize(shape), DefaultSegments(shape), 0, {});
      return true;
    }
    return BuildShapeWithParameters(b, shape, name.substr(colon + 1), error);
  }
  if (error) {
    *error =
        "a mesh is a shape (box, sphere, capsule, cylinder, cone, plane, quad; extents after a "
        "colon as in \"box:1,2,3\") or one of: " +
        NameList(MeshLibrary::Names());
  }
  return false;
}

std::shared_ptr<Asset> BuildMeshAsset(const std::string& name, std::string* error) {
  std::shared_ptr<Mesh> mesh = MeshLibrary::Build(name, error);
  if (!mesh) return nullptr;
  return mesh;
}

// Runs while static objects are initialised and connects Mesh::Named to BuildMeshAsset through
// AssetLibrary.
[[maybe_unused]] const bool kRegistered = [] {
  AssetLibrary::RegisterKind(Mesh::kAssetKind, &BuildMeshAsset);
  return true;
}();

}  // namespace

// Replaces the whole entry if the name is taken, its link to a low detail mesh included. The
// builder is not tried here; Define does that for text.
void MeshLibrary::Register(std::string name, Builder builder, std::string lowDetailName,
                           float lowDetailPixels) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.entries[std::move(name)] = {std::move(builder), std::move(lowDetailName), lowDetailPixels};
}

bool MeshLibrary::Define(std::string name, std::string_view text, std::string_view lowDetail,
                         float lowDetailPixels, std::string* error) {
  auto describe = [](std::string t) {
    // The builder owns a copy of the text, because it runs long after the caller's string_view may
    // have ended.
    return [t = std::move(t)](MeshBuilder& b, std::string* e) { return BuildTextInto(b, t, e); };
  };
  std::string lowName;
  if (!lowDetail.empty()) {
    lowName = name + " (far)";
    // The far version is tried before the entry for `name` is touched, so a mistake in it leaves
    // that entry as it was.
    MeshBuilder probe;
    std::string why;
    if (!BuildTextInto(probe, lowDetail, &why)) {
      if (error) *error = "mesh \"" + name + "\" (far version): " + why;
      return false;
    }
  }
  // Put it in place and build it once: a bad part, or a loop through other meshes, puts the
  // old description back and is reported here rather than where the mesh is used.
  Registry& r = TheRegistry();
  // Needed before the old entry is saved: otherwise a built-in mesh of this name would be missing
  // from `previous`, or would be added later over the new description.
  EnsureBuiltIns();
  std::optional<Entry> previous;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    if (it != r.entries.end()) previous = it->second;
    r.entries[name] = {describe(std::string(text)), lowName, lowDetailPixels};
  }
  MeshBuilder probe;
  std::string why;
  // Goes through BuildNamed by name, not through the text directly, so that a mesh which uses
  // itself runs into the nesting limit here.
  if (!BuildNamed(probe, name, &why)) {
    std::lock_guard lock(r.mutex);
    if (previous)
      r.entries[name] = *previous;
    else
      r.entries.erase(name);
    if (error) *error = "mesh \"" + name + "\": " + why;
    return false;
  }
  // Registered only once the main mesh has built. Its own low detail name is empty, which ends the
  // chain at one step.
  if (!lowName.empty()) Register(lowName, describe(std::string(lowDetail)), {}, 0);
  return true;
}

// Looks at registered names only, so a plain shape such as "box" is not found unless a mesh was
// registered under that name.
bool MeshLibrary::Has(std::string_view name) {
  EnsureBuiltIns();
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.entries.find(name) != r.entries.end();
}

// The names come out sorted, in the order of the map.
std::vector<std::string> MeshLibrary::Names() {
  EnsureBuiltIns();
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> out;
  for (const auto& [name, entry] : r.entries) out.push_back(name);
  return out;
}

// Builds the geometry first, then attaches the low detail mesh if the entry names one. A shape
// written as "box:1,2,3" normally has no entry and so gets none.
std::shared_ptr<Mesh> MeshLibrary::Build(const std::string& name, std::string* error) {
  MeshBuilder b;
  if (!BuildNamed(b, name, error)) return nullptr;
  std::shared_ptr<Mesh> mesh = b.Build(name);
  std::string lowName;
  float lowPixels = 0;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    if (it != r.entries.end()) {
      lowName = it->second.lowDetailName;
      lowPixels = it->second.lowDetailPixels;
    }
  }
  // Done after the lock has ended, since Mesh::Named can lead back into this method for the other
  // mesh. A low detail mesh that fails to build is left out and its reason dropped; the full mesh
  // is still returned.
  if (!lowName.empty()) {
    std::string why;
    if (std::shared_ptr<Mesh> low = Mesh::Named(lowName, &why)) mesh->SetLowDetail(low, lowPixels);
  }
  return mesh;
}

// Builds straight from text without registering it: `name` only labels the result, though the text
// may use registered meshes.
std::shared_ptr<Mesh> MeshLibrary::BuildText(const std::string& name, std::string_view text,
                                             std::string* error) {
  MeshBuilder b;
  if (!BuildTextInto(b, text, error)) return nullptr;
  return b.Build(name);
}

}  // namespace platform
