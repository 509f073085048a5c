#pragma once
// Interned names: notification names, operation names, animator states and parameters
// travel as strings in data but are compared as small integers in the frame loop.
#include <cstdint>
#include <string>
#include <string_view>

namespace wd {

class Name {
 public:
  constexpr Name() noexcept = default;
  explicit Name(std::string_view text);  // interns (one hash lookup)
  Name(const char* text) : Name(std::string_view(text)) {}
  Name(const std::string& text) : Name(std::string_view(text)) {}

  [[nodiscard]] constexpr uint32_t id() const noexcept { return id_; }
  [[nodiscard]] constexpr bool empty() const noexcept { return id_ == 0; }
  [[nodiscard]] const std::string& str() const noexcept;

  friend constexpr bool operator==(Name a, Name b) noexcept { return a.id_ == b.id_; }
  friend constexpr auto operator<=>(Name a, Name b) noexcept { return a.id_ <=> b.id_; }

  // Number of names interned so far (ids are 1..count-1; 0 is the empty name).
  [[nodiscard]] static uint32_t count() noexcept;
  // Looks a name up without interning it; empty if it was never interned.
  [[nodiscard]] static Name find(std::string_view text) noexcept;

 private:
  uint32_t id_ = 0;
};

}  // namespace wd

template <>
struct std::hash<wd::Name> {
  size_t operator()(wd::Name n) const noexcept { return n.id(); }
};
