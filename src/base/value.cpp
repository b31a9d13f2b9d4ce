/*
 * Object keeps its members in a vector searched linearly, so set and operator[] keep insertion
 * order and the pointers find returns stay valid only until the vector next grows or loses a
 * member. Value holds one of seven alternatives in a variant whose index is its Kind. Numbers
 * compare by value whichever of int or double holds them. The typed readers fall back when a key
 * is missing or holds another kind.
 */
#include "base/value.h"

#include <cmath>

namespace orv {

Object::Object(std::initializer_list<Member> members) {
  // Goes through set, so a repeated key in the list keeps its first place and takes the last
  // value.
  for (const auto& m : members)
    set(m.first, m.second);
}

const Value* Object::find(std::string_view key) const {
  for (const auto& m : m_members)
    if (m.first == key) return &m.second;
  return nullptr;
}

Value* Object::find(std::string_view key) {
  for (auto& m : m_members)
    if (m.first == key) return &m.second;
  return nullptr;
}

void Object::set(std::string_view key, Value value) {
  if (Value* v = find(key)) {
    *v = std::move(value);
    return;
  }
  m_members.emplace_back(std::string(key), std::move(value));
}

bool Object::erase(std::string_view key) {
  for (auto it = m_members.begin(); it != m_members.end(); ++it) {
    if (it->first == key) {
      m_members.erase(it);
      return true;
    }
  }
  return false;
}

std::optional<Value> Object::take(std::string_view key) {
  for (auto it = m_members.begin(); it != m_members.end(); ++it) {
    if (it->first == key) {
      std::optional<Value> out(std::move(it->second));
      m_members.erase(it);
      return out;
    }
  }
  return std::nullopt;
}

// A missing key is appended as Null and returned, so even a read through [] adds a member.
Value& Object::operator[](std::string_view key) {
  if (Value* v = find(key)) return *v;
  m_members.emplace_back(std::string(key), Value());
  return m_members.back().second;
}

bool Object::operator==(const Object& other) const {
  // Members are compared pairwise in order, so the same members in another order are unequal.
  return m_members == other.m_members;
}

double Value::asDouble() const {
  if (kind() == Kind::Int) return static_cast<double>(std::get<std::int64_t>(m_data));
  // Precondition: the value is a number; std::get throws std::bad_variant_access for any other
  // kind.
  return std::get<double>(m_data);
}

std::int64_t Value::asInt() const {
  if (kind() == Kind::Int) return std::get<std::int64_t>(m_data);
  double d = std::get<double>(m_data);
  // NaN and infinities give 0, and magnitudes beyond about 9.2e18 clamp to the int64 limits before
  // llround could overflow.
  if (!std::isfinite(d)) return 0;
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(std::llround(d));
}

const Value* Value::get(std::string_view key) const {
  if (!isObject()) return nullptr;
  return asObject().find(key);
}

std::string Value::stringOr(std::string_view key, std::string fallback) const {
  const Value* v = get(key);
  return v && v->isString() ? v->asString() : fallback;
}

bool Value::boolOr(std::string_view key, bool fallback) const {
  const Value* v = get(key);
  return v && v->isBool() ? v->asBool() : fallback;
}

double Value::numberOr(std::string_view key, double fallback) const {
  const Value* v = get(key);
  return v && v->isNumber() ? v->asDouble() : fallback;
}

bool Value::operator==(const Value& other) const {
  if (isNumber() && other.isNumber()) {
    // Two ints compare exactly, without the precision lost by doubles above 2^53; mixed kinds
    // compare as doubles, so 3 equals 3.0.
    if (isInt() && other.isInt()) return asInt() == other.asInt();
    return asDouble() == other.asDouble();
  }
  // Other kinds compare as variants: same alternative and equal content; objects use
  // Object::operator==.
  return m_data == other.m_data;
}

}  // namespace orv
