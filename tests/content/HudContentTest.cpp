// The HUD of the two gameplay scenes: its buttons run the operations they are named after,
// its panels bring their elements in and play them out, the pause panel's sound button,
// the fades, flashes and hints.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "content/ScenesFixture.h"
#include "level/Lerptext.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/RunFor.h"
#include "ui/AudioTurnOffGamePause.h"
#include "ui/DisableMe.h"
#include "ui/OnEnableUIAnimation.h"

namespace {

using namespace scenes;

// Works the HUD of each gameplay scene through its own buttons and compares wiring, poses and
// visibility with what UIController and the panels' components hold. PoseOf takes a snapshot of an
// element, RestPoses works out where the elements of a panel belong, and ExitPoses derives from
// that where a close should send them. The arrival and closing tests run frames and compare live
// poses with those maps. The order of presses matters: the objective panel is open after loading
// and must be closed before the controls can be used.
constexpr const char* kSoundButton = "SoundOnOff";

TEST(GameplayScenesTest, EveryHudButtonRunsTheOperationItIsNamedAfter) {
  // Each operation, and the panel its first button sits on.
  struct Operation {
    const char* name;
    // A pointer to member lets one table serve the controller of each loaded scene; it is resolved
    // with ui->*op.panel.
    platform::Ref<SceneObject> UIController::*panel;
  };
  const Operation operations[] = {
      {"Fire", &UIController::InGameUI},
      {"ScopeToggle", &UIController::InGameUI},
      {"PauseGame", &UIController::InGameUI},
      {"HowToPlayOff", &UIController::objectiveObject},
      {"ResumeGame", &UIController::PauseUI},
      {"Restart", &UIController::PauseUI},
      {"BackToMM", &UIController::PauseUI},
      {"LoadNextLevel", &UIController::LevelCompleteP},
      {"ClaimUnlockedGun", &UIController::gunUnlockedPanel},
      {"StartGame", &UIController::showCamUI},
  };
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);

