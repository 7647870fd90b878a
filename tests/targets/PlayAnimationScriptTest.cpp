// Ambient animation: the fixed state or a random one of several, on the animator when there is
// one and otherwise on the clip player, and the herd's alarm that skips partners already dead.

#include "targets/PlayAnimationScript.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"

namespace {

using platform::SceneObject;

// The pool for random draws. "Stand" and "Alarm" are kept out of it, so either name showing up in
// a draw would give away a wrong source.
const std::vector<std::string> kIdles = {"Graze", "Look", "Sniff", "Scratch"};

class AmbientTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = &engine.NewScene("Herd"); }

  // Switched on once its parts are in place, as a loaded scene would start it.
  SceneObject* Object(const char* name) {
    SceneObject* o = scene->CreateObject(name);
    o->SetActive(false);
    return o;
  }

  // Automatic play is off, so a clip that is playing was started by a script and not by the player
  // itself.
  platform::Animation* Clips(SceneObject* o) {
    auto* clips = o->AddComponent<platform::Animation>();
    clips->playAutomatically = false;
    for (const std::string& name : Names())
      clips->clips.push_back(
          std::make_shared<platform::AnimationClip>(name, 1.0f, platform::WrapMode::kLoop));
    return clips;
  }

  // Uses the same names as Clips, so one object can carry both players and a test can ask each of
  // them what it was told to play.
  platform::Animator* States(SceneObject* o) {
    auto* states = o->AddComponent<platform::Animator>();
    for (const std::string& name : Names()) {
      platform::AnimatorState s;
      s.name = name;
      s.clip = std::make_shared<platform::AnimationClip>(name, 1.0f, platform::WrapMode::kLoop);
      states->states.push_back(s);
    }
    return states;
  }

  static std::vector<std::string> Names() {
    std::vector<std::string> names = kIdles;
    names.insert(names.end(), {"Stand", "Alarm"});
    return names;
  }

  // Joins the names of all enabled states. Nothing playing gives an empty string, and two clips at
  // once give a joined name such as "GrazeAlarm", which fails a comparison with either one.
  static std::string Playing(const platform::Animation& clips) {
    std::string playing;
    for (const platform::AnimationState& s : clips.states())
      if (s.enabled) playing += s.name;
    return playing;
  }

  // Switches the script off and on `times` times and counts what each activation played.
  template <class Read>
  std::map<std::string, int> Draws(PlayAnimationScript* script, int times, Read read) {
    std::map<std::string, int> seen;
    for (int i = 0; i < times; ++i) {
      // Off first, so the next call is a real switch-on even when the script is already enabled.
      // No frame runs in between, so `read` sees what the activation itself started.
      script->SetEnabled(false);
      script->SetEnabled(true);
      ++seen[read()];
    }
    return seen;
  }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
};

TEST_F(AmbientTest, FixedStatePlaysOnTheAnimatorOrElseTheClipPlayer) {
  SceneObject* both = Object("Both");
  // This object gets both players to show which one wins: the animator plays "Stand" and the clip
  // player stays silent.
  platform::Animation* bothClips = Clips(both);
  platform::Animator* bothStates = States(both);
  SceneObject* clipsOnly = Object("ClipsOnly");
  platform::Animation* onlyClips = Clips(clipsOnly);
  for (SceneObject* o : {both, clipsOnly}) {
    // The object is still inactive here, so stateName is in place before the script is first
    // activated.
    o->AddComponent<PlayAnimationScript>()->stateName = "Stand";
    o->SetActive(true);
  }
  EXPECT_EQ(bothStates->currentState(), "Stand");
  EXPECT_EQ(Playing(*bothClips), "");
  EXPECT_EQ(Playing(*onlyClips), "Stand");
  // The script's `animation` stays null when the animator was taken, and holds the clip player
  // otherwise.
  EXPECT_EQ(both->GetComponent<PlayAnimationScript>()->animation.get(), nullptr);
  EXPECT_EQ(clipsOnly->GetComponent<PlayAnimationScript>()->animation.get(), onlyClips);
}

