#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Widgets.h"

// Puts a picture back on an image when a scene event asks, undoing whatever changed it.
class ResetImage : public platform::Component {
  SNIPER_COMPONENT(ResetImage)

 public:
  platform::Ref<platform::Image> gObject;
  std::shared_ptr<platform::Texture> defaultImage;

  void OnAwake();
};
