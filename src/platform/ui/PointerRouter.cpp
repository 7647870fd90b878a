#include "platform/ui/PointerRouter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// Where the engine keeps its router, so that the aiming code can find it.
struct RouterSlot {
  explicit RouterSlot(Engine&) {}
  PointerRouter* router = nullptr;
};

bool CanSlide(const Slider& s) {
  return s.interactable && s.IsActiveAndEnabled();
}

// The window reports a left click both as the mouse and as a finger at the same spot.
bool SameSpot(ScreenPoint a, ScreenPoint b) {
  return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f;
}

// Button has no way to let go without clicking; one that cannot click lets go silently.
void LetGoWithoutClick(Button& b) {
  const bool was = b.interactable;
  b.interactable = false;
  b.Release();
  b.interactable = was;
}

}  // namespace

class PointerRouter::Layout {
 public:
  explicit Layout(Engine& engine) : engine_(engine) {}

  struct Target {
    bool overInterface = false;
    Button* button = nullptr;
    Slider* slider = nullptr;
  };

  // What a pointer at `at` reaches.
  Target At(ScreenPoint at) {
    const UiElement* hit = UiLayout::HitTest(Elements(), at.x, at.y);
    Target t;
    if (!hit) return t;
    t.overInterface = true;
    // The nearest control on the element or above it takes the pointer: a button's icon or
    // a slider's handle passes it on. One that cannot be used keeps it.
    for (const Transform* tr = &hit->object->transform(); tr; tr = tr->parent()) {
      const SceneObject& o = tr->object();
      if (Button* b = o.GetComponent<Button>(); b && b->enabled()) {
        if (b->CanClick()) t.button = b;
        return t;
      }
      if (Slider* s = o.GetComponent<Slider>(); s && s->enabled()) {
        if (CanSlide(*s)) t.slider = s;
        return t;
      }
      if (&o == &hit->canvas->object()) break;
    }
    return t;
  }

  // Moves the slider's value to where `x` is across its bar.
  void Slide(Slider& s, float x) {
    const UiElement* e = nullptr;
    for (const UiElement& el : Elements())
      if (el.slider == &s) e = &el;
    if (!e || !(e->rect.width > 0)) return;
    const float t = Clamp01((x - e->rect.x) / e->rect.width);
    s.SetValue(s.minValue + (s.maxValue - s.minValue) * t);
    // Listeners may rearrange the interface.
    Invalidate();
  }

  void Invalidate() { elements_.reset(); }

 private:
  const std::vector<UiElement>& Elements() {
    if (!elements_) elements_ = UiLayout::Collect(engine_.scene());
    return *elements_;
  }

  Engine& engine_;
  std::optional<std::vector<UiElement>> elements_;
};

PointerRouter::PointerRouter(Engine& engine) : engine_(engine) {
  // Made before the input system it would read each frame's touches before they arrive.
  if (!engine_.input())
    Log::Line(
        "PointerRouter: made before the input system; presses will reach the interface "
        "a frame late");
  RouterSlot& slot = engine_.Extension<RouterSlot>();
  if (slot.router) Log::Line("PointerRouter: a second router replaces the first");
  slot.router = this;
  engine_.AddSystem(this);
}

PointerRouter::~PointerRouter() {
  engine_.RemoveSystem(this);
  RouterSlot& slot = engine_.Extension<RouterSlot>();
  if (slot.router == this) slot.router = nullptr;
}

PointerRouter* PointerRouter::Find(Engine& engine) {
  return engine.Extension<RouterSlot>().router;
}

PointerRouter::Pointer* PointerRouter::FindDown(int id) {
  for (Pointer& p : pointers_)
    if (p.down && p.id == id) return &p;
  return nullptr;
}

void PointerRouter::PollInput(Engine& engine) {
  std::erase_if(pointers_, [](const Pointer& p) { return !p.down; });
  Layout layout(engine);
  const Input* input = engine.input();
  if (!input) {
    for (Pointer& p : pointers_) Cancel(p);
    pointers_.clear();
    return;
  }
  const std::vector<Pointer> fingersDown = RouteTouches(layout, *input);
  RouteMouse(layout, *input, fingersDown);
}

std::vector<PointerRouter::Pointer> PointerRouter::RouteTouches(Layout& layout,
                                                                const Input& input) {
  std::vector<Pointer> began;
  std::vector<int> listed;
  // By index and by copy: listeners may feed the input while we go.
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch t = input.GetTouch(i);
    listed.push_back(t.fingerId);
    Pointer* p = FindDown(t.fingerId);
    if (p && t.phase == Touch::Began) {
      // The id came back before we saw it lift: it lifted where we last saw it.
      End(layout, *p, p->position);
      p = nullptr;
    }
    if (!p) {
      // Gone again before we saw it: nothing to route.
      if (t.phase == Touch::Canceled) continue;
      // A finger we first see already moving or lifted still presses where it is.
      p = &Begin(layout, t.fingerId, t.position);
      began.push_back(*p);
    }
    if (t.phase == Touch::Ended) {
      End(layout, *p, t.position);
    } else if (t.phase == Touch::Canceled) {
      Cancel(*p);
    } else {
      Move(layout, *p, t.position);
    }
  }
  // Fingers that went without our seeing them lift lifted where they were last seen.
  for (size_t i = 0; i < pointers_.size(); ++i) {
    Pointer& p = pointers_[i];
    if (p.down && p.id != kMousePointerId &&
        std::find(listed.begin(), listed.end(), p.id) == listed.end())
      End(layout, p, p.position);
  }
  return began;
}

