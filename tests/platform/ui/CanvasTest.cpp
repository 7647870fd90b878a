// Where interface elements land on screens of any size, and the order they are drawn in.

#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// Holds a rectangle's layout settings as one value, so a table row can write them in a single
// brace list. The order matters: anchors first, then pivot, position and size.
struct Placement {
  Vec3 anchorMin, anchorMax, pivot, position, size;
};

void Apply(RectTransform& rt, const Placement& s) {
  rt.anchorMin = s.anchorMin;
  rt.anchorMax = s.anchorMax;
  rt.pivot = s.pivot;
  rt.anchoredPosition = s.position;
  rt.sizeDelta = s.size;
}

// Allows a thousandth of a unit, because some expected values are built from the square root of 3
// and cannot match exactly in floats.
void ExpectRect(const UiRect& got, const UiRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// The canvas keeps its default settings: a 1280 by 720 reference screen with width and height
// weighted equally. At that size the scale is 1, so expected rectangles can be read directly from
// the placements. The engine is given an Input so that a test can set the screen size.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    engine.SetInput(&input);
    canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
  }

  // A null parent puts the element at the root of the scene, outside the fixture's canvas.
  RectTransform* Element(const std::string& name, const Placement& s, Transform* parent) {
    SceneObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    Apply(*rt, s);
    return rt;
  }
  RectTransform* Element(const std::string& name, const Placement& s) {
    return Element(name, s, &canvas->transform());
  }
  // An element of `size` with its bottom-left corner at `at`.
  RectTransform* Box(const std::string& name, Vec3 at, Vec3 size, Transform* parent) {
    // With anchors and pivot at zero, the position is the offset from the parent's bottom-left
    // corner to the element's own, and the size does not depend on the parent.
    return Element(name, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, at, size}, parent);
  }

  std::vector<std::string> Names(const std::vector<UiElement>& elements) {
    std::vector<std::string> out;
    for (const UiElement& e : elements) out.push_back(e.object->name());
    return out;
  }

  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  Input input;
  Scene& scene = engine.NewScene("t");
  Canvas* canvas = nullptr;
};

// The width ratio is screen width / 1280 and the height ratio is screen height / 720. The blend
// multiplies rather than adds: halfway between 2 and 1.5 is sqrt(2 * 1.5), about 1.732, not 1.75.
TEST_F(CanvasTest, ScaleFollowsTheScreenByWidthHeightOrBetween) {
  struct Case {
    float width, height, match, scale;
  };
  const Case cases[] = {
      {1280, 720, 0, 1},
      {1280, 720, 0.5f, 1},
      {1280, 720, 1, 1},
      {1920, 1080, 0, 1.5f},
      {1920, 1080, 0.5f, 1.5f},
      {1920, 1080, 1, 1.5f},
      // Wide screen: width says 2, height says 1.5, halfway is their geometric mean.
      {2560, 1080, 0, 2},
      {2560, 1080, 0.5f, std::sqrt(3.0f)},
      {2560, 1080, 1, 1.5f},
      {2560, 1080, 7, 1.5f},  // out-of-range blends are held to the ends
      {640, 360, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                 std::to_string(c.match));
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(c.width, c.height), c.scale, 1e-5f);
  }
}

TEST_F(CanvasTest, BrokenSizesLeaveTheScaleUsable) {
  canvas->referenceResolution = {0, 720, 0};
  // With no reference width only the height counts, 1080 / 720 = 1.5. Below, a screen height of 0
  // leaves 2560 / 1280 = 2 in the same way.
  EXPECT_NEAR(canvas->ScaleFactor(2560, 1080), 1.5f, 1e-5f) << "the broken side is left out";
  canvas->referenceResolution = {1280, 720, 0};
  EXPECT_NEAR(canvas->ScaleFactor(2560, 0), 2, 1e-5f);
  // With neither side usable the scale falls back to 1 rather than 0, so later layout still has a
  // finite, nonzero factor.
  EXPECT_EQ(canvas->ScaleFactor(0, 0), 1) << "a minimised window";
  canvas->matchWidthOrHeight = NAN;
  // A blend that is not a number counts as halfway, which gives the same sqrt(3) as a match of
  // 0.5.
  EXPECT_NEAR(canvas->ScaleFactor(2560, 1080), std::sqrt(3.0f), 1e-5f);
}

