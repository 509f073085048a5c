/*
 * Turns a textual font description into bitmap glyphs, strings into placed glyphs, and those into
 * an image. The parser reads line by line, and its result is moved into a Font. Wrapping,
 * measuring and layout count in whole font pixels and share one line-width rule; the scale enters
 * only where target pixels come in or go out. A laid-out block points at glyphs owned by the Font,
 * so that Font must stay alive and unchanged until the block has been rasterized.
 */
#include "platform/gfx/font.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/base/log.hpp"
#include "platform/gfx/text_util.hpp"
#include "platform/gfx/utf8.hpp"

namespace wd::gfx {
namespace {

// A glyph name is one character ("A", "ñ"), a code point ("U+00A4") or a mark's word name.
std::optional<char32_t> singleCodePoint(std::string_view name) {
  // "U+00A4" must be hexadecimal to its last character. A malformed one such as "U+12G" gives
  // nullopt, so store() files it as a mark name.
  if (name.size() > 2 && (name[0] == 'U' || name[0] == 'u') && name[1] == '+') {
    unsigned value = 0;
    const auto [p, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), value, 16);
    if (ec == std::errc{} && p == name.data() + name.size() && value <= 0x10FFFF) return static_cast<char32_t>(value);
    return std::nullopt;
  }
  size_t pos = 0;
  const char32_t cp = nextCodePoint(name, pos);
  // A '?' decoded from anything but a literal "?" is refused, so such a name cannot replace the
  // fallback glyph.
  if (pos == name.size() && !(cp == U'?' && name != "?")) return cp;
  return std::nullopt;
}

// Order matters in the font file: a glyph is checked against the cell and cap known when it is
// read, and compose finds only glyphs already stored. A problem is logged and the line or glyph
// dropped; parsing goes on. The file label is only viewed, so it must outlive the parser.
class FontParser {
 public:
  FontParser(std::string_view file) : file_(file) {}