TEST_F(AmbientTest, RandomStatesDrawEveryEntryOnWhicheverPlayerIsTaken) {
  // These objects are active from the start, unlike those from Object(). That does no harm, as
  // Draws activates the scripts again after their fields are set.
  SceneObject* deer = scene->CreateObject("Deer");
  platform::Animator* states = States(deer);
  SceneObject* boar = scene->CreateObject("Boar");
  platform::Animation* clips = Clips(boar);
  std::vector<PlayAnimationScript*> scripts;
  for (SceneObject* o : {deer, boar}) {
    auto* script = o->AddComponent<PlayAnimationScript>();
    script->randomStates = true;
    script->multipleStates = kIdles;
    // Set although randomStates is on, to show that the fixed state is then ignored.
    script->stateName = "Stand";
    scripts.push_back(script);
  }

  const auto onAnimator = Draws(scripts[0], 400, [&] { return states->currentState(); });
  const auto onClips = Draws(scripts[1], 400, [&] { return Playing(*clips); });
  for (const auto* seen : {&onAnimator, &onClips}) {
    ASSERT_EQ(seen->size(), kIdles.size());  // the fixed state never, the last entry too
    // 400 draws over 4 names average 100 each, with a standard deviation of about 8.7. A floor of
    // 60 lies more than four deviations below, so an even draw practically never fails while a
    // neglected entry does.
    for (const std::string& name : kIdles) EXPECT_GT(seen->at(name), 60) << name;
  }
}

TEST_F(AmbientTest, AlarmReachesLivePartnersOnlyOnEveryPlayerTheyHave) {
  SceneObject* leader = scene->CreateObject("Leader");
  auto* alarm = leader->AddComponent<PlayAnimationScript>();
  SceneObject* calf = Object("Calf");
  platform::Animation* calfClips = Clips(calf);
  platform::Animator* calfStates = States(calf);
  auto* calfScript = calf->AddComponent<PlayAnimationScript>();
  calfScript->stateName = "Graze";
  SceneObject* fallen = Object("Fallen");
  platform::Animation* fallenClips = Clips(fallen);
  auto* fallenScript = fallen->AddComponent<PlayAnimationScript>();
  fallenScript->stateName = "Graze";
  // Set before activation, yet the animal still starts "Graze", as the last check on it shows. The
  // flag keeps the alarm out, not the first state.
  fallenScript->isDeath = true;
  // One live partner, one dead and one empty entry, so a single call covers each kind. The empty
  // one must be skipped without ending the call.
  alarm->alertPartners = {{calfScript, "Alarm"}, {fallenScript, "Alarm"}, {nullptr, "Alarm"}};
  calf->SetActive(true);
  fallen->SetActive(true);
  ASSERT_EQ(calfStates->currentState(), "Graze");

  alarm->AlertPart();
  EXPECT_EQ(calfStates->currentState(), "Alarm");
  // The alarm plays on both of the calf's players, whereas an activation takes only the animator
  // when there is one.
  EXPECT_EQ(Playing(*calfClips), "Alarm");
  EXPECT_EQ(Playing(*fallenClips), "Graze");

  // The same call by name, as a dying animal makes it, after the calf is gone.
  scene->Destroy(calf);
  // Destruction takes effect at the end of a frame, so one must run before the calf's entry refers
  // to nothing.
  engine.RunFrame();
  EXPECT_TRUE(alarm->CallMethod("AlertPart"));
}

// The leader refers to "@/Calf", which stands after it in the text, so this also covers a
// reference to an object further down the file.
TEST_F(AmbientTest, PartnersComeFromSceneFiles) {
  const std::string text = R"({"objects": [
    {"name": "Leader", "components": [{"type": "PlayAnimationScript",
      "alertPartners": [{"Panimation": "@/Calf", "animName": "Alarm"}]}]},
    {"name": "Calf", "components": [{"type": "PlayAnimationScript", "isDeath": true}]}
  ]})";
  platform::SceneFiles files;
  std::string error;
  ASSERT_TRUE(files.LoadText(text, "herd.json", *scene, &error)) << error;
  auto* leader = scene->Find("Leader")->GetComponent<PlayAnimationScript>();
  auto* calf = scene->Find("Calf")->GetComponent<PlayAnimationScript>();
  ASSERT_EQ(leader->alertPartners.size(), 1u);
  // The path names an object, but the field must end up holding that object's PlayAnimationScript.
  EXPECT_EQ(leader->alertPartners[0].Panimation.get(), calf);
  EXPECT_EQ(leader->alertPartners[0].animName, "Alarm");
  EXPECT_TRUE(calf->isDeath);
}

}  // namespace
