// The tween components scenes carry: position, scale and alpha plays forward and back, and the
// interface elements that menus toggle open and closed.

#include "platform/tween/TweenComponents.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// Runs the tween components inside a real engine whose manual clock advances 1/60 s a frame, so
// frame counts stand for exact times: 15 frames are 0.25 s. A test creates a hidden object, sets
// the component's fields, activates it or calls a play method, runs frames, and then reads the
// transform or image the tween writes to. TweenElementTest adds a ready-made panel for the
// elements that open and close. Values midway are compared with a tolerance, finished poses mostly
// exactly.
class TweenComponentsTest : public ::testing::Test {
 protected:
  // Built inactive so that fields are set before any hook, as a scene file does.
  SceneObject* Hidden(const std::string& name, Transform* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetActive(false);
    return o;
  }

  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  // Initialized from engine, so it must stay declared after it.
  Scene& scene = engine.NewScene("t");
};

TEST_F(TweenComponentsTest, PositionTweenPlaysForwardAndBackFromWhereItStands) {
  SceneObject* o = Hidden("Jeep sign");
  auto* rect = o->AddComponent<RectTransform>();
  auto* tp = o->AddComponent<TweenPosition>();
  tp->from = {0, 0, 0};
  tp->to = {100, 0, 0};
  tp->duration = 0.5f;
  tp->playOnActivate = false;
  int finished = 0;
  tp->onFinished.AddListener([&] { ++finished; });
  o->SetActive(true);
  engine.RunFrames(5);
  EXPECT_EQ(rect->anchoredPosition.x, 0) << "waits to be told";

  // Called by name, the way a scene event reaches it; the result tells that the method was found.
  EXPECT_TRUE(tp->CallMethod("PlayForward"));
  engine.RunFrames(15);
  EXPECT_NEAR(rect->anchoredPosition.x, 50, 1e-3);
  engine.RunFrames(15);
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  EXPECT_EQ(finished, 1);

  tp->PlayReverse();
  engine.RunFrames(15);
  EXPECT_NEAR(rect->anchoredPosition.x, 50, 1e-3);
  tp->Toggle();  // back toward "to": half the way left, half the time
  // The reverse play was at 50, so the way back takes 0.25 s, or 15 frames. Fourteen leave it one
  // frame short, which shows that neither the turn nor the abandoned reverse play raised
  // onFinished.
  engine.RunFrames(14);
  EXPECT_EQ(finished, 1) << "the turned-round play does not count as finished";
  engine.RunFrame();
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  EXPECT_EQ(finished, 2);

  // Standing at "to", a toggle plays the full 30 frames back to "from", and arriving there counts
  // as finished too.
  tp->Toggle();
  engine.RunFrames(30);
  EXPECT_EQ(rect->anchoredPosition.x, 0);
  EXPECT_EQ(finished, 3);

  tp->PlayForward();
  engine.RunFrames(6);
  // Unlike a play that arrives, a reset puts the object at "from" without raising onFinished.
  tp->ResetToBeginning();
  engine.RunFrames(30);
  EXPECT_EQ(rect->anchoredPosition.x, 0) << "a reset stops the play at the start";
  EXPECT_EQ(finished, 3);
}

TEST_F(TweenComponentsTest, PositionTweenPlaysOnActivationAndHoldsWhileDisabled) {
  // No RectTransform here, so the tween moves the transform's local position instead of an
  // anchored one.
  SceneObject* o = Hidden("Jeep");
  auto* tp = o->AddComponent<TweenPosition>();
  tp->to = {0, 10, 0};
  tp->duration = 1;
  tp->ignoreTimeScale = false;
  Transform& t = o->transform();

  o->SetActive(true);
  engine.RunFrames(30);
  EXPECT_NEAR(t.localPosition().y, 5, 1e-3);
  tp->SetEnabled(false);  // the free-roam mode stops the jeep this way
  engine.RunFrames(30);
  EXPECT_NEAR(t.localPosition().y, 5, 1e-3);
  // Enabling again resumes the play where it stopped; it does not restart it.
  tp->SetEnabled(true);
  engine.time().SetTimeScale(0);
  engine.RunFrames(30);
  EXPECT_NEAR(t.localPosition().y, 5, 1e-3) << "in game time it stands while paused";
  engine.time().SetTimeScale(1);
  // Of the 120 frames run so far only 60 count, the first 30 and these 30, which makes up the
  // duration of one second.
  engine.RunFrames(30);
  EXPECT_EQ(t.localPosition().y, 10);

  o->SetActive(false);
  o->SetActive(true);
  // Read before any frame has run: activation itself puts the object back at the start.
  EXPECT_EQ(t.localPosition().y, 0) << "a finished tween starts over when shown again";
  engine.RunFrames(60);
  EXPECT_EQ(t.localPosition().y, 10);
}

