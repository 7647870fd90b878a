// Panel elements arriving one after another when a panel shows and leaving when it closes: the
// start places, the stagger of each kind, real-time moves on a paused screen, the closing fade
// and the hiding that wait for the game clock, and rest places taken once.

#include "ui/OnEnableUIAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

namespace {

using platform::Ease;
using platform::Image;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec3;
using C = OnEnableUIAnimation;

// Runs an action inside a frame's per-frame hooks, the way a button or a panel switch does.
class UiFrameAction : public platform::Component {
  SNIPER_COMPONENT(UiFrameAction)

 public:
  std::function<void()> next;

 protected:
  void OnFrame() override {
    // Holds at most one action; without one the frame does nothing.
    if (!next) return;
    // Taken out and cleared before the call, so it runs once and may itself set another action for
    // a later frame.
    auto action = std::move(next);
    next = nullptr;
    action();
  }
};

SNIPER_COMPONENT_TYPE(UiFrameAction, platform::Component) {}

// Handles to one panel element, so a test can read its place, scale and colour without looking the
// components up again.
struct Element {
  SceneObject* object = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;
};

// Each test fills the lists of the component, switches kinds on by flag, then shows and closes the
// panel from inside a frame. One frame is 1/60 s, so the times below turn into frame counts: 0.1 s
// is 6 frames, 0.25 s is 15 and 0.5 s is 30.
class PanelAnimation : public ::testing::Test {
 protected:
  PanelAnimation() {
    engine.NewScene("Menu");
    Build();
  }

  platform::Scene& scene() { return engine.scene(); }
  // The driver and a hidden panel carrying the component, in the current scene.
  void Build() {
    // On an object of its own, so it still gets frames while the panel is hidden and can show it
    // again.
    driver = scene().CreateObject("Driver")->AddComponent<UiFrameAction>();
    panel = scene().CreateObject("Panel");
    panel->SetActive(false);
    anim = panel->AddComponent<OnEnableUIAnimation>();
    // The old handles point into the scene that was just replaced.
    elements.clear();
  }

  // Makes a child of the panel whose current place, scale and alpha are what the component will
  // take as its rest values at the first showing.
  Element Make(const Vec3& rest, const Vec3& scale = Vec3::One(), float alpha = 1) {
    Element e;
    e.object =
        scene().CreateObject("Element " + std::to_string(elements.size()), &panel->transform());
    e.rect = e.object->AddComponent<RectTransform>();
    e.rect->anchoredPosition = rest;
    e.image = e.object->AddComponent<Image>();
    e.image->color = {0.2f, 0.4f, 0.6f, alpha};
    e.object->transform().SetLocalScale(scale);
    elements.push_back(e);
    return e;
  }
  // Three elements in every list of the component.
  void MakeThree() {
    for (int i = 0; i < 3; ++i) {
      // Gives rest places (10, 20), (20, 40) and (30, 60) and scales that differ too, so a value
      // taken from the wrong slot shows up.
      const float f = static_cast<float>(i + 1);
      Element e = Make({10 * f, 20 * f, 0}, {f, 2 * f, 1}, 0.8f);
      // The same element sits in all four slide lists; which of them moves it depends on the flags
      // a test sets.
      for (auto* list : {&anim->_rect_left, &anim->_rect_right, &anim->_rect_Up, &anim->_rect_down})
        list->emplace_back(e.rect);
      anim->_transform_scale.emplace_back(e.object);
      anim->_img_fade.emplace_back(e.image);
    }
  }

