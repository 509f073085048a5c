/*
 * Converts field values to and from JSON through one FieldCodec specialization per type. A codec's
 * fromJson() checks the JSON before it writes; those defined here leave the field as it was when
 * they return false, with the reason in ctx.error. Asset names and object paths go through look-up
 * functions that take the same FieldContext. The vector codec calls its element's codec, so nested
 * vectors need no code of their own.
 */
#pragma once
// How a field's value travels to and from scene data and the console (JSON).
// A reference to an object or component is written as the object's path.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/handle.hpp"
#include "platform/engine/name.hpp"
#include "platform/base/math.hpp"
#include "platform/base/color.hpp"

namespace wd {

// GameObject may still be incomplete here, so code that uses its members sits in templates, which
// are checked only once they are instantiated.
class World;
class GameObject;

// The text of an asset reference (a template, sprite or sound name), interned: every copy of a
// template shares one string, so setting a copy's field allocates nothing once the name is known.
// Reads as the const std::string it names.
class DataName {
 public:
  DataName() noexcept = default;
  // The constructors are implicit so that literals and strings can be assigned straight to a
  // DataName. text must not be null, since a string_view measures it.
  DataName(const char* text) : name_(std::string_view(text)) {}
  DataName(std::string_view text) : name_(text) {}
  DataName(const std::string& text) : name_(std::string_view(text)) {}

  [[nodiscard]] const std::string& str() const noexcept { return name_.str(); }
  // Returns a reference to the interned text, so passing a DataName where a const std::string& is
  // expected builds no string.
  operator const std::string&() const noexcept { return str(); }
  operator std::string_view() const noexcept { return str(); }
  [[nodiscard]] bool empty() const noexcept { return name_.empty(); }
  [[nodiscard]] std::size_t size() const noexcept { return str().size(); }
  [[nodiscard]] const char* c_str() const noexcept { return str().c_str(); }

  // Compares the two names themselves; the overloads below compare text. Each has its own exact
  // match because a DataName converts both from and to strings, which would otherwise leave mixed
  // comparisons ambiguous.
  friend bool operator==(const DataName& a, const DataName& b) noexcept { return a.name_ == b.name_; }
  friend bool operator==(const DataName& a, const std::string& b) noexcept { return a.str() == b; }
  friend bool operator==(const DataName& a, std::string_view b) noexcept { return a.str() == b; }
  friend bool operator==(const DataName& a, const char* b) noexcept { return a.str() == b; }
  friend std::string operator+(const std::string& a, const DataName& b) { return a + b.str(); }
  friend std::string operator+(const char* a, const DataName& b) { return a + b.str(); }
  friend std::string operator+(const DataName& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const DataName& a, const char* b) { return a.str() + b; }
  // Takes any type that can print a string, so no stream header is needed here, and returns that
  // same type so that output can be chained.
  template <class Out>
    requires requires(Out& o, const std::string& t) { o << t; }
  friend Out& operator<<(Out& out, const DataName& n) {
    out << n.str();
    return out;
  }

 private:
  Name name_;
};

// A template (prefab) by name, copied with World::instantiate.
struct Prefab {
  DataName name;
  [[nodiscard]] bool empty() const noexcept { return name.empty(); }
};
// A sprite frame by name ("zombie/basic" or "zombie/basic:walk2"), resolved when set.
struct SpriteRef {
  DataName name;
  // Belongs to name: code that changes the name alone leaves the frame of the old one behind.
  gfx::FrameId frame = gfx::kNoFrame;
  [[nodiscard]] bool empty() const noexcept { return name.empty(); }
};
// A sound clip by name; the audio layer resolves it when played.
struct SoundRef {
  DataName name;
  [[nodiscard]] bool empty() const noexcept { return name.empty(); }
};

// Owns neither the world nor the base object; both must stay alive while values are being read.
struct FieldContext {
  World* world = nullptr;
  GameObject* base = nullptr;  // relative paths start here (a template's root); null: the scene's roots
  // Mutable because codecs receive the context as const. Success does not clear it, so its text
  // means something only right after a fromJson() that returned false.
  mutable std::string error;   // set by a failing fromJson
};

// Implemented by the world: path resolution and asset look-ups for field values.
GameObject* resolveObjectPath(const FieldContext& ctx, std::string_view path);
std::string objectPath(const GameObject* o);
bool templateExists(const FieldContext& ctx, std::string_view name);
gfx::FrameId resolveSprite(const FieldContext& ctx, std::string_view name);
bool soundExists(const FieldContext& ctx, std::string_view name);

namespace detail {
// O is a template parameter, though it stands for GameObject, so that getComponent is looked up at
// instantiation, when the class must be complete.
template <class T, class O>
T* componentOn(O* o) {
  return o ? o->template getComponent<T>() : nullptr;
}
template <class C>
const GameObject* ownerOf(const C* c) {
  return c ? &c->gameObject() : nullptr;
}
// The result is always false, which lets a codec store its message and leave in a single return
// statement.
inline bool fail(const FieldContext& ctx, std::string msg) {
  ctx.error = std::move(msg);
  return false;
}
}  // namespace detail

// Has no general definition, so a field of a type without a codec fails to compile instead of
// being skipped at run time.
template <class T>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static std::string typeName() { return "bool"; }
  static nlohmann::json toJson(bool v) { return v; }
  static bool fromJson(bool& v, const nlohmann::json& j, const FieldContext& ctx) {
    // Numbers and strings are not converted: 1 and "true" are both refused.
    if (!j.is_boolean()) return detail::fail(ctx, "expected true or false");
    v = j.get<bool>();
    return true;
  }
};

