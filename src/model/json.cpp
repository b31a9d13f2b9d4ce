#include "model/json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace orv::model {

namespace {

using Json = nlohmann::ordered_json;

// Crafted files may nest deeper than any document of ours; such text is refused, not followed.
constexpr int kMaxDepth = 256;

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

// Builds Values straight from the parser's events: no tree of the JSON library in between. A key given
// twice keeps its first place and its last value, as the library's own tree does.
class ValueBuilder {
 public:
  using Sax = nlohmann::json_sax<Json>;

  bool null() { return put(Value()); }
  bool boolean(bool b) { return put(Value(b)); }
  bool number_integer(Json::number_integer_t i) { return put(Value(static_cast<std::int64_t>(i))); }
  bool number_unsigned(Json::number_unsigned_t u) {
    if (u <= static_cast<std::uint64_t>(INT64_MAX)) return put(Value(static_cast<std::int64_t>(u)));
    return put(Value(static_cast<double>(u)));
  }
  bool number_float(Json::number_float_t d, const Json::string_t&) {
    return put(Value(static_cast<double>(d)));
  }
  bool string(Json::string_t& s) { return put(Value(std::move(s))); }
  bool binary(Json::binary_t&) { return put(Value()); }
  bool start_object(std::size_t) { return open(Value(Object{})); }
  bool key(Json::string_t& k) {
    m_slot = &m_stack.back()->asObject()[k];
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Value(Array{})); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  Value take() { return std::move(m_root); }

 private:
  // Where the next value goes: the root, the end of the open array, or the slot of the last key.
  Value* place() {
    if (m_stack.empty()) return &m_root;
    Value& top = *m_stack.back();
    if (top.isArray()) return &top.asArray().emplace_back();
    return m_slot;
  }
  bool put(Value v) {
    if (static_cast<int>(m_stack.size()) > kMaxDepth) return false;
    *place() = std::move(v);
    return true;
  }
  bool open(Value container) {
    if (static_cast<int>(m_stack.size()) > kMaxDepth) return false;
    Value* v = place();
    *v = std::move(container);
    m_stack.push_back(v);
    return true;
  }
  bool close() {
    m_stack.pop_back();
    return true;
  }

  Value m_root;
  std::vector<Value*> m_stack;  // the open arrays and objects; only the innermost one grows
  Value* m_slot = nullptr;
};

}  // namespace

std::optional<Value> parseJson(std::string_view text) {
  ValueBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
  return builder.take();
}

std::string writeJson(const Value& value, int indent) {
  return toJson(value).dump(indent < 0 ? -1 : indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace orv::model