    // Every button of the HUD: "Restart 2" runs Restart as "Restart" does. The sound button
    // alone works the HUD's sound switch.
    std::map<std::string, int> buttons;
    // A return or a failed ASSERT inside the callback leaves only the callback, so the walk still
    // goes on to the remaining buttons.
    ForEachBelow(ui->object(), [&](SceneObject& o) {
      auto* b = o.GetComponent<platform::Button>();
      if (!b) return;
      SCOPED_TRACE(o.Path());
      // Handled first because its click goes to AudioTurnOffGamePause and would fail the
      // UIController check further down.
      if (o.name() == kSoundButton) {
        ++buttons[kSoundButton];
        const auto& targets = b->onClick.targets();
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].object.get(), &ui->object());
        EXPECT_EQ(targets[0].component, "AudioTurnOffGamePause");
        EXPECT_EQ(targets[0].method, "SoundOnOffButtonInGameUI");
        return;
      }
      const auto& onClick = b->onClick.targets();
      // A button with no listener, several listeners or an empty target does not enter this
      // branch; it falls through and fails the stricter checks below.
      if (onClick.size() == 1 && onClick[0].object && onClick[0].object.get() != &ui->object()) {
        // A panel's own button (the cutscene's skip) runs its panel's component.
        const platform::TypeInfo* type = platform::TypeRegistry::Find(onClick[0].component);
        // The listener names its component and method. The registry turns the first name into a
        // type, which must own the method and be present on the target object.
        ASSERT_NE(type, nullptr) << onClick[0].component;
        EXPECT_NE(type->FindMethod(onClick[0].method), nullptr) << onClick[0].method;
        EXPECT_NE(onClick[0].object->GetComponent(*type), nullptr);
        EXPECT_TRUE(IsBelow(o, *onClick[0].object));
        return;
      }
      // Cuts the name at its first space: "Restart 2" gives "Restart". Without a space, find
      // returns npos and substr keeps the whole name.
      const std::string operation = o.name().substr(0, o.name().find(' '));
      ++buttons[operation];
      if (operation != o.name()) {
        // Skips the space as well, so "Restart 2" leaves "2"; anything but digits fails.
        const std::string suffix = o.name().substr(operation.size() + 1);
        EXPECT_EQ(suffix.find_first_not_of("0123456789"), std::string::npos);
      }
      const auto& targets = b->onClick.targets();
      ASSERT_EQ(targets.size(), 1u);
      EXPECT_EQ(targets[0].object.get(), &ui->object());
      EXPECT_EQ(targets[0].component, "UIController");
      EXPECT_EQ(targets[0].method, operation);
      EXPECT_NE(UIController::StaticType().FindMethod(operation), nullptr);
      EXPECT_TRUE(b->interactable);
    });
    for (const Operation& op : operations) {
      SCOPED_TRACE(op.name);
      // An operation without a button reads as 0 here, since operator[] adds the missing key.
      EXPECT_GE(buttons[op.name], 1);
      SceneObject* found = nullptr;
      // Only the exact name counts, so numbered copies on other panels are passed over, and the
      // first match in the walk decides the panel.
      ForEachBelow(ui->object(), [&](SceneObject& o) {
        if (!found && o.name() == op.name && o.GetComponent<platform::Button>()) found = &o;
      });
      ASSERT_NE(found, nullptr);
      const SceneObject* panel = (ui->*op.panel).get();
      ASSERT_NE(panel, nullptr);
      EXPECT_TRUE(IsBelow(*found, *panel)) << found->Path();
    }
    EXPECT_EQ(buttons[kSoundButton], 1);
    EXPECT_GE(buttons["Restart"], 3) << "pause, complete and failed panels";
    EXPECT_GE(buttons["BackToMM"], 3);

    // The objective panel opens the level; closing it brings the controls.
    loaded.engine.RunFrame();
    EXPECT_TRUE(ui->objectiveObject->activeInHierarchy());
    platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
    // Both outcomes mean the same while the objective panel is open: the button is not found, or
    // it is found but cannot be clicked.
    EXPECT_TRUE(fire == nullptr || !fire->CanClick());
    platform::Button* close = platform::Button::FindByName(loaded.scene(), "HowToPlayOff");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->Click());
    // Searched again because the first lookup may have returned null while the controls were out
    // of reach.
    fire = platform::Button::FindByName(loaded.scene(), "Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->CanClick());
    // The panel itself goes once its elements have left.
    support::RunFor(loaded.engine, 1);
    EXPECT_FALSE(ui->objectiveObject->activeInHierarchy());
  }
}

// Where an element of a panel stands: its anchored position, scale and picture alpha.
struct Pose {
  Vec3 position;
  Vec3 scale;
  // Stays 1 for an element without an Image, so alpha never tells two poses of such an element
  // apart.
  float alpha = 1;
};

Pose PoseOf(SceneObject& o) {
  Pose p;
  if (auto* rect = o.GetComponent<platform::RectTransform>()) p.position = rect->anchoredPosition;
  p.scale = o.transform().localScale();
  if (auto* image = o.GetComponent<platform::Image>()) p.alpha = image->color.a;
  return p;
}

// All three parts must agree; a difference in one is enough to call an element away. The
// tolerances absorb the rounding left at the end of a movement.
bool SamePose(const Pose& a, const Pose& b) {
  return Vec3::Distance(a.position, b.position) < 0.01f &&
         Vec3::Distance(a.scale, b.scale) < 1e-3f && std::fabs(a.alpha - b.alpha) < 1e-3f;
}

// Every element a panel's entry animation moves, each once.
std::vector<SceneObject*> AnimatedElements(const OnEnableUIAnimation& anim) {
  // Unwired entries are kept as nullptr so that callers can report them. An object that sits in
  // two lists appears twice, which the entry test detects with a set.
  std::vector<SceneObject*> out;
  for (const auto* list : {&anim._rect_left, &anim._rect_right, &anim._rect_Up, &anim._rect_down})
    for (const auto& r : *list) out.push_back(r ? &r->object() : nullptr);
  for (const auto& o : anim._transform_scale) out.push_back(o.get());
  for (const auto& i : anim._img_fade) out.push_back(i ? &i->object() : nullptr);
  return out;
}

