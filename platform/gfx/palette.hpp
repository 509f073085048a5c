#pragma once
// Named colours shared by every sprite (assets/sprites/palette.pal) and the colour syntax
// the sprite files use: #RRGGBB, #RRGGBBAA, names, one-character palette entries,
// with optional +N / -N (lighter / darker) and %A (alpha percent) suffixes.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/gfx/draw_list.hpp"

namespace wd::gfx {

class Palette {
 public:
  // Lines "name #RRGGBB[AA]"; bad lines are logged with fileLabel:line and skipped.
  [[nodiscard]] static Palette parse(std::string_view text, std::string_view fileLabel);
  [[nodiscard]] static Palette loadFile(const std::filesystem::path& file);

  void set(std::string name, Color color);
  [[nodiscard]] std::optional<Color> find(std::string_view name) const;
  [[nodiscard]] size_t size() const noexcept { return colors_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Color, Hash, std::equal_to<>> colors_;
};

// Looks up one-character palette entries of the sprite being read; may return nullopt.
using LocalColors = std::function<std::optional<Color>(char)>;

// Parses one colour token. On failure returns nullopt and sets *problem.
// "none" parses to a fully transparent colour.
[[nodiscard]] std::optional<Color> parseColor(std::string_view token, const Palette& names, const LocalColors& local,
                                              std::string* problem);

[[nodiscard]] Color mix(Color a, Color b, float t) noexcept;

}  // namespace wd::gfx
