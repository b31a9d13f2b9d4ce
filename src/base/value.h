#pragma once
// A JSON-shaped value that keeps the order of object members. Records keep the fields they do not
// know as Values, so a document survives reading and writing untouched.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orv {

class Value;
using Array = std::vector<Value>;

/// An object: members in their order of insertion; keys are unique.
class Object {
 public:
  using Member = std::pair<std::string, Value>;
  Object() = default;
  Object(std::initializer_list<Member> members);

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  /// Sets key to value; a new key goes to the end, an existing one keeps its place.
  void set(std::string_view key, Value value);
  /// Removes key; true when it was there.
  bool erase(std::string_view key);
  /// Removes key and gives its value; nothing when it was not there.
  std::optional<Value> take(std::string_view key);
  Value& operator[](std::string_view key);

  // Defined below, where Value is complete (some standard libraries need the member type by then).
  bool empty() const;
  std::size_t size() const;
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;
  std::vector<Member>::iterator begin();
  std::vector<Member>::iterator end();

  bool operator==(const Object& other) const;

 private:
  std::vector<Member> m_members;
};

class Value {
 public:
  enum class Kind { Null, Bool, Int, Double, String, Array, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : m_data(b) {}
  Value(int i) : m_data(static_cast<std::int64_t>(i)) {}
  Value(std::int64_t i) : m_data(i) {}
  Value(double d) : m_data(d) {}
  Value(const char* s) : m_data(std::string(s)) {}
  Value(std::string s) : m_data(std::move(s)) {}
  Value(std::string_view s) : m_data(std::string(s)) {}
  Value(Array a) : m_data(std::move(a)) {}
  Value(Object o) : m_data(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(m_data.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Double; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  bool asBool() const { return std::get<bool>(m_data); }
  double asDouble() const;
  std::int64_t asInt() const;
  const std::string& asString() const { return std::get<std::string>(m_data); }
  const Array& asArray() const { return std::get<Array>(m_data); }
  Array& asArray() { return std::get<Array>(m_data); }
  const Object& asObject() const { return std::get<Object>(m_data); }
  Object& asObject() { return std::get<Object>(m_data); }

  /// Member lookup on an object; nullptr for other kinds or a missing key.
  const Value* get(std::string_view key) const;
  /// Typed member readers with a fallback for a missing key or another kind.
  std::string stringOr(std::string_view key, std::string fallback = {}) const;
  bool boolOr(std::string_view key, bool fallback) const;
  double numberOr(std::string_view key, double fallback) const;

  bool operator==(const Value& other) const;

 private:
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> m_data;
};

inline bool Object::empty() const {
  return m_members.empty();
}
inline std::size_t Object::size() const {
  return m_members.size();
}
inline std::vector<Object::Member>::const_iterator Object::begin() const {
  return m_members.begin();
}
inline std::vector<Object::Member>::const_iterator Object::end() const {
  return m_members.end();
}
inline std::vector<Object::Member>::iterator Object::begin() {
  return m_members.begin();
}
inline std::vector<Object::Member>::iterator Object::end() {
  return m_members.end();
}

}  // namespace orv
