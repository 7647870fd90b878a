// Reads scene and prefab files into checked descriptions. Nothing here touches a scene: a
// fault anywhere throws LoadError before the builder runs.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/scene/JsonTree.h"
#include "platform/scene/SceneDescription.h"

namespace platform::scenefile {
namespace {

using Json = JsonValue;

// Objects nest at most this deep, prefabs included: deep enough for any level, and a hostile
// file cannot exhaust the stack.
constexpr int kMaxDepth = 100;
// Metres from the parent, and a scale factor: far past any level.
constexpr float kMaxPosition = 1e6f;
constexpr float kMaxScale = 1e4f;
// Objects one scene or prefab may make, prefabs expanded: many times the largest level, and
// prefabs that place prefabs that place prefabs cannot multiply past it.
constexpr size_t kMaxObjects = 250000;
// A scene or prefab file past this size is not read.
constexpr uintmax_t kMaxFileBytes = uintmax_t{64} << 20;

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  out.append(s);
  return out + "\"";
}

std::string Cat(std::string_view a, std::string_view b) {
  std::string out(a);
  return out.append(b);
}

// A short text of a JSON value for messages.
std::string Describe(const Json& j) {
  switch (j.type) {
    case Json::Type::kNull:
      return "null";
    case Json::Type::kBool:
      return j.boolean ? "true" : "false";
    case Json::Type::kInteger:
      return std::to_string(j.integer);
    case Json::Type::kUnsigned:
      return std::to_string(j.unsignedInteger);
    case Json::Type::kFloat:
      // Floats are shown with the digits the file has, so the message can be matched to the text.
      return std::string(j.text);
    case Json::Type::kString: {
      std::string s;
      // Control characters become '?' so that a message stays on one line, and the text is cut
      // after 50 bytes; the "..." below marks the cut.
      for (char c : j.text.substr(0, 50)) s += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
      return Quoted(s) + (j.text.size() > 50 ? "..." : "");
    }
    case Json::Type::kObject:
      return "an object";
    case Json::Type::kArray:
      break;
  }
  // Short flat arrays are shown; anything nested is only counted (and never walked).
  const bool flat = j.size() <= 8 && std::all_of(j.begin(), j.end(), [](const Json& e) {
                      return e.IsScalar() && e.text.size() <= 12;
                    });
  if (!flat)
    return "an array of " + std::to_string(j.size()) + (j.size() == 1 ? " item" : " items");
  std::string out = "[";
  // The test above let only scalars through, so this call goes one level deeper and no further.
  for (size_t k = 0; k < j.size(); ++k) out += (k ? ", " : "") + Describe(j[k]);
  return out + "]";
}

// Where in a component a value sits ("components[1] Gun.clips[2].size"), spelt out only for a
// message.
struct Label {
  // Labels form a chain through plain pointers to the caller's locals. A label must not outlive
  // its parent, and its text must stay alive as well; nothing is copied until Str.
  const Label* parent = nullptr;
  const char* separator = "";
  std::string_view text;
  // Below zero means there is no index to print.
  long index = -1;

  // Builds the text from the outermost label inwards. For the example above: "components" with
  // index 1, then " " and "Gun", then "." and "clips", then "[2]" from an item label with no text,
  // then "." and "size".
  std::string Str() const {
    std::string out = parent ? parent->Str() : std::string();
    out += separator;
    out += text;
    if (index >= 0) out += "[" + std::to_string(index) + "]";
    return out;
  }
};

Label FieldOf(const Label& parent, std::string_view name) {
  return {&parent, ".", name};
}
Label ItemOf(const Label& parent, size_t k) {
  return {&parent, "", {}, static_cast<long>(k)};
}

// "file: /path: field"
std::string Place(const std::string& file, std::string_view path, std::string_view field) {
  // Empty parts are left out together with their colon, so a fault at the top of a file reads just
  // "file".
  std::string out = file;
  if (!path.empty()) out.append(": ").append(path);
  if (!field.empty()) out.append(": ").append(field);
  return out;
}

// Names an entry by its position while its own name is unknown or bad: "objects[3]" at the top,
// "/Herd/children[0]" below an object called Herd.
std::string NamelessPath(const std::string& parentPath, const std::string& slot) {
  return parentPath.empty() ? slot : parentPath + "/" + slot;
}

// The returned value lives inside doc, so doc must stay alive as long as anything read from it.
// Text that is not JSON throws, with suffix telling which placements led to the file.
const Json& ParseJson(JsonDocument& doc, std::string_view text, const std::string& file,
                      const std::string& suffix) {
  std::string why;
  if (!doc.Parse(text, &why)) throw LoadError{file + ": " + why + suffix};
  return doc.root();
}

bool ToInt(const Json& j, int* out) {
  switch (j.type) {
    case Json::Type::kUnsigned:
      if (j.unsignedInteger > static_cast<uint64_t>(INT_MAX)) return false;
      *out = static_cast<int>(j.unsignedInteger);
      return true;
    case Json::Type::kInteger:
      if (j.integer < INT_MIN || j.integer > INT_MAX) return false;
      *out = static_cast<int>(j.integer);
      return true;
    case Json::Type::kFloat:
      // The range is tested before the cast, since casting a double that int cannot hold is
      // undefined. Writing the test as a negated "inside" also refuses NaN.
      if (!(j.floating >= INT_MIN && j.floating <= INT_MAX) || j.floating != std::floor(j.floating))
        return false;
      *out = static_cast<int>(j.floating);
      return true;
    default:
      return false;
  }
}

bool ToFloat(const Json& j, float* out) {
  if (!j.IsNumber()) return false;
  const double d = j.Number();
  // A finite double can still be too large for a float: 1e39 is refused here, so the cast below
  // stays defined.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  *out = static_cast<float>(d);
  return true;
}

bool ToVec3(const Json& j, Vec3* out) {
  if (!j.IsArray() || j.size() != 3) return false;
  // Stops at the first bad item, so on false some of out may already be written; callers must not
  // use it then.
  return ToFloat(j[0], &out->x) && ToFloat(j[1], &out->y) && ToFloat(j[2], &out->z);
}

std::string FieldList(const TypeInfo& type) {
  std::vector<const FieldInfo*> fields = type.AllFields();
  if (fields.empty()) return " (it has no fields)";
  std::string out = " (its fields: ";
  for (size_t k = 0; k < fields.size(); ++k) out += (k ? ", " : "") + fields[k]->name;
  return out + ")";
}

std::string EnumList(const EnumInfo& info) {
  std::string out = " (its values: ";
  for (size_t k = 0; k < info.values.size(); ++k)
    out += (k ? ", " : "") + info.values[k].first + " = " + std::to_string(info.values[k].second);
  return out + ")";
}

const char* ArgName(ArgKind kind) {
  switch (kind) {
    case ArgKind::kNone:
      return "no value";
    case ArgKind::kBool:
      return "true or false";
    case ArgKind::kInt:
      return "a whole number";
    case ArgKind::kFloat:
      return "a number";
    case ArgKind::kString:
      return "a text";
    case ArgKind::kObject:
      return "an object reference";
  }
  return "?";
}

// Splits "a/b/c"; an empty piece is kept so that the caller can refuse it.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while (true) {
    const size_t slash = path.find('/', from);
    // With no slash left, npos as the length takes the rest. "a//b" gives "a", "" and "b"; an
    // empty path gives one empty piece.
    out.push_back(path.substr(from, slash == std::string_view::npos ? slash : slash - from));
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  return out;
}

