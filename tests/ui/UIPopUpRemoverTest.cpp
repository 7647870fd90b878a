// UIPopUpRemover switches a popup's picture off at each showing, leaving its object up.

#include "ui/UIPopUpRemover.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace {

TEST(UIPopUpRemoverTest, SwitchesThePictureOffAtEveryShowing) {
  platform::Engine engine(std::make_unique<platform::ManualClock>(1.0 / 60));
  platform::Scene& scene = engine.NewScene("Menu");
  platform::SceneObject* popup = scene.CreateObject("Popup");
  popup->SetActive(false);
  platform::SceneObject* picture = scene.CreateObject("Picture", &popup->transform());
  auto* image = picture->AddComponent<platform::Image>();
  popup->AddComponent<UIPopUpRemover>()->hideImageUI = image;
  popup->AddComponent<UIPopUpRemover>();  // left unset: nothing to switch off

  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    image->SetEnabled(true);
    popup->SetActive(true);
    EXPECT_FALSE(image->enabled());
    EXPECT_TRUE(picture->activeInHierarchy());
    engine.RunFrame();
    popup->SetActive(false);
  }
}

}  // namespace
