#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace platform {

class Component;
class SceneObject;
class Sequence;
class SceneEvent;
struct TypeInfo;

/// A named asset (an audio clip, a material, a mesh...) built by the platform from its name.
class Asset {
 public:
  explicit Asset(std::string name) : name_(std::move(name)) {}
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

/// Names of an enumeration's values, for scene files that spell them out.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  const std::string* NameOf(int value) const;
  const int* ValueOf(std::string_view name) const;
};

/// Specialise through SNIPER_ENUM next to the enumeration.
template <class E>
struct EnumReflection;

enum class FieldKind {
  kBool,
  kInt,
  kFloat,
  kString,
  kVec3,
  kQuat,
  kColor,
  kEnum,
  kObjectRef,
  kComponentRef,
  kAsset,
  kRecord,
  kArray,
  kEvent,
};

/// How one field type is stored: enough for the scene loader and for copying objects.
struct FieldType {
  FieldKind kind;
  std::string typeName;
  const EnumInfo* enumInfo = nullptr;  // kEnum
  // kRecord: its table; kComponentRef: the component type. Looked up on first use, so two
  // classes can hold references to each other.
  const TypeInfo& (*recordType)() = nullptr;
  const TypeInfo* Record() const { return recordType ? &recordType() : nullptr; }
  const char* assetKind = nullptr;     // kAsset
  const FieldType* element = nullptr;  // kArray
  void (*copy)(void* dst, const void* src) = nullptr;
  // kArray
  size_t (*size)(const void* field) = nullptr;
  void (*resize)(void* field, size_t n) = nullptr;
  void* (*at)(void* field, size_t i) = nullptr;
  // kEnum: read and write as int
  int (*getInt)(const void* field) = nullptr;
  void (*setInt)(void* field, int v) = nullptr;
  // kObjectRef and kComponentRef
  void (*setRef)(void* field, SceneObject* object, Component* component) = nullptr;
  void* (*getRef)(const void* field) = nullptr;  // the object or component pointed at, or null
  // kAsset
  void (*setAsset)(void* field, std::shared_ptr<Asset> asset) = nullptr;
};

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  std::function<void*(void* owner)> access;
};

/// A field value that a component cannot work with, found when a file sets it: which field
/// and what is wrong with it.
struct FieldFault {
  std::string field;
  std::string what;
};

/// What a method callable by name takes.
enum class ArgKind { kNone, kBool, kInt, kFloat, kString, kObject };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::kNone;
  bool isSequence = false;
  std::function<void(Component&, const Value&)> call;       // plain methods
  std::function<Sequence(Component&, const Value&)> start;  // sequences
};

/// The reflection table of a component class or a nested record: its fields in declaration
/// order (base class fields first) and its methods callable by name.
struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;  // this class's own, in declaration order
  std::map<std::string, MethodInfo, std::less<>> methods;
  std::function<std::unique_ptr<Component>()> create;  // components only; empty if abstract
  std::function<bool(const Component&)> isInstance;    // components only
  // Components only: the first field value this class cannot work with, asked by the scene
  // loader once a file has set the fields. Empty: every value of the right kind will do.
  std::function<std::optional<FieldFault>(const Component&)> check;
  bool isComponent = false;

  /// Own and inherited fields, base first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  bool IsA(const TypeInfo& other) const;
};