using Level = std::vector<std::unique_ptr<Node>>;

// Children by name for levels too wide to search one by one: the first of that name and how
// many have it.
class NameIndex {
 public:
  struct Entry {
    // Set by the first match and kept. A count above one tells FindPath that the name is
    // ambiguous.
    Node* first = nullptr;
    int count = 0;
  };

  Entry Lookup(const Level& level, std::string_view name) {
    // A short level is scanned directly, which needs no map. The post-increment sets first on the
    // first match only: two objects called "Deer" leave count at 2 and first at the earlier one.
    if (level.size() < 16) {
      Entry e;
      for (const auto& n : level)
        if (n->name == name && !e.count++) e.first = n.get();
      return e;
    }
    // Built once for each wide level and keyed by its address, with views of the node names as
    // inner keys. Levels must not move and nodes must not be renamed while this index is in use.
    auto [it, fresh] = levels_.try_emplace(&level);
    if (fresh)
      for (const auto& n : level) {
        Entry& e = it->second[n->name];
        if (!e.count++) e.first = n.get();
      }
    auto found = it->second.find(name);
    return found == it->second.end() ? Entry{} : found->second;
  }

 private:
  std::unordered_map<const Level*, std::unordered_map<std::string_view, Entry>> levels_;
};

// Walks `path` from `from` (a prefab or instance root, called `rootLabel` in messages) or,
// when it is null, from the top of the scene. Null with `why` set when the path leads to no
// object or to several.
Node* FindPath(Node* from, const Level* top, std::string_view path, const char* rootLabel,
               NameIndex& index, std::string* why) {
  // An empty path means the starting root itself.
  if (path.empty()) return from;
  Node* at = from;
  std::string walked;
  for (std::string_view piece : SplitPath(path)) {
    if (piece.empty()) {
      *why = "a name in the path is empty";
      return nullptr;
    }
    // Each piece is looked up among the direct children of the node reached so far. For
    // "Levels/Level 3" from the top, "Levels" is sought among the roots and "Level 3" among its
    // children.
    const NameIndex::Entry e = index.Lookup(at ? at->children : *top, piece);
    // Zero and several are both faults: taking the first of two equal names would make a reference
    // depend on the order in the file.
    if (e.count != 1) {
      const std::string where = !walked.empty() ? "under " + walked
                                : from          ? "under " + std::string(rootLabel)
                                                : "at the top of the scene";
      *why = e.count ? std::to_string(e.count) + " objects " + where + " are called " +
                           Quoted(piece) + "; give them different names"
                     : "there is no " + Quoted(piece) + " " + where;
      return nullptr;
    }
    walked += "/";
    walked += piece;
    at = e.first;
  }
  return at;
}

// Where a load stands: the file being read, the prefab placements that led to it (for
// messages) and the root that "@/" paths start from.
struct Context {
  Context() = default;
  explicit Context(const std::string* fileIn, std::string chainIn = {})
      : file(fileIn), chain(std::move(chainIn)) {}

  // Points at a string owned by the caller or by a PrefabFile, which must outlive the context. It
  // stays null until a file is known, so such a context must not reach Fail.
  const std::string* file = nullptr;
  std::string chain;      // "scenes/a.json /Deer 2, in ..." when reading a prefab
  // Copied into each reference as it is read; the Resolver later uses it to tell which references
  // belong to its tree.
  Node* scope = nullptr;  // null: the top of the scene

  std::string Suffix() const {
    return chain.empty() ? std::string() : " (placed at " + chain + ")";
  }
};

// Throws with the file, the object path, the field, what is wrong and, inside a prefab, the
// placements that led there. Code after a call may rely on it not returning.
[[noreturn]] void Fail(const Context& ctx, std::string_view path, std::string_view field,
                       std::string_view what) {
  throw LoadError{Place(*ctx.file, path, field) + ": " + std::string(what) + ctx.Suffix()};
}

[[noreturn]] void Fail(const Context& ctx, std::string_view path, const Label& field,
                       std::string_view what) {
  Fail(ctx, path, field.Str(), what);
}

// The same key twice in one object is a slip that would silently lose one of the values.
void CheckKeys(const Json& j, const Context& ctx, std::string_view path, std::string_view field) {
  if (!j.repeatedKey) return;
  // The key is searched for only after the parser's flag says there is one, so the usual object
  // costs a single test.
  const std::string key(j.RepeatedKey());
  Fail(ctx, path, field.empty() ? key : std::string(field) + "." + key,
       Quoted(key) + " is given twice");
}

// Pose and flags: keys shared by objects, prefab instances and overrides. False when `key`
// is none of them.
bool ReadObjectKey(std::string_view key, const Json& v, Node& node, const std::string& path,
                   std::string_view label, const Context& ctx) {
  // The caller's label is used in messages because the same key can come from an object entry or
  // from an override. Keys that are absent leave the node as it is, which is how an instance keeps
  // its prefab's values.
  if (key == "tag") {
    if (!v.IsString() || v.text.empty())
      Fail(ctx, path, label, "expected a tag name, got " + Describe(v));
    node.tag = std::string(v.text);
  } else if (key == "layer") {
    int layer = 0;
    if (!ToInt(v, &layer) || layer < 0 || layer > 31)
      Fail(ctx, path, label, "expected a layer from 0 to 31, got " + Describe(v));
    node.layer = layer;
  } else if (key == "active") {
    if (!v.IsBool()) Fail(ctx, path, label, "expected true or false, got " + Describe(v));
    node.active = v.boolean;
  } else if (key == "position" || key == "scale") {
    Vec3 p;
    if (!ToVec3(v, &p)) Fail(ctx, path, label, "expected [x, y, z], got " + Describe(v));
    // Bounded so that a hundred levels of parents and their products stay finite.
    const bool isPosition = key == "position";
    const float limit = isPosition ? kMaxPosition : kMaxScale;
    if (!(std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit))
      Fail(ctx, path, label,
           std::string("expected each of x, y and z within ") + (isPosition ? "1e6" : "1e4") +
               ", got " + Describe(v));
    (isPosition ? node.position : node.scale) = p;
  } else if (key == "rotation") {
    Vec3 e;
    if (!ToVec3(v, &e))
      Fail(ctx, path, label, "expected Euler angles [x, y, z] in degrees, got " + Describe(v));
    // Files give Euler angles in degrees; the node holds the quaternion the builder hands to the
    // transform.
    node.rotation = Quat::Euler(e);
  } else {
    return false;
  }
  return true;
}