// Where the elements of a panel rest: as the scene has them, or, once the panel has been
// shown (the objective is, on loading), as the animation took them then.
void RestPoses(const OnEnableUIAnimation& anim, std::map<SceneObject*, Pose>& rest) {
  // The live pose is the base for every element; the captured values below replace only the part
  // that the element's list animates.
  for (SceneObject* e : AnimatedElements(anim))
    if (e) rest[e] = PoseOf(*e);
  // Without getvalue nothing has been captured yet, so the live poses stand. Once it is set, the
  // live poses may be displaced by a running animation and the captured ones take over.
  if (!anim.getvalue) return;
  const std::pair<const std::vector<platform::Ref<platform::RectTransform>>*,
                  const std::vector<Vec3>*>
      slides[] = {{&anim._rect_left, &anim._get_anchorpos_left},
                  {&anim._rect_right, &anim._get_anchorpos_right},
                  {&anim._rect_Up, &anim._get_anchorpos_up},
                  {&anim._rect_down, &anim._get_anchorpos_down}};
  for (const auto& [rects, at] : slides) {
    // The lists run in parallel, with position i belonging to rect i. A mismatch leaves only this
    // helper, and the caller goes on with the poses gathered so far.
    ASSERT_EQ(rects->size(), at->size());
    for (size_t i = 0; i < rects->size(); ++i)
      if ((*rects)[i]) rest[&(*rects)[i]->object()].position = (*at)[i];
  }
  ASSERT_EQ(anim._transform_scale.size(), anim._get_scale.size());
  for (size_t i = 0; i < anim._get_scale.size(); ++i)
    if (anim._transform_scale[i]) rest[anim._transform_scale[i].get()].scale = anim._get_scale[i];
  // Only the alpha of the captured colour is taken over, as Pose records no other channel.
  ASSERT_EQ(anim._img_fade.size(), anim._get_color.size());
  for (size_t i = 0; i < anim._get_color.size(); ++i)
    if (anim._img_fade[i]) rest[&anim._img_fade[i]->object()].alpha = anim._get_color[i].a;
}