/// Every component class by name, filled as the program starts.
class TypeRegistry {
 public:
  static bool Register(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

template <class T>
const FieldType* FieldTypeOf();

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsSharedAsset : std::false_type {};
template <class T>
requires std::is_base_of_v<Asset, T>
struct IsSharedAsset<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

template <class T>
concept Record = requires {
  T::StaticType();
}
&&!std::is_base_of_v<Component, T>;

template <class T>
void CopyField(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
FieldType MakeFieldType(FieldKind kind, std::string name) {
  FieldType t{kind, std::move(name)};
  t.copy = &CopyField<T>;
  return t;
}

template <class T>
const FieldType* BuildFieldType();

std::string DemangledName(const char* mangled);

// The class name without the engine's namespace, for messages.
template <class T>
std::string ShortTypeName() {
  std::string name = DemangledName(typeid(T).name());
  if (name.rfind("platform::", 0) == 0) name.erase(0, 10);
  return name;
}

}  // namespace detail

template <class T>
const FieldType* FieldTypeOf() {
  static const FieldType* type = detail::BuildFieldType<T>();
  return type;
}

namespace detail {

template <class T>
const FieldType* BuildFieldType() {
  static FieldType t = [] {
    if constexpr (std::is_same_v<T, bool>) {
      return MakeFieldType<T>(FieldKind::kBool, "bool");
    } else if constexpr (std::is_same_v<T, int>) {
      return MakeFieldType<T>(FieldKind::kInt, "int");
    } else if constexpr (std::is_same_v<T, float>) {
      return MakeFieldType<T>(FieldKind::kFloat, "float");
    } else if constexpr (std::is_same_v<T, std::string>) {
      return MakeFieldType<T>(FieldKind::kString, "text");
    } else if constexpr (std::is_same_v<T, Vec3>) {
      return MakeFieldType<T>(FieldKind::kVec3, "vector");
    } else if constexpr (std::is_same_v<T, Quat>) {
      return MakeFieldType<T>(FieldKind::kQuat, "rotation");
    } else if constexpr (std::is_same_v<T, Color>) {
      return MakeFieldType<T>(FieldKind::kColor, "colour");
    } else if constexpr (std::is_same_v<T, SceneEvent>) {
      return MakeFieldType<T>(FieldKind::kEvent, "event");
    } else if constexpr (std::is_enum_v<T>) {
      const EnumInfo& info = EnumReflection<T>::Info();
      FieldType f = MakeFieldType<T>(FieldKind::kEnum, info.name);
      f.enumInfo = &info;
      f.getInt = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
      f.setInt = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
      return f;
    } else if constexpr (IsRef<T>::value) {
      using Target = typename IsRef<T>::Target;
      if constexpr (std::is_same_v<Target, SceneObject>) {
        FieldType f = MakeFieldType<T>(FieldKind::kObjectRef, "scene object");
        f.setRef = [](void* p, SceneObject* o, Component*) { static_cast<T*>(p)->Reset(o); };
        f.getRef = [](const void* p) -> void* { return static_cast<const T*>(p)->get(); };
        return f;
      } else {
        FieldType f = MakeFieldType<T>(FieldKind::kComponentRef, ShortTypeName<Target>());
        f.recordType = &Target::StaticType;
        f.setRef = [](void* p, SceneObject*, Component* c) {
          static_cast<T*>(p)->Reset(c ? dynamic_cast<Target*>(c) : nullptr);
        };
        f.getRef = [](const void* p) -> void* {
          return static_cast<Component*>(static_cast<const T*>(p)->get());
        };
        return f;
      }
    } else if constexpr (IsSharedAsset<T>::value) {
      using Target = typename IsSharedAsset<T>::Target;
      FieldType f = MakeFieldType<T>(FieldKind::kAsset, Target::kAssetKind);
      f.assetKind = Target::kAssetKind;
      f.setAsset = [](void* p, std::shared_ptr<Asset> a) {
        *static_cast<T*>(p) = std::dynamic_pointer_cast<Target>(a);
      };
      return f;
    } else if constexpr (IsVector<T>::value) {
      using E = typename IsVector<T>::Element;
      const FieldType* element = FieldTypeOf<E>();
      FieldType f = MakeFieldType<T>(FieldKind::kArray, "array of " + element->typeName);
      f.element = element;
      f.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
      f.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
      f.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
      return f;
    } else if constexpr (Record<T>) {
      FieldType f = MakeFieldType<T>(FieldKind::kRecord, ShortTypeName<T>());
      f.recordType = &T::StaticType;
      return f;
    } else {
      static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
  }();
  return &t;
}

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::kBool;
  if constexpr (std::is_same_v<D, int>) return ArgKind::kInt;
  if constexpr (std::is_same_v<D, float>) return ArgKind::kFloat;
  if constexpr (std::is_same_v<D, std::string>) return ArgKind::kString;
  if constexpr (std::is_same_v<D, SceneObject*>) return ArgKind::kObject;
  return ArgKind::kNone;
}

}  // namespace detail

/// Builds one reflection table; see SNIPER_COMPONENT_TYPE below.
template <class T>
class TypeBuilder {
 public:
  using Owner = T;

  TypeBuilder(std::string name, const TypeInfo* base) {
    info_.name = std::move(name);
    info_.base = base;
    if constexpr (std::is_base_of_v<Component, T>) {
      info_.isComponent = true;
      info_.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
      if constexpr (!std::is_abstract_v<T>) info_.create = [] { return std::make_unique<T>(); };
    }
  }

  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    info_.fields.push_back({std::move(name), FieldTypeOf<F>(), [member](void* owner) -> void* {
                              return &(static_cast<T*>(owner)->*member);
                            }});
    return *this;
  }

  /// A method callable by name with no value.
  template <class R>
  TypeBuilder& Method(std::string name, R (T::*method)()) {
    MethodInfo m;
    m.name = name;
    if constexpr (std::is_same_v<R, Sequence>) {
      m.isSequence = true;
      m.start = [method](Component& c, const Value&) { return (static_cast<T&>(c).*method)(); };
    } else {
      m.call = [method](Component& c, const Value&) { (static_cast<T&>(c).*method)(); };
    }
    info_.methods[name] = std::move(m);
    return *this;
  }

  /// A method callable by name with one value (bool, int, float, text or scene object).
  template <class R, class A>
  TypeBuilder& Method(std::string name, R (T::*method)(A)) {
    using D = std::remove_cvref_t<A>;
    static_assert(detail::ArgKindOf<A>() != ArgKind::kNone, "unsupported parameter type");
    MethodInfo m;
    m.name = name;
    m.arg = detail::ArgKindOf<A>();
    if constexpr (std::is_same_v<R, Sequence>) {
      m.isSequence = true;
      m.start = [method](Component& c, const Value& v) {
        return (static_cast<T&>(c).*method)(ValueAs<D>(v));
      };
    } else {
      m.call = [method](Component& c, const Value& v) {
        (static_cast<T&>(c).*method)(ValueAs<D>(v));
      };
    }
    info_.methods[name] = std::move(m);
    return *this;
  }

  /// Field values of the right kind that this class still cannot work with, for the scene
  /// loader to report (see TypeInfo::check).
  TypeBuilder& Check(std::optional<FieldFault> (T::*check)() const) {
    info_.check = [check](const Component& c) { return (static_cast<const T&>(c).*check)(); };
    return *this;
  }

  TypeInfo Build() { return std::move(info_); }

 private:
  TypeInfo info_;
};

}  // namespace platform

