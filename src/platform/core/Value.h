#pragma once

#include <string>
#include <variant>

#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

/// The one optional value carried by a call by name: a message, a scheduled call, a button
/// event, or the start of a sequence.
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

/// Converts a value to the parameter type a method takes. Numbers convert between int and
/// float; an empty value gives the type's default.
template <class A>
A ValueAs(const Value& v);

template <>
inline bool ValueAs<bool>(const Value& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int>(&v)) return *i != 0;
  if (auto* f = std::get_if<float>(&v)) return *f != 0;
  return false;
}
template <>
inline int ValueAs<int>(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return 0;
}
template <>
inline float ValueAs<float>(const Value& v) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
  return 0;
}
template <>
inline std::string ValueAs<std::string>(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}
template <>
inline SceneObject* ValueAs<SceneObject*>(const Value& v) {
  if (auto* r = std::get_if<Ref<SceneObject>>(&v)) return r->get();
  return nullptr;
}

}  // namespace platform
