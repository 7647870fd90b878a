#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

/// A colour as four bytes, red in the lowest: how vertices and instances carry colour.
uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t packed);

/// A unit normal as four signed bytes, x in the lowest, the fourth 127 to say it is set.
uint32_t PackNormal(const Vec3& n);
/// The normal packed in `packed`; false when none is set.
bool UnpackNormal(uint32_t packed, Vec3* out);

/// One corner of a mesh. Without a normal its faces are shaded flat by the renderer, and
/// neighbouring faces share corners; smooth shapes (lofts) carry the surface's normal.
struct MeshVertex {
  Vec3 position;
  uint32_t color = 0xFFFFFFFFu;
  uint32_t normal = 0;
};

/// A low-poly triangle mesh, built by name ("box", "sphere:2", "tree pine"). Triangles are
/// index triples whose outward side is where cross(b - a, c - a) points.
class Mesh : public Asset {
 public:
  static constexpr const char* kAssetKind = "mesh";

  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }
  /// Centre and radius of a sphere around every vertex.
  Vec3 center() const { return (boundsMin_ + boundsMax_) * 0.5f; }
  float radius() const { return radius_; }
  /// Different for every mesh made in this run; the renderer keys its caches on it.
  uint64_t id() const { return id_; }

  /// A cheaper stand-in drawn while the mesh covers fewer than `lowDetailPixels` of screen
  /// height; null when the mesh has none.
  const std::shared_ptr<const Mesh>& lowDetail() const { return lowDetail_; }
  float lowDetailPixels() const { return lowDetailPixels_; }
  void SetLowDetail(std::shared_ptr<const Mesh> mesh, float pixels) {
    lowDetail_ = std::move(mesh);
    lowDetailPixels_ = pixels;
  }

  /// The mesh `name` from the asset library (see MeshLibrary for the names).
  static std::shared_ptr<Mesh> Named(const std::string& name, std::string* error = nullptr);

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  Vec3 boundsMin_, boundsMax_;
  float radius_ = 0;
  uint64_t id_;
  std::shared_ptr<const Mesh> lowDetail_;
  float lowDetailPixels_ = 0;
};

/// Puts shapes together into one mesh. Every shape is given by its extents and then turned and
/// moved by a Place.
class MeshBuilder {
 public:
  struct Place {
    Vec3 center;
    Quat rotation;
    Color color;
  };

  uint32_t AddVertex(const Vec3& position, const Color& color, uint32_t normal = 0);
  /// A triangle of existing vertices, outward side by the winding (see Mesh).
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

  /// A box of `size`.
  void Box(const Vec3& size, const Place& place = {});
  /// Upright along Y: `size.x` and `size.z` across, `size.y` tall.
  void Cylinder(const Vec3& size, int segments, const Place& place = {});
  /// Base at the bottom, point at the top.
  void Cone(const Vec3& size, int segments, const Place& place = {});
  /// An ellipsoid filling `size`.
  void Sphere(const Vec3& size, int segments, int rings, const Place& place = {});
  /// Upright: `size.x` across, `size.y` tall including the round ends.
  void Capsule(const Vec3& size, int segments, int rings, const Place& place = {});
  /// Flat, facing up (+Y): `size.x` by `size.z`, cut into `divisions` squares a side.
  void Plane(const Vec3& size, int divisions, const Place& place = {});
  /// Flat, facing back (-Z, towards a camera looking down +Z): `size.x` by `size.y`.
  void Quad(const Vec3& size, const Place& place = {});
  /// One cross-section of a loft: its centre, half extents across its two axes (`width` along
  /// the side, `height` along the loft's up), and the colours of its upper and lower halves.
  struct Section {
    Vec3 center;
    float width = 0, height = 0;
    Color top, bottom;
  };
  /// A smooth-shaded tube through `sections` (at least two), each an ellipse across the way the
  /// tube runs there; `up` is the way the sections' `height` and `top` colour point. The ends
  /// are closed by a point just beyond them. Colours change from top to bottom at `belly`
  /// (-1 the bottom of a section, 1 its top).
  void Loft(const std::vector<Section>& sections, int segments, const Vec3& up, float belly,
            const Place& place = {});
  /// Another mesh's triangles, stretched by `scale` and placed; the place's colour multiplies
  /// its vertex colours.
  void Append(const Mesh& mesh, const Vec3& scale, const Place& place);

  size_t vertexCount() const { return vertices_.size(); }
  size_t indexCount() const { return indices_.size(); }
  /// Shades the corners from `firstVertex` on smooth, each taking the faces around it from
  /// index `firstIndex` on.
  void Smooth(size_t firstVertex, size_t firstIndex);
  /// Lights the corners from `first` on as if they faced straight up: grass and leaves take
  /// the light of the ground they grow from rather than of their thin sides.
  void FaceUp(size_t first);
  std::shared_ptr<Mesh> Build(std::string name) const;

 private:
  // Adds local-space shape corners and triangles, each triangle turned outward from `inside`.
  void AddShape(const std::vector<Vec3>& points, const std::vector<uint32_t>& triangles,
                const Place& place, const Vec3* outward);

  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
};

/// The names meshes are built from.
///
/// Shapes with default extents: "box" (1 x 1 x 1), "sphere" (1 across), "capsule" (1 across,
/// 2 tall), "cylinder" (1 across, 2 tall), "cone" (1 across, 1 tall), "plane" (10 x 10, facing
/// up), "quad" (1 x 1, facing -Z). Extents after a colon: "box:w,h,d", "sphere:d" or
/// "sphere:w,h,d", "capsule:d,h", "cylinder:d,h[,segments]", "cone:d,h[,segments]",
/// "plane:w,d[,divisions]", "quad:w,h".
///
/// Composites are described in a small text form, one part per line or ';':
///   `cone pos=0,3,0 size=2.4,3,2.4 rot=0,15,0 seg=7 color=leaves`
/// A part starts with a shape (or another mesh's name, spaces written as '_'); `size` is its
/// extents (one number for all three), `rot` Euler degrees, `seg`/`rings` its roundness,
/// `smooth=1` shades it smooth (a barrel, a scope's tube), `color` a material name ('_' for
/// spaces) or #rrggbb.
class MeshLibrary {
 public:
  using Builder = std::function<bool(MeshBuilder& builder, std::string* error)>;

  /// Adds or replaces a mesh built by code.
  static void Register(std::string name, Builder builder, std::string lowDetailName = {},
                       float lowDetailPixels = 0);
  /// Adds or replaces a mesh described in the text form. `lowDetail`, when given, is the text of
  /// its stand-in. False, with the line and reason in `error`, when a text does not parse.
  static bool Define(std::string name, std::string_view text, std::string_view lowDetail = {},
                     float lowDetailPixels = 48, std::string* error = nullptr);
  static bool Has(std::string_view name);
  /// Every registered composite, sorted.
  static std::vector<std::string> Names();
  /// Builds `name` now (not cached; the asset library caches).
  static std::shared_ptr<Mesh> Build(const std::string& name, std::string* error = nullptr);
  /// Builds a mesh from the text form.
  static std::shared_ptr<Mesh> BuildText(const std::string& name, std::string_view text,
                                         std::string* error = nullptr);
};

}  // namespace platform