/// Declares the reflection table of a component class; put it first in the class body.
#define SNIPER_COMPONENT(T)                                  \
 public:                                                     \
  static const ::platform::TypeInfo& StaticType();           \
  const ::platform::TypeInfo& Type() const override {        \
    return StaticType();                                     \
  }                                                          \
                                                             \
 private:                                                    \
  static void SniperDescribe(::platform::TypeBuilder<T>& t); \
                                                             \
 public:

/// Declares the reflection table of a nested record (a plain struct stored in a field).
#define SNIPER_RECORD(T)                                     \
 public:                                                     \
  static const ::platform::TypeInfo& StaticType();           \
                                                             \
 private:                                                    \
  static void SniperDescribe(::platform::TypeBuilder<T>& t); \
                                                             \
 public:

/// Defines the reflection table of a component class in its .cpp and registers it, e.g.
///   SNIPER_COMPONENT_TYPE(Gun, Component) { SNIPER_FIELD(ammo); SNIPER_METHOD(Shoot); }
#define SNIPER_COMPONENT_TYPE(T, BASE)                             \
  const ::platform::TypeInfo& T::StaticType() {                    \
    static const ::platform::TypeInfo info = [] {                  \
      ::platform::TypeBuilder<T> builder(#T, &BASE::StaticType()); \
      SniperDescribe(builder);                                     \
      return builder.Build();                                      \
    }();                                                           \
    return info;                                                   \
  }                                                                \
  [[maybe_unused]] static const bool sniperRegistered_##T =        \
      ::platform::TypeRegistry::Register(T::StaticType());         \
  void T::SniperDescribe([[maybe_unused]] ::platform::TypeBuilder<T>& t)

/// Defines the reflection table of a record. T may be qualified (GameManager::LevelManager),
/// NAME is how files and messages call it.
#define SNIPER_RECORD_TYPE(T, NAME)                      \
  const ::platform::TypeInfo& T::StaticType() {          \
    static const ::platform::TypeInfo info = [] {        \
      ::platform::TypeBuilder<T> builder(NAME, nullptr); \
      SniperDescribe(builder);                           \
      return builder.Build();                            \
    }();                                                 \
    return info;                                         \
  }                                                      \
  void T::SniperDescribe([[maybe_unused]] ::platform::TypeBuilder<T>& t)

/// Inside a reflection table: a field or method under its member's own name. Where a file's key
/// differs from the member, call t.Field("key", &T::member) instead.
#define SNIPER_FIELD(NAME) t.Field(#NAME, &::std::remove_reference_t<decltype(t)>::Owner::NAME)
#define SNIPER_METHOD(NAME) t.Method(#NAME, &::std::remove_reference_t<decltype(t)>::Owner::NAME)

/// Names the values of an enumeration; use at namespace scope after the enumeration.
#define SNIPER_ENUM(E, ...)                                      \
  template <>                                                    \
  struct platform::EnumReflection<E> {                           \
    static const ::platform::EnumInfo& Info() {                  \
      static const ::platform::EnumInfo info{#E, {__VA_ARGS__}}; \
      return info;                                               \
    }                                                            \
  };
