/*
 * Turns the scene's canvases into a flat list of elements with screen rectangles, and finds the
 * one under a point. Collect sorts the canvases, then walks each one's tree, handing every child
 * its parent's frame; the list comes out in drawing order, and HitTest reads it backwards to meet
 * the top-most element first. ScreenRect places a single element by climbing to its canvas and
 * placing the chain from the top down, so it must keep to the same rules as the walk. Nothing is
 * kept between calls.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// An element's rectangle in its own units, and how those units reach the screen:
// screen = offset + scale * local, per axis.
struct Frame {
  // The canvas scale is already in this rectangle, but local scales are kept apart in the fields
  // below, so children's anchors resolve against the unscaled size.
  UiRect local;
  float sx = 1, sy = 1, tx = 0, ty = 0;

  UiRect Screen() const {
    const float x0 = tx + sx * local.x, x1 = tx + sx * local.xMax();
    const float y0 = ty + sy * local.y, y1 = ty + sy * local.yMax();
    // A mirroring scale flips the corners; the rectangle stays the same area.
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  }
};

Frame ScreenFrame(float width, float height) {
  return {{0, 0, width, height}};
}

// Screen pixels per reference pixel for an element under `canvas` (default settings when it
// has none).
float ScaleOf(const Canvas* canvas, float width, float height) {
  if (canvas) return canvas->ScaleFactor(width, height);
  return Canvas::ScaleFactor({Canvas::kReferenceWidth, Canvas::kReferenceHeight, 0}, 0.5f, width,
                             height);
}

// Example for x: a parent 200 wide at 0, both anchors and the pivot at 0.5, position 10, size 40
// and scale 2 give pivotX = 100 + 20 = 120 and w = 80, so the left edge is 120 - 40 = 80.
Frame Place(const Frame& parent, const RectTransform& rt, float scale, const Vec3& localScale) {
  const UiRect& p = parent.local;
  const float minX = p.x + rt.anchorMin.x * p.width, maxX = p.x + rt.anchorMax.x * p.width;
  const float minY = p.y + rt.anchorMin.y * p.height, maxY = p.y + rt.anchorMax.y * p.height;
  const float pivotX = minX + (maxX - minX) * rt.pivot.x + rt.anchoredPosition.x * scale;
  const float pivotY = minY + (maxY - minY) * rt.pivot.y + rt.anchoredPosition.y * scale;
  // A size shrunk below nothing draws nothing, at the pivot, rather than turning inside out.
  const float w = std::max(0.0f, maxX - minX + rt.sizeDelta.x * scale);
  const float h = std::max(0.0f, maxY - minY + rt.sizeDelta.y * scale);
  Frame f;
  f.local = {pivotX - w * rt.pivot.x, pivotY - h * rt.pivot.y, w, h};
  // The local scale works about the pivot, and children take it on.
  f.sx = parent.sx * localScale.x;
  f.sy = parent.sy * localScale.y;
  // This offset keeps the pivot still on the screen. With pivotX 120 and local scale 0.5 under an
  // unscaled parent, tx is 60, and 60 + 0.5 * 120 is 120 again.
  f.tx = parent.tx + parent.sx * pivotX * (1 - localScale.x);
  f.ty = parent.ty + parent.sy * pivotY * (1 - localScale.y);
  return f;
}

template <class T>
T* EnabledComponent(const SceneObject& o) {
  T* c = o.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

struct Walk {
  Canvas* canvas;
  Frame screen;
  float scale;
  std::vector<UiElement>* out;

  void Add(SceneObject& o, const Frame& f, bool passes) const {
    UiElement e;
    e.object = &o;
    e.canvas = canvas;
    e.image = EnabledComponent<Image>(o);
    e.text = EnabledComponent<Text>(o);
    e.button = EnabledComponent<Button>(o);
    e.slider = EnabledComponent<Slider>(o);
    // An object with none of these enabled adds no element, yet its frame still places its
    // children.
    if (!e.image && !e.text && !e.button && !e.slider) return;
    e.rect = f.Screen();
    e.passesPointers = passes;
    // Mirroring makes sy negative; the absolute value keeps the scale usable as a size.
    e.scale = scale * std::fabs(f.sy);
    out->push_back(e);
  }

  void Visit(SceneObject& o, const Frame& parent, bool passes) const {
    if (!o.activeInHierarchy()) return;
    // A canvas inside this one lays out (and sorts) its own elements.
    if (o.GetComponent<Canvas>()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    // Without a RectTransform the frame starts over from the whole screen, which also drops the
    // local scales gathered above.
    const Frame f = rt ? Place(parent, *rt, scale, o.transform().localScale()) : screen;
    // Once set, this holds for the whole subtree; a descendant cannot turn it off.
    passes = passes || (rt && rt->passesPointers);
    if (rt) Add(o, f, passes);
    for (const Transform* child : o.transform().children()) Visit(child->object(), f, passes);
  }
};

// Where `o` stands among the scene's objects: its root's place, then the sibling index at
// every level down.
std::vector<int> HierarchyPath(const SceneObject& o, const std::vector<SceneObject*>& roots) {
  // The third child of the first child of the second root gets {1, 0, 2}. Compared as vectors, a
  // parent's path is a prefix of its descendants' paths and so sorts before them.
  std::vector<int> path;
  const Transform* t = &o.transform();
  for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
  const auto root = std::find(roots.begin(), roots.end(), &t->object());
  path.push_back(static_cast<int>(root - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

void UiLayout::ScreenSize(Engine& engine, float* width, float* height) {
  if (const Input* input = engine.input()) {
    *width = static_cast<float>(input->screenWidth());
    *height = static_cast<float>(input->screenHeight());
  } else {
    const Gui& gui = Gui::Of(engine);
    *width = gui.screenWidth();
    *height = gui.screenHeight();
  }
}

UiRect UiLayout::ScreenRect(const RectTransform& rect) {
  float w = 0, h = 0;
  ScreenSize(rect.scene().engine(), &w, &h);
  return ScreenRect(rect, w, h);
}

UiRect UiLayout::ScreenRect(const RectTransform& rect, float screenWidth, float screenHeight) {
  const Frame screen = ScreenFrame(screenWidth, screenHeight);
  if (rect.GetComponent<Canvas>()) return screen.Screen();
  // From the element up to its canvas, then placed from the top down.
  std::vector<const SceneObject*> chain;
  const Canvas* canvas = nullptr;
  for (const Transform* t = &rect.transform(); t; t = t->parent()) {
    const SceneObject& o = t->object();
    // Stops at the nearest canvas, leaving it out of the chain. If the climb runs past the root,
    // `canvas` ends up null and the default scale applies.
    if ((canvas = o.GetComponent<Canvas>())) break;
    chain.push_back(&o);
  }
  const float scale = ScaleOf(canvas, screenWidth, screenHeight);
  Frame f = screen;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SceneObject& o = **it;
    const RectTransform* rt = &o == &rect.object() ? &rect : o.GetComponent<RectTransform>();
    // Must match Walk::Visit, or an element's rectangle here would differ from the collected one.
    f = rt ? Place(f, *rt, scale, o.transform().localScale()) : screen;
  }
  return f.Screen();
}

std::vector<Canvas*> UiLayout::Canvases(const Scene& scene) {
  std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
  // Elements under a disabled canvas are missing altogether, because the walk of an outer canvas
  // stops at any nested one, enabled or not.
  std::erase_if(canvases, [](const Canvas* c) { return !c->enabled(); });
  if (canvases.size() < 2) return canvases;
  const std::vector<SceneObject*> roots = scene.Roots();
  struct Keyed {
    Canvas* canvas;
    std::vector<int> path;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(canvases.size());
  for (Canvas* c : canvases) keyed.push_back({c, HierarchyPath(c->object(), roots)});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // A lower sortOrder is drawn first, so it lies beneath; ties follow the hierarchy.
    if (a.canvas->sortOrder != b.canvas->sortOrder)
      return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.path < b.path;
  });
  for (size_t i = 0; i < keyed.size(); ++i) canvases[i] = keyed[i].canvas;
  return canvases;
}

std::vector<UiElement> UiLayout::Collect(const Scene& scene) {
  float w = 0, h = 0;
  ScreenSize(scene.engine(), &w, &h);
  return Collect(scene, w, h);
}

std::vector<UiElement> UiLayout::Collect(const Scene& scene, float screenWidth,
                                         float screenHeight) {
  std::vector<UiElement> out;
  for (Canvas* canvas : Canvases(scene)) {
    const Walk walk{canvas, ScreenFrame(screenWidth, screenHeight),
                    canvas->ScaleFactor(screenWidth, screenHeight), &out};
    SceneObject& root = canvas->object();
    // The canvas object itself covers the screen, whatever its own RectTransform says.
    const RectTransform* rt = root.GetComponent<RectTransform>();
    const bool passes = rt && rt->passesPointers;
    // Added before its children, so they are drawn over it.
    if (rt) walk.Add(root, walk.screen, passes);
    for (const Transform* child : root.transform().children())
      walk.Visit(child->object(), walk.screen, passes);
  }
  return out;
}

bool UiElement::blocksPointers() const {
  // passesPointers wins even over a button or slider.
  return !passesPointers && ((image && image->catchesPointers) || button || slider);
}

const UiElement* UiLayout::HitTest(const std::vector<UiElement>& elements, float x, float y) {
  // The result points into `elements`, so it is valid only while that vector lives unchanged.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->blocksPointers() && it->rect.Contains(x, y)) return &*it;
  return nullptr;
}

}  // namespace platform