TEST(GameplayScenesTest, HudPanelsBringTheirElementsInOneByOne) {
  struct PanelCase {
    const char* field;
    platform::Ref<SceneObject> UIController::*panel;
  };
  const PanelCase panels[] = {
      {"objectiveObject", &UIController::objectiveObject},
      {"PauseUI", &UIController::PauseUI},
      {"LevelCompleteP", &UIController::LevelCompleteP},
      {"LevelFailedP", &UIController::LevelFailedP},
      {"gunUnlockedPanel", &UIController::gunUnlockedPanel},
  };
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);

    // Filled for all the panels before any button is pressed, so the pause panel's poses are taken
    // while it has not yet been opened.
    std::map<SceneObject*, Pose> rest;
    for (const PanelCase& pc : panels) {
      SCOPED_TRACE(pc.field);
      SceneObject* panel = (ui->*pc.panel).get();
      ASSERT_NE(panel, nullptr);
      auto* anim = panel->GetComponent<OnEnableUIAnimation>();
      ASSERT_NE(anim, nullptr);
      EXPECT_EQ(anim->go.get(), panel) << "a close hides the panel itself";
      // Each kind runs exactly when it has elements, and takes time to do it.
      const struct {
        bool on;
        size_t count;
        float seconds;
      } kinds[] = {
          {anim->_is_left, anim->_rect_left.size(), anim->moveSpeedLeft},
          {anim->_is_right, anim->_rect_right.size(), anim->moveSpeedRight},
          {anim->_is_up, anim->_rect_Up.size(), anim->moveSpeedUp},
          {anim->_is_down, anim->_rect_down.size(), anim->moveSpeedDown},
          {anim->_is_scale, anim->_transform_scale.size(), anim->scaleSpeed},
          {anim->_is_fade, anim->_img_fade.size(), anim->fadeSpeed},
      };
      for (const auto& k : kinds) {
        // The flag and the list must agree both ways: a flag set over an empty list fails, and so
        // does a filled list whose flag is off.
        EXPECT_EQ(k.on, k.count > 0);
        if (k.on) {
          // The fields called speed are read as durations in seconds here, and they matter only
          // for kinds that are in use.
          EXPECT_GT(k.seconds, 0.0f);
        }
      }
      const std::vector<SceneObject*> elements = AnimatedElements(*anim);
      EXPECT_FALSE(elements.empty());
      std::set<SceneObject*> seen;
      for (SceneObject* e : elements) {
        ASSERT_NE(e, nullptr) << "an element of the entry is not wired";
        EXPECT_TRUE(IsBelow(*e, *panel)) << e->Path();
        // insert reports false for an element already in the set, whether it stands twice in one
        // list or in two different ones.
        EXPECT_TRUE(seen.insert(e).second) << e->Path() << " moves twice";
      }
      RestPoses(*anim, rest);
      // Every button of the panel arrives with the rest.
      ForEachBelow(*panel, [&](SceneObject& o) {
        if (o.GetComponent<platform::Button>()) {
          EXPECT_TRUE(seen.count(&o)) << o.Path();
        }
      });
      // At least one element has to scale in or slide from the left; a panel made up only of fades
      // and other slides does not pass.
      EXPECT_GE(anim->_transform_scale.size() + anim->_rect_left.size(), 1u);
    }

    // The objective opens the level; the pause panel opens on a stopped game. Both arrive from
    // their start poses and settle where the scene put their elements, in real time.
    auto arrives = [&](SceneObject* panel) {
      SCOPED_TRACE(panel->Path());
      auto* anim = panel->GetComponent<OnEnableUIAnimation>();
      const std::vector<SceneObject*> elements = AnimatedElements(*anim);
      ASSERT_TRUE(panel->activeInHierarchy());
      int away = 0;
      // Counts the elements that are off their rest pose before this lambda runs a frame. All must
      // be: with six elements, five away is a failure.
      for (SceneObject* e : elements) away += SamePose(PoseOf(*e), rest[e]) ? 0 : 1;
      EXPECT_EQ(away, static_cast<int>(elements.size())) << "every element starts away";
      // About two seconds at 60 frames per second. The pause panel arrives while the time scale is
      // 0, so an entry driven by scaled time would never settle.
      loaded.engine.RunFrames(120);
      for (SceneObject* e : elements) {
        const Pose now = PoseOf(*e), was = rest[e];
        EXPECT_TRUE(SamePose(now, was))
            << e->Path() << " at (" << now.position.x << ", " << now.position.y << ") scale "
            << now.scale.x << " alpha " << now.alpha << ", rest (" << was.position.x << ", "
            << was.position.y << ") scale " << was.scale.x << " alpha " << was.alpha;
      }
    };
    // Checked first because it is already up after loading, and closing it is what makes PauseGame
    // reachable.
    arrives(ui->objectiveObject.get());
    platform::Button* hunt = platform::Button::FindByName(loaded.scene(), "HowToPlayOff");
    ASSERT_NE(hunt, nullptr);
    ASSERT_TRUE(hunt->Click());
    platform::Button* pause = platform::Button::FindByName(loaded.scene(), "PauseGame");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->Click());
    EXPECT_EQ(loaded.engine.time().TimeScale(), 0.0f);
    arrives(ui->PauseUI.get());
  }
}

// Where the elements of a panel end up when it closes: slid off by the offset, shrunk to
// nothing or faded out, each as its kind sends it.
std::map<SceneObject*, Pose> ExitPoses(const OnEnableUIAnimation& anim,
                                       const std::map<SceneObject*, Pose>& rest) {
  // Starts as a copy of the rest poses, so every part that no list animates must still match its
  // rest value at the end.
  std::map<SceneObject*, Pose> out = rest;
  const std::pair<const std::vector<platform::Ref<platform::RectTransform>>*, Vec3> slides[] = {
      {&anim._rect_left, {-1, 0, 0}},
      {&anim._rect_right, {1, 0, 0}},
      {&anim._rect_Up, {0, 1, 0}},
      {&anim._rect_down, {0, -1, 0}}};
  // The direction is multiplied by the panel's offset. With an offset of 100, an element of
  // _rect_left resting at x = 20 ends at x = -80.
  for (const auto& [rects, away] : slides)
    for (const auto& r : *rects)
      if (r) out[&r->object()].position = out[&r->object()].position + away * anim._move_offset;
  for (const auto& o : anim._transform_scale)
    if (o) out[o.get()].scale = Vec3::Zero();
  for (const auto& i : anim._img_fade)
    if (i) out[&i->object()].alpha = 0;
  return out;
}

