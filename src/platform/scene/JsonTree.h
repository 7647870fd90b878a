#pragma once

// A read-only JSON tree kept in one arena. A scene file is parsed once, read once and dropped
// whole, so nodes are never freed one by one; that halves the cost of a big level.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>

namespace platform::scenefile {

struct JsonMember;

struct JsonValue {
  enum class Type : uint8_t { kNull, kBool, kInteger, kUnsigned, kFloat, kString, kArray, kObject };

  Type type = Type::kNull;
  bool boolean = false;
  bool repeatedKey = false;  // objects: some key appears twice
  uint32_t count = 0;        // arrays and objects
  union {
    int64_t integer = 0;
    uint64_t unsignedInteger;
    double floating;
  };
  std::string_view text;  // strings; the digits as written for floats
  const void* children = nullptr;

  bool IsNull() const { return type == Type::kNull; }
  bool IsBool() const { return type == Type::kBool; }
  bool IsString() const { return type == Type::kString; }
  bool IsArray() const { return type == Type::kArray; }
  bool IsObject() const { return type == Type::kObject; }
  /// Written without a fraction or exponent.
  bool IsInteger() const { return type == Type::kInteger || type == Type::kUnsigned; }
  bool IsNumber() const { return IsInteger() || type == Type::kFloat; }
  bool IsScalar() const { return !IsArray() && !IsObject(); }
  /// Any number as a double.
  double Number() const;

  size_t size() const { return count; }
  const JsonValue& operator[](size_t i) const { return Items()[i]; }
  const JsonValue* Items() const { return static_cast<const JsonValue*>(children); }
  const JsonValue* begin() const { return Items(); }
  const JsonValue* end() const { return Items() + (IsArray() ? count : 0); }

  struct MemberRange {
    const JsonMember* first;
    const JsonMember* last;
    const JsonMember* begin() const { return first; }
    const JsonMember* end() const { return last; }
  };
  MemberRange Members() const;
  /// The value under `key` in an object, or null.
  const JsonValue* Find(std::string_view key) const;
  /// The first key that appears twice, or empty.
  std::string_view RepeatedKey() const;
};

struct JsonMember {
  std::string_view key;
  JsonValue value;
};

inline JsonValue::MemberRange JsonValue::Members() const {
  const auto* m = static_cast<const JsonMember*>(children);
  return {m, m + (IsObject() ? count : 0)};
}

/// Holds the tree of one parsed text.
class JsonDocument {
 public:
  /// Parses `text` (comments allowed). False, with "line L, column C: what" in `error`, when
  /// it is not JSON.
  bool Parse(std::string_view text, std::string* error);
  const JsonValue& root() const { return root_; }

 private:
  std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
  JsonValue root_;
};

}  // namespace platform::scenefile