  void line(std::string_view raw) {
    ++lineNo_;
    // While a glyph is open, each line is a pixel row until "end", even one that starts with a
    // keyword.
    if (open_) {
      const auto row = trim(raw);
      if (row == "end") return closeGlyph();
      if (row.empty()) return;
      if (row.find_first_not_of("#.") != std::string_view::npos) {
        warn("glyph rows use only '#' and '.'");
        // The glyph stays open so that its remaining rows are still consumed here, not reported as
        // unknown keywords; closeGlyph() then drops it.
        open_->bad = true;
        return;
      }
      open_->rows.emplace_back(row);
      return;
    }
    const auto t = tokenize(raw);
    if (t.empty()) return;
    // Accepts exactly one value after the keyword. On failure the caller keeps the setting's
    // previous value.
    auto number = [&](int lo, int hi) -> std::optional<int> {
      const auto v = t.size() == 2 ? parseInt(t[1]) : std::nullopt;
      if (!v || *v < lo || *v > hi) {
        std::string what(1, '\'');
        what += t[0];
        warn(what + "' needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return std::nullopt;
      }
      return v;
    };
    const auto k = t[0];
    if (k == "cell") {
      if (auto v = number(1, 64)) cell = *v;
      return;
    }
    if (k == "cap") {
      if (auto v = number(0, 63)) cap = *v;
      return;
    }
    if (k == "linegap") {
      if (auto v = number(0, 64)) lineGap = *v;
      return;
    }
    if (k == "gap") {
      if (auto v = number(0, 16)) gap = *v;
      return;
    }
    if (k == "space") {
      if (auto v = number(0, 64)) space = *v;
      return;
    }
    if (k == "glyph") return openGlyph(t);
    if (k == "compose") return compose(t);
    warn("unknown keyword '" + std::string(k) + "'");
  }

  void finish() {
    if (open_) {
      // Points the warning at the line that opened the glyph, not at the end of the file. The
      // unfinished glyph is not stored.
      lineNo_ = open_->line;
      warn("glyph '" + open_->name + "' not closed with 'end'");
    }
  }

  int cell = 12, cap = 3, lineGap = 1, gap = 1, space = 4;
  std::unordered_map<char32_t, Glyph> glyphs;

 private:
  struct Open {
    std::string name;
    int top = 0, line = 0;
    bool bad = false;
    std::vector<std::string> rows;
  };

  void warn(const std::string& problem) {
    std::ostringstream m;
    m << "font: " << file_ << ':' << lineNo_ << ": " << problem;
    log::warn(m.str());
  }

  void openGlyph(const std::vector<std::string_view>& t) {
    if (t.size() < 2 || t.size() > 3) return warn("'glyph NAME [top=N]'");
    Open g;
    g.name = std::string(t[1]);
    // Takes the cap height as set so far; a later "cap" line does not move this glyph.
    g.top = cap;
    g.line = lineNo_;
    if (t.size() == 3) {
      const auto v = t[2].rfind("top=", 0) == 0 ? parseInt(t[2].substr(4)) : std::nullopt;
      if (!v || *v < 0 || *v >= cell) {
        warn("'top=' needs a row inside the cell");
        // Opened all the same, so that its rows and "end" are swallowed quietly.
        g.bad = true;
      } else {
        g.top = *v;
      }
    }
    open_ = std::move(g);
  }

  void closeGlyph() {
    // Taken out and reset first, so every early return below leaves the parser ready for the next
    // keyword.
    Open g = std::move(*open_);
    open_.reset();
    if (g.bad) return;
    if (g.rows.empty()) {
      lineNo_ = g.line;
      return warn("glyph '" + g.name + "' has no rows");
    }
    Glyph out;
    // The first row sets the width that the others must match; blank lines were skipped, so it is
    // at least 1.
    out.width = static_cast<int>(g.rows[0].size());
    out.rows = static_cast<int>(g.rows.size());
    out.top = g.top;
    for (const auto& r : g.rows) {
      if (static_cast<int>(r.size()) != out.width) {
        lineNo_ = g.line;
        return warn("glyph '" + g.name + "' has ragged rows");
      }
      for (const char c : r) out.bits.push_back(c == '#' ? 1 : 0);
    }
    // With a cell of 12 and top 3, nine rows just fit (3 + 9 = 12) and a tenth is refused.
    if (out.top + out.rows > cell) {
      lineNo_ = g.line;
      return warn("glyph '" + g.name + "' runs below the cell");
    }
    store(g.name, std::move(out));
  }

  void store(const std::string& name, Glyph glyph) {
    // Only single code points reach the finished Font. Word-named marks live in marks_ as material
    // for compose and vanish with the parser. In both maps a repeated name replaces the earlier
    // glyph.
    if (const auto cp = singleCodePoint(name)) {
      glyphs[*cp] = std::move(glyph);
    } else {
      marks_[name] = std::move(glyph);
    }
  }

  const Glyph* lookup(std::string_view name) const {
    if (const auto cp = singleCodePoint(name)) {
      const auto it = glyphs.find(*cp);
      return it == glyphs.end() ? nullptr : &it->second;
    }
    const auto it = marks_.find(std::string(name));
    return it == marks_.end() ? nullptr : &it->second;
  }

  // compose NEW BASE MARK TOP: the mark centred over the base, its first row at TOP.
  void compose(const std::vector<std::string_view>& t) {
    if (t.size() != 5) return warn("'compose NEW BASE MARK TOP'");
    // Both pointers lead into the maps, so the result is built apart and stored only after their
    // last use; NEW may then be the same name as BASE.
    const Glyph* base = lookup(t[2]);
    const Glyph* mark = lookup(t[3]);
    const auto top = parseInt(t[4]);
    if (!base || !mark) return warn("compose: unknown glyph '" + std::string(base ? t[3] : t[2]) + "'");
    if (!top || *top < 0 || *top + mark->rows > cell) return warn("compose: TOP must keep the mark inside the cell");
    // floor rounds a negative offset to the left, where integer division would round toward zero:
    // base 4 and mark 7 give -1.5, so -2. The box then runs from -2 to 5, seven columns.
    const int mx = static_cast<int>(std::floor((base->width - mark->width) / 2.0));
    const int x0 = std::min(0, mx), x1 = std::max(base->width, mx + mark->width);
    // The box covers both glyphs and any blank rows between them: a base at rows 3 to 11 and a
    // two-row mark at 0 give top 0 and 12 rows.
    const int y0 = std::min(base->top, *top), y1 = std::max(base->top + base->rows, *top + mark->rows);
    Glyph out;
    out.width = x1 - x0;
    out.rows = y1 - y0;
    out.top = y0;
    out.bits.assign(static_cast<size_t>(out.width * out.rows), 0);
    // Positions are relative to the base's left edge and the cell's top; subtracting x0 and y0
    // moves them into the box. Ink is only added, so the second stamp keeps the first.
    auto stamp = [&](const Glyph& g, int gx, int gy) {
      for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
          if (g.ink(x, y)) out.bits[static_cast<size_t>((gy + y - y0) * out.width + (gx + x - x0))] = 1;
    };
    stamp(*base, 0, base->top);
    stamp(*mark, mx, *top);
    store(std::string(t[1]), std::move(out));
  }

  std::string_view file_;
  int lineNo_ = 0;
  std::optional<Open> open_;
  std::unordered_map<std::string, Glyph> marks_;
};

}  // namespace

Font Font::parse(std::string_view text, std::string_view fileLabel) {
  FontParser p(fileLabel);
  forEachLine(text, [&](std::string_view l) { p.line(l); });
  p.finish();
  Font f;
  f.cell_ = p.cell;
  // cell and cap may come in either order, so they are reconciled only here: a cell of 2 with the
  // default cap of 3 gives 1.
  f.cap_ = std::min(p.cap, p.cell - 1);
  f.lineGap_ = p.lineGap;
  f.gap_ = p.gap;
  f.space_ = p.space;
  f.glyphs_ = std::move(p.glyphs);
  // glyph() falls back to '?'. Without it, unknown characters draw nothing and take no width.
  if (f.glyphs_.count(U'?') == 0 && !f.glyphs_.empty())
    log::warn("font: " + std::string(fileLabel) + " has no '?' glyph");
  return f;
}

Font Font::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::error("font: cannot open " + file.string() + "; text will not be drawn");
    return {};
  }
  std::ostringstream all;
  all << in.rdbuf();
  // The Font keeps no view of the text, so the temporary string may go once parse() returns.
  Font f = parse(all.str(), file.string());
  if (f.empty()) log::error("font: no glyphs in " + file.string());
  return f;
}