std::string ReadName(const Json& v, const std::string& where, std::string_view field,
                     const Context& ctx) {
  if (!v.IsString()) Fail(ctx, where, field, "expected a name in quotes, got " + Describe(v));
  if (v.text.empty()) Fail(ctx, where, field, "a name cannot be empty");
  // FindPath splits references at '/', so an object with a slash in its name could not be reached.
  if (v.text.find('/') != std::string_view::npos)
    Fail(ctx, where, field, "a name cannot hold '/' (it separates names in references)");
  return std::string(v.text);
}

// A field value is replaced; a record merges field by field, as overrides expect.
void SetField(std::vector<FieldSet>& fields, const FieldInfo* field, ValueDesc value) {
  // Keeps one entry per field, so a later value takes the place of the earlier one instead of
  // being assigned after it.
  for (FieldSet& fs : fields) {
    if (fs.field != field) continue;
    if (value.kind == FieldKind::kRecord && fs.value.kind == FieldKind::kRecord) {
      // Merges sub-fields one at a time: a record {a: 1, b: 2} given {b: 5} becomes {a: 1, b: 5}.
      // Arrays and events do not merge; they are replaced whole.
      for (FieldSet& sub : value.fields) SetField(fs.value.fields, sub.field, std::move(sub.value));
    } else {
      fs.value = std::move(value);
    }
    return;
  }
  fields.push_back({field, std::move(value)});
}

// Resolves the references written against one scope once that scope's tree is whole.
class Resolver {
 public:
  // A prefab's resolver has its root as scope and no top; the scene's has a null scope and starts
  // its paths in top.
  Resolver(Node* scope, const Level* top) : scope_(scope), top_(top) {}

  // Visits the whole tree, parts that came from placed prefabs included, since an instance entry
  // may have put references of this scope there. Mine filters out the rest.
  void Walk(Node& node) {
    for (ComponentDesc& c : node.components)
      for (FieldSet& fs : c.fields) Value(fs.value);
    for (auto& child : node.children) Walk(*child);
  }

 private:
  void Value(ValueDesc& v) {
    switch (v.kind) {
      case FieldKind::kObjectRef:
      case FieldKind::kComponentRef:
        if (v.ref) Ref(*v.ref);
        break;
      case FieldKind::kRecord:
        for (FieldSet& fs : v.fields) Value(fs.value);
        break;
      case FieldKind::kArray:
        for (ValueDesc& item : v.items) Value(item);
        break;
      case FieldKind::kEvent:
        for (EventTargetDesc& t : v.targets) Target(t);
        break;
      default:
        break;
    }
  }

  [[noreturn]] static void Fail(const RefDesc& r, const std::string& what) {
    throw LoadError{r.where + ": " + what + r.suffix};
  }

  [[noreturn]] static void Fail(const EventTargetDesc& t, const char* key,
                                const std::string& what) {
    throw LoadError{t.where + key + ": " + what + t.suffix};
  }

  // Both tests are needed. When a prefab's root is itself a prefab instance, the two files share
  // one root node and so one scope; the resolved flag keeps the inner file's references from being
  // looked up a second time.
  bool Mine(const RefDesc& r) const { return !r.resolved && r.scope == scope_; }

  void Ref(RefDesc& r) {
    if (!Mine(r)) return;
    // Set before the null test, so an empty reference also counts as done.
    r.resolved = true;
    if (r.isNull) return;
    std::string why;
    // Runs when the tree of this scope is whole, so a reference may name an object that comes
    // later in the file.
    r.target = FindPath(scope_, top_, r.path, "the prefab's root", index_, &why);
    if (!r.target) Fail(r, Quoted("@/" + r.path) + ": " + why);
    if (!r.componentType) return;
    // The first component that is of the wanted type or derives from it wins. Its index is stored
    // because components are only appended afterwards, which may move them in memory but leaves
    // their positions unchanged.
    for (size_t k = 0; k < r.target->components.size(); ++k)
      if (r.target->components[k].type->IsA(*r.componentType)) {
        r.component = static_cast<int>(k);
        return;
      }
    Fail(r, Quoted("@/" + r.path) + " has no " + r.componentType->name + " component");
  }

  void Target(EventTargetDesc& t) {
    // The target and the value were written in the same place and share a scope, so testing the
    // target is enough for both.
    if (!Mine(t.object)) return;
    Ref(t.object);
    // Never null here: ReadEventTarget refuses a null target, and Ref throws when the path leads
    // nowhere.
    const Node& target = *t.object.target;
    const MethodInfo* method = nullptr;
    if (t.componentType) {
      // Cannot be null: ReadEventTarget has already checked that this type has the method.
      method = t.componentType->FindMethod(t.method);
      bool has = false;
      for (const ComponentDesc& c : target.components) has = has || c.type->IsA(*t.componentType);
      if (!has)
        Fail(t, ".component",
             Quoted("@/" + t.object.path) + " has no " + t.componentType->name + " component");
    } else {
      // With no component named, the first one that has the method decides which kind of value is
      // expected.
      for (const ComponentDesc& c : target.components)
        if ((method = c.type->FindMethod(t.method))) break;
      if (!method)
        Fail(t, ".method",
             "no component of " + Quoted("@/" + t.object.path) + " has a method " +
                 Quoted(t.method));
    }
    if (t.valueRef) Ref(*t.valueRef);
    // The value must suit what the method takes; numbers turn into the method's kind.
    const bool empty = std::holds_alternative<std::monostate>(t.value) && !t.valueRef;
    // Leaving the value out, or giving null, is accepted whatever the method takes; the checks
    // below are for a value that is present.
    if (empty) return;
    bool fits = false;
    switch (method->arg) {
      case ArgKind::kNone:
        // Fail does not return, so this case cannot run on into the next.
        Fail(t, ".value", "method " + Quoted(t.method) + " takes no value; leave \"value\" out");
      case ArgKind::kBool:
        fits = std::holds_alternative<bool>(t.value);
        break;
      case ArgKind::kInt:
        // Floats just below 2147483648 are 128 apart, so this bound keeps the cast inside the int
        // range. A value of 3.0 becomes 3; 2.5 stays a float and is refused below.
        if (auto* f = std::get_if<float>(&t.value);
            f && *f == std::floor(*f) && std::fabs(*f) < 2147483520.0f)
          t.value = static_cast<int>(*f);
        fits = std::holds_alternative<int>(t.value);
        break;
      case ArgKind::kFloat:
        // The file's 2 was read as an int; for a method that takes a float it becomes 2.0f here,
        // so the stored value already has the method's kind.
        if (auto* i = std::get_if<int>(&t.value)) t.value = static_cast<float>(*i);
        fits = std::holds_alternative<float>(t.value);
        break;
      case ArgKind::kString:
        fits = std::holds_alternative<std::string>(t.value);
        break;
      case ArgKind::kObject:
        // A reference leaves t.value empty, so it fits this case alone; with the other kinds
        // holds_alternative is false and the load fails.
        fits = t.valueRef != nullptr;
        break;
    }
    if (!fits)
      Fail(t, ".value",
           "method " + Quoted(t.method) + " takes " + ArgName(method->arg) +
               ", which the value is not");
  }

