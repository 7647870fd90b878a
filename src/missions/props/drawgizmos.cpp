/*
 * Builds a child sphere with a line renderer on the first frame, if debug drawing is enabled then,
 * and updates the line to the target late in each frame. Otherwise marker_ stays null, which keeps
 * OnLateFrame idle.
 */
#include "missions/props/drawgizmos.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

SNIPER_COMPONENT_TYPE(drawgizmos, platform::Component) {
  SNIPER_FIELD(target);
}

namespace {
const platform::Color kYellow{1, 0.92f, 0.016f, 1};
}

void drawgizmos::OnFirstFrame() {
  if (!platform::DebugDraw::Enabled(scene().engine())) return;
  platform::SceneObject* ball = scene().CreateObject("Gizmo", &transform());
  // The scale is the diameter, so kRadius 0.5 gives 1 on each axis.
  ball->transform().SetLocalScale(platform::Vec3{2 * kRadius, 2 * kRadius, 2 * kRadius});
  auto* look = ball->AddComponent<platform::MeshRenderer>();
  look->SetMesh("sphere");
  look->color = kYellow;
  auto* line = ball->AddComponent<platform::LineRenderer>();
  line->color = kYellow;
  line->width = 0.03f;
  marker_ = ball;
}

void drawgizmos::OnLateFrame() {
  if (!marker_) return;
  auto* line = marker_->GetComponent<platform::LineRenderer>();
  if (!line) return;
  // Without a target the positions are emptied, so an earlier line does not linger.
  if (target)
    line->SetPositions({transform().position(), target->transform().position()});
  else
    line->SetPositions({});
}