const Glyph* Font::glyph(char32_t cp) const noexcept {
  auto it = glyphs_.find(cp);
  if (it == glyphs_.end()) it = glyphs_.find(U'?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

int Font::advance(char32_t cp) const noexcept {
  // Checked before the glyph map, so a space has exactly this width, with no gap added.
  if (cp == U' ') return space_;
  const Glyph* g = glyph(cp);
  return g ? g->width + gap_ : 0;
}

int Font::lineWidth(std::string_view line) const noexcept {
  int w = 0;
  bool trailingGap = false;
  for (size_t pos = 0; pos < line.size();) {
    const char32_t cp = nextCodePoint(line, pos);
    w += advance(cp);
    trailingGap = cp != U' ' && glyph(cp) != nullptr;
  }
  // The gap after a final glyph is not part of the line. With glyphs 5 wide, gap 1 and space 4,
  // "AA" is 12 - 1 = 11, while "A " is 10.
  return trailingGap ? w - gap_ : w;
}

float Font::measure(std::string_view text, float size) const {
  int widest = 0;
  size_t start = 0;
  // "<=" lets empty text, or the empty line after a final newline, have its turn.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    widest = std::max(widest, lineWidth(text.substr(start, nl - start)));
    start = nl + 1;
  }
  return static_cast<float>(widest) * scaleFor(size);
}

std::vector<std::string> Font::wrap(std::string_view text, float size, float maxWidth) const {
  std::vector<std::string> lines;
  const float scale = scaleFor(size);
  // The small addend keeps a quotient such as 49.9999 from losing a whole font pixel. A positive
  // width below one font pixel becomes 1, because 0 means no limit.
  const int limit = (maxWidth > 0 && scale > 0) ? std::max(1, static_cast<int>(maxWidth / scale + 1e-3f)) : 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view para = text.substr(start, nl - start);
    start = nl + 1;
    if (limit == 0 || lineWidth(para) <= limit) {
      lines.emplace_back(para);
      if (nl == text.size()) break;
      continue;
    }
    std::string current;
    auto flush = [&] {
      while (!current.empty() && current.back() == ' ') current.pop_back();
      lines.push_back(std::move(current));
      // A moved-from string has no guaranteed content, so it is emptied before reuse.
      current.clear();
    };
    size_t w = 0;
    while (w < para.size()) {
      // Next word and the spaces before it.
      size_t wordStart = w;
      while (wordStart < para.size() && para[wordStart] == ' ') ++wordStart;
      size_t wordEnd = para.find(' ', wordStart);
      if (wordEnd == std::string_view::npos) wordEnd = para.size();
      const std::string_view spaces = para.substr(w, wordStart - w);
      const std::string_view word = para.substr(wordStart, wordEnd - wordStart);
      w = wordEnd;
      if (word.empty()) break;
      // Spaces between words survive only if both words share a line; those at the start of a
      // wrapped line are dropped.
      std::string candidate = current.empty() ? std::string(word) : current + std::string(spaces) + std::string(word);
      if (lineWidth(candidate) <= limit) {
        current = std::move(candidate);
        continue;
      }
      if (!current.empty()) flush();
      // The word alone: break it between letters while it is too long.
      std::string piece;
      for (size_t pos = 0; pos < word.size();) {
        const size_t before = pos;
        (void)nextCodePoint(word, pos);
        std::string next = piece + std::string(word.substr(before, pos - before));
        // A piece holds at least one character, even one wider than the limit, so no empty pieces
        // are emitted.
        if (!piece.empty() && lineWidth(next) > limit) {
          lines.push_back(std::move(piece));
          piece = std::string(word.substr(before, pos - before));
        } else {
          piece = std::move(next);
        }
      }
      // The rest of a broken word stays open, so the next word can still join its line.
      current = std::move(piece);
    }
    // Also runs when the paragraph held only spaces, which leaves an empty line in its place.
    flush();
    if (nl == text.size()) break;
  }
  return lines;
}

