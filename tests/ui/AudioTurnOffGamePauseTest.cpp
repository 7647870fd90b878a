// The level's sound button: it switches the listed audio sources off and on, changes its face,
// is read by name by the rifle, and comes back on at every showing.

#include "ui/AudioTurnOffGamePause.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::AudioSource;
using platform::SceneObject;

// Three enabled sources, a button with its face and the toggle on a HUD object of its own, so the
// HUD can be hidden without touching the sources.
class SoundButton : public ::testing::Test {
 protected:
  SoundButton() {
    hud = scene.CreateObject("UIController");
    for (const char* name : {"Ambience", "Rain", "Radio"}) {
      SceneObject* o = scene.CreateObject(name);
      sources.push_back(o->AddComponent<AudioSource>());
      objects.push_back(o);
    }
    SceneObject* b = scene.CreateObject("Sound button");
    button = b->AddComponent<platform::Button>();
    face = b->AddComponent<platform::Image>();
    toggle = hud->AddComponent<AudioTurnOffGamePause>();
    for (SceneObject* o : objects) toggle->turnAudioOnOrOff.emplace_back(o);
    // An empty entry in the list: every press and frame below has to pass over it and still reach
    // the three real sources.
    toggle->turnAudioOnOrOff.emplace_back(nullptr);
    toggle->offSprite = std::make_shared<platform::Texture>("sound off", 64, 64);
    toggle->onSprite = std::make_shared<platform::Texture>("sound on", 64, 64);
    toggle->but = button;
  }
  // As the button's click binding calls it.
  void Press() { ASSERT_TRUE(toggle->CallMethod("SoundOnOffButtonInGameUI")); }
  int Enabled() const {
    int n = 0;
    for (AudioSource* s : sources) n += s->enabled() ? 1 : 0;
    return n;
  }
  // What the rifle and the bullet read.
  bool ToggleByName() const {
    // Goes through the type registry rather than the member, so renaming the class or the field
    // breaks this test as it would break a reader that looks them up by name.
    const platform::TypeInfo* type = platform::TypeRegistry::Find("AudioTurnOffGamePause");
    const platform::FieldInfo* field = type ? type->FindField("Toggle") : nullptr;
    EXPECT_TRUE(field && field->type->kind == platform::FieldKind::kBool);
    platform::Component* found = hud->GetComponent(*type);
    // The field's accessor gives an untyped address; reading it as a bool relies on the kind
    // checked above.
    return *static_cast<const bool*>(field->access(found));
  }

  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  // Initialised from the engine, so it must stay declared after it.
  platform::Scene& scene = engine.NewScene("Level");
  SceneObject* hud = nullptr;
  std::vector<SceneObject*> objects;
  std::vector<AudioSource*> sources;
  platform::Button* button = nullptr;
  platform::Image* face = nullptr;
  AudioTurnOffGamePause* toggle = nullptr;
};

TEST_F(SoundButton, ThePressSwitchesTheSourcesAndTheFace) {
  platform::LogCapture log;
  engine.RunFrame();
  EXPECT_EQ(Enabled(), 3);

  Press();
  EXPECT_FALSE(toggle->InGameAudioToggle());
  EXPECT_FALSE(ToggleByName());
  EXPECT_EQ(face->sprite, toggle->offSprite);
  EXPECT_EQ(log.Lines().size(), 1u);
  // The flag, the face and the log line change with the press itself; the sources are checked only
  // after a frame has applied the flag to them.
  engine.RunFrame();
  EXPECT_EQ(Enabled(), 0);
  // Switched on behind the toggle's back, to show that the off state is applied again each frame
  // and not just once at the press.
  sources[1]->SetEnabled(true);
  engine.RunFrame();
  EXPECT_EQ(Enabled(), 0) << "kept off every frame";

  Press();
  EXPECT_TRUE(ToggleByName());
  EXPECT_EQ(face->sprite, toggle->onSprite);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[0], log.Lines()[1]) << "the line tells the new state";
  engine.RunFrame();
  EXPECT_EQ(Enabled(), 3);
}

TEST_F(SoundButton, ShowingTheHudAgainSwitchesSoundBackOn) {
  engine.RunFrame();
  Press();
  engine.RunFrame();
  hud->SetActive(false);
  engine.RunFrames(5);
  EXPECT_EQ(Enabled(), 0) << "the sources keep their last state while the switch is hidden";
  hud->SetActive(true);
  // True as soon as the HUD is active, before any frame has run; the sources follow in the next
  // one.
  EXPECT_TRUE(toggle->Toggle);
  engine.RunFrame();
  EXPECT_EQ(Enabled(), 3);
}

}  // namespace