  Node* scope_;
  const Level* top_;
  NameIndex index_;
};

}  // namespace

bool ReadTextFile(const std::string& path, std::string* text, std::string* why) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    *why = "there is no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    *why = "it is not a file";
    return false;
  }
  // The call runs before ec is tested. If the size cannot be found, file_size returns the largest
  // value and sets ec; the limit is then passed over and opening the file decides.
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes && !ec) {
    *why = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    return false;
  }
  // Binary, so the parser gets the bytes as they are, without line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "it cannot be opened";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    *why = "it cannot be read";
    return false;
  }
  *text = std::move(buffer).str();
  return true;
}

std::vector<std::string> ReadBuildList(const std::string& contentDir) {
  const std::string file = contentDir + "/build.json";
  std::string text, why;
  if (!ReadTextFile(file, &text, &why))
    throw LoadError{file + ": cannot read the scene list: " + why};
  JsonDocument doc;
  const Json& j = ParseJson(doc, text, file, "");
  const Context ctx(&file);
  if (!j.IsObject()) Fail(ctx, "", "", "expected {\"scenes\": [...]}, got " + Describe(j));
  // Checked first, so the loop below meets "scenes" at most once. If the key is absent the list is
  // simply empty.
  CheckKeys(j, ctx, "", "");
  std::vector<std::string> scenes;
  for (const JsonMember& item : j.Members()) {
    if (item.key != "scenes") Fail(ctx, "", item.key, "unknown key; build.json has \"scenes\"");
    const Json& list = item.value;
    if (!list.IsArray()) Fail(ctx, "", "scenes", "expected an array of scene files");
    for (size_t k = 0; k < list.size(); ++k) {
      const std::string slot = "scenes[" + std::to_string(k) + "]";
      const Json& s = list[k];
      if (!s.IsString() || s.text.empty())
        Fail(ctx, "", slot, "expected a scene file name, got " + Describe(s));
      const std::string name(s.text);
      // Entries are joined to the content folder with a slash when loaded, so an absolute path
      // would point somewhere else than it says.
      if (name.front() == '/')
        Fail(ctx, "", slot, Quoted(name) + " must be relative to the content folder");
      // A linear search is enough for a list of scenes, and the position found tells the message
      // which earlier entry is the same.
      auto same = std::find(scenes.begin(), scenes.end(), name);
      if (same != scenes.end())
        Fail(ctx, "", slot,
             Quoted(name) + " is listed twice (also scenes[" +
                 std::to_string(same - scenes.begin()) + "])");
      scenes.push_back(name);
    }
  }
  return scenes;
}

struct Reader::Impl {
  struct PrefabFile {
    std::string path;
    JsonDocument doc;
    // Points into doc, which is why the two are kept together.
    const Json* object = nullptr;
  };

  std::string contentDir;
  // Parsed prefabs by name. The unique_ptr keeps each PrefabFile at a fixed address, because
  // contexts and callers hold pointers into it while further prefabs are added.
  std::map<std::string, std::unique_ptr<PrefabFile>, std::less<>> prefabs;
  // Expand looks a name up here before it goes in, which is how a prefab that includes itself is
  // caught.
  std::vector<std::string> stack;  // prefabs being expanded, outermost first
  // Counts expanded nodes, not file entries: a prefab of 100 objects placed 300 times adds 30000.
  size_t objects = 0;              // made so far by this scene or prefab

  // One entry of "objects" or "children".
  std::unique_ptr<Node> ReadEntry(const Json& j, const std::string& parentPath,
                                  const std::string& slot, const Context& ctx, int depth,
                                  bool prefabRoot) {
    const std::string nameless = NamelessPath(parentPath, slot);
    if (!j.IsObject()) Fail(ctx, nameless, "", "expected an object, got " + Describe(j));
    // Tested before going any deeper. A top object has depth 1, so one at depth 100 is accepted
    // and its child at 101 is refused.
    if (depth > kMaxDepth)
      Fail(ctx, nameless, "", "objects nest more than " + std::to_string(kMaxDepth) + " deep");
    // Goes before the name test, since an instance may leave its name out and take the one in the
    // prefab.
    if (j.Find("prefab")) return ReadInstance(j, parentPath, slot, ctx, depth, prefabRoot);

    auto node = std::make_unique<Node>();
    const Json* name = j.Find("name");
    if (!name) Fail(ctx, nameless, "", "an object needs a \"name\"");
    node->name = ReadName(*name, nameless, "name", ctx);
    const std::string path = parentPath + "/" + node->name;
    // Counted as each node is made, so prefabs that multiply are stopped at the limit and not
    // after the memory is used.
    if (++objects > kMaxObjects)
      Fail(ctx, path, "",
           "more than " + std::to_string(kMaxObjects) +
               " objects in one scene (prefabs placed inside prefabs multiply)");
    // Left until the name is known, so that the message can give the object's path instead of its
    // position.
    CheckKeys(j, ctx, path, "");

    // Inside a prefab, "@/" paths start at its root.
    Context own;
    // Only the root of a prefab needs a changed context; other objects use the caller's without
    // copying it. The scope is the new node itself, so "@/Head" written in the prefab means its
    // child Head.
    const Context* use = &ctx;
    if (prefabRoot) {
      own = ctx;
      own.scope = node.get();
      use = &own;
    }
    for (const JsonMember& item : j.Members()) {
      const std::string_view key = item.key;
      if (key == "name") continue;
      if (ReadObjectKey(key, item.value, *node, path, key, *use)) continue;
      if (key == "components") {
        ReadComponents(item.value, *node, path, *use);
      } else if (key == "children") {
        ReadChildren(item.value, *node, path, *use, depth);
      } else {
        Fail(*use, path, key,
             "unknown key; an object has name, tag, layer, active, position, rotation, scale, "
             "components and children, or prefab");
      }
    }
    return node;
  }

  void ReadChildren(const Json& list, Node& node, const std::string& path, const Context& ctx,
                    int depth) {
    if (!list.IsArray())
      Fail(ctx, path, "children", "expected an array of objects, got " + Describe(list));
    // Children are added to those already there: an instance's "children" come after the ones its
    // prefab made.
    node.children.reserve(node.children.size() + list.size());
    for (size_t k = 0; k < list.size(); ++k)
      node.children.push_back(
          ReadEntry(list[k], path, "children[" + std::to_string(k) + "]", ctx, depth + 1, false));
  }

  void ReadComponents(const Json& list, Node& node, const std::string& path, const Context& ctx) {
    if (!list.IsArray())
      Fail(ctx, path, "components", "expected an array of components, got " + Describe(list));
    // Numbering goes on from the components the node has. If a prefab gave two, the first one
    // added by the instance is "components[2]" in messages.
    const size_t first = node.components.size();
    node.components.reserve(first + list.size());
    for (size_t k = 0; k < list.size(); ++k)
      node.components.push_back(ReadComponent(list[k], path, first + k, ctx));
  }