  // Runs exactly one frame, so the frame of the action itself is not part of the counts that
  // follow a Show or Close.
  void InFrame(std::function<void()> action) {
    driver->next = std::move(action);
    engine.RunFrame();
  }
  void Show() {
    InFrame([this] { panel->SetActive(true); });
  }
  // The object to hide may be null, which plays the closing moves alone.
  void Close(SceneObject* toHide) {
    InFrame([this, toHide] { anim->_Disable(toHide); });
  }
  // Counts the tweens of the whole engine, not just those of one element.
  size_t RunningTweens() { return platform::TweenRunner::Of(engine).ActiveCount(); }

  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  UiFrameAction* driver = nullptr;
  SceneObject* panel = nullptr;
  C* anim = nullptr;
  std::vector<Element> elements;
};

// One kind of arrival: how to switch it on with a 0.25 s stagger and 0.5 s moves, and how far
// an element has come (0 at its start, 1 at rest).
struct Kind {
  const char* name;
  std::function<void(C&)> configure;
  std::function<float(const C&, const Element&, size_t)> progress;
  Ease ease;
};

// Turns a place into a share of the way. With rest (10, 20) and away (-1, 0) the start is (-40,
// 20); at x = -15 the element has come 25 of 50 units, so the result is 0.5.
float SlideProgress(const Vec3& now, const Vec3& rest, const Vec3& away) {
  const Vec3 start = rest + away * 50;  // the built-in slide distance
  return (now - start).Length() / 50;
}

// Writes one kind's flag, delay, duration and ease through member pointers given as template
// arguments, so a single body serves all six rows of the table.
template <auto Flag, auto Delay, auto Duration, auto EaseField>
void Switch(C& a) {
  a.*Flag = true;
  a.*Delay = 0.25f;
  a.*Duration = 0.5f;
  // The fade has no ease field and passes nullptr; the compile-time test drops the assignment,
  // which would not compile for it.
  if constexpr (EaseField != nullptr) a.*EaseField = Ease::kInQuad;
}

// Each row measures against the rest values the component itself stored, so progress can be read
// only after the first showing has filled them.
const Kind kKinds[] = {
    {"left", Switch<&C::_is_left, &C::_left_delay, &C::moveSpeedLeft, &C::_ease_left>,
     [](const C& a, const Element& e, size_t i) {
       return SlideProgress(e.rect->anchoredPosition, a._get_anchorpos_left[i], {-1, 0, 0});
     },
     Ease::kInQuad},
    {"right", Switch<&C::_is_right, &C::_right_delay, &C::moveSpeedRight, &C::_ease_right>,
     [](const C& a, const Element& e, size_t i) {
       return SlideProgress(e.rect->anchoredPosition, a._get_anchorpos_right[i], {1, 0, 0});
     },
     Ease::kInQuad},
    {"up", Switch<&C::_is_up, &C::_up_delay, &C::moveSpeedUp, &C::_ease_up>,
     [](const C& a, const Element& e, size_t i) {
       return SlideProgress(e.rect->anchoredPosition, a._get_anchorpos_up[i], {0, 1, 0});
     },
     Ease::kInQuad},
    {"down", Switch<&C::_is_down, &C::_down_delay, &C::moveSpeedDown, &C::_ease_Down>,
     [](const C& a, const Element& e, size_t i) {
       return SlideProgress(e.rect->anchoredPosition, a._get_anchorpos_down[i], {0, -1, 0});
     },
     Ease::kInQuad},
    {"scale", Switch<&C::_is_scale, &C::_scale_delay, &C::scaleSpeed, &C::_ease_Scale>,
     [](const C& a, const Element& e, size_t i) {
       // One axis is enough, since all three grow together; y is never 0 here, as the elements
       // have y scales of 2, 4 and 6.
       return e.object->transform().localScale().y / a._get_scale[i].y;
     },
     Ease::kInQuad},
    {"fade", Switch<&C::_is_fade, &C::_fade_delay, &C::fadeSpeed, nullptr>,
     [](const C& a, const Element& e, size_t i) { return e.image->color.a / a._get_color[i].a; },
     platform::kDefaultEase},
};

TEST_F(PanelAnimation, EachKindStaggersItsElementsInRealTimeFromTheirStartPlaces) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // A new scene for each kind, so no flags, rest places or running moves carry over from the one
    // before.
    engine.NewScene("Menu");
    Build();
    MakeThree();
    kind.configure(*anim);
    // A paused screen: only real time runs.
    engine.time().SetTimeScale(0);

    Show();
    // Checked right after the showing frame: the later elements must also be at their start
    // already, not resting in view until their turn comes.
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(kind.progress(*anim, elements[i], i), 0);
    // Element i starts 0.25 s after the one before and takes 0.5 s: it first moves 15 i + 1
    // frames after the showing frame, is halfway at 15 i + 15 and at rest at 15 i + 30.
    std::vector<int> moved(3, -1), settled(3, -1);
    // The last element settles at frame 60, so 70 frames cover everything with a little to spare.
    for (int frame = 1; frame <= 70; ++frame) {
      engine.RunFrame();
      for (size_t i = 0; i < 3; ++i) {
        const float p = kind.progress(*anim, elements[i], i);
        // The threshold has to lie below the first step: a quadratic ease-in after 1 of 30 frames
        // has come (1/30)^2, about 0.0011.
        if (moved[i] < 0 && p > 1e-4f) moved[i] = frame;
        if (settled[i] < 0 && std::abs(p - 1) < 1e-4f) settled[i] = frame;
        if (frame == 15 * static_cast<int>(i) + 15) {
          // Halfway in time is not halfway in distance: a quadratic ease-in has come only 0.25 of
          // the way.
          EXPECT_NEAR(p, platform::Evaluate(kind.ease, 0.5f), 1e-3) << "element " << i;
        }
      }
    }
    EXPECT_EQ(moved, (std::vector<int>{1, 16, 31}));
    EXPECT_EQ(settled, (std::vector<int>{30, 45, 60}));
  }
}