// An element's size is the anchor span times the parent's size, plus the size setting. The pivot
// point sits at the matching point between the anchors, moved by the position. For the bar along
// the top the width is 1280 - 100 = 1180, so x is 640 - 590 = 50, and y is 720 - 10 - 60 = 650.
TEST_F(CanvasTest, AnchorsPivotAndStretchPlaceElementsOnTheReferenceScreen) {
  struct Case {
    const char* what;
    Placement placement;
    UiRect want;
  };
  const Vec3 centre{0.5f, 0.5f, 0};
  const Case cases[] = {
      {"centred", {centre, centre, centre, {0, 0, 0}, {100, 50, 0}}, {590, 335, 100, 50}},
      {"centre anchor, moved",
       {centre, centre, centre, {30, -40, 0}, {100, 50, 0}},
       {620, 295, 100, 50}},
      {"top-left pivot on the centre",
       {centre, centre, {0, 1, 0}, {0, 0, 0}, {100, 50, 0}},
       {640, 310, 100, 50}},
      {"bottom-left corner",
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 20, 0}, {100, 50, 0}},
       {10, 20, 100, 50}},
      {"top-right corner",
       {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {-10, -20, 0}, {100, 50, 0}},
       {1170, 650, 100, 50}},
      {"stretched over the screen",
       {{0, 0, 0}, {1, 1, 0}, centre, {0, 0, 0}, {0, 0, 0}},
       {0, 0, 1280, 720}},
      {"stretched with a margin",
       {{0, 0, 0}, {1, 1, 0}, centre, {0, 0, 0}, {-40, -20, 0}},
       {20, 10, 1240, 700}},
      {"bar along the top",
       {{0, 1, 0}, {1, 1, 0}, {0.5f, 1, 0}, {0, -10, 0}, {-100, 60, 0}},
       {50, 650, 1180, 60}},
      {"stretched over a region, corner pivot",
       {{0.25f, 0, 0}, {0.75f, 0.5f, 0}, {0, 0, 0}, {5, 5, 0}, {10, 0, 0}},
       {325, 5, 650, 360}},
      {"shrunk below nothing",
       {{0, 0, 0}, {1, 1, 0}, centre, {0, 0, 0}, {-2000, 0, 0}},
       {640, 0, 0, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* rt = Element(c.what, c.placement);
    // The last row would be 1280 - 2000 = -720 wide. The width is held at 0, and the empty
    // rectangle stays at its pivot, x = 640.
    ExpectRect(UiLayout::ScreenRect(*rt, 1280, 720), c.want);
  }
}

TEST_F(CanvasTest, ChildrenLayOutInTheirParentsAndPlainParentsCountAsTheScreen) {
  RectTransform* panel = Box("Panel", {100, 100, 0}, {400, 200, 0}, &canvas->transform());
  RectTransform* inset =
      Element("Inset", {{0, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {-20, -20, 0}},
              &panel->transform());
  RectTransform* corner = Element(
      "Corner", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {50, 50, 0}}, &inset->transform());
  // The inset loses 10 units on each side of the 400 by 200 panel. The corner then hangs from the
  // inset's top right, (490, 290), and so starts at (440, 240).
  ExpectRect(UiLayout::ScreenRect(*inset, 1280, 720), {110, 110, 380, 180});
  ExpectRect(UiLayout::ScreenRect(*corner, 1280, 720), {440, 240, 50, 50});

  SceneObject* group = scene.CreateObject("Group", &panel->transform());
  RectTransform* loose = Box("Loose", {10, 10, 0}, {20, 20, 0}, &group->transform());
  // Group has no RectTransform, so Loose is placed against the whole screen and not the panel
  // above it. Inside the panel it would start at (110, 110).
  ExpectRect(UiLayout::ScreenRect(*loose, 1280, 720), {10, 10, 20, 20});

  // The same at twice the size: positions and sizes scale, anchors follow the screen.
  ExpectRect(UiLayout::ScreenRect(*corner, 2560, 1440), {880, 480, 100, 100});
}

// One element is tied to the centre and one to the bottom-right corner, so a wrong scale and a
// wrong anchor point show up differently. At 1920 by 1080 the scale is 1.5, so Fire starts at 1920
// - 120 * 1.5 = 1740.
TEST_F(CanvasTest, ElementsScaleWithTheScreen) {
  RectTransform* centred = Element(
      "Centred", {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {200, 100, 0}});
  RectTransform* fire =
      Element("Fire", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-20, 20, 0}, {100, 100, 0}});

  ExpectRect(UiLayout::ScreenRect(*centred, 1280, 720), {540, 310, 200, 100});
  ExpectRect(UiLayout::ScreenRect(*fire, 1280, 720), {1160, 20, 100, 100});
  ExpectRect(UiLayout::ScreenRect(*centred, 1920, 1080), {810, 465, 300, 150});
  ExpectRect(UiLayout::ScreenRect(*fire, 1920, 1080), {1740, 30, 150, 150});

  const float k = std::sqrt(3.0f);
  ExpectRect(UiLayout::ScreenRect(*fire, 2560, 1080), {2560 - 120 * k, 20 * k, 100 * k, 100 * k});
  canvas->matchWidthOrHeight = 1;
  // Matching height alone gives a scale of 1.5, so the element's left edge is 2560 - 180 = 2380.
  ExpectRect(UiLayout::ScreenRect(*fire, 2560, 1080), {2380, 30, 150, 150});

  // Without a size the engine's screen is used.
  input.SetScreenSize(1920, 1080);
  ExpectRect(UiLayout::ScreenRect(*centred), {810, 465, 300, 150});
}

