#pragma once

#include "platform/core/Math.h"

namespace platform {

class Transform;

/// A 4x4 matrix stored column by column (m[column * 4 + row]), the order GL reads.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  /// Scale, then rotation, then translation.
  static Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
  /// Perspective for a view space with +Z forward: depth from `nearClip` to `farClip` maps to
  /// -1..1. `fovY` is the full vertical angle in degrees.
  static Mat4 Perspective(float fovY, float aspect, float nearClip, float farClip);
  /// From world space into the view space of an eye at `position` turned by `rotation`.
  static Mat4 View(const Vec3& position, const Quat& rotation);
  /// Pixels with the origin at the top-left corner onto the -1..1 square.
  static Mat4 ScreenPixels(float width, float height);

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  Vec3 Column(int column) const { return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2]}; }
  Vec3 Translation() const { return Column(3); }

  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 TransformVector(const Vec3& v) const;
  /// The largest stretch of the three axes: how much a bounding sphere grows.
  float MaxScale() const;
};

/// The world matrix of `transform` (scale, rotation and position through its parents).
Mat4 WorldMatrix(const Transform& transform);

/// The six planes of a view volume; tells whether a sphere may be seen.
struct Frustum {
  struct Plane {
    Vec3 normal;
    float distance = 0;
  };
  Plane planes[6];

  static Frustum FromViewProjection(const Mat4& viewProjection);
  bool IntersectsSphere(const Vec3& center, float radius) const;
};

}  // namespace platform