  ComponentDesc ReadComponent(const Json& j, const std::string& path, size_t index,
                              const Context& ctx) {
    // The base of the label chain for this component; the labels below point at it, so it has to
    // stay in place until the function returns.
    const Label slot{nullptr, "", "components", static_cast<long>(index)};
    if (!j.IsObject())
      Fail(ctx, path, slot, "expected an object with a \"type\", got " + Describe(j));
    const Json* typeName = j.Find("type");
    if (!typeName) Fail(ctx, path, slot, "a component needs a \"type\"");
    ComponentDesc desc;
    desc.type = ComponentType(*typeName, path, Label{&slot, " ", "type"}, ctx);
    // Without a create function neither CheckFields nor the builder could make one, so it is
    // refused while nothing has been built.
    if (!desc.type->create)
      Fail(ctx, path, slot, desc.type->name + " cannot be added: it is an abstract class");
    const Label label{&slot, " ", desc.type->name};
    // The flag is tested here as well, so that the label text is not put together for each
    // component without a fault.
    if (j.repeatedKey) CheckKeys(j, ctx, path, label.Str());
    desc.fields.reserve(j.size());
    for (const JsonMember& item : j.Members()) {
      const std::string_view key = item.key;
      if (key == "type") continue;
      const Label fieldLabel = FieldOf(label, key);
      if (key == "enabled") {
        if (!item.value.IsBool())
          Fail(ctx, path, fieldLabel, "expected true or false, got " + Describe(item.value));
        desc.enabled = item.value.boolean;
        continue;
      }
      // The type comes from the "type" key wherever it stands in the object, so the order of keys
      // does not matter.
      const FieldInfo* field = desc.type->FindField(key);
      if (!field)
        Fail(ctx, path, fieldLabel,
             desc.type->name + " has no field " + Quoted(key) + FieldList(*desc.type));
      desc.fields.push_back({field, ReadValue(*field->type, item.value, path, fieldLabel, ctx)});
    }
    // Comes last because the check looks at the fields together, not one at a time.
    CheckFields(desc, path, label, ctx);
    return desc;
  }

  // Values of the right kind that the class still cannot work with, tried on a scratch copy
  // of the component.
  static void CheckFields(const ComponentDesc& desc, const std::string& path, const Label& label,
                          const Context& ctx) {
    // Goes up from the class itself to the nearest one with a check. That one alone runs, so a
    // derived check stands in for its base's.
    const TypeInfo* owner = desc.type;
    while (owner && !owner->check) owner = owner->base;
    if (!owner) return;
    // A throwaway component that is not added to a scene. Fields the file leaves out hold the
    // class's defaults, and references are null because no object exists yet.
    const std::unique_ptr<Component> scratch = desc.type->create();
    AssignFields(*scratch, desc.fields);
    if (const std::optional<FieldFault> fault = owner->check(*scratch))
      Fail(ctx, path, FieldOf(label, fault->field), fault->what);
  }

  static const TypeInfo* ComponentType(const Json& v, const std::string& path, const Label& label,
                                       const Context& ctx) {
    if (!v.IsString()) Fail(ctx, path, label, "expected a component type name, got " + Describe(v));
    const TypeInfo* type = TypeRegistry::Find(v.text);
    if (!type) Fail(ctx, path, label, "there is no component type " + Quoted(v.text));
    if (!type->isComponent) Fail(ctx, path, label, Quoted(v.text) + " is not a component type");
    return type;
  }

  // Reads one value as the field's declared type wants it and calls itself for records and array
  // items. References are only noted here; the Resolver finds their targets later.
  ValueDesc ReadValue(const FieldType& t, const Json& j, const std::string& path,
                      const Label& label, const Context& ctx) {
    ValueDesc v;
    v.kind = t.kind;
    // Does not return, because Fail throws. The cases below rely on that and use the value
    // straight after the test.
    auto expected = [&](std::string_view what) {
      Fail(ctx, path, label, "expected " + std::string(what) + ", got " + Describe(j));
    };
    switch (t.kind) {
      case FieldKind::kBool:
        if (!j.IsBool()) expected("true or false");
        v.b = j.boolean;
        break;
      case FieldKind::kInt:
        if (!ToInt(j, &v.i)) expected("a whole number from -2147483648 to 2147483647");
        break;
      case FieldKind::kFloat:
        if (!ToFloat(j, &v.f)) expected("a number");
        break;
      case FieldKind::kString:
        if (!j.IsString()) expected("a text in quotes");
        v.s = std::string(j.text);
        break;
      case FieldKind::kVec3:
        if (!ToVec3(j, &v.v)) expected("[x, y, z]");
        break;
      case FieldKind::kQuat: {
        Vec3 e;
        if (!ToVec3(j, &e)) expected("Euler angles [x, y, z] in degrees");
        v.q = Quat::Euler(e);
        break;
      }
      case FieldKind::kColor:
        // Items are read into r, g, b in order; with three numbers, alpha keeps the default of
        // Color.
        if (!j.IsArray() || j.size() < 3 || j.size() > 4 || !ToFloat(j[0], &v.c.r) ||
            !ToFloat(j[1], &v.c.g) || !ToFloat(j[2], &v.c.b) ||
            (j.size() == 4 && !ToFloat(j[3], &v.c.a)))
          expected("a colour [r, g, b] or [r, g, b, a]");
        break;
      case FieldKind::kEnum: {
        const EnumInfo& info = *t.enumInfo;
        // An enum may be given by name or by number. A number must be one of the listed values, so
        // the builder cannot be handed an int that has no name.
        if (j.IsString()) {
          const int* value = info.ValueOf(j.text);
          if (!value)
            Fail(ctx, path, label, info.name + " has no value " + Quoted(j.text) + EnumList(info));
          v.i = *value;
        } else if (j.IsNumber()) {
          if (!ToInt(j, &v.i) || !info.NameOf(v.i))
            Fail(ctx, path, label,
                 Describe(j) + " is not a value of " + info.name + EnumList(info));
        } else {
          expected("a value name of " + info.name);
        }
        break;
      }
      case FieldKind::kObjectRef:
        v.ref = ReadRef(j, nullptr, path, label, ctx);
        break;
      case FieldKind::kComponentRef:
        v.ref = ReadRef(j, t.Record(), path, label, ctx);
        break;
      case FieldKind::kAsset: {
        // Null leaves v.asset empty, and the builder then sets the field to no asset.
        if (j.IsNull()) break;
        if (!j.IsString()) expected("an asset name or null");
        std::string why;
        // Fetched while reading, so a missing asset fails the load before objects are made. The
        // description shares ownership, which keeps the asset alive as long as the description is.
        v.asset = AssetLibrary::Get(t.assetKind ? t.assetKind : "", std::string(j.text), &why);
        if (!v.asset) Fail(ctx, path, label, why.empty() ? "the asset cannot be built" : why);
        break;
      }
      case FieldKind::kRecord: {
        if (!j.IsObject()) expected("an object of " + t.Record()->name + " fields");
        if (j.repeatedKey) CheckKeys(j, ctx, path, label.Str());
        // Holds just the keys given, so a record's other fields stay as the component or the array
        // item made them.
        v.fields.reserve(j.size());
        for (const JsonMember& item : j.Members()) {
          const Label fieldLabel = FieldOf(label, item.key);
          const FieldInfo* field = t.Record()->FindField(item.key);
          if (!field)
            Fail(ctx, path, fieldLabel,
                 t.Record()->name + " has no field " + Quoted(item.key) + FieldList(*t.Record()));
          v.fields.push_back({field, ReadValue(*field->type, item.value, path, fieldLabel, ctx)});
        }
        break;
      }
      case FieldKind::kArray:
        if (!j.IsArray()) expected("an array");
        v.items.reserve(j.size());
        for (size_t k = 0; k < j.size(); ++k)
          v.items.push_back(ReadValue(*t.element, j[k], path, ItemOf(label, k), ctx));
        break;
      case FieldKind::kEvent:
        // Null gives an empty target list, the same as []. The field still counts as set, so the
        // builder clears targets made by the constructor.
        if (j.IsNull()) break;
        if (!j.IsArray()) expected("an array of event targets");
        v.targets.reserve(j.size());
        for (size_t k = 0; k < j.size(); ++k)
          v.targets.push_back(ReadEventTarget(j[k], path, ItemOf(label, k), ctx));
        break;
    }
    return v;
  }

