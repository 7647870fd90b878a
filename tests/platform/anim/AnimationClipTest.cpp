// Clips by name: the game's own table, clips described in their name, and names that are
// neither.

#include "platform/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/AssetLibrary.h"

namespace {

using platform::AnimationClip;
using platform::AssetLibrary;
using platform::WrapMode;

// Looks clips up by name through AssetLibrary and compares the result with tables of expected
// values. One table holds names that must resolve, with the name, length and wrap mode they give.
// The other holds names that must give null and a message quoting the asked name and the faulty
// part.
struct ClipCase {
  const char* asked;
  const char* name;
  float length;
  WrapMode wrap;
};

TEST(AnimationClipTest, KnownAndDescribedClipsHaveTheirLengthAndWrap) {
  // Colons split a described clip into name, length and wrap: "Gallop:0.8:loop" is Gallop, 0.8 s,
  // looping. Without a third part the clip plays once, as "Sting:1.5" does. "Idle:3:loop" gets 3
  // s, not the 2 s of plain "Idle", so a description wins over the table.
  const ClipCase cases[] = {
      {"Idle", "Idle", 2.0f, WrapMode::kLoop},
      {"Shoot", "Shoot", 0.3f, WrapMode::kOnce},
      {"Reload", "Reload", 2.2f, WrapMode::kOnce},
      {"Bolt", "Bolt", 1.0f, WrapMode::kOnce},
      {"ScopeOpen", "ScopeOpen", 0.25f, WrapMode::kOnce},
      {"ScopeClose", "ScopeClose", 0.25f, WrapMode::kOnce},
      {"walk", "walk", 1.0f, WrapMode::kLoop},
      {"death", "death", 1.5f, WrapMode::kOnce},
      {"Walk", "Walk", 1.4f, WrapMode::kLoop},
      {"IdleAtk1", "IdleAtk1", 2.0f, WrapMode::kLoop},
      {"Attack", "Attack", 1.2f, WrapMode::kOnce},
      {"Gallop:0.8:loop", "Gallop", 0.8f, WrapMode::kLoop},
      {"Sting:1.5", "Sting", 1.5f, WrapMode::kOnce},
      {"Brace:2:clamp", "Brace", 2.0f, WrapMode::kClampForever},
      {"Idle:3:loop", "Idle", 3.0f, WrapMode::kLoop},
  };
  for (const ClipCase& c : cases) {
    std::string error;
    auto clip = AssetLibrary::Get<AnimationClip>(c.asked, &error);
    // The lines below dereference the clip, so a failed lookup has to end the test here.
    ASSERT_NE(clip, nullptr) << c.asked << ": " << error;
    EXPECT_EQ(clip->name(), c.name) << c.asked;
    EXPECT_FLOAT_EQ(clip->length(), c.length) << c.asked;
    EXPECT_EQ(clip->wrapMode(), c.wrap) << c.asked;
  }
}

TEST(AnimationClipTest, OtherNamesAreErrorsThatSayWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"Moonwalk", "Moonwalk"},      // neither known nor described
      {"Gallop:fast", "\"fast\""},   // no length
      {"Gallop:0", "\"0\""},         // nothing to play
      {"Gallop:-1:loop", "\"-1\""},  //
      {"Gallop:1.5s", "\"1.5s\""},   // trailing text
      {"Gallop:1:sideways", "sideways"},
      {":1", "no name"},
  };
  for (const auto& [asked, fragment] : cases) {
    std::string error;
    EXPECT_EQ(AssetLibrary::Get<AnimationClip>(asked, &error), nullptr) << asked;
    EXPECT_NE(error.find(asked), std::string::npos) << error;
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
  }
  // A fresh string, so that the list of clips can come from this lookup alone.
  std::string error;
  AssetLibrary::Get<AnimationClip>("Moonwalk", &error);
  EXPECT_NE(error.find("IdleAtk1"), std::string::npos) << "lists the clips there are: " << error;
}

}  // namespace
