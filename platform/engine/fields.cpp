// The field codecs of the plain types, and what the template codecs ask of a JSON value.
#include "platform/engine/fields.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine/reflect.hpp"

namespace wd {

void FieldCodec<bool>::toJson(const bool& v, nlohmann::json& out) { out = v; }
// Strict: the numbers 0 and 1 are refused. As in the other readers here, a refusal leaves the
// field's old value in place.
bool FieldCodec<bool>::fromJson(bool& v, const nlohmann::json& j, const FieldContext& ctx) {
  if (!j.is_boolean()) return detail::fail(ctx, "expected true or false");
  v = j.get<bool>();
  return true;
}

void FieldCodec<int>::toJson(const int& v, nlohmann::json& out) { out = v; }
bool FieldCodec<int>::fromJson(int& v, const nlohmann::json& j, const FieldContext& ctx) {
  if (j.is_number_integer()) {
    auto x = j.get<long long>();
    // Read as long long first, so 3000000000 is caught here and not wrapped into the int.
    if (x < INT32_MIN || x > INT32_MAX) return detail::fail(ctx, "integer out of range");
    v = static_cast<int>(x);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // A whole number written as a float is taken, 3.0 as 3, while 3.5 falls through to the
    // refusal. The bound keeps the cast inside int's range.
    if (std::floor(d) == d && std::fabs(d) < 2e9) {
      v = static_cast<int>(d);
      return true;
    }
  }
  return detail::fail(ctx, "expected an integer");
}

// The float is widened to double in the JSON, so 0.1f is stored as about 0.10000000149; narrowing
// it on reading gives the same float back.
void FieldCodec<float>::toJson(const float& v, nlohmann::json& out) { out = v; }
bool FieldCodec<float>::fromJson(float& v, const nlohmann::json& j, const FieldContext& ctx) {
  if (!j.is_number()) return detail::fail(ctx, "expected a number");
  double d = j.get<double>();
  if (!std::isfinite(d)) return detail::fail(ctx, "expected a finite number");
  v = static_cast<float>(d);
  return true;
}

void FieldCodec<std::string>::toJson(const std::string& v, nlohmann::json& out) { out = v; }
bool FieldCodec<std::string>::fromJson(std::string& v, const nlohmann::json& j, const FieldContext& ctx) {
  if (!j.is_string()) return detail::fail(ctx, "expected a string");
  v = j.get_ref<const std::string&>();  // into the field's own storage, without a temporary
  return true;
}

void FieldCodec<DataName>::toJson(const DataName& v, nlohmann::json& out) { out = v.str(); }
// get_ref throws on another type, so the string test must come first. Whether the name refers to
// something is not checked here, unlike a Prefab's.
bool FieldCodec<DataName>::fromJson(DataName& v, const nlohmann::json& j, const FieldContext& ctx) {
  if (!j.is_string()) return detail::fail(ctx, "expected a string");
  v = DataName(j.get_ref<const std::string&>());
  return true;
}

void FieldCodec<Vec2>::toJson(const Vec2& v, nlohmann::json& out) { out = nlohmann::json::array({v.x, v.y}); }
bool FieldCodec<Vec2>::fromJson(Vec2& v, const nlohmann::json& j, const FieldContext& ctx) {
  // The size is tested before the elements, since indexing a const array past its end is
  // undefined. Both must be numbers before v changes, so one coordinate is never updated alone.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    return detail::fail(ctx, "expected [x, y]");
  v = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

void FieldCodec<gfx::Color>::toJson(const gfx::Color& c, nlohmann::json& out) {
  out = nlohmann::json::array({c.r, c.g, c.b, c.a});
}
// FieldCodec<gfx::Color>::fromJson: paths.cpp.

void FieldCodec<nlohmann::json>::toJson(const nlohmann::json& v, nlohmann::json& out) { out = v; }
// Takes any value, null included, and has no refusal of its own.
bool FieldCodec<nlohmann::json>::fromJson(nlohmann::json& v, const nlohmann::json& j, const FieldContext&) {
  v = j;
  return true;
}

// null stands for no template, and fromJson turns it back into an empty Prefab.
void FieldCodec<Prefab>::toJson(const Prefab& p, nlohmann::json& out) {
  out = p.empty() ? nlohmann::json() : nlohmann::json(p.name.str());
}
bool FieldCodec<Prefab>::fromJson(Prefab& p, const nlohmann::json& j, const FieldContext& ctx) {
  if (j.is_null()) {
    p = {};
    return true;
  }
  if (!j.is_string()) return detail::fail(ctx, "expected a template name");
  const std::string& name = j.get_ref<const std::string&>();
  // Checked before the assignment, so an unknown name is reported at reading and the field keeps
  // its old template.
  if (!templateExists(ctx, name)) return detail::fail(ctx, "no template named '" + name + "'");
  p.name = name;
  return true;
}

void FieldCodec<SpriteRef>::toJson(const SpriteRef& s, nlohmann::json& out) {
  out = s.empty() ? nlohmann::json() : nlohmann::json(s.name.str());
}
bool FieldCodec<SpriteRef>::fromJson(SpriteRef& s, const nlohmann::json& j, const FieldContext& ctx) {
  if (j.is_null()) {
    s = {};
    return true;
  }
  if (!j.is_string()) return detail::fail(ctx, "expected a sprite name");
  s.name = j.get_ref<const std::string&>();
  // Just the name is written by toJson, so the frame has to be looked up again on each read.
  s.frame = resolveSprite(ctx, s.name);
  return true;
}

void FieldCodec<SoundRef>::toJson(const SoundRef& s, nlohmann::json& out) {
  out = s.empty() ? nlohmann::json() : nlohmann::json(s.name.str());
}
bool FieldCodec<SoundRef>::fromJson(SoundRef& s, const nlohmann::json& j, const FieldContext& ctx) {
  if (j.is_null()) {
    s = {};
    return true;
  }
  if (!j.is_string()) return detail::fail(ctx, "expected a sound name");
  const std::string& name = j.get_ref<const std::string&>();
  // As with templates, the name must exist before the field changes; no lookup result is kept
  // beside it.
  if (!soundExists(ctx, name)) return detail::fail(ctx, "no sound named '" + name + "'");
  s.name = name;
  return true;
}

Json FieldEntry::get(const Component& c) const {
  Json out;
  write(c, out);
  return out;
}

namespace detail {

void writePath(const GameObject* o, nlohmann::json& out) {
  if (o) out = objectPath(o);
  else out = nullptr;
}
bool isNull(const nlohmann::json& j) noexcept { return j.is_null(); }
// Test and access in one: null for a non-string, else a pointer into j, good only while j keeps
// that string.
const std::string* stringIn(const nlohmann::json& j) noexcept {
  return j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
}
// Replaces whatever out held. With the room reserved, references from append stay valid until the
// array outgrows it.
void makeArray(nlohmann::json& out, std::size_t reserve) {
  out = nlohmann::json::array();
  out.get_ref<nlohmann::json::array_t&>().reserve(reserve);
}
// The new element starts as null, to be filled through the returned reference.
nlohmann::json& append(nlohmann::json& array) { return array.emplace_back(); }
bool isArray(const nlohmann::json& j) noexcept { return j.is_array(); }
// A string or number has size 1 and null has size 0, so isArray must be asked first.
std::size_t sizeOf(const nlohmann::json& j) noexcept { return j.size(); }
// No bounds check: i must be below sizeOf(array).
const nlohmann::json& elementAt(const nlohmann::json& array, std::size_t i) { return array[i]; }

}  // namespace detail
}  // namespace wd