TEST_F(PanelAnimation, SlidesStartFiftyCanvasUnitsFromRestByDefault) {
  const Element e = Make({100, 200, 0});
  anim->_rect_left.emplace_back(e.rect);
  anim->_rect_Up.emplace_back(e.rect);
  anim->_is_up = true;
  Show();
  EXPECT_EQ(e.rect->anchoredPosition, (Vec3{100, 250, 0}));
  // The element is left at its raised start of y = 250. The next showing must still begin at y =
  // 200, which proves it works from the rest place and not from where the element happens to be.
  panel->SetActive(false);
  anim->_is_up = false;
  anim->_is_left = true;
  Show();
  EXPECT_EQ(e.rect->anchoredPosition, (Vec3{50, 200, 0}));
}

TEST_F(PanelAnimation, ASecondShowingOpensToTheRestPlacesOfTheFirst) {
  const Element e = Make({10, 20, 0}, {2, 2, 2}, 0.7f);
  anim->_rect_right.emplace_back(e.rect);
  anim->_transform_scale.emplace_back(e.object);
  anim->_img_fade.emplace_back(e.image);
  anim->_is_right = anim->_is_scale = anim->_is_fade = true;
  anim->moveSpeedRight = anim->scaleSpeed = anim->fadeSpeed = 0.2f;
  Show();
  // The moves take 0.2 s, or 12 frames, so they are finished before the panel is hidden.
  engine.RunFrames(20);
  panel->SetActive(false);
  // Moved by something else while hidden.
  e.rect->anchoredPosition = {500, 500, 0};
  e.object->transform().SetLocalScale({9, 9, 9});
  e.image->color.a = 0.1f;

  Show();
  // 10 + 50 from the stored rest place; taking the place anew would give 550.
  EXPECT_EQ(e.rect->anchoredPosition, (Vec3{60, 20, 0}));
  EXPECT_EQ(e.object->transform().localScale(), Vec3::Zero());
  EXPECT_EQ(e.image->color.a, 0);
  EXPECT_EQ(e.image->color.r, 0.2f) << "the fade keeps red, green and blue";
  engine.RunFrames(20);
  EXPECT_EQ(e.rect->anchoredPosition, (Vec3{10, 20, 0}));
  EXPECT_EQ(e.object->transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_FLOAT_EQ(e.image->color.a, 0.7f);
  EXPECT_TRUE(anim->getvalue);
  EXPECT_EQ(anim->_get_anchorpos_right, (std::vector<Vec3>{{10, 20, 0}}));
  // Still one entry after two showings: the second did not append its values again.
  EXPECT_EQ(anim->_get_scale.size(), 1u);
  EXPECT_EQ(anim->_get_color.size(), 1u);
}

TEST_F(PanelAnimation, ClosingOnAPausedScreenSlidesOutButTheFadeAndTheHidingWaitForTime) {
  MakeThree();
  anim->_is_left = anim->_is_scale = anim->_is_fade = true;
  anim->moveSpeedLeft = anim->scaleSpeed = anim->fadeSpeed = 0.5f;
  anim->_left_delay = anim->_scale_delay = anim->_fade_delay = 0.1f;
  Show();
  // The last element starts after 0.2 s and needs 0.5 s, so all are at rest by frame 42 and the
  // close begins from there.
  engine.RunFrames(60);
  engine.time().SetTimeScale(0);

  Close(panel);
  // Long enough in real time for the slides and scales to end, stagger included, while no game
  // time passes.
  engine.RunFrames(60);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(elements[i].rect->anchoredPosition, (anim->_get_anchorpos_left[i] - Vec3{50, 0, 0}));
    EXPECT_EQ(elements[i].object->transform().localScale(), Vec3::Zero());
    EXPECT_FLOAT_EQ(elements[i].image->color.a, 0.8f) << "the closing fade stands still";
  }
  EXPECT_TRUE(panel->activeSelf()) << "the hiding counts game time";

  engine.time().SetTimeScale(1);
  // Half of the 0.5 s in game time, so the first element's fade is under way but not done.
  engine.RunFrames(15);
  EXPECT_LT(elements[0].image->color.a, 0.8f);
  EXPECT_GT(elements[0].image->color.a, 0);
  engine.RunFrames(14);
  EXPECT_TRUE(panel->activeSelf());
  // Frame 30 of game time: the 60 paused frames added nothing to the wait.
  engine.RunFrame();
  EXPECT_FALSE(panel->activeSelf()) << "0.5 s of game time after the close";
}

