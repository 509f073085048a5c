#pragma once
// Class descriptions: each component class declares once, in `static void reflect(Reflect<T>&)`,
// the fields that scene data and the console read and write, and the operations that
// notifications, key frames, buttons, delayed calls and routines reach by name.
//
//   class CtrlZombie : public Component {
//    public:
//     WD_CLASS(CtrlZombie)
//     int tipeOfZombie = 0;
//     static void reflect(Reflect<CtrlZombie>& r) {
//       r.field("tipeOfZombie", &CtrlZombie::tipeOfZombie);
//       r.op("onPosition", &CtrlZombie::onPosition);
//       r.op<void(int)>("dispara", &CtrlZombie::dispara);   // pick one overload
//     }
//   };
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/component.hpp"
#include "platform/engine/fields.hpp"
#include "platform/engine/name.hpp"
#include "platform/engine/routine.hpp"

#define WD_CLASS(T) \
  static constexpr const char* className() noexcept { return #T; }

namespace wd {

using Json = nlohmann::json;

struct OpEntry {
  Name name;
  std::function<void(Component&)> call0;
  std::function<void(Component&, int)> callInt;
  std::function<void(Component&, const Notification&)> callNotification;
  std::function<Routine(Component&)> routine0;
  std::function<Routine(Component&, int)> routineInt;

  // The operation reached by name without a number: a key frame or a button call without
  // `arg`, a delayed call, the console's `call` without one, or a notification (`n`, the
  // record, only then). One plain call through a function made for the class, which reads the
  // member function from `method`. Every kind of operation has one, so every path treats a
  // name alike: the plain form when there is one, else the form that takes the record, else the
  // routine, started under the operation's name as `startRoutine` starts it, else the form that
  // takes a number, given 0 (a notification carries no number: that one is refused). Answers
  // false, after one log line, when it refuses.
  using Handler = bool (*)(const OpEntry&, Component&, const Notification*);
  Handler handler = nullptr;
  int handlerRank = 0;  // which form the handler calls (lower wins when several are declared)
  alignas(void*) unsigned char method[2 * sizeof(void*)]{};

  bool handle(Component& c, const Notification* n) const { return handler(*this, c, n); }
  // The operation reached by name with a number (a key frame or button call with `arg`, the
  // console's `call` with one): the form that takes it, else the plain form, else the routine
  // that takes it, else the plain routine. The form that takes a record only is refused.
  bool handle(Component& c, int arg) const;
  // Only a notification reaches it (it takes the record and has no other form): a key frame,
  // a button, a delayed call or the console's `call` is refused.
  [[nodiscard]] bool takesOnlyRecord() const noexcept {
    return callNotification && !call0 && !callInt && !routine0 && !routineInt;
  }
};

namespace detail {
// One line the first time a class refuses a name on a path; repeats stay quiet.
void refuse(const OpEntry& e, const Component& c, const char* why);

template <class T, class Sig>
bool handleWithoutRecord(const OpEntry& e, Component& c, const Notification*) {
  Sig T::*fn;
  std::memcpy(&fn, e.method, sizeof fn);
  (static_cast<T&>(c).*fn)();
  return true;
}
template <class T, class Sig>
bool handleWithRecord(const OpEntry& e, Component& c, const Notification* n) {
  if (!n) {
    refuse(e, c, "takes a notification's record, and this call brings none");
    return false;
  }
  Sig T::*fn;
  std::memcpy(&fn, e.method, sizeof fn);
  (static_cast<T&>(c).*fn)(*n);
  return true;
}
template <class T, class Sig>
bool handleRoutine(const OpEntry& e, Component& c, const Notification*) {
  Sig T::*fn;
  std::memcpy(&fn, e.method, sizeof fn);
  c.startRoutine((static_cast<T&>(c).*fn)(), e.name);
  return true;
}
template <class T, class Sig>
bool handleNumberWithoutOne(const OpEntry& e, Component& c, const Notification* n) {
  if (n) {
    refuse(e, c, "takes a number, which a notification does not carry");
    return false;
  }
  Sig T::*fn;
  std::memcpy(&fn, e.method, sizeof fn);
  if constexpr (std::is_same_v<Sig, Routine(int)>) c.startRoutine((static_cast<T&>(c).*fn)(0), e.name);
  else (static_cast<T&>(c).*fn)(0);
  return true;
}
// Offers `h` as the entry's handler; the form of lowest rank keeps it.
template <class Sig, class T>
void setHandler(OpEntry& e, Sig T::*fn, OpEntry::Handler h, int rank) {
  static_assert(sizeof fn <= sizeof e.method, "a member function pointer fits in OpEntry::method");
  if (e.handler && e.handlerRank <= rank) return;
  std::memcpy(e.method, &fn, sizeof fn);
  e.handler = h;
  e.handlerRank = rank;
}
}  // namespace detail

struct FieldEntry {
  std::string name;
  std::string type;  // for inspection: "int", "Ref<GameObject>", "vector<Sprite>", ...
  std::function<void(const Component&, Json& out)> write;  // the field's value, into `out`
  std::function<bool(Component&, const Json&, const FieldContext&)> set;
  // The field itself, of the C++ type `type` names ("bool", "int", ...): for a pass that reads it
  // every frame without a JSON value.
  std::function<const void*(const Component&)> at;

  // The field's value as JSON (fields.cpp: a caller that reads it includes the JSON library).
  [[nodiscard]] Json get(const Component& c) const;
};

namespace detail {
inline uint32_t nextCastSlot() noexcept {
  static uint32_t n = 0;
  return n++;
}
template <class T>
uint32_t castSlot() noexcept {
  static const uint32_t s = nextCastSlot();
  return s;
}
}  // namespace detail

class ClassInfo {
 public:
  std::string name;
  std::function<std::unique_ptr<Component>()> make;  // null for abstract or non-default-constructible classes
  std::vector<FieldEntry> fields;
  // Whether the class (or a base below Component) has its own fixedUpdate, update, lateUpdate:
  // the world's frame passes only call those that do.
  bool runsFixedUpdate = true, runsUpdate = true, runsLateUpdate = true;

  [[nodiscard]] const OpEntry* findOp(Name n) const noexcept {
    if (n.id() >= opIndex_.size()) return nullptr;
    int i = opIndex_[n.id()];
    return i < 0 ? nullptr : &ops_[static_cast<size_t>(i)];
  }
  [[nodiscard]] const FieldEntry* findField(std::string_view n) const noexcept {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  [[nodiscard]] const std::vector<OpEntry>& ops() const noexcept { return ops_; }
  // Whether `c`, a component of this class, is a T: dynamic_cast's answer, asked once per class
  // and remembered, so that finding components by type costs an index, not a cast, per frame.
  template <class T>
  [[nodiscard]] bool is(const Component& c) const {
    const uint32_t slot = detail::castSlot<std::remove_cv_t<T>>();
    if (slot >= isA_.size()) isA_.resize(slot + 1, -1);
    if (isA_[slot] < 0) isA_[slot] = dynamic_cast<const T*>(&c) != nullptr ? 1 : 0;
    return isA_[slot] != 0;
  }
  OpEntry& opSlot(Name n) {
    if (n.id() >= opIndex_.size()) opIndex_.resize(n.id() + 1, -1);
    int& i = opIndex_[n.id()];
    if (i < 0) {
      i = static_cast<int>(ops_.size());
      ops_.emplace_back().name = n;
    }
    return ops_[static_cast<size_t>(i)];
  }

 private:
  std::vector<OpEntry> ops_;
  std::vector<int> opIndex_;              // by Name id: dense, so a lookup is one index
  mutable std::vector<signed char> isA_;  // by cast slot: -1 not asked yet, 0 no, 1 yes
};

class ClassRegistry {
 public:
  static ClassRegistry& global();
  void add(const ClassInfo& c) { byName_[c.name] = &c; }
  [[nodiscard]] const ClassInfo* find(std::string_view n) const {
    auto it = byName_.find(std::string(n));
    return it == byName_.end() ? nullptr : it->second;
  }
  [[nodiscard]] std::vector<std::string> names() const;

 private:
  std::unordered_map<std::string, const ClassInfo*> byName_;
};

template <class T>
class Reflect {
 public:
  explicit Reflect(ClassInfo& c) : c_(c) {}

  template <class M>
  Reflect& field(std::string_view name, M T::*member) {
    c_.fields.push_back(FieldEntry{
        std::string(name), FieldCodec<M>::typeName(),
        [member](const Component& c, Json& out) { FieldCodec<M>::toJson(static_cast<const T&>(c).*member, out); },
        [member](Component& c, const Json& j, const FieldContext& ctx) {
          return FieldCodec<M>::fromJson(static_cast<T&>(c).*member, j, ctx);
        },
        [member](const Component& c) -> const void* { return &(static_cast<const T&>(c).*member); }});
    return *this;
  }

  template <class Sig>
  Reflect& op(std::string_view name, Sig T::*fn) {
    OpEntry& e = c_.opSlot(Name(name));
    if constexpr (std::is_same_v<Sig, void()>) {
      e.call0 = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
      detail::setHandler(e, fn, &detail::handleWithoutRecord<T, Sig>, 0);
    } else if constexpr (std::is_same_v<Sig, void(int)>) {
      e.callInt = [fn](Component& c, int a) { (static_cast<T&>(c).*fn)(a); };
      detail::setHandler(e, fn, &detail::handleNumberWithoutOne<T, Sig>, 3);
    } else if constexpr (std::is_same_v<Sig, void(const Notification&)>) {
      e.callNotification = [fn](Component& c, const Notification& n) { (static_cast<T&>(c).*fn)(n); };
      detail::setHandler(e, fn, &detail::handleWithRecord<T, Sig>, 1);
    } else if constexpr (std::is_same_v<Sig, Routine()>) {
      e.routine0 = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
      detail::setHandler(e, fn, &detail::handleRoutine<T, Sig>, 2);
    } else if constexpr (std::is_same_v<Sig, Routine(int)>) {
      e.routineInt = [fn](Component& c, int a) { return (static_cast<T&>(c).*fn)(a); };
      detail::setHandler(e, fn, &detail::handleNumberWithoutOne<T, Sig>, 4);
    } else {
      static_assert(sizeof(Sig) == 0, "operations take no argument, one int or a Notification");
    }
    return *this;
  }

 private:
  ClassInfo& c_;
};

template <class T>
concept Reflectable = requires(Reflect<T>& r) {
  T::reflect(r);
};

// False only when T inherits Component's empty hook (an inaccessible one counts as its own).
#define WD_OWN_HOOK(T, hook)                                                                                 \
  [] {                                                                                                       \
    if constexpr (requires { &T::hook; }) return !std::is_same_v<decltype(&T::hook), void (Component::*)()>; \
    else return true;                                                                                        \
  }()

template <class T>
const ClassInfo& classInfoOf() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c;
    c.name = T::className();
    c.runsFixedUpdate = WD_OWN_HOOK(T, fixedUpdate);
    c.runsUpdate = WD_OWN_HOOK(T, update);
    c.runsLateUpdate = WD_OWN_HOOK(T, lateUpdate);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      c.make = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (Reflectable<T>) {
      Reflect<T> r(c);
      T::reflect(r);
    }
    ClassRegistry::global().add(c);
    return c;
  }();
  return info;
}

// Registers classes so that scene data can create them by name.
template <class... T>
void registerClasses() {
  (classInfoOf<T>(), ...);
}

}  // namespace wd
