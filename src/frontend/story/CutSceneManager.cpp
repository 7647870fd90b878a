/*
 * Cycles through the cutscene's cameras in one endless sequence that starts on the first frame and
 * ends when Skip stops it. The sequence and Skip share the camera list, and currentnum carries the
 * position from one turn to the next.
 */
#include "frontend/story/CutSceneManager.h"

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenComponents.h"

SNIPER_COMPONENT_TYPE(CutSceneManager, platform::Component) {
  SNIPER_FIELD(currentnum);
  SNIPER_FIELD(Cameras);
  SNIPER_FIELD(FadePanel);
  SNIPER_FIELD(fadePanelAnimationDelay);
  SNIPER_FIELD(delay);
  SNIPER_FIELD(ThingsActive);
  SNIPER_METHOD(Skip);
  SNIPER_METHOD(CycleCameras);
}

namespace {

void Show(const platform::Ref<platform::SceneObject>& camera, bool on) {
  if (camera) camera->SetActive(on);
}

}  // namespace

void CutSceneManager::OnFirstFrame() {
  StartSequence(CycleCameras(), "CycleCameras");
}

// A TweenElement on the panel wins over a TweenComponent; with neither, the last known delay stays
// in force.
float CutSceneManager::FadeDuration() const {
  if (!FadePanel) return fadePanelAnimationDelay;
  if (const auto* element = FadePanel->GetComponent<platform::TweenElement>())
    return element->duration;
  if (const auto* tween = FadePanel->GetComponent<platform::TweenComponent>())
    return tween->duration;
  return fadePanelAnimationDelay;
}

platform::Sequence CutSceneManager::CycleCameras() {
  for (;;) {
    fadePanelAnimationDelay = FadeDuration();
    co_await platform::Wait(static_cast<float>(delay));
    const int cameras = static_cast<int>(Cameras.size());
    // Without cameras there is nothing to cycle; the scene still waits for the skip.
    if (cameras > 0) {
      // currentnum is the 1-based number of the camera now on, 0 before the first. With three
      // cameras it runs 0, 1, 2, 3, 1: at 3 the third goes off and Cameras[0] comes on.
      if (currentnum != 0 && currentnum <= cameras)
        Show(Cameras[static_cast<size_t>(currentnum - 1)], false);
      if (currentnum >= cameras) {
        currentnum = 1;
        Show(Cameras[0], true);
      } else {
        Show(Cameras[static_cast<size_t>(currentnum)], true);
        ++currentnum;
      }
    }
    co_await platform::Wait(fadePanelAnimationDelay);
  }
}

void CutSceneManager::Skip() {
  object().SetActive(false);
  // Stopped before the cameras go off, so no later turn can switch one back on.
  StopSequence("CycleCameras");
  ThingsActive.Fire();
  for (const auto& camera : Cameras) Show(camera, false);
}
