/*
 * The first object to start claims instance; one that finds another already there destroys itself.
 * The holder checks the build index each frame and goes at 1.
 */
#include "missions/props/audiodnot.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(audiodnot, platform::Component) {}

platform::Ref<audiodnot> audiodnot::instance;

void audiodnot::OnFirstFrame() {
  if (instance && instance.get() != this)
    scene().Destroy(&object());
  else
    instance = this;
  scene().DontDestroyOnLoad(&object());
}

void audiodnot::OnFrame() {
  if (scene().buildIndex() == kLastSceneIndex) scene().Destroy(&object());
}
