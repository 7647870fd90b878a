// Turns checked descriptions into scene objects. Everything that can be wrong with a file was
// found by the reader, so building cannot fail halfway.

#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneDescription.h"

namespace platform::scenefile {
namespace {

// First pass over one tree: makes the object, records it in node.built, then does the same for
// components and children in file order. No component field is set here, because a reference may
// name a node that has no object yet. AssignTree and Built rely on the pointers this pass leaves
// behind.
void CreateTree(Node& node, Scene& scene, Transform* parent) {
  SceneObject* o = scene.CreateObject(node.name, parent);
  node.built = o;
  if (node.tag != SceneObject::kUntagged) o->SetTag(node.tag);
  o->SetLayer(node.layer);
  Transform& t = o->transform();
  t.SetLocalPosition(node.position);
  t.SetLocalRotation(node.rotation);
  t.SetLocalScale(node.scale);
  for (ComponentDesc& c : node.components) {
    // When AddComponent gives null, c.built is null too: AssignTree skips the component and a
    // reference to it comes out empty.
    c.built = o->AddComponent(*c.type);
    if (c.built && !c.enabled) c.built->SetEnabled(false);
  }
  for (auto& child : node.children) CreateTree(*child, scene, &o->transform());
  if (!node.active) o->SetActive(false);
}

// Null when there is no reference, when it names nothing, or when its node has no object yet.
SceneObject* Built(const RefDesc* r) {
  return r && r->target ? r->target->built : nullptr;
}

void SetValue(const FieldType& t, void* field, const ValueDesc& v) {
  switch (t.kind) {
    case FieldKind::kBool:
      *static_cast<bool*>(field) = v.b;
      break;
    case FieldKind::kInt:
      *static_cast<int*>(field) = v.i;
      break;
    case FieldKind::kFloat:
      *static_cast<float*>(field) = v.f;
      break;
    case FieldKind::kString:
      *static_cast<std::string*>(field) = v.s;
      break;
    case FieldKind::kVec3:
      *static_cast<Vec3*>(field) = v.v;
      break;
    case FieldKind::kQuat:
      *static_cast<Quat*>(field) = v.q;
      break;
    case FieldKind::kColor:
      *static_cast<Color*>(field) = v.c;
      break;
    case FieldKind::kEnum:
      t.setInt(field, v.i);
      break;
    case FieldKind::kObjectRef:
      t.setRef(field, Built(v.ref.get()), nullptr);
      break;
    // The reference holds an index into the target node's components, not a pointer, so the
    // component is looked up here, after CreateTree has filled in built. An index of -1 or a
    // missing target gives null.
    case FieldKind::kComponentRef: {
      Component* c = nullptr;
      if (v.ref && v.ref->target && v.ref->component >= 0)
        c = v.ref->target->components[static_cast<size_t>(v.ref->component)].built;
      t.setRef(field, nullptr, c);
      break;
    }
    case FieldKind::kAsset:
      t.setAsset(field, v.asset);
      break;
    case FieldKind::kRecord:
      // Only the fields the file gave are written, each at its own address inside the record; the
      // others keep what they hold.
      for (const FieldSet& fs : v.fields)
        SetValue(*fs.field->type, fs.field->access(field), fs.value);
      break;
    case FieldKind::kArray:
      // Fresh elements: what the file leaves out of a record item keeps the record's default.
      t.resize(field, 0);
      t.resize(field, v.items.size());
      for (size_t k = 0; k < v.items.size(); ++k) SetValue(*t.element, t.at(field, k), v.items[k]);
      break;
    case FieldKind::kEvent: {
      // The file's targets replace any made by the constructor; listeners added in code stay.
      auto& event = *static_cast<SceneEvent*>(field);
      event.targets().clear();
      for (const EventTargetDesc& d : v.targets) {
        SceneEvent::Target target;
        target.object.Reset(Built(&d.object));
        if (d.componentType) target.component = d.componentType->name;
        target.method = d.method;
        target.value = d.valueRef ? Value(Ref<SceneObject>(Built(d.valueRef.get()))) : d.value;
        event.AddTarget(std::move(target));
      }
      break;
    }
  }
}

void AssignTree(Node& node) {
  for (ComponentDesc& c : node.components)
    if (c.built) AssignFields(*c.built, c.fields);
  for (auto& child : node.children) AssignTree(*child);
}

}  // namespace

// The reader also runs this on scratch components before anything is built, so references whose
// targets have no object must pass through as null.
void AssignFields(Component& component, const std::vector<FieldSet>& fields) {
  for (const FieldSet& fs : fields)
    SetValue(*fs.field->type, fs.field->access(&component), fs.value);
}

// Two full passes: a field in the first root may refer to an object in the last one, so all trees
// are created before any is assigned. When the scene is loading already, whoever began that also
// finishes it.
void Build(std::vector<std::unique_ptr<Node>>& roots, Scene& scene, Transform* parent) {
  // Hooks wait until every field is set, and then run in file order.
  const bool ownLoading = !scene.loading();
  if (ownLoading) scene.BeginLoading();
  for (auto& root : roots) CreateTree(*root, scene, parent);
  for (auto& root : roots) AssignTree(*root);
  if (ownLoading) scene.FinishLoading();
}

}  // namespace platform::scenefile