TextBlock Font::layout(std::string_view text, float size, float maxWidth, Align align) const {
  TextBlock block;
  auto lines = wrap(text, size, maxWidth);
  // Spaces at a line's edge ("5 rounds \n to go") would push a centred or right-aligned line
  // off its axis; a left-aligned line keeps its leading spaces as an indent.
  for (std::string& l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (align != Align::left)
      l.erase(0, l.find_first_not_of(' ') == std::string::npos ? l.size() : l.find_first_not_of(' '));
  }
  // Measured after the trimming, so alignment uses the widths actually drawn.
  for (const auto& l : lines) block.lineWidths.push_back(lineWidth(l));
  block.width = block.lineWidths.empty() ? 0 : *std::max_element(block.lineWidths.begin(), block.lineWidths.end());
  const int n = static_cast<int>(lines.size());
  // Line gaps count only between lines: three lines of cell 12 and gap 1 make 38 rows.
  block.height = n > 0 ? n * cell_ + (n - 1) * lineGap_ : 0;
  for (int i = 0; i < n; ++i) {
    const int lw = block.lineWidths[static_cast<size_t>(i)];
    // Lines align within the widest line, not within maxWidth. When centring leaves 5 spare
    // pixels, 2 go left and 3 right.
    int x = align == Align::left ? 0 : align == Align::right ? block.width - lw : (block.width - lw) / 2;
    const int y = i * (cell_ + lineGap_);
    const std::string& line = lines[static_cast<size_t>(i)];
    for (size_t pos = 0; pos < line.size();) {
      const char32_t cp = nextCodePoint(line, pos);
      // y is the top of the cell; rasterizeText() adds the glyph's own top row.
      if (cp != U' ')
        if (const Glyph* g = glyph(cp)) block.glyphs.push_back({g, x, y});
      x += advance(cp);
    }
  }
  return block;
}