void PointerRouter::RouteMouse(Layout& layout, const Input& input,
                               const std::vector<Pointer>& fingersDown) {
  const bool held = input.GetMouseButton(MouseButton::kLeft);
  const bool down = input.GetMouseButtonDown(MouseButton::kLeft);
  const bool up = input.GetMouseButtonUp(MouseButton::kLeft);
  const ScreenPoint at = input.mousePosition();
  Pointer* p = FindDown(kMousePointerId);
  if (p && (up || !held)) {
    End(layout, *p, at);
    p = nullptr;
  }
  if (!p && (down || held)) {
    const auto twin = std::find_if(fingersDown.begin(), fingersDown.end(),
                                   [&](const Pointer& f) { return SameSpot(f.position, at); });
    if (twin != fingersDown.end()) {
      // The finger that came with this click carries it; the mouse only remembers where
      // it went down.
      Pointer m;
      m.id = kMousePointerId;
      m.position = at;
      m.overInterface = twin->overInterface;
      pointers_.push_back(m);
      p = &pointers_.back();
    } else {
      p = &Begin(layout, kMousePointerId, at);
    }
    // Down and up within one frame: a whole click.
    if (!held) End(layout, *p, at);
    return;
  }
  if (p) Move(layout, *p, at);
}

PointerRouter::Pointer& PointerRouter::Begin(Layout& layout, int id, ScreenPoint at) {
  Pointer p;
  p.id = id;
  p.position = at;
  const Layout::Target target = layout.At(at);
  p.overInterface = target.overInterface;
  if (target.button) {
    target.button->Press();
    p.button = target.button;
  }
  p.slider = target.slider;
  pointers_.push_back(p);
  // A press on the bar moves the handle there at once.
  if (target.slider) layout.Slide(*target.slider, at.x);
  return pointers_.back();
}

void PointerRouter::Move(Layout& layout, Pointer& p, ScreenPoint to) {
  if (to == p.position) return;
  p.position = to;
  Slider* s = p.slider.get();
  if (!s) return;
  if (!CanSlide(*s)) {
    // A slider switched off under the finger stays where it is.
    p.slider.Reset();
    return;
  }
  layout.Slide(*s, to.x);
}

void PointerRouter::End(Layout& layout, Pointer& p, ScreenPoint at) {
  Move(layout, p, at);
  p.down = false;
  p.slider.Reset();
  Button* b = p.button.get();
  Drop(layout, p, b && layout.At(at).button == b);
}

void PointerRouter::Cancel(Pointer& p) {
  p.down = false;
  p.slider.Reset();
  Layout none(engine_);
  Drop(none, p, false);
}

void PointerRouter::Drop(Layout& layout, Pointer& p, bool click) {
  Button* b = p.button.get();
  p.button.Reset();
  if (!b) return;
  for (const Pointer& other : pointers_)
    if (&other != &p && other.down && other.button == b) return;
  if (!click) {
    LetGoWithoutClick(*b);
    return;
  }
  b->Release();
  // Listeners may rearrange the interface, or leave it.
  layout.Invalidate();
}

void PointerRouter::SceneChanging(Engine&, Scene&) {
  // The old scene's controls go with it; fingers keep where they went down.
  for (Pointer& p : pointers_) {
    p.button.Reset();
    p.slider.Reset();
  }
}

bool PointerRouter::OverInterface(int fingerId) const {
  const Pointer* found = nullptr;
  for (const Pointer& p : pointers_)
    if (p.id == fingerId && (!found || p.down)) found = &p;
  if (found) return found->overInterface;
  const Input* input = engine_.input();
  if (!input) return false;
  if (fingerId == kMousePointerId) {
    if (!input->GetMouseButton(MouseButton::kLeft)) return false;
    return IsPointerOverElement(input->mousePosition().x, input->mousePosition().y);
  }
  for (int i = 0; i < input->touchCount(); ++i) {
    const Touch& t = input->GetTouch(i);
    if (t.fingerId == fingerId && t.phase != Touch::Ended && t.phase != Touch::Canceled)
      return IsPointerOverElement(t.position.x, t.position.y);
  }
  return false;
}

bool PointerRouter::IsPointerOverElement(float x, float y) const {
  return UiLayout::HitTest(UiLayout::Collect(engine_.scene()), x, y) != nullptr;
}

}  // namespace platform
