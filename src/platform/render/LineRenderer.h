#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// A line through `positions` (bullet traces, aim guides), drawn as a flat ribbon turned to
/// face the camera.
class LineRenderer : public Component {
  SNIPER_COMPONENT(LineRenderer)

 public:
  std::vector<Vec3> positions;
  /// Metres across.
  float width = 0.05f;
  Color color;
  /// Positions are world points (true) or points of this object (false).
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// A line of more positions than this is a slip (an event's value), not a drawing.
  static constexpr int kMaxPositions = 65536;
  /// From 0 to kMaxPositions; more asked for is said in the log and cut there.
  void SetPositionCount(int count);
  /// Ignored (and logged) outside 0..positionCount()-1.
  void SetPosition(int index, const Vec3& position);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
  /// The positions as world points.
  std::vector<Vec3> WorldPositions() const;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace platform
