/*
 * Turns JSON text into a tree of nodes kept in one arena. JsonDocument::Parse runs nlohmann's
 * event parser into TreeBuilder, which stacks finished values until their array or object closes,
 * then places them in the arena as one block. Strings and keys are copied there as well, so the
 * tree does not need the source text, but it lives only as long as the document's arena.
 */
#include "platform/scene/JsonTree.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform::scenefile {

// Values that are not numbers give 0, so check the type where that matters. Integers beyond 2^53
// may be rounded.
double JsonValue::Number() const {
  switch (type) {
    case Type::kInteger:
      return static_cast<double>(integer);
    case Type::kUnsigned:
      return static_cast<double>(unsignedInteger);
    case Type::kFloat:
      return floating;
    default:
      return 0;
  }
}

// Scans in file order, so the first of several equal keys wins; null when there is none.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const JsonMember& m : Members())
    if (m.key == key) return &m.value;
  return nullptr;
}

// Compares each key with those before it, but only when parsing has set the flag. For keys a, b,
// b, a it returns b, the first to come round again.
std::string_view JsonValue::RepeatedKey() const {
  if (!repeatedKey) return {};
  const MemberRange members = Members();
  for (const JsonMember* a = members.first; a != members.last; ++a)
    for (const JsonMember* b = members.first; b != a; ++b)
      if (a->key == b->key) return a->key;
  return {};
}

namespace {

// Collects the parser's events into arena nodes. Open arrays and objects keep their items on
// one shared stack until they close, then move them into the arena in one piece.
class TreeBuilder {
 public:
  using Json = nlohmann::json;

  explicit TreeBuilder(std::pmr::memory_resource* arena) : arena_(arena) {}

  bool null() { return Add(JsonValue{}); }
  bool boolean(bool v) {
    JsonValue j;
    j.type = JsonValue::Type::kBool;
    j.boolean = v;
    return Add(j);
  }
  bool number_integer(Json::number_integer_t v) {
    JsonValue j;
    j.type = JsonValue::Type::kInteger;
    j.integer = v;
    return Add(j);
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    JsonValue j;
    j.type = JsonValue::Type::kUnsigned;
    j.unsignedInteger = v;
    return Add(j);
  }
  // Keeps the number's spelling beside the double, which may not hold every written digit.
  bool number_float(Json::number_float_t v, const Json::string_t& written) {
    JsonValue j;
    j.type = JsonValue::Type::kFloat;
    j.floating = v;
    j.text = Copy(written);
    return Add(j);
  }
  bool string(Json::string_t& v) {
    JsonValue j;
    j.type = JsonValue::Type::kString;
    j.text = Copy(v);
    return Add(j);
  }
  bool binary(Json::binary_t&) { return false; }  // text JSON has none
  bool start_object(std::size_t) {
    frames_.push_back({values_.size(), keys_.size()});
    return true;
  }
  bool key(Json::string_t& k) {
    keys_.push_back(Copy(k));
    return true;
  }
  // What lies above the frame's marks belongs to this object. Nested containers have already
  // shrunk to one value each, so keys and values pair by position: {"a":1,"b":[2,3]} closes with
  // two keys and two values, 1 and the array.
  bool end_object() {
    const Frame f = frames_.back();
    frames_.pop_back();
    const size_t n = values_.size() - f.firstValue;
    auto* members = static_cast<JsonMember*>(
        n ? arena_->allocate(n * sizeof(JsonMember), alignof(JsonMember)) : nullptr);
    for (size_t i = 0; i < n; ++i)
      new (&members[i]) JsonMember{keys_[f.firstKey + i], values_[f.firstValue + i]};
    JsonValue j;
    j.type = JsonValue::Type::kObject;
    j.count = static_cast<uint32_t>(n);
    j.children = members;
    // Has to run before keys_ is cut back, since it reads the keys there.
    j.repeatedKey = HasRepeatedKey(f.firstKey, n);
    values_.resize(f.firstValue);
    keys_.resize(f.firstKey);
    return Add(j);
  }
  bool start_array(std::size_t) {
    frames_.push_back({values_.size(), keys_.size()});
    return true;
  }
  // Leaves keys_ alone: an array adds no keys, and objects inside it have removed their own.
  bool end_array() {
    const Frame f = frames_.back();
    frames_.pop_back();
    const size_t n = values_.size() - f.firstValue;
    auto* items = static_cast<JsonValue*>(
        n ? arena_->allocate(n * sizeof(JsonValue), alignof(JsonValue)) : nullptr);
    for (size_t i = 0; i < n; ++i) new (&items[i]) JsonValue(values_[f.firstValue + i]);
    JsonValue j;
    j.type = JsonValue::Type::kArray;
    j.count = static_cast<uint32_t>(n);
    j.children = items;
    values_.resize(f.firstValue);
    return Add(j);
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // The library's text reads "[json.exception...] parse error at line 3, column 7: ...".
    const std::string what = e.what();
    const size_t at = what.find("line ");
    // Falls back to the whole message when it names no line.
    error_ = at == std::string::npos ? what : what.substr(at);
    return false;
  }

  const JsonValue& root() const { return root_; }
  const std::string& error() const { return error_; }

 private:
  // Heights of the two stacks when a container opened; closing it cuts them back to these.
  struct Frame {
    size_t firstValue;
    size_t firstKey;
  };

  // With no container open the value is the document's root; otherwise it waits for its parent to
  // close. Closing methods must therefore pop their frame first.
  bool Add(const JsonValue& v) {
    if (frames_.empty())
      root_ = v;
    else
      values_.push_back(v);
    return true;
  }

  // The copy has no terminating zero, so use its size. Empty strings take no arena room.
  std::string_view Copy(const std::string& s) {
    if (s.empty()) return {};
    char* p = static_cast<char*>(arena_->allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
  }

  // Up to 16 keys are compared in pairs, at most 120 comparisons with no allocation. Larger
  // objects sort a copy, which brings equal keys side by side and leaves keys_ in order.
  bool HasRepeatedKey(size_t first, size_t n) {
    if (n < 2) return false;
    if (n <= 16) {
      for (size_t a = first + 1; a < first + n; ++a)
        for (size_t b = first; b < a; ++b)
          if (keys_[a] == keys_[b]) return true;
      return false;
    }
    std::vector<std::string_view> sorted(keys_.begin() + static_cast<std::ptrdiff_t>(first),
                                         keys_.begin() + static_cast<std::ptrdiff_t>(first + n));
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  }

  std::pmr::memory_resource* arena_;
  std::vector<JsonValue> values_;
  std::vector<std::string_view> keys_;
  std::vector<Frame> frames_;
  JsonValue root_;
  std::string error_;
};

}  // namespace

// Replacing the arena ends all nodes and string views from an earlier Parse, even if this one
// fails. After a failure root_ is an empty default value, and `error` is written only then.
bool JsonDocument::Parse(std::string_view text, std::string* error) {
  // Nodes and strings take about as much room as the text; start with that much.
  arena_ = std::make_unique<std::pmr::monotonic_buffer_resource>(
      std::max<size_t>(4096, text.size() * 2));
  root_ = JsonValue{};
  TreeBuilder builder(arena_.get());
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                   nlohmann::json::input_format_t::json, /*strict=*/true,
                                   /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  if (!ok) {
    if (error) *error = builder.error().empty() ? "not JSON" : builder.error();
    return false;
  }
  // Copies just the top node; its children stay in arena_, which the document owns.
  root_ = builder.root();
  return true;
}

}  // namespace platform::scenefile