  // "@/Levels/Level 3", or "@/Player/Rig:Gun" for a component; null for none.
  static std::unique_ptr<RefDesc> ReadRef(const Json& j, const TypeInfo* componentBase,
                                          const std::string& path, const Label& label,
                                          const Context& ctx) {
    auto r = std::make_unique<RefDesc>();
    // The scope is fixed by the file the reference is written in, not by the tree it ends up in
    // after prefabs are expanded.
    r->scope = ctx.scope;
    if (j.IsNull()) {
      r->resolved = true;
      return r;
    }
    const char* example = componentBase ? "a reference like \"@/Player/Rig:Gun\" or null"
                                        : "a reference like \"@/Levels/Level 3\" or null";
    if (!j.IsString() || j.text.substr(0, 2) != "@/")
      Fail(ctx, path, label, "expected " + std::string(example) + ", got " + Describe(j));
    std::string_view rest = j.text.substr(2);
    if (componentBase) {
      r->componentType = componentBase;
      // The last colon splits path from type: "Player/Rig:Gun" has it at 10, giving the path
      // "Player/Rig" and the type "Gun". References to plain objects skip this, so a colon there
      // is part of the name.
      const size_t colon = rest.rfind(':');
      if (colon != std::string_view::npos) {
        const std::string_view typeName = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent)
          Fail(ctx, path, label, "there is no component type " + Quoted(typeName));
        // The type named must be the field's type or derive from it; otherwise the field could be
        // handed a component it cannot hold.
        if (!type->IsA(*componentBase))
          Fail(ctx, path, label, Cat(typeName, " is not a kind of ") + componentBase->name);
        // Narrows the search to the named type. Without a colon the field's own type is looked
        // for.
        r->componentType = type;
      }
    }
    // At the top of a scene there is no single root to return, so FindPath could only give null
    // for an empty path.
    if (rest.empty() && !ctx.scope)
      Fail(ctx, path, label, "\"@/\" alone names a prefab's root; it works only inside a prefab");
    r->isNull = false;
    r->path = std::string(rest);
    // The message place is spelt out now, because the labels and the context are gone by the time
    // the Resolver runs.
    r->where = Place(*ctx.file, path, label.Str());
    r->suffix = ctx.Suffix();
    return r;
  }

  EventTargetDesc ReadEventTarget(const Json& j, const std::string& path, const Label& label,
                                  const Context& ctx) {
    if (!j.IsObject())
      Fail(ctx, path, label, "expected {\"target\": ..., \"method\": ...}, got " + Describe(j));
    if (j.repeatedKey) CheckKeys(j, ctx, path, label.Str());
    EventTargetDesc t;
    t.where = Place(*ctx.file, path, label.Str());
    t.suffix = ctx.Suffix();
    // Held back until the loop ends, so the keys may come in any order and a missing target or
    // method is reported first.
    const Json* value = nullptr;
    bool hasTarget = false;
    for (const JsonMember& item : j.Members()) {
      const std::string_view key = item.key;
      const Json& v = item.value;
      const Label keyLabel = FieldOf(label, key);
      if (key == "target") {
        // The Resolver uses the target node without a null test, so null has to be refused here.
        if (v.IsNull()) Fail(ctx, path, keyLabel, "an event target needs an object");
        t.object = std::move(*ReadRef(v, nullptr, path, keyLabel, ctx));
        hasTarget = true;
      } else if (key == "component") {
        t.componentType = ComponentType(v, path, keyLabel, ctx);
      } else if (key == "method") {
        if (!v.IsString() || v.text.empty())
          Fail(ctx, path, keyLabel, "expected a method name, got " + Describe(v));
        t.method = std::string(v.text);
      } else if (key == "value") {
        value = &v;
      } else {
        Fail(ctx, path, keyLabel,
             "unknown key; an event target has target, component, method and value");
      }
    }
    if (!hasTarget) Fail(ctx, path, label, "an event target needs a \"target\"");
    if (t.method.empty()) Fail(ctx, path, label, "an event target needs a \"method\"");
    // With a component named, the method can be checked at once. Without one it depends on the
    // target's components, so the Resolver checks it when the tree is whole.
    if (t.componentType && !t.componentType->FindMethod(t.method))
      Fail(ctx, path, FieldOf(label, "method"),
           t.componentType->name + " has no method " + Quoted(t.method));
    if (value) ReadEventValue(*value, t, path, FieldOf(label, "value"), ctx);
    return t;
  }

  static void ReadEventValue(const Json& v, EventTargetDesc& t, const std::string& path,
                             const Label& label, const Context& ctx) {
    if (v.IsNull()) return;
    if (v.IsBool()) {
      t.value = v.boolean;
    } else if (v.IsInteger()) {
      // A number written without fraction or exponent is kept as an int and others as a float. The
      // method is not settled yet, so the Resolver turns the one into the other where needed.
      int i = 0;
      if (!ToInt(v, &i)) Fail(ctx, path, label, Describe(v) + " is too large");
      t.value = i;
    } else if (v.IsNumber()) {
      float f = 0;
      if (!ToFloat(v, &f)) Fail(ctx, path, label, Describe(v) + " is too large");
      t.value = f;
    } else if (v.IsString()) {
      // A leading @ separates references from text: "@/Door" is a reference, "@@home" is the text
      // "@home", and "@home" is refused rather than guessed at.
      if (v.text.substr(0, 2) == "@/") {
        t.valueRef = ReadRef(v, nullptr, path, label, ctx);
      } else if (v.text.substr(0, 2) == "@@") {
        t.value = std::string(v.text.substr(1));
      } else if (!v.text.empty() && v.text.front() == '@') {
        Fail(ctx, path, label,
             "a reference starts with \"@/\"; write \"@@\" for a text that starts with @");
      } else {
        t.value = std::string(v.text);
      }
    } else {
      Fail(ctx, path, label,
           "expected a number, true, false, a text or a reference, got " + Describe(v));
    }
  }

  // Finds or parses one prefab file. The user context is where the prefab is placed, for messages,
  // and is null when code asked for it directly; inner carries the chain of placements for faults
  // inside the file.
  const PrefabFile& LoadPrefab(const std::string& name, const Context* user,
                               const std::string& path, const Context& inner) {
    auto fail = [&](const std::string& what) {
      if (user) Fail(*user, path, "prefab", what);
      throw LoadError{what};
    };
    // The name becomes part of a file path, so it must stay below the prefabs folder:
    // "animals/deer" is accepted, while "/deer", "../deer" and "animals//deer" are refused.
    bool bad = name.empty() || name.front() == '/' || name.find('\\') != std::string::npos;
    for (std::string_view piece : SplitPath(name)) bad = bad || piece.empty() || piece == "..";
    if (bad) fail("bad prefab name " + Quoted(name) + "; prefabs are named as in content/prefabs/");
    // A prefab placed many times is parsed once; Expand makes new nodes from the same JSON for
    // each placement.
    auto it = prefabs.find(name);
    if (it != prefabs.end()) return *it->second;

    auto file = std::make_unique<PrefabFile>();
    file->path = contentDir + "/prefabs/" + name + ".json";
    std::string text, why;
    if (!ReadTextFile(file->path, &text, &why))
      fail("there is no prefab " + Quoted(name) + ": " + file->path + ": " + why);
    const Json& top = ParseJson(file->doc, text, file->path, inner.Suffix());
    // From here on faults lie in the prefab's own file, so they name that file with the placements
    // as suffix.
    const Context here(&file->path, inner.chain);
    if (!top.IsObject()) Fail(here, "", "", "expected {\"object\": {...}}, got " + Describe(top));
    CheckKeys(top, here, "", "");
    for (const JsonMember& item : top.Members())
      if (item.key != "object")
        Fail(here, "", item.key, "unknown key; a prefab file holds one \"object\"");
    file->object = top.Find("object");
    if (!file->object) Fail(here, "", "", "a prefab file needs an \"object\"");
    // Stored only after the checks above have passed, so each entry has a usable object and
    // PrefabFilesRead lists no others.
    return *prefabs.emplace(name, std::move(file)).first->second;
  }

  // Reads the prefab's own tree and resolves its references, which stay inside it.
  std::unique_ptr<Node> Expand(const std::string& name, const PrefabFile& file,
                               const Context& inner, int depth, const Context* user,
                               const std::string& path) {
    // Going into a prefab that is still being expanded would never end, so the loop is refused
    // with its full route.
    auto at = std::find(stack.begin(), stack.end(), name);
    if (at != stack.end()) {
      std::string loop;
      // Begins at the repeated name, not at the outermost one. With X, A and B on the stack and A
      // asked for again, the text is "A > B > A".
      for (auto k = at; k != stack.end(); ++k) loop += *k + " > ";
      const std::string what = "prefab " + Quoted(name) + " includes itself: " + loop + name;
      if (user) Fail(*user, path, "prefab", what);
      throw LoadError{what};
    }
    stack.push_back(name);
    Context ctx = inner;
    ctx.file = &file.path;
    // Starts with an empty parent path, so object paths in messages begin at the prefab's root.
    // The depth is passed on unchanged: the root takes the level of the entry that places it.
    std::unique_ptr<Node> root = ReadEntry(*file.object, "", "object", ctx, depth, true);
    stack.pop_back();
    // Done before the placing entry renames, adds or overrides anything, so paths in the prefab
    // mean what they say in its own file. The targets are node pointers, which later renames do
    // not disturb.
    Resolver(root.get(), nullptr).Walk(*root);
    return root;
  }

  std::unique_ptr<Node> ReadInstance(const Json& j, const std::string& parentPath,
                                     const std::string& slot, const Context& ctx, int depth,
                                     bool prefabRoot) {
    const std::string nameless = NamelessPath(parentPath, slot);
    // The key is there: ReadEntry comes here only after finding it.
    const Json& prefabName = *j.Find("prefab");
    if (!prefabName.IsString())
      Fail(ctx, nameless, "prefab", "expected a prefab name, got " + Describe(prefabName));
    const std::string name(prefabName.text);
    std::string given;
    if (const Json* n = j.Find("name")) given = ReadName(*n, nameless, "name", ctx);

    // Messages name the instance by its own name, else by the prefab's root name.
    std::string path = parentPath + "/" + (given.empty() ? name : given);
    Context inner;
    // The newest placement goes in front, with the outer ones after ", in ", so a message leads
    // from the fault outwards.
    inner.chain = *ctx.file + " " + path + (ctx.chain.empty() ? "" : ", in " + ctx.chain);
    const PrefabFile& file = LoadPrefab(name, &ctx, path, inner);
    // The root's name is known only once the file is parsed, so the path and the chain are made
    // again with it. Until then the prefab's file name stands in.
    if (given.empty()) {
      const Json* rootName = file.object->IsObject() ? file.object->Find("name") : nullptr;
      if (rootName && rootName->IsString()) {
        path = parentPath + "/" + std::string(rootName->text);
        inner.chain = *ctx.file + " " + path + (ctx.chain.empty() ? "" : ", in " + ctx.chain);
      }
    }
    CheckKeys(j, ctx, path, "");
    std::unique_ptr<Node> root = Expand(name, file, inner, depth, &ctx, path);
    // Paths inside the prefab start below the root and never hold its name, so this breaks none of
    // them. References in the placing file use the new name.
    if (!given.empty()) root->name = given;

    // What the instance entry says is written in the placing file, against its scope.
    Context own;
    const Context* use = &ctx;
    // This entry is itself the root of a prefab file, so its "@/" paths start at the node it has
    // just expanded.
    if (prefabRoot) {
      own = ctx;
      own.scope = root.get();
      use = &own;
    }
    // Kept until the loop is over, so overrides reach children and components this entry adds,
    // wherever the key stands.
    const Json* overrides = nullptr;
    for (const JsonMember& item : j.Members()) {
      const std::string_view key = item.key;
      if (key == "prefab" || key == "name") continue;
      if (ReadObjectKey(key, item.value, *root, path, key, *use)) continue;
      if (key == "components") {
        ReadComponents(item.value, *root, path, *use);
      } else if (key == "children") {
        ReadChildren(item.value, *root, path, *use, depth);
      } else if (key == "overrides") {
        overrides = &item.value;
      } else {
        Fail(*use, path, key,
             "unknown key; a prefab instance has prefab, name, tag, layer, active, position, "
             "rotation, scale, components, children and overrides");
      }
    }
    if (overrides) {
      if (!overrides->IsArray())
        Fail(*use, path, "overrides",
             "expected an array of overrides, got " + Describe(*overrides));
      for (size_t k = 0; k < overrides->size(); ++k)
        ApplyOverride((*overrides)[k], *root, path, "overrides[" + std::to_string(k) + "]", *use);
    }
    return root;
  }

  // Changes one value in an expanded instance, in order, so a later override of the same field
  // wins. References in the value belong to the placing file, and the Resolver of that file finds
  // them.
  void ApplyOverride(const Json& j, Node& root, const std::string& path, const std::string& slot,
                     const Context& ctx) {
    if (!j.IsObject())
      Fail(ctx, path, slot,
           "expected {\"path\", \"component\", \"field\", \"value\"}, got " + Describe(j));
    CheckKeys(j, ctx, path, slot);
    std::string where, componentName, fieldName;
    const Json* value = nullptr;
    bool hasField = false;
    for (const JsonMember& item : j.Members()) {
      const std::string_view key = item.key;
      const Json& v = item.value;
      const auto text = [&](std::string* out) {
        if (!v.IsString())
          Fail(ctx, path, slot + "." + std::string(key), "expected a text, got " + Describe(v));
        *out = std::string(v.text);
      };
      if (key == "path") {
        text(&where);
      } else if (key == "component") {
        text(&componentName);
      } else if (key == "field") {
        text(&fieldName);
        hasField = true;
      } else if (key == "value") {
        value = &v;
      } else {
        Fail(ctx, path, slot + "." + std::string(key),
             "unknown key; an override has path, component, field and value");
      }
    }
    if (!hasField || fieldName.empty()) Fail(ctx, path, slot, "an override needs a \"field\"");
    if (!value) Fail(ctx, path, slot, "an override needs a \"value\"");

    std::string why;
    // New for each override, because an earlier one may have renamed a node and a kept index would
    // still hold the old names.
    NameIndex index;
    Node* target = FindPath(&root, nullptr, where, "the instance's root", index, &why);
    if (!target) Fail(ctx, path, slot + ".path", Quoted(where) + ": " + why);
    const std::string targetPath = where.empty() ? path : path + "/" + where;

    // With no component given, the field is one of the object's own. "name" is handled apart since
    // ReadObjectKey does not know it.
    if (componentName.empty()) {
      const std::string label = slot + " " + fieldName;
      if (fieldName == "name") {
        target->name = ReadName(*value, targetPath, label, ctx);
      } else if (!ReadObjectKey(fieldName, *value, *target, targetPath, label, ctx)) {
        Fail(ctx, targetPath, label,
             "without a \"component\" an override sets name, tag, layer, active, position, "
             "rotation or scale");
      }
      return;
    }
    const TypeInfo* type = TypeRegistry::Find(componentName);
    if (!type || !type->isComponent)
      Fail(ctx, targetPath, slot + ".component",
           "there is no component type " + Quoted(componentName));
    ComponentDesc* desc = nullptr;
    // The first component that is of the type or derives from it is changed, so an override may
    // name a base class.
    for (ComponentDesc& c : target->components)
      if (c.type->IsA(*type)) {
        desc = &c;
        break;
      }
    if (!desc)
      Fail(ctx, targetPath, slot + ".component", "the object has no " + type->name + " component");
    const std::string labelText = slot + " " + type->name + "." + fieldName;
    const Label label{nullptr, "", labelText};
    if (fieldName == "enabled") {
      if (!value->IsBool())
        Fail(ctx, targetPath, label, "expected true or false, got " + Describe(*value));
      desc->enabled = value->boolean;
      return;
    }
    // Looked up in the component's actual type, so a field of a derived class can be set even when
    // the override names its base.
    const FieldInfo* field = desc->type->FindField(fieldName);
    if (!field)
      Fail(ctx, targetPath, label,
           desc->type->name + " has no field " + Quoted(fieldName) + FieldList(*desc->type));
    SetField(desc->fields, field, ReadValue(*field->type, *value, targetPath, label, ctx));
    // The whole component is checked again: a value that is fine alone may clash with one the
    // prefab set.
    CheckFields(*desc, targetPath, Label{nullptr, "", slot + " " + type->name}, ctx);
  }
};

