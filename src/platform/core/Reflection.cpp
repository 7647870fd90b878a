/*
 * Finds reflected types, fields, methods and enumeration values by name. Component tables register
 * themselves during static initialisation in one shared map, which stores their addresses rather
 * than copies, so a table must outlive its use there. Field and method lookups start at a class
 * and follow its base pointers, and a miss comes back as null.
 */
#include "platform/core/Reflection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>

#include "platform/core/Log.h"

namespace platform {

const std::string* EnumInfo::NameOf(int value) const {
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

const int* EnumInfo::ValueOf(std::string_view valueName) const {
  for (const auto& [n, v] : values)
    if (n == valueName) return &v;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

// The search starts at the most derived class, so its field hides a base field of the same name,
// although AllFields lists both.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->methods.find(methodName);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace {
struct Registry {
  std::map<std::string, const TypeInfo*, std::less<>> byName;
};
// The local static is built on first use, so Register works from static initialisers whichever
// source file is initialised first.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

bool TypeRegistry::Register(const TypeInfo& type) {
  auto [it, inserted] = TheRegistry().byName.emplace(type.name, &type);
  if (!inserted && it->second != &type) {
    Log::Line("Two component classes are both called " + type.name);
    std::abort();
  }
  return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& m = TheRegistry().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : TheRegistry().byName) out.push_back(t);
  return out;
}

namespace detail {
std::string DemangledName(const char* mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && text) ? text : mangled;
  // __cxa_demangle allocates its result with malloc; on failure text is null, which free accepts.
  std::free(text);
  return out;
}
}  // namespace detail

}  // namespace platform