TEST(GameplayScenesTest, ClosedPanelsPlayTheirElementsOutBeforeTheyGo) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);
    // Finds the button anew at each press, since the panels that are up, and with them the
    // reachable buttons, change between presses.
    auto tap = [&](const char* name) {
      platform::Button* b = platform::Button::FindByName(loaded.scene(), name);
      ASSERT_NE(b, nullptr) << name;
      ASSERT_TRUE(b->Click()) << name;
    };

    // The panel's close button sends every element out over the exit's time, the panel still
    // up; only once all of them have left does it go.
    auto leaves = [&](SceneObject* panel, const char* close) {
      SCOPED_TRACE(panel->Path());
      auto* anim = panel->GetComponent<OnEnableUIAnimation>();
      ASSERT_NE(anim, nullptr);
      ASSERT_TRUE(panel->activeInHierarchy());
      std::map<SceneObject*, Pose> rest;
      RestPoses(*anim, rest);
      const std::map<SceneObject*, Pose> gone = ExitPoses(*anim, rest);
      const std::vector<SceneObject*> elements = AnimatedElements(*anim);
      // The panel must have settled before it is closed, which is why each call follows a second
      // of running. An element still arriving could otherwise pass for one that is leaving.
      for (SceneObject* e : elements) ASSERT_TRUE(SamePose(PoseOf(*e), rest[e])) << e->Path();
      // What a press in the middle of the fire button reaches.
      auto pressed = [&]() -> SceneObject* {
        platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
        if (!fire) return nullptr;
        const platform::UiRect r =
            platform::UiLayout::ScreenRect(*fire->object().GetComponent<platform::RectTransform>());
        const std::vector<platform::UiElement> all = platform::UiLayout::Collect(loaded.scene());
        const platform::UiElement* hit =
            platform::UiLayout::HitTest(all, r.x + r.width / 2, r.y + r.height / 2);
        // Only a hit on the fire button itself counts. If something lies over its middle, or
        // nothing is hit, the result is nullptr.
        return hit && hit->object == &fire->object() ? hit->object : nullptr;
      };
      EXPECT_EQ(pressed(), nullptr) << "the open panel keeps presses from the controls";

      tap(close);
      EXPECT_TRUE(panel->activeInHierarchy()) << "the panel waits for its elements";
      EXPECT_TRUE(ui->InGameUI->activeInHierarchy()) << "the controls come back at once";
      EXPECT_NE(pressed(), nullptr) << "a panel on its way out takes no more presses";
      support::RunFor(loaded.engine, 0.1);
      int moving = 0;
      // Counts the elements that are neither at rest nor gone a tenth of a second after the press.
      // One is enough, because the kinds may move at different rates.
      for (SceneObject* e : elements)
        moving += !SamePose(PoseOf(*e), rest[e]) && !SamePose(PoseOf(*e), gone.at(e)) ? 1 : 0;
      EXPECT_GT(moving, 0) << "on their way out";

      // The last frame with the panel up shows every element gone.
      int frames = 0;
      std::map<SceneObject*, Pose> last;
      // The poses are stored before each frame, so when a frame hides the panel, last still holds
      // what was shown just before. The limit of 120 frames ends the loop if the panel never goes.
      while (panel->activeInHierarchy() && frames < 120) {
        for (SceneObject* e : elements) last[e] = PoseOf(*e);
        loaded.engine.RunFrame();
        ++frames;
      }
      EXPECT_FALSE(panel->activeInHierarchy());
      // The 0.1 s already run is added to the counted frames. For a popupDisableTime of 0.5, 24
      // frames give 0.1 + 24 / 60 = 0.5; the tolerance is one and a half frames, or 0.025 s.
      EXPECT_NEAR(0.1 + frames / 60.0, anim->popupDisableTime, 1.5 / 60);
      for (SceneObject* e : elements) {
        const Pose now = last[e], want = gone.at(e);
        EXPECT_TRUE(SamePose(now, want))
            << e->Path() << " at (" << now.position.x << ", " << now.position.y << ") scale "
            << now.scale.x << " alpha " << now.alpha << ", gone is (" << want.position.x << ", "
            << want.position.y << ") scale " << want.scale.x << " alpha " << want.alpha;
      }
    };

    loaded.engine.RunFrame();
    // Gives the objective panel time to finish arriving, as leaves expects every element at rest.
    support::RunFor(loaded.engine, 1);
    leaves(ui->objectiveObject.get(), "HowToPlayOff");

    tap("PauseGame");
    support::RunFor(loaded.engine, 1);
    leaves(ui->PauseUI.get(), "ResumeGame");
    // Resuming must also set the clock going again, since the pause panel was opened on a stopped
    // game.
    EXPECT_EQ(loaded.engine.time().TimeScale(), 1.0f);

    // Paused again while the panel is still on its way out, it arrives afresh and stays up
    // for as long as the game is paused.
    tap("PauseGame");
    support::RunFor(loaded.engine, 1);
    tap("ResumeGame");
    // Short enough to catch the panel in the middle of its exit. The two seconds after the next
    // pause then outlast any hide still pending from the first close, which would switch the
    // reopened panel off.
    support::RunFor(loaded.engine, 0.2);
    tap("PauseGame");
    support::RunFor(loaded.engine, 2);
    ASSERT_TRUE(ui->PauseUI->activeInHierarchy());
    auto* anim = ui->PauseUI->GetComponent<OnEnableUIAnimation>();
    std::map<SceneObject*, Pose> rest;
    RestPoses(*anim, rest);
    for (SceneObject* e : AnimatedElements(*anim)) {
      const Pose now = PoseOf(*e);
      EXPECT_TRUE(SamePose(now, rest[e])) << e->Path() << " at (" << now.position.x << ", "
                                          << now.position.y << ") alpha " << now.alpha;
    }
    tap("ResumeGame");
    support::RunFor(loaded.engine, 1);
    EXPECT_FALSE(ui->PauseUI->activeInHierarchy());
  }
}