TEST_F(PanelAnimation, OnlyTheSideSlidesStopAnOpeningMoveWhenClosing) {
  struct Case {
    const char* name;
    bool C::*flag;
    float C::*duration;
    Vec3 away;
    // Left and right drop the opening move, leaving just the first element's closing one. Up and
    // down keep both, so two run at once.
    size_t tweensAfterClose;
  };
  const Case cases[] = {
      {"left", &C::_is_left, &C::moveSpeedLeft, {-1, 0, 0}, 1},
      {"right", &C::_is_right, &C::moveSpeedRight, {1, 0, 0}, 1},
      {"up", &C::_is_up, &C::moveSpeedUp, {0, 1, 0}, 2},
      {"down", &C::_is_down, &C::moveSpeedDown, {0, -1, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel->SetActive(false);
    anim->_is_left = anim->_is_right = anim->_is_up = anim->_is_down = false;
    anim->*c.flag = true;
    anim->*c.duration = 0.5f;
    anim->_left_delay = anim->_right_delay = anim->_up_delay = anim->_down_delay = 0.25f;
    // Built only once: the later cases reuse the elements and the rest places stored at the first
    // showing, wherever the case before left them.
    if (elements.empty()) MakeThree();
    Show();
    // Fewer than the 15 frames of stagger, so the second and third elements have not started.
    engine.RunFrames(5);
    ASSERT_EQ(RunningTweens(), 1u) << "the first element is opening";

    // With nothing to hide, the panel stays active and the end places can be read below.
    Close(nullptr);
    EXPECT_EQ(RunningTweens(), c.tweensAfterClose);
    // The third closing move starts at frame 30 and ends at frame 60, so 90 frames see them all
    // out.
    engine.RunFrames(90);
    // The closing move is the later one, so it has the last word; the opening of the other
    // elements never began.
    const std::vector<Vec3>& rest = c.away.x < 0   ? anim->_get_anchorpos_left
                                    : c.away.x > 0 ? anim->_get_anchorpos_right
                                    : c.away.y > 0 ? anim->_get_anchorpos_up
                                                   : anim->_get_anchorpos_down;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(elements[i].rect->anchoredPosition, rest[i] + c.away * 50) << "element " << i;
  }
}

TEST_F(PanelAnimation, ReopeningBeforeTheHidingStartsFreshButIsStillHidden) {
  MakeThree();
  anim->_is_down = true;
  anim->moveSpeedDown = 0.5f;
  anim->_down_delay = 0.1f;
  Show();
  engine.RunFrames(60);
  Close(panel);
  engine.RunFrames(4);
  // Hides the panel by hand before the close's own hiding is due; that pending call is not
  // cancelled by it.
  panel->SetActive(false);
  engine.RunFrames(5);

  // The close was followed by 4 and then 5 frames, and this showing's own frame makes 10, so 20
  // are left until the hiding.
  Show();  // 10 frames after the close
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(elements[i].rect->anchoredPosition, (anim->_get_anchorpos_down[i] - Vec3{0, 50, 0}));
  engine.RunFrames(19);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_GT(elements[0].rect->anchoredPosition.y, anim->_get_anchorpos_down[0].y - 50)
      << "opening again";
  engine.RunFrame();
  EXPECT_FALSE(panel->activeSelf()) << "the close's hiding still comes 0.5 s after it";
}

TEST_F(PanelAnimation, EveryPendingHidingHidesTheLatestObject) {
  SceneObject* first = scene().CreateObject("First popup");
  SceneObject* second = scene().CreateObject("Second popup");
  Show();
  Close(first);
  engine.RunFrames(9);
  // Comes 10 frames after the first close and replaces the object to hide, while the first close's
  // wait keeps running.
  Close(second);
  engine.RunFrames(20);  // the first close's hiding is due now
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  // Shown again so that the second close's own hiding, due 10 frames later, has something to do.
  second->SetActive(true);
  engine.RunFrames(10);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_TRUE(first->activeSelf());
}

TEST_F(PanelAnimation, SlideAndFadeOnTheSameElementsRunTogetherEachWithItsOwnStagger) {
  MakeThree();
  anim->_is_left = anim->_is_fade = true;
  anim->moveSpeedLeft = anim->fadeSpeed = 0.5f;
  anim->_left_delay = 0.25f;
  anim->_fade_delay = 0.1f;
  Show();
  // The second fade waits 6 frames and has moved by the seventh; the second slide waits 15 and
  // still stands at its start.
  engine.RunFrames(7);
  const Element& second = elements[1];
  EXPECT_GT(second.image->color.a, 0) << "its fade began 0.1 s after the first";
  EXPECT_EQ(second.rect->anchoredPosition, (anim->_get_anchorpos_left[1] - Vec3{50, 0, 0}));
  engine.RunFrames(9);  // frame 16
  EXPECT_GT(second.rect->anchoredPosition.x, anim->_get_anchorpos_left[1].x - 50);
  engine.RunFrames(20);  // frame 36: the fade of 6 + 30 frames is done
  EXPECT_FLOAT_EQ(second.image->color.a, 0.8f);
  EXPECT_LT(second.rect->anchoredPosition.x, anim->_get_anchorpos_left[1].x);
  // The slide's 15 frames of delay and 30 of movement end here, 9 frames after the fade.
  engine.RunFrames(9);  // frame 45
  EXPECT_EQ(second.rect->anchoredPosition, anim->_get_anchorpos_left[1]);
}

TEST_F(PanelAnimation, ElementsAddedLaterOrMissingKeepTheirOwnSlots) {
  Element a = Make({0, 0, 0});
  Element b = Make({0, 100, 0});
  // The empty middle entry keeps its slot, both in the stored places and in the stagger, so b
  // waits 2 * 0.25 s and not 0.25 s.
  anim->_rect_right = {a.rect, nullptr, b.rect};
  anim->_is_right = true;
  anim->moveSpeedRight = 0.5f;
  anim->_right_delay = 0.25f;
  Show();
  EXPECT_EQ(anim->_get_anchorpos_right.size(), 3u);
  engine.RunFrames(30);
  EXPECT_EQ(b.rect->anchoredPosition, (Vec3{50, 100, 0})) << "third slot: starts at 0.5 s";
  engine.RunFrames(30);
  EXPECT_EQ(b.rect->anchoredPosition, (Vec3{0, 100, 0}));

  panel->SetActive(false);
  Element c = Make({0, 200, 0});
  // Added after the rest places were taken; the next showing has to store this one without taking
  // the first three again.
  anim->_rect_right.emplace_back(c.rect);
  Show();
  ASSERT_EQ(anim->_get_anchorpos_right.size(), 4u);
  EXPECT_EQ(anim->_get_anchorpos_right[3], (Vec3{0, 200, 0}));
  EXPECT_EQ(c.rect->anchoredPosition, (Vec3{50, 200, 0}));
  // The fourth slot starts at 45 frames and rests at 75, well within 120.
  engine.RunFrames(120);
  EXPECT_EQ(c.rect->anchoredPosition, (Vec3{0, 200, 0}));
}

TEST_F(PanelAnimation, ScenesAndButtonsReachEveryOperationByName) {
  // Looked up as strings, because a scene file or a button binding names the method in the same
  // way; renaming one of them breaks such a call without a compile error.
  for (const char* m : {"_Disable", "disableObject", "Left_anim", "Right_anim", "Up_anim",
                        "Down_anim", "Scale_Anim", "Fade_Anim"})
    EXPECT_NE(C::StaticType().FindMethod(m), nullptr) << m;
  EXPECT_EQ(C::StaticType().FindMethod("_Disable")->arg, platform::ArgKind::kObject);

  // A close button in a scene file calls it by name with the popup to hide.
  Show();
  // Sent outside a frame, so the 30 frames that follow are the whole 0.5 s until the hiding.
  panel->SendMessage("_Disable", platform::Ref<SceneObject>(panel));
  engine.RunFrames(30);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