TEST_F(TweenComponentsTest, WorldSpacePositionTweenMovesInTheWorld) {
  SceneObject* parent = scene.CreateObject("Rig");
  parent->transform().SetPosition({50, 0, 0});
  SceneObject* o = Hidden("Model", &parent->transform());
  auto* tp = o->AddComponent<TweenPosition>();
  tp->from = {0, 0, 0};
  tp->to = {0, 0, 20};
  tp->duration = 0.25f;
  // The target is a world position, so under a parent at x = 50 the local x must end at 0 - 50 =
  // -50.
  tp->worldSpace = true;
  o->SetActive(true);
  engine.RunFrames(15);
  EXPECT_TRUE(Approximately(o->transform().position(), {0, 0, 20}));
  EXPECT_TRUE(Approximately(o->transform().localPosition(), {-50, 0, 20}));
}

TEST_F(TweenComponentsTest, ScaleAndAlphaTweensFollowTheirCurveAfterTheirDelay) {
  SceneObject* o = Hidden("Badge");
  auto* image = o->AddComponent<Image>();
  image->color = {0.1f, 0.2f, 0.3f, 1};
  auto* ts = o->AddComponent<TweenScale>();
  ts->from = Vec3::Zero();
  ts->to = {2, 2, 2};
  ts->curve = Ease::kOutQuad;
  ts->duration = 0.5f;
  ts->startDelay = 0.25f;
  auto* ta = o->AddComponent<TweenAlpha>();
  ta->from = 1;
  ta->to = 0;
  ta->duration = 0.5f;

  engine.time().SetTimeScale(0);  // both run in real time by default
  o->SetActive(true);
  engine.RunFrames(14);
  // The delay is 15 frames. Until it is over the tween leaves the scale alone and does not apply
  // "from", which would be zero here.
  EXPECT_EQ(o->transform().localScale(), Vec3::One()) << "still in its start delay";
  engine.RunFrame();
  EXPECT_NEAR(image->color.a, 0.5f, 1e-3);
  engine.RunFrames(15);
  // 30 frames in, the scale tween has played 15 of its own 30. OutQuad at 0.5 is 0.75, and from 0
  // to 2 that gives 1.5.
  EXPECT_NEAR(o->transform().localScale().x, 2 * 0.75f, 1e-3);
  // The alpha tween had no delay and is done. It may write only the alpha; the other channels keep
  // their values.
  EXPECT_EQ(image->color, (Color{0.1f, 0.2f, 0.3f, 0}));
  engine.RunFrames(15);
  EXPECT_EQ(o->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenComponentsTest, ScenesReachEveryFieldAndMethodByName) {
  struct Case {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> methods;
  };
  // Shared by the three plain tweens. TweenElement is left out below because it has its own names
  // for these, such as openEase, closeEase and delay.
  const std::vector<const char*> common = {"curve",           "duration",   "startDelay",
                                           "ignoreTimeScale", "onFinished", "playOnActivate"};
  const std::vector<const char*> plays = {"PlayForward", "PlayReverse", "Toggle",
                                          "ResetToBeginning"};
  const Case cases[] = {
      {"TweenPosition", {"from", "to", "worldSpace"}, plays},
      {"TweenScale", {"from", "to"}, plays},
      {"TweenAlpha", {"from", "to"}, plays},
      {"TweenElement",
       {"move", "moveOffset", "scale", "fade", "openEase", "closeEase", "duration", "delay",
        "ignoreTimeScale", "isOpen", "deactivateWhenClosed", "onOpened", "onClosed"},
       {"Toggle", "Open", "Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = TypeRegistry::Find(c.type);
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->create) << "scenes can make one";
    std::vector<const char*> fields = c.fields;
    // Made a std::string so that the text is compared; two const char pointers would compare
    // addresses.
    if (std::string(c.type) != "TweenElement")
      fields.insert(fields.end(), common.begin(), common.end());
    for (const char* f : fields) EXPECT_NE(type->FindField(f), nullptr) << f;
    for (const char* m : c.methods) EXPECT_NE(type->FindMethod(m), nullptr) << m;
  }
  // The field must point at the very table of Ease, since that is what turns a curve name in a
  // scene into its value.
  EXPECT_EQ(TypeRegistry::Find("TweenElement")->FindField("openEase")->type->enumInfo,
            &EnumReflection<Ease>::Info());
}

// A panel that slides and fades, left inactive for each test to show. Its rest pose is y = 20 with
// alpha 0.8; its closed pose is y = 20 - 800 = -780 with alpha 0. With linear curves over 30
// frames, the middle is y = -380 with alpha 0.4.
class TweenElementTest : public TweenComponentsTest {
 protected:
  TweenElementTest() {
    panel = Hidden("Panel");
    rect = panel->AddComponent<RectTransform>();
    rect->anchoredPosition = {10, 20, 0};
    image = panel->AddComponent<Image>();
    // Not 1, so that the tests can tell fading to the element's own alpha from fading to full.
    image->color.a = 0.8f;
    element = panel->AddComponent<TweenElement>();
    element->move = true;
    element->moveOffset = {0, -800, 0};
    element->fade = true;
    element->duration = 0.5f;
    element->openEase = Ease::kLinear;
    element->closeEase = Ease::kLinear;
    element->deactivateWhenClosed = true;
    element->onOpened.AddListener([this] { ++opened; });
    element->onClosed.AddListener([this] { ++closed; });
  }
  float y() const { return rect->anchoredPosition.y; }

  SceneObject* panel = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;
  TweenElement* element = nullptr;
  int opened = 0;
  int closed = 0;
};

TEST_F(TweenElementTest, ToggleOpensThenClosesThenOpensAgainEvenWhilePaused) {
  engine.time().SetTimeScale(0);  // menus animate on a paused screen

  EXPECT_TRUE(element->CallMethod("Toggle"));
  EXPECT_TRUE(panel->activeSelf()) << "a toggle shows the object first";
  EXPECT_TRUE(element->isOpen);
  // No frame has run yet. The closed pose must be in place as soon as the panel shows, or it would
  // flash at rest for a frame.
  EXPECT_EQ(y(), -780) << "an opening starts from the closed pose";
  EXPECT_EQ(image->color.a, 0);
  engine.RunFrames(15);
  EXPECT_NEAR(y(), -380, 1e-2);
  EXPECT_NEAR(image->color.a, 0.4f, 1e-4);
  engine.RunFrames(15);
  EXPECT_EQ(rect->anchoredPosition, (Vec3{10, 20, 0}));
  EXPECT_EQ(image->color.a, 0.8f);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(element->IsAnimating());

  element->Toggle();
  EXPECT_FALSE(element->isOpen);
  engine.RunFrames(15);
  EXPECT_NEAR(y(), -380, 1e-2);
  EXPECT_TRUE(panel->activeSelf()) << "stays up while it closes";
  engine.RunFrames(15);
  EXPECT_EQ(y(), -780);
  // With deactivateWhenClosed set, the object is hidden only once the closing has arrived.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(closed, 1);

  rect->anchoredPosition = {999, 999, 0};  // moved while hidden: the rest pose is kept
  element->Toggle();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(y(), -780);
  engine.RunFrames(30);
  // The opening returns to the pose the element first had, not to the 999 written while it was
  // hidden.
  EXPECT_EQ(rect->anchoredPosition, (Vec3{10, 20, 0}));
  EXPECT_EQ(opened, 2);
}

TEST_F(TweenElementTest, ATurnMidWayLeavesFromWhereTheElementStands) {
  element->Toggle();
  engine.RunFrames(15);
  element->Toggle();
  EXPECT_NEAR(y(), -380, 1e-2) << "no jump at the turn";
  engine.RunFrames(15);
  // A turned element takes its whole duration for the way left, unlike TweenPosition, which
  // shortens it. From -380 to -780 in 30 frames, 15 frames reach -380 - 200 = -580.
  EXPECT_NEAR(y(), -580, 1e-2);
  engine.RunFrames(15);
  EXPECT_EQ(y(), -780);
  // The opening was cut short, so only the closing reports its end.
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(closed, 1);
}

TEST_F(TweenElementTest, ScaleElementsGrowFromNothingAndOpenIsIdempotent) {
  // The rest scale is not one, so opening must grow to the object's own scale.
  panel->transform().SetLocalScale({1.5f, 1.5f, 1});
  element->move = false;
  element->fade = false;
  element->scale = true;
  element->deactivateWhenClosed = false;
  panel->SetActive(true);  // created closed: shown at zero scale
  EXPECT_EQ(panel->transform().localScale(), Vec3::Zero());
  element->Open();
  engine.RunFrames(15);
  // Were this to start a new play, a full 30 frames would be needed from here and the scale would
  // fall short of 1.5 after the next 15.
  element->Open();  // already opening: goes on undisturbed
  engine.RunFrames(15);
  EXPECT_EQ(panel->transform().localScale(), (Vec3{1.5f, 1.5f, 1}));
  EXPECT_EQ(opened, 1);
  element->Close();
  engine.RunFrames(30);
  EXPECT_EQ(panel->transform().localScale(), Vec3::Zero());
  EXPECT_TRUE(panel->activeSelf());
  element->Close();
  engine.RunFrames(30);
  EXPECT_EQ(closed, 1) << "closing a closed element does nothing";
}

TEST_F(TweenElementTest, AToggleBeforeTheElementsOwnCreationIsNotUndone) {
  // The HUD toggles its fade image from its own creation hook, which may run first.
  scene.BeginLoading();
  SceneObject* fade = scene.CreateObject("Fade");
  auto* fadeImage = fade->AddComponent<Image>();
  auto* fadeElement = fade->AddComponent<TweenElement>();
  fadeElement->fade = true;
  fadeElement->isOpen = true;  // the level starts covered
  fadeElement->duration = 0.5f;
  fadeElement->closeEase = Ease::kLinear;
  fadeElement->delay = 0.1f;
  // Open at this point, so the toggle closes it. The creation hook that follows must not put the
  // open state back or drop the waiting fade.
  fadeElement->Toggle();
  scene.FinishLoading();
  engine.RunFrames(5);
  EXPECT_EQ(fadeImage->color.a, 1) << "still covering while the fade waits";
  // 21 frames in total: 6 for the delay of 0.1 s and 15 of the 30 for the fade, so half the alpha
  // is left.
  engine.RunFrames(16);
  EXPECT_NEAR(fadeImage->color.a, 0.5f, 1e-4);
  engine.RunFrames(15);
  EXPECT_EQ(fadeImage->color.a, 0);
  EXPECT_FALSE(fadeElement->isOpen);
}

TEST_F(TweenElementTest, ADestroyedElementStopsQuietly) {
  element->Toggle();
  engine.RunFrames(10);
  scene.Destroy(panel);
  engine.RunFrames(30);
  EXPECT_EQ(opened, 0);
  // A tween still in the runner would go on working for a panel that is gone. Neither the panel
  // nor its components may be read from here on.
  EXPECT_EQ(TweenRunner::Of(engine).ActiveCount(), 0u);
}

}  // namespace
}  // namespace platform