TEST_F(CanvasTest, LocalScaleShrinksAnElementAndItsChildrenAboutItsPivot) {
  RectTransform* panel = Element(
      "Panel", {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {400, 200, 0}});
  RectTransform* child = Box("Child", {0, 0, 0}, {100, 100, 0}, &panel->transform());
  ExpectRect(UiLayout::ScreenRect(*child, 1280, 720), {440, 260, 100, 100});

  // Half scale draws the panel in towards its central pivot, from 440 to 540 on the left. The
  // child sits in the panel's bottom-left corner, so it moves with that corner and shrinks to 50
  // by 50.
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(UiLayout::ScreenRect(*panel, 1280, 720), {540, 310, 200, 100});
  ExpectRect(UiLayout::ScreenRect(*child, 1280, 720), {540, 310, 50, 50});

  panel->transform().SetLocalScale({0, 0, 1});  // a closed panel covers nothing
  // This point was the child's own corner at half scale, so the check shows that the child
  // collapses with its panel and can no longer be hit there.
  EXPECT_FALSE(UiLayout::ScreenRect(*child, 1280, 720).Contains(540, 310));
}

TEST_F(CanvasTest, CollectListsWhatIsShownInDrawingOrder) {
  // Built before the main canvas's elements, but sorted above them.
  SceneObject* overlayRoot = scene.CreateObject("Overlay canvas");
  overlayRoot->AddComponent<Canvas>()->sortOrder = 1;
  Box("Overlay", {0, 0, 0}, {10, 10, 0}, &overlayRoot->transform())->object().AddComponent<Image>();

  RectTransform* panel = Box("Panel", {100, 100, 0}, {400, 200, 0}, &canvas->transform());
  panel->object().AddComponent<Image>();
  Box("Label", {0, 0, 0}, {10, 10, 0}, &panel->transform())->object().AddComponent<Text>();
  Box("Later", {0, 0, 0}, {10, 10, 0}, &canvas->transform())->object().AddComponent<Button>();
  RectTransform* earlier = Box("Earlier", {0, 0, 0}, {10, 10, 0}, &canvas->transform());
  earlier->object().AddComponent<Slider>();
  // Made after Panel and Later but moved to the front of its siblings, so the expected list
  // follows the hierarchy and not the order of creation.
  earlier->transform().SetSiblingIndex(0);

  RectTransform* hidden = Box("Hidden", {0, 0, 0}, {10, 10, 0}, &canvas->transform());
  hidden->object().AddComponent<Image>();
  Box("Under hidden", {0, 0, 0}, {10, 10, 0}, &hidden->transform())->object().AddComponent<Image>();
  hidden->object().SetActive(false);
  RectTransform* off = Box("Disabled image", {0, 0, 0}, {10, 10, 0}, &canvas->transform());
  off->object().AddComponent<Image>()->SetEnabled(false);
  // Has a rectangle but nothing to show, so it takes no place in the list.
  Box("Empty", {0, 0, 0}, {10, 10, 0}, &canvas->transform());
  SceneObject* group = scene.CreateObject("Group", &canvas->transform());
  group->AddComponent<Image>();  // not laid out: no RectTransform
  // Listed although its group is not. A parent that has no rectangle leaves its children in place,
  // whereas an inactive one, like Hidden above, removes them.
  Box("In group", {0, 0, 0}, {10, 10, 0}, &group->transform())->object().AddComponent<Image>();
  Box("No canvas", {0, 0, 0}, {10, 10, 0}, nullptr)->object().AddComponent<Image>();

  SceneObject* shut = scene.CreateObject("Disabled canvas");
  shut->AddComponent<Canvas>()->SetEnabled(false);
  Box("On disabled canvas", {0, 0, 0}, {10, 10, 0}, &shut->transform())
      ->object()
      .AddComponent<Image>();

  const std::vector<UiElement> elements = UiLayout::Collect(scene, 1280, 720);
  // Lower sort orders come first. Within a canvas a parent comes before its children, so later
  // entries are drawn over earlier ones.
  EXPECT_EQ(Names(elements), (std::vector<std::string>{"Earlier", "Panel", "Label", "Later",
                                                       "In group", "Overlay"}));
  ASSERT_EQ(elements.size(), 6u);
  EXPECT_NE(elements[0].slider, nullptr);
  EXPECT_NE(elements[1].image, nullptr);
  EXPECT_EQ(elements[1].text, nullptr);
  EXPECT_EQ(elements[1].rect, (UiRect{100, 100, 400, 200}));
  EXPECT_EQ(elements[2].rect, (UiRect{100, 100, 10, 10})) << "inside its panel";
  EXPECT_FALSE(elements[2].blocksPointers()) << "text lets pointers through";
  EXPECT_EQ(elements[5].canvas, overlayRoot->GetComponent<Canvas>());

  // Changing the order from 1 to -1 moves the overlay from last to first without touching the
  // hierarchy.
  overlayRoot->GetComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(Names(UiLayout::Collect(scene, 1280, 720)).front(), "Overlay");
}