TEST(GameplayScenesTest, PausePanelSoundButtonSilencesTheLevel) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);
    // On the controller's own object, where the controller and the rifle look for it.
    auto* sound = ui->GetComponent<AudioTurnOffGamePause>();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->but);
    EXPECT_EQ(sound->but->object().name(), kSoundButton);
    EXPECT_TRUE(IsBelow(sound->but->object(), *ui->PauseUI));
    ASSERT_TRUE(sound->onSprite && sound->offSprite);
    EXPECT_NE(sound->onSprite, sound->offSprite);
    std::vector<platform::AudioSource*> sources;
    // Each listed object must carry an AudioSource. The pointers are collected so that the clicks
    // below can be checked against every one of them.
    for (const auto& o : sound->turnAudioOnOrOff) {
      ASSERT_TRUE(o) << "a silenced sound is not wired";
      auto* source = o->GetComponent<platform::AudioSource>();
      ASSERT_NE(source, nullptr) << o->Path();
      sources.push_back(source);
    }
    auto* hudSource = ui->GetComponent<platform::AudioSource>();
    EXPECT_NE(std::find(sources.begin(), sources.end(), hudSource), sources.end());
    auto* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);
    // The manager's hit, zoom and death sounds must be in the list too, or the switch would leave
    // them enabled. An unset one also fails, as sources holds no null.
    for (auto* heard : {gm->playerHit.get(), gm->scopeZoom.get(), gm->playerDie.get()})
      EXPECT_NE(std::find(sources.begin(), sources.end(), heard), sources.end());

    loaded.engine.RunFrame();
    // The objective panel has to be closed first; until then the press on PauseGame would not get
    // through.
    ASSERT_TRUE(platform::Button::FindByName(loaded.scene(), "HowToPlayOff")->Click());
    ASSERT_TRUE(platform::Button::FindByName(loaded.scene(), "PauseGame")->Click());
    loaded.engine.RunFrame();
    platform::Button* button = platform::Button::FindByName(loaded.scene(), kSoundButton);
    ASSERT_NE(button, nullptr);
    auto* face = button->object().GetComponent<platform::Image>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->sprite, sound->onSprite);
    // Two clicks, off and then on. The second shows that the button restores the sources and the
    // picture and does not merely silence them.
    for (const bool on : {false, true}) {
      SCOPED_TRACE(on ? "on again" : "off");
      ASSERT_TRUE(button->Click());
      loaded.engine.RunFrame();
      EXPECT_EQ(sound->Toggle, on);
      EXPECT_EQ(face->sprite, on ? sound->onSprite : sound->offSprite);
      for (platform::AudioSource* s : sources) EXPECT_EQ(s->enabled(), on) << s->object().Path();
    }
  }
}

