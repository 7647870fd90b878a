/*
 * Builds the matrices that carry points from an object's own space through world and view space to
 * the screen, and tests bounding spheres against the view volume. Vectors are columns, so in a
 * product the right-hand matrix acts first: projection * view * world. Frustum takes its planes
 * straight from such a product, which puts them in the space the product starts from.
 */
#include "platform/render/RenderMath.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Transform.h"

namespace platform {

// Each group of four is one column: where that axis lands after rotation, stretched by its own
// scale. The quaternion must be of unit length, as nothing here normalises it.
Mat4 Mat4::TRS(const Vec3& p, const Quat& q, const Vec3& s) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Mat4 r;
  r.m[0] = (1 - 2 * (y * y + z * z)) * s.x;
  r.m[1] = (2 * (x * y + z * w)) * s.x;
  r.m[2] = (2 * (x * z - y * w)) * s.x;
  r.m[3] = 0;
  r.m[4] = (2 * (x * y - z * w)) * s.y;
  r.m[5] = (1 - 2 * (x * x + z * z)) * s.y;
  r.m[6] = (2 * (y * z + x * w)) * s.y;
  r.m[7] = 0;
  r.m[8] = (2 * (x * z + y * w)) * s.z;
  r.m[9] = (2 * (y * z - x * w)) * s.z;
  r.m[10] = (1 - 2 * (x * x + y * y)) * s.z;
  r.m[11] = 0;
  r.m[12] = p.x;
  r.m[13] = p.y;
  r.m[14] = p.z;
  r.m[15] = 1;
  return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / std::tan(fovY * 0.5f * kDegToRad);
  const float range = farClip - nearClip;
  Mat4 r;
  // A new Mat4 is the identity, so its last 1 must go: w has to be the view depth alone. With near
  // 1 and far 3, depth 1 gives -1/1 and depth 3 gives 3/3.
  for (float& v : r.m) v = 0;
  r.At(0, 0) = f / (aspect > 0 ? aspect : 1);
  r.At(1, 1) = f;
  r.At(2, 2) = (farClip + nearClip) / range;
  r.At(2, 3) = -2 * farClip * nearClip / range;
  r.At(3, 2) = 1;
  return r;
}

Mat4 Mat4::View(const Vec3& position, const Quat& rotation) {
  const Quat inv = rotation.Normalized().Inverse();
  const Mat4 r = TRS({}, inv, Vec3::One());
  Mat4 out = r;
  // The eye's offset is undone before the turn, so the translation is -position seen in the eye's
  // axes.
  const Vec3 t = r.TransformVector(-position);
  out.m[12] = t.x;
  out.m[13] = t.y;
  out.m[14] = t.z;
  return out;
}

Mat4 Mat4::ScreenPixels(float width, float height) {
  Mat4 r;
  r.At(0, 0) = 2 / (width > 0 ? width : 1);
  r.At(1, 1) = -2 / (height > 0 ? height : 1);
  r.At(0, 3) = -1;
  r.At(1, 3) = 1;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, c);
      r.At(row, c) = sum;
    }
  return r;
}

// Takes w as 1 and does not divide, so it suits TRS and view matrices but not a perspective one.
Vec3 Mat4::TransformPoint(const Vec3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformVector(const Vec3& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

float Mat4::MaxScale() const {
  return std::sqrt(std::max({Column(0).SqrLength(), Column(1).SqrLength(), Column(2).SqrLength()}));
}

Mat4 WorldMatrix(const Transform& transform) {
  const Mat4 local =
      Mat4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  return transform.parent() ? WorldMatrix(*transform.parent()) * local : local;
}

Frustum Frustum::FromViewProjection(const Mat4& vp) {
  // Each plane is the last row plus or minus another row of the matrix.
  Frustum f;
  auto row = [&](int r) {
    return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)};
  };
  const auto w = row(3);
  for (int i = 0; i < 6; ++i) {
    const auto other = row(i / 2);
    const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
    Vec3 n{w[0] + sign * other[0], w[1] + sign * other[1], w[2] + sign * other[2]};
    float d = w[3] + sign * other[3];
    const float len = n.Length();
    // Unit normals make the distance a true length, which IntersectsSphere needs to compare it
    // with a radius.
    if (len > 0) {
      n = n / len;
      d /= len;
    }
    f.planes[i] = {n, d};
  }
  return f;
}

// Rejects a sphere only when it lies wholly behind one plane; one just outside a corner may still
// pass.
bool Frustum::IntersectsSphere(const Vec3& center, float radius) const {
  for (const Plane& p : planes)
    if (Vec3::Dot(p.normal, center) + p.distance < -radius) return false;
  return true;
}

}  // namespace platform