// A nested canvas is sorted by its own order and not its parent's, so at -5 it is drawn before
// Main. The other two have equal orders and keep their places in the hierarchy.
TEST_F(CanvasTest, EqualSortOrdersDrawInHierarchyOrderAndNestedCanvasesSortOnTheirOwn) {
  Box("Main", {0, 0, 0}, {10, 10, 0}, &canvas->transform())->object().AddComponent<Image>();
  SceneObject* nested = scene.CreateObject("Nested canvas", &canvas->transform());
  nested->AddComponent<Canvas>()->sortOrder = -5;
  Box("Nested", {0, 0, 0}, {10, 10, 0}, &nested->transform())->object().AddComponent<Image>();
  SceneObject* second = scene.CreateObject("Second canvas");
  second->AddComponent<Canvas>();
  Box("Second", {0, 0, 0}, {10, 10, 0}, &second->transform())->object().AddComponent<Image>();

  EXPECT_EQ(Names(UiLayout::Collect(scene, 1280, 720)),
            (std::vector<std::string>{"Nested", "Main", "Second"}));
  // The nested canvas moves along with its parent, and its own order still puts it first.
  canvas->transform().SetParent(&second->transform());
  EXPECT_EQ(Names(UiLayout::Collect(scene, 1280, 720)),
            (std::vector<std::string>{"Nested", "Second", "Main"}))
      << "a canvas moved under another comes after it";
}

// Back covers 0 to 200 on both axes and Front covers 100 to 300, so at (150, 150) both contain the
// point and the later one wins. Caption lies over both but is text, so it neither takes the hit
// nor hides what is below.
TEST_F(CanvasTest, HitTestFindsTheTopMostBlockingElement) {
  Box("Back", {0, 0, 0}, {200, 200, 0}, &canvas->transform())->object().AddComponent<Image>();
  Box("Front", {100, 100, 0}, {200, 200, 0}, &canvas->transform())->object().AddComponent<Button>();
  Box("Caption", {0, 0, 0}, {400, 400, 0}, &canvas->transform())->object().AddComponent<Text>();
  const std::vector<UiElement> elements = UiLayout::Collect(scene, 1280, 720);
  struct Case {
    float x, y;
    const char* want;  // null: nothing
  };
  const Case cases[] = {
      {50, 50, "Back"},    {150, 150, "Front"},
      {250, 250, "Front"}, {350, 350, nullptr},  // only text there
      {200, 50, nullptr},                        // the right edge is outside
      {100, 100, "Front"},                       // the left and bottom edges are inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const UiElement* hit = UiLayout::HitTest(elements, c.x, c.y);
    if (!c.want) {
      EXPECT_EQ(hit, nullptr);
    } else {
      // Stops the test here on a miss, because the next line follows the pointer.
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->object->name(), c.want);
    }
  }
}

// UiRect measures y upwards from the bottom, and the result measures it downwards from the top.
// The new y is the distance from the screen's top to the rectangle's top edge, 720 - (20 + 50) =
// 650. The other values do not change.
TEST(UiRectTest, TurnsOverForTheTopLeftFrame) {
  const ScreenRect r = UiRect{10, 20, 100, 50}.FromTop(720);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 650);
  EXPECT_EQ(r.width, 100);
  EXPECT_EQ(r.height, 50);
}

}  // namespace
}  // namespace platform
