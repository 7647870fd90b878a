#include "platform/core/Math.h"

#include <charconv>
#include <cstdint>

namespace platform {

namespace {

// Below this squared sine two unit directions count as parallel.
constexpr float kParallelSqrSine = 1e-10f;

}  // namespace

float Vec3::Angle(const Vec3& a, const Vec3& b) {
  // atan2 keeps hundredths of a degree that acos of a dot product near 1 rounds away.
  const Vec3 na = a.Normalized(), nb = b.Normalized();
  return std::atan2(Cross(na, nb).Length(), Dot(na, nb)) * kRadToDeg;
}

Quat Quat::AngleAxis(float deg, const Vec3& axis) {
  Vec3 n = axis.Normalized();
  if (n.SqrLength() == 0) return Identity();
  float h = deg * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
         AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const {
  Vec3 q{x, y, z};
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = forward.Normalized();
  if (f.SqrLength() < 0.5f) return Identity();
  Vec3 r = Vec3::Cross(up.Normalized(), f);
  if (r.SqrLength() < kParallelSqrSine) {
    // Along up every up is as near as any other: turn the shortest way from the default
    // forward, so looking straight up or down keeps +X on the right.
    r = 1 + f.z < 1e-6f ? -Vec3::Right() : Quat{-f.y, f.x, 0, 1 + f.z}.Normalized() * Vec3::Right();
  }
  // Square the side against forward again; a cross of nearly parallel vectors is mostly rounding.
  r = (r - f * Vec3::Dot(f, r)).Normalized();
  const Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
  t = Clamp01(t);
  Quat b = bIn;
  float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  if (1.0f - cosom > 1e-6f) {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    s0 = std::sin((1 - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else {
    s0 = 1 - t;
    s1 = t;
  }
  return Quat{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
      .Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  // Half-angle of the turn from a to b by atan2: acos of |dot| would read 0.04 degrees between
  // a rotation and itself, and nothing for turns under a hundredth of a degree.
  const Quat d = a.Inverse() * b;
  const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::atan2(s, std::fabs(d.w)) * kRadToDeg;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Y * X * Z: yaw and pitch from where forward points, roll from where the
  // right-hand side lies around it.
  const Quat q = Normalized();
  const Vec3 f = q * Vec3::Forward();
  const Vec3 r = q * Vec3::Right();
  const float sinPitch = -f.y;
  const float cosPitch = std::sqrt(f.x * f.x + f.z * f.z);
  float sinYaw, cosYaw;
  if (cosPitch > 1e-5f) {
    sinYaw = f.x / cosPitch;
    cosYaw = f.z / cosPitch;
  } else {
    // Straight up or down: the heading is where the right-hand side points, and roll is 0.
    const float level = std::sqrt(r.x * r.x + r.z * r.z);
    sinYaw = level > 0 ? -r.z / level : 0;
    cosYaw = level > 0 ? r.x / level : 1;
  }
  // Right and up after yaw and pitch alone; roll turns right from the first towards the second.
  const Vec3 right0{cosYaw, 0, -sinYaw};
  const Vec3 up0{sinYaw * sinPitch, cosPitch, cosYaw * sinPitch};
  const float pitch = std::atan2(sinPitch, cosPitch);  // asin would lose 0.02 deg at the poles
  const float yaw = std::atan2(sinYaw, cosYaw);
  const float roll = std::atan2(Vec3::Dot(r, up0), Vec3::Dot(r, right0));
  auto wrap = [](float rad) {
    float v = std::fmod(rad * kRadToDeg, 360.0f);
    if (v < 0) v += 360.0f;
    return v == 0 || v >= 360.0f - 1e-4f ? 0.0f : v;  // no -0 and no 360
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

bool Approximately(float a, float b, float epsilon) {
  return std::fabs(a - b) <= epsilon;
}

bool Approximately(const Vec3& a, const Vec3& b, float epsilon) {
  return (a - b).Length() <= epsilon;
}

bool ParseHexColour(std::string_view text, Color* out) {
  if (text.empty() || text[0] != '#') return false;
  const std::string_view hex = text.substr(1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (ec != std::errc() || ptr != hex.data() + hex.size()) return false;
  if (hex.size() == 6) value = (value << 8) | 0xFF;
  *out = {static_cast<float>((value >> 24) & 0xFF) / 255.0f,
          static_cast<float>((value >> 16) & 0xFF) / 255.0f,
          static_cast<float>((value >> 8) & 0xFF) / 255.0f,
          static_cast<float>(value & 0xFF) / 255.0f};
  return true;
}

}  // namespace platform
