#pragma once
// How a field's value travels to and from scene data and the console (JSON).
// A reference to an object or component is written as the object's path.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

  friend bool operator==(const DataName& a, const DataName& b) noexcept { return a.name_ == b.name_; }
  friend bool operator==(const DataName& a, const std::string& b) noexcept { return a.str() == b; }
  friend bool operator==(const DataName& a, std::string_view b) noexcept { return a.str() == b; }
  friend bool operator==(const DataName& a, const char* b) noexcept { return a.str() == b; }
  friend std::string operator+(const std::string& a, const DataName& b) { return a + b.str(); }
  friend std::string operator+(const char* a, const DataName& b) { return a + b.str(); }
  friend std::string operator+(const DataName& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const DataName& a, const char* b) { return a.str() + b; }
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

template <class T>
struct FieldCodec;

// A field type's codec: its name for inspection, and its value written into a JSON value and
// read from one. Only declared here, over the JSON library's forward declaration, so that the
// headers every component includes do not compile the whole JSON library (fields.cpp has the
// codecs of the plain types; the templates below go through the small helpers of detail).
#define WD_FIELD_CODEC(Type, name)                                                   \
  template <>                                                                        \
  struct FieldCodec<Type> {                                                          \
    static std::string typeName() { return name; }                                   \
    static void toJson(const Type& v, nlohmann::json& out);                          \
    static bool fromJson(Type& v, const nlohmann::json& j, const FieldContext& ctx); \
  }

WD_FIELD_CODEC(bool, "bool");
WD_FIELD_CODEC(int, "int");
WD_FIELD_CODEC(float, "float");
WD_FIELD_CODEC(std::string, "string");
WD_FIELD_CODEC(DataName, "string");  // read and written as a plain string; interned when set
WD_FIELD_CODEC(Vec2, "Vec2");
WD_FIELD_CODEC(gfx::Color, "Color");
WD_FIELD_CODEC(nlohmann::json, "json");
WD_FIELD_CODEC(Prefab, "Prefab");
WD_FIELD_CODEC(SpriteRef, "Sprite");
WD_FIELD_CODEC(SoundRef, "Sound");
#undef WD_FIELD_CODEC

namespace detail {
// What the template codecs ask of a JSON value, out of line (fields.cpp).
void writePath(const GameObject* o, nlohmann::json& out);  // the object's path, null for none
[[nodiscard]] bool isNull(const nlohmann::json& j) noexcept;
[[nodiscard]] const std::string* stringIn(const nlohmann::json& j) noexcept;  // null: not a string
void makeArray(nlohmann::json& out, std::size_t reserve);
[[nodiscard]] nlohmann::json& append(nlohmann::json& array);  // a new null element at the end
[[nodiscard]] bool isArray(const nlohmann::json& j) noexcept;
[[nodiscard]] std::size_t sizeOf(const nlohmann::json& j) noexcept;
[[nodiscard]] const nlohmann::json& elementAt(const nlohmann::json& array, std::size_t i);
}  // namespace detail

// References: to an object, or to the first component of a class on an object.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string typeName() {
    if constexpr (std::is_same_v<T, GameObject>) return "Ref<GameObject>";
    else return std::string("Ref<") + T::className() + ">";
  }
  static void toJson(const Ref<T>& r, nlohmann::json& out) {
    T* p = r.get();
    if constexpr (std::is_same_v<T, GameObject>) detail::writePath(p, out);
    else detail::writePath(p ? detail::ownerOf(p) : nullptr, out);
  }
  static bool fromJson(Ref<T>& r, const nlohmann::json& j, const FieldContext& ctx) {
    if (detail::isNull(j)) {
      r.reset();
      return true;
    }
    const std::string* text = detail::stringIn(j);
    if (!text) return detail::fail(ctx, "expected an object path or null");
    const std::string& path = *text;  // read in place: no copy per field
    GameObject* o = resolveObjectPath(ctx, path);
    if (!o) return detail::fail(ctx, "no object at path '" + path + "'");
    if constexpr (std::is_same_v<T, GameObject>) {
      r = Ref<T>(o);
    } else {
      T* c = detail::componentOn<T>(o);
      if (!c) return detail::fail(ctx, "object '" + path + "' has no " + T::className());
      r = Ref<T>(c);
    }
    return true;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string typeName() { return "vector<" + FieldCodec<T>::typeName() + ">"; }
  static void toJson(const std::vector<T>& v, nlohmann::json& out) {
    detail::makeArray(out, v.size());
    for (const auto& e : v) FieldCodec<T>::toJson(e, detail::append(out));
  }
  static bool fromJson(std::vector<T>& v, const nlohmann::json& j, const FieldContext& ctx) {
    if (!detail::isArray(j)) return detail::fail(ctx, "expected an array");
    const std::size_t n = detail::sizeOf(j);
    std::vector<T> out(n);
    for (size_t i = 0; i < n; ++i)
      if (!FieldCodec<T>::fromJson(out[i], detail::elementAt(j, i), ctx)) {
        ctx.error = std::string("[").append(std::to_string(i)).append("]: ").append(ctx.error);
        return false;
      }
    v = std::move(out);
    return true;
  }
};

}  // namespace wd