template <>
struct FieldCodec<int> {
  static std::string typeName() { return "int"; }
  static nlohmann::json toJson(int v) { return v; }
  static bool fromJson(int& v, const nlohmann::json& j, const FieldContext& ctx) {
    if (j.is_number_integer()) {
      // Read into a wider type first, so that 3000000000 is refused by the range test instead of
      // being cut down to some other int.
      auto x = j.get<long long>();
      if (x < INT32_MIN || x > INT32_MAX) return detail::fail(ctx, "integer out of range");
      v = static_cast<int>(x);
      return true;
    }
    if (j.is_number_float()) {
      double d = j.get<double>();
      // Accepts whole numbers written as floats: 3.0 gives 3, while 2.5 falls through to the
      // error. The 2e9 bound lies inside the int range, which keeps the cast defined; it also
      // stops infinity, and NaN fails the comparison with its own floor.
      if (std::floor(d) == d && std::fabs(d) < 2e9) {
        v = static_cast<int>(d);
        return true;
      }
    }
    return detail::fail(ctx, "expected an integer");
  }
};

template <>
struct FieldCodec<float> {
  static std::string typeName() { return "float"; }
  static nlohmann::json toJson(float v) { return v; }
  static bool fromJson(float& v, const nlohmann::json& j, const FieldContext& ctx) {
    // Integers count as numbers too, so 3 is as good as 3.0 for a float field.
    if (!j.is_number()) return detail::fail(ctx, "expected a number");
    double d = j.get<double>();
    if (!std::isfinite(d)) return detail::fail(ctx, "expected a finite number");
    v = static_cast<float>(d);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static std::string typeName() { return "string"; }
  static nlohmann::json toJson(const std::string& v) { return v; }
  static bool fromJson(std::string& v, const nlohmann::json& j, const FieldContext& ctx) {
    if (!j.is_string()) return detail::fail(ctx, "expected a string");
    v = j.get_ref<const std::string&>();  // into the field's own storage, without a temporary
    return true;
  }
};

// Read and written as a plain string; interned when set (see DataName).
template <>
struct FieldCodec<DataName> {
  static std::string typeName() { return "string"; }
  static nlohmann::json toJson(const DataName& v) { return v.str(); }
  static bool fromJson(DataName& v, const nlohmann::json& j, const FieldContext& ctx) {
    if (!j.is_string()) return detail::fail(ctx, "expected a string");
    // Goes through the interning constructor, so the field holds a name and not its own copy of
    // the text.
    v = DataName(j.get_ref<const std::string&>());
    return true;
  }
};

template <>
struct FieldCodec<Vec2> {
  static std::string typeName() { return "Vec2"; }
  static nlohmann::json toJson(Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
  static bool fromJson(Vec2& v, const nlohmann::json& j, const FieldContext& ctx) {
    // The order matters: j[0] and j[1] may be read only once j is known to be an array of two,
    // because indexing a const array past its end is undefined.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
      return detail::fail(ctx, "expected [x, y]");
    v = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
};

template <>
struct FieldCodec<gfx::Color> {
  static std::string typeName() { return "Color"; }
  static nlohmann::json toJson(const gfx::Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
  static bool fromJson(gfx::Color& c, const nlohmann::json& j, const FieldContext& ctx);
};

template <>
struct FieldCodec<nlohmann::json> {
  static std::string typeName() { return "json"; }
  static nlohmann::json toJson(const nlohmann::json& v) { return v; }
  // Takes any JSON as it is and cannot fail, so the context is unused. Null is stored as a value
  // here, where the reference codecs take it as a request to clear the field.
  static bool fromJson(nlohmann::json& v, const nlohmann::json& j, const FieldContext&) {
    v = j;
    return true;
  }
};

template <>
struct FieldCodec<Prefab> {
  static std::string typeName() { return "Prefab"; }
  // An empty reference is written as null, which fromJson() turns back into an empty one, so the
  // value survives a round trip.
  static nlohmann::json toJson(const Prefab& p) { return p.empty() ? nlohmann::json() : nlohmann::json(p.name.str()); }
  static bool fromJson(Prefab& p, const nlohmann::json& j, const FieldContext& ctx) {
    if (j.is_null()) {
      p = {};
      return true;
    }
    if (!j.is_string()) return detail::fail(ctx, "expected a template name");
    const std::string& name = j.get_ref<const std::string&>();
    // Checked when the field is set, so a misspelled name is reported with the data that holds it
    // and not later, when a copy is wanted.
    if (!templateExists(ctx, name)) return detail::fail(ctx, "no template named '" + name + "'");
    p.name = name;
    return true;
  }
};

template <>
struct FieldCodec<SpriteRef> {
  static std::string typeName() { return "Sprite"; }
  static nlohmann::json toJson(const SpriteRef& s) { return s.empty() ? nlohmann::json() : nlohmann::json(s.name.str()); }
  static bool fromJson(SpriteRef& s, const nlohmann::json& j, const FieldContext& ctx) {
    if (j.is_null()) {
      s = {};
      return true;
    }
    if (!j.is_string()) return detail::fail(ctx, "expected a sprite name");
    s.name = j.get_ref<const std::string&>();
    // Looked up at once and kept beside the name, so later users of the field need no look-up by
    // name.
    s.frame = resolveSprite(ctx, s.name);
    return true;
  }
};

template <>
struct FieldCodec<SoundRef> {
  static std::string typeName() { return "Sound"; }
  static nlohmann::json toJson(const SoundRef& s) { return s.empty() ? nlohmann::json() : nlohmann::json(s.name.str()); }
  static bool fromJson(SoundRef& s, const nlohmann::json& j, const FieldContext& ctx) {
    if (j.is_null()) {
      s = {};
      return true;
    }
    if (!j.is_string()) return detail::fail(ctx, "expected a sound name");
    const std::string& name = j.get_ref<const std::string&>();
    // The look-up only confirms that the name is known; nothing but the name is stored.
    if (!soundExists(ctx, name)) return detail::fail(ctx, "no sound named '" + name + "'");
    s.name = name;
    return true;
  }
};

// References: to an object, or to the first component of a class on an object.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string typeName() {
    // GameObject's name is spelled out; any other T must offer a static className().
    if constexpr (std::is_same_v<T, GameObject>) return "Ref<GameObject>";
    else return std::string("Ref<") + T::className() + ">";
  }
  static nlohmann::json toJson(const Ref<T>& r) {
    T* p = r.get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return objectPath(p);
    else return objectPath(detail::ownerOf(p));
  }
  static bool fromJson(Ref<T>& r, const nlohmann::json& j, const FieldContext& ctx) {
    if (j.is_null()) {
      r.reset();
      return true;
    }
    if (!j.is_string()) return detail::fail(ctx, "expected an object path or null");
    const std::string& path = j.get_ref<const std::string&>();  // read in place: no copy per field
    GameObject* o = resolveObjectPath(ctx, path);
    // Fails when the object cannot be found at this moment, so whatever a path refers to has to
    // exist before the field is read.
    if (!o) return detail::fail(ctx, "no object at path '" + path + "'");
    if constexpr (std::is_same_v<T, GameObject>) {
      r = Ref<T>(o);
    } else {
      T* c = detail::componentOn<T>(o);
      // The path can be right and the reference still fail, when the object lacks this component.
      // r is assigned only after this test and keeps its old target on failure.
      if (!c) return detail::fail(ctx, "object '" + path + "' has no " + T::className());
      r = Ref<T>(c);
    }
    return true;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string typeName() { return "vector<" + FieldCodec<T>::typeName() + ">"; }
  static nlohmann::json toJson(const std::vector<T>& v) {
    auto a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::toJson(e));
    return a;
  }
  static bool fromJson(std::vector<T>& v, const nlohmann::json& j, const FieldContext& ctx) {
    if (!j.is_array()) return detail::fail(ctx, "expected an array");
    // Filled aside and moved into v at the end, so a bad element leaves the old list whole. T
    // needs a default constructor, because the elements exist before they are read.
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      if (!FieldCodec<T>::fromJson(out[i], j[i], ctx)) {
        // Each level puts its index in front. Reading [[1, 2], [3, "x"]] into a vector of int
        // vectors gives "[1]: [1]: expected an integer": the inner call adds its index first, then
        // the outer one.
        ctx.error = std::string("[").append(std::to_string(i)).append("]: ").append(ctx.error);
        return false;
      }
    // Replaces the old contents instead of adding to them, so pointers to earlier elements become
    // invalid.
    v = std::move(out);
    return true;
  }
};

}  // namespace wd