Font::Extent Font::blockSize(std::string_view text, float size, float maxWidth) const {
  const TextBlock b = layout(text, size, maxWidth, Align::left);
  const float s = scaleFor(size);
  return {static_cast<float>(b.width) * s, static_cast<float>(b.height) * s};
}

Image rasterizeText(const TextBlock& block, float scale, Color fill, Color outline) {
  // Text made only of spaces ends here too, since layout() trims it to width 0.
  if (block.width <= 0 || block.height <= 0 || scale <= 0) return {};
  // Ink and outline masks in font pixels, with a one-pixel border for the outline.
  const int mw = block.width + 2, mh = block.height + 2;
  std::vector<uint8_t> ink(static_cast<size_t>(mw * mh), 0);
  for (const auto& p : block.glyphs) {
    const Glyph& g = *p.glyph;
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.ink(x, y)) {
          // The extra 1 steps over the border, so outline pixels at the block's edge have room.
          const int fx = p.x + x + 1, fy = p.y + g.top + y + 1;
          if (fx >= 0 && fy >= 0 && fx < mw && fy < mh) ink[static_cast<size_t>(fy * mw + fx)] = 1;
        }
  }
  const bool outlined = outline.a > 0;
  std::vector<uint8_t> ring(ink.size(), 0);
  if (outlined) {
    for (int y = 0; y < mh; ++y)
      for (int x = 0; x < mw; ++x) {
        // Ink is never outline. A blank pixel joins the ring if any of its eight neighbours has
        // ink, so corners are closed too.
        if (ink[static_cast<size_t>(y * mw + x)]) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && ny >= 0 && nx < mw && ny < mh && ink[static_cast<size_t>(ny * mw + nx)];
          }
        ring[static_cast<size_t>(y * mw + x)] = near ? 1 : 0;
      }
  }
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  const Rgba8 fillPx{byte(fill.r), byte(fill.g), byte(fill.b), byte(fill.a)};
  const Rgba8 ringPx{byte(outline.r), byte(outline.g), byte(outline.b), byte(outline.a)};
  // The block origin lands on a whole target pixel (textMargin) so glyph edges stay sharp.
  const int margin = textMargin(scale);
  // Width 10 at scale 2.5 has a margin of 3 and gives 3 + 25 + 3 = 31 columns.
  const int iw = margin * 2 + static_cast<int>(std::ceil(static_cast<float>(block.width) * scale));
  const int ih = margin * 2 + static_cast<int>(std::ceil(static_cast<float>(block.height) * scale));
  Image img(iw, ih);
  // Source font pixel for every target column / row; the border pixel covers the margin.
  auto source = [&](int t, int limit) {
    if (t < margin) return 0;
    // At scale 2.5 and margin 3, columns 3 to 5 read font pixel 1 and columns 6 and 7 read pixel
    // 2. The clamp matters when the size was rounded up: at width 10 and scale 1.25, the last
    // column, 16, would read 12, past the border at 11.
    const int f = static_cast<int>(std::floor(static_cast<float>(t - margin) / scale)) + 1;
    return std::min(f, limit - 1);
  };
  // Columns and rows map independently, so each mapping is computed once, not for every pixel.
  std::vector<int> colSrc(static_cast<size_t>(iw)), rowSrc(static_cast<size_t>(ih));
  for (int x = 0; x < iw; ++x) colSrc[static_cast<size_t>(x)] = source(x, mw);
  for (int y = 0; y < ih; ++y) rowSrc[static_cast<size_t>(y)] = source(y, mh);
  for (int y = 0; y < ih; ++y) {
    const int fy = rowSrc[static_cast<size_t>(y)];
    for (int x = 0; x < iw; ++x) {
      const size_t m = static_cast<size_t>(fy * mw + colSrc[static_cast<size_t>(x)]);
      // Pixels in neither mask keep the zero fill of a new Image and stay transparent; without an
      // outline, ring is all zero.
      if (ink[m]) img.set(x, y, fillPx);
      else if (ring[m]) img.set(x, y, ringPx);
    }
  }
  return img;
}

}  // namespace wd::gfx