TEST(GameplayScenesTest, FadesFlashesAndHintsOfTheHud) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    GameManager* gm = loaded.gm;
    ASSERT_TRUE(ui && gm);

    // The level opens out of black: the controller toggles the open fade closed at once.
    ASSERT_TRUE(ui->fade);
    auto* fade = ui->fade->GetComponent<platform::TweenElement>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->fade);
    EXPECT_FALSE(fade->isOpen) << "closing from the start";
    loaded.engine.RunFrames(120);
    EXPECT_FALSE(ui->fade->activeSelf()) << "gone once faded";

    // A hit flashes the screen red, from nothing.
    ASSERT_TRUE(gm->hitFlashTween);
    SceneObject& flash = gm->hitFlashTween->object();
    auto* flashTween = flash.GetComponent<platform::TweenElement>();
    // The manager must hold the very TweenElement found on the object; the cast brings both
    // pointers to the same type for the comparison.
    ASSERT_EQ(static_cast<platform::Component*>(flashTween), gm->hitFlashTween.get());
    EXPECT_TRUE(flashTween->fade);
    EXPECT_TRUE(IsBelow(flash, *ui->Canvas));
    EXPECT_FALSE(flash.activeSelf());
    auto* red = flash.GetComponent<platform::Image>();
    ASSERT_NE(red, nullptr);
    EXPECT_GT(red->color.r, 0.8f);
    // Green and blue are limited together: 0.05 and 0.1 pass, while 0.15 and 0.1 add up to 0.25
    // and fail.
    EXPECT_LT(red->color.g + red->color.b, 0.2f);
    auto* area = flash.GetComponent<platform::RectTransform>();
    ASSERT_NE(area, nullptr);
    // Anchors at opposite corners, (0, 0) and (1, 1), tie the flash to the full extent of its
    // parent.
    EXPECT_EQ(area->anchorMin, Vec3(0, 0, 0));
    EXPECT_EQ(area->anchorMax, Vec3(1, 1, 0));
    // Saved before the hit, because the flash starts from nothing and must climb back to exactly
    // this alpha.
    const float full = red->color.a;
    gm->PlayerHitImage();
    EXPECT_TRUE(flash.activeInHierarchy());
    loaded.engine.RunFrames(60);
    EXPECT_NEAR(red->color.a, full, 1e-3f);

    // The hints the targets put up go away by themselves.
    ASSERT_TRUE(ui->achievmentHitText);
    for (SceneObject* hint : {ui->headHitHint.get(), ui->noScopeHint.get(),
                              ui->EnemyAlertedText.get(), &ui->achievmentHitText->object()}) {
      ASSERT_NE(hint, nullptr);
      SCOPED_TRACE(hint->Path());
      auto* hide = hint->GetComponent<DisableMe>();
      ASSERT_NE(hide, nullptr);
      // The hint must only be switched off, not destroyed, as the object is still read after its
      // time has run out.
      EXPECT_FALSE(hide->destroy);
      hint->SetActive(true);
      // Runs for the hint's own time plus ten frames of slack, so a hide that lands a frame or two
      // late still passes.
      support::RunFor(loaded.engine, hide->time + 10 * kFrame);
      EXPECT_FALSE(hint->activeSelf());
    }
  }
}

}  // namespace
