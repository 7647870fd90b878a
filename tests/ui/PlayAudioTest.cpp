// PlayAudio plays its clip on its object's audio source when a button asks.

#include "ui/PlayAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"

namespace {

TEST(PlayAudioTest, PutsItsClipOnTheSourceAndPlaysIt) {
  platform::NullAudioBackend audio;  // outlives the engine, whose teardown stops the sources
  platform::Engine engine(std::make_unique<platform::ManualClock>(1.0 / 60));
  engine.SetAudio(&audio);
  platform::Scene& scene = engine.NewScene("Menu");
  platform::SceneObject* button = scene.CreateObject("Button");
  auto* source = button->AddComponent<platform::AudioSource>();
  source->clip = std::make_shared<platform::AudioClip>("wind", 3.0f);
  auto* play = button->AddComponent<PlayAudio>();
  play->clip = std::make_shared<platform::AudioClip>("button tap", 0.2f);

  EXPECT_TRUE(button->GetComponent<PlayAudio>()->CallMethod("Play"));
  EXPECT_EQ(source->clip, play->clip);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"button tap"}));

  // Without a source of its own there is nothing to play on.
  platform::SceneObject* bare = scene.CreateObject("Bare");
  bare->AddComponent<PlayAudio>()->clip = play->clip;
  bare->GetComponent<PlayAudio>()->Play();
  EXPECT_EQ(audio.Played().size(), 1u);
}

}  // namespace