Reader::Reader(std::string contentDir) : impl_(std::make_unique<Impl>()) {
  impl_->contentDir = std::move(contentDir);
}

Reader::~Reader() = default;

SceneDesc Reader::ReadScene(std::string_view text, const std::string& fileName) {
  // The limit holds for each scene or prefab, so the count starts again; prefab files already
  // parsed stay available.
  impl_->objects = 0;
  JsonDocument doc;
  const Json& j = ParseJson(doc, text, fileName, "");
  const Context ctx(&fileName);
  if (!j.IsObject())
    Fail(ctx, "", "", "expected {\"name\": ..., \"objects\": [...]}, got " + Describe(j));
  CheckKeys(j, ctx, "", "");
  SceneDesc scene;
  for (const JsonMember& item : j.Members()) {
    const std::string_view key = item.key;
    const Json& v = item.value;
    if (key == "name") {
      if (!v.IsString()) Fail(ctx, "", "name", "expected the scene's name, got " + Describe(v));
      scene.hasName = true;
      scene.name = std::string(v.text);
    } else if (key == "objects") {
      if (!v.IsArray())
        Fail(ctx, "", "objects", "expected an array of objects, got " + Describe(v));
      scene.roots.reserve(v.size());
      for (size_t k = 0; k < v.size(); ++k)
        scene.roots.push_back(
            impl_->ReadEntry(v[k], "", "objects[" + std::to_string(k) + "]", ctx, 1, false));
    } else {
      Fail(ctx, "", key, "unknown key; a scene file has \"name\" and \"objects\"");
    }
  }
  // Waits until all roots are read, since a reference may point to a later one. A single resolver
  // serves them all and so reuses its name index. References inside placed prefabs were resolved
  // by Expand.
  Resolver resolver(nullptr, &scene.roots);
  for (auto& root : scene.roots) resolver.Walk(*root);
  return scene;
}

std::unique_ptr<Node> Reader::ReadPrefab(const std::string& name) {
  impl_->objects = 0;
  // Has no file and no chain: there is no placing file when code asks for a prefab. The null user
  // below makes faults in the name go out without a place, and Expand fills in the file.
  const Context none;
  const Impl::PrefabFile& file = impl_->LoadPrefab(name, nullptr, "", none);
  return impl_->Expand(name, file, none, 1, nullptr, "");
}

std::vector<std::string> Reader::PrefabFilesRead() const {
  std::vector<std::string> out;
  // Covers nested prefabs too, each once and in order of name. The loader stamps these files to
  // notice later changes.
  for (const auto& [name, file] : impl_->prefabs) out.push_back(file->path);
  return out;
}

}  // namespace platform::scenefile
