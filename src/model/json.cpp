#include "model/json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace orv::model {

namespace {

using Json = nlohmann::ordered_json;

// Crafted files may nest deeper than any document of ours; such text is refused, not followed.
constexpr int kMaxDepth = 256;
struct TooDeep {};

Value fromJson(const Json& j, int depth = 0) {
  if (depth > kMaxDepth) throw TooDeep{};
  switch (j.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
    case Json::value_t::binary:
      return Value();
    case Json::value_t::boolean:
      return Value(j.get<bool>());
    case Json::value_t::number_integer:
      return Value(j.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<std::int64_t>(u));
      return Value(static_cast<double>(u));
    }
    case Json::value_t::number_float:
      return Value(j.get<double>());
    case Json::value_t::string:
      return Value(j.get<std::string>());
    case Json::value_t::array: {
      Array a;
      a.reserve(j.size());
      for (const auto& e : j)
        a.push_back(fromJson(e, depth + 1));
      return Value(std::move(a));
    }
    case Json::value_t::object: {
      Object o;
      for (auto it = j.begin(); it != j.end(); ++it)
        o.set(it.key(), fromJson(it.value(), depth + 1));
      return Value(std::move(o));
    }
  }
  return Value();
}

Json toJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return nullptr;
    case Value::Kind::Bool:
      return v.asBool();
    case Value::Kind::Int:
      return v.asInt();
    case Value::Kind::Double: {
      double d = v.asDouble();
      if (!std::isfinite(d)) return nullptr;
      // Whole numbers are written without a fraction, as every JSON writer of ours did.
      if (d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
      return d;
    }
    case Value::Kind::String:
      return v.asString();
    case Value::Kind::Array: {
      Json a = Json::array();
      for (const auto& e : v.asArray())
        a.push_back(toJson(e));
      return a;
    }
    case Value::Kind::Object: {
      Json o = Json::object();
      for (const auto& [k, e] : v.asObject())
        o[k] = toJson(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<Value> parseJson(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  try {
    return fromJson(j);
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

std::string writeJson(const Value& value, int indent) {
  return toJson(value).dump(indent < 0 ? -1 : indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace orv::model
