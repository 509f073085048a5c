/*
 * Parses the text of one sprite, line by line, into a SpriteDef, or into an error plus the size,
 * scale and frame names read before it. handleLine sorts lines by state: inside a grid, inside a
 * palette, or a keyword. Layers outside a frame collect in base_, those inside one in current_,
 * and finish puts the base under each frame. Only the first problem is kept, and the lines after
 * it are skipped. Colours are resolved while reading, so a palette character must be defined
 * before it is used.
 */
#include "platform/gfx/sprite_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <unordered_map>

#include "platform/gfx/text_util.hpp"

namespace wd::gfx {

// SpriteBank uses this to choose the filter when the file names none.
bool FrameDef::hasGrid() const noexcept {
  return std::any_of(layers.begin(), layers.end(), [](const Layer& l) { return std::holds_alternative<GridLayer>(l); });
}

namespace {

// Rows stay text until 'end', when closeGrid turns them into colours. Each keeps its line number
// so that an error can point at the row itself.
struct PendingGrid {
  int cell = 1, x = 0, y = 0;
  int startLine = 0;
  std::vector<std::pair<std::string, int>> rows;  // text and line number
};

// Good for one run only: run() moves the result out and resets nothing. The label and the palette
// are not copied and must outlive the parser.
class SpriteParser {
 public:
  SpriteParser(std::string_view file, const Palette& names) : file_(file), names_(names) {}

  SpriteParse run(std::string_view text) {
    forEachLine(text, [&](std::string_view line) {
      ++line_;
      if (error_.empty()) handleLine(line);
    });
    if (error_.empty()) finish();
    SpriteParse out;
    // If the file fails before its size is known, 32 x 32 gives the checker something to fill.
    out.width = def_.width > 0 ? def_.width : 32;
    out.height = def_.height > 0 ? def_.height : 32;
    out.ppu = def_.ppu;
    out.ui = def_.ui;
    out.uiScale = def_.uiScale;
    // finish() moves the layers out of frames_ but copies the names, so they are still there.
    // After an error the list holds the closed frames and the open one, not those further down the
    // file.
    for (const auto& f : frames_) out.frameNames.push_back(f.name);
    if (inFrame_) out.frameNames.push_back(current_.name);
    if (!error_.empty()) {
      out.error = error_;
      return out;
    }
    out.sprite = std::move(def_);
    return out;
  }

 private:
  // Later problems are dropped, as they often follow from the first. atLine is for problems
  // noticed late, such as a block never closed, and points back to where they began.
  void fail(std::string problem, int atLine = 0) {
    if (!error_.empty()) return;
    std::ostringstream msg;
    msg << file_ << ':' << (atLine > 0 ? atLine : line_) << ": " << problem;
    error_ = msg.str();
  }

  void handleLine(std::string_view raw) {
    // Checked before anything else, because a row of pixels can look like a keyword. The one
    // exception is a row spelling 'end', which closes the grid.
    if (grid_) {
      const auto row = trim(raw);
      if (row == "end") {
        closeGrid();
      } else if (!row.empty() && row[0] != '#') {  // '#' is never a pixel, so such lines are comments
        grid_->rows.emplace_back(std::string(row), line_);
      }
      return;
    }
    const auto t = tokenize(raw);
    if (t.empty()) return;
    // Comes before the keywords, so within a palette block only 'end' has a special meaning.
    if (inPalette_) return paletteLine(t);
    const auto& k = t[0];
    if (k == "end") return closeBlock();
    if (k == "frame") return openFrame(t);
    if (k == "palette") {
      if (t.size() != 1) return fail("'palette' takes no arguments");
      if (inFrame_) return fail("'palette' inside a frame");
      inPalette_ = true;
      return;
    }
    if (k == "grid") return openGrid(t);
    if (k == "rect" || k == "rrect" || k == "circle" || k == "ellipse" || k == "poly" || k == "line") return shape(t);
    if (inFrame_ && (k == "size" || k == "ppu" || k == "ui" || k == "pivot" || k == "slice" || k == "filter")) {
      return fail("'" + std::string(k) + "' belongs before the first frame");
    }
    if (k == "size") {
      // The token count is tested first, so t[1] and t[2] are read only when they exist.
      const auto w = t.size() == 3 ? parseInt(t[1]) : std::nullopt;
      const auto h = t.size() == 3 ? parseInt(t[2]) : std::nullopt;
      if (!w || !h || *w < 1 || *h < 1 || *w > kMaxCanvas || *h > kMaxCanvas)
        return fail("'size W H' needs two whole numbers from 1 to 4096");
      def_.width = *w;
      def_.height = *h;
      return;
    }
    if (k == "ppu") {
      const auto v = t.size() == 2 ? parseFloat(t[1]) : std::nullopt;
      // Zero must be refused: FrameInfo::pixelsToTarget divides by ppu.
      if (!v || *v <= 0) return fail("'ppu N' needs a positive number");
      def_.ppu = *v;
      return;
    }
    if (k == "ui") {
      const auto v = t.size() == 2 ? parseFloat(t[1]) : std::nullopt;
      if (!v || *v <= 0) return fail("'ui S' needs a positive scale");
      def_.ui = true;
      def_.uiScale = *v;
      return;
    }
    if (k == "pivot") {
      const auto x = t.size() == 3 ? parseFloat(t[1]) : std::nullopt;
      const auto y = t.size() == 3 ? parseFloat(t[2]) : std::nullopt;
      if (!x || !y || *x < 0 || *x > 1 || *y < 0 || *y > 1) return fail("'pivot X Y' needs two numbers from 0 to 1");
      def_.pivotX = *x;
      def_.pivotY = *y;
      return;
    }
    if (k == "slice") {
      int v[4] = {};
      if (t.size() != 5) return fail("'slice L T R B' needs four numbers");
      for (int i = 0; i < 4; ++i) {
        const auto n = parseInt(t[static_cast<size_t>(i) + 1]);
        if (!n || *n < 0 || *n > kMaxCanvas) return fail("'slice L T R B' needs four whole numbers >= 0");
        v[i] = *n;
      }
      // Whether the borders fit the canvas is left to finish(), because the size may come later or
      // be taken from a grid.
      def_.slice = {v[0], v[1], v[2], v[3]};
      return;
    }
    if (k == "filter") {
      // With no filter line linearFilter stays unset, which leaves the choice to SpriteBank.
      if (t.size() == 2 && t[1] == "nearest") def_.linearFilter = false;
      else if (t.size() == 2 && t[1] == "linear") def_.linearFilter = true;
      else return fail("'filter' is 'nearest' or 'linear'");
      return;
    }
    fail("unknown keyword '" + std::string(k) + "'");
  }

  void paletteLine(const std::vector<std::string_view>& t) {
    if (t.size() == 1 && t[0] == "end") {
      inPalette_ = false;
      return;
    }
    if (t.size() != 2 || t[0].size() != 1) return fail("palette lines are 'C colour' with a single character C");
    const char c = t[0][0];
    // In a grid '.' is a transparent pixel and a leading '#' makes the row a comment. The range 33
    // to 126 leaves only printable ASCII without the space.
    if (c == '.' || c == '#' || c < 33 || c > 126)
      return fail(std::string("palette character '") + c + "' is reserved");
    std::string problem;
    const auto color = parseColor(t[1], names_, localLookup(), &problem);
    if (!color) return fail(problem);
    // Defining a character again replaces its colour for later lines; grids already closed keep
    // the old one, as they store colours and not characters.
    local_[c] = *color;
  }

  // The returned function reads local_ when called, through this, so it must not be kept longer
  // than the parser.
  LocalColors localLookup() const {
    return [this](char c) -> std::optional<Color> {
      const auto it = local_.find(c);
      if (it == local_.end()) return std::nullopt;
      return it->second;
    };
  }

  void openFrame(const std::vector<std::string_view>& t) {
    if (inFrame_) return fail("'frame' inside another frame (missing 'end')");
    if (t.size() != 2 && !(t.size() == 4 && t[2] == "from")) return fail("'frame NAME' or 'frame NAME from OTHER'");
    const std::string name(t[1]);
    // The bank joins sprite and frame names with ':' and splits at the first one.
    if (name.find(':') != std::string::npos) return fail("frame names cannot contain ':'");
    if (findFrame(name)) return fail("frame '" + name + "' defined twice");
    current_ = FrameDef{name, {}};
    if (t.size() == 4) {
      const FrameDef* from = findFrame(t[3]);
      if (!from) return fail("'from': no earlier frame '" + std::string(t[3]) + "'");
      // Copies the other frame's own layers; what this frame adds is drawn on top. The base layers
      // are not among them, since finish() adds those once to each frame, so they are not doubled.
      current_.layers = from->layers;
    }
    inFrame_ = true;
    frameLine_ = line_;
  }

  const FrameDef* findFrame(std::string_view name) const {
    for (const auto& f : frames_)
      if (f.name == name) return &f;
    return nullptr;
  }

  void closeBlock() {
    if (!inFrame_) return fail("'end' without an open frame, palette or grid");
    frames_.push_back(std::move(current_));
    current_ = {};
    inFrame_ = false;
  }

  // Even a layer written after the last frame goes to base_ and ends up beneath all frames.
  void addLayer(Layer layer) {
    if (inFrame_) current_.layers.push_back(std::move(layer));
    else base_.push_back(std::move(layer));
  }

  void openGrid(const std::vector<std::string_view>& t) {
    PendingGrid g;
    g.startLine = line_;
    for (size_t i = 1; i < t.size(); ++i) {
      const auto opt = t[i];
      // rfind with position 0 matches only at the start, so it is a prefix test.
      if (opt.rfind("cell=", 0) == 0) {
        const auto n = parseInt(opt.substr(5));
        if (!n || *n < 1 || *n > 256) return fail("'cell=' needs a whole number from 1 to 256");
        g.cell = *n;
      } else if (opt.rfind("at=", 0) == 0) {
        const auto v = opt.substr(3);
        const auto comma = v.find(',');
        const auto x = comma == std::string_view::npos ? std::nullopt : parseInt(v.substr(0, comma));
        const auto y = comma == std::string_view::npos ? std::nullopt : parseInt(v.substr(comma + 1));
        // Negative offsets are allowed: a grid may begin left of or above the canvas.
        if (!x || !y || std::abs(*x) > kMaxCanvas || std::abs(*y) > kMaxCanvas)
          return fail("'at=X,Y' needs two whole numbers");
        g.x = *x;
        g.y = *y;
      } else {
        return fail("unknown grid option '" + std::string(opt) + "'");
      }
    }
    // Set only after every option has passed; from the next line on, handleLine collects rows.
    grid_ = std::move(g);
  }

  void closeGrid() {
    PendingGrid g = std::move(*grid_);
    // Leaves grid mode before any of the checks below can return.
    grid_.reset();
    // Reported at the line that opened the grid, not at its 'end'.
    if (g.rows.empty()) return fail("empty grid", g.startLine);
    GridLayer layer;
    layer.cell = g.cell;
    layer.x = g.x;
    layer.y = g.y;
    // The first row sets the width, and each later row must match it.
    layer.columns = static_cast<int>(g.rows[0].first.size());
    layer.rows = static_cast<int>(g.rows.size());
    // The limit is on pixels, not cells: 1024 columns of cell=4 just fit into 4096, 1025 do not.
    if (static_cast<long>(layer.columns) * layer.cell > kMaxCanvas ||
        static_cast<long>(layer.rows) * layer.cell > kMaxCanvas)
      return fail("grid larger than 4096 pixels", g.startLine);
    layer.pixels.reserve(static_cast<size_t>(layer.columns) * static_cast<size_t>(layer.rows));
    for (size_t r = 0; r < g.rows.size(); ++r) {
      const auto& [row, rowLine] = g.rows[r];
      if (static_cast<int>(row.size()) != layer.columns) {
        std::ostringstream m;
        m << "ragged grid: row " << r + 1 << " has " << row.size() << " pixels, the first row has " << layer.columns;
        return fail(m.str(), rowLine);
      }
      for (const char c : row) {
        if (c == '.') {
          layer.pixels.push_back(Color{0, 0, 0, 0});
          continue;
        }
        const auto it = local_.find(c);
        // Grids see only characters from the file's own palette blocks, not the names in names_.
        if (it == local_.end()) return fail(std::string("unknown palette character '") + c + "' in grid", rowLine);
        layer.pixels.push_back(it->second);
      }
    }
    // Only the first grid sets the fallback size, and its offset counts: 10 columns of cell=3 at x
    // = 2 give a width of 32.
    if (!sizeFromGrid_) {
      sizeFromGrid_ = std::pair{layer.x + layer.columns * layer.cell, layer.y + layer.rows * layer.cell};
    }
    addLayer(std::move(layer));
  }

  // Reads in two stages: plain numbers up to the first token with '=', then options in any order.
  // Geometry is checked last, when the options are already in s.
  void shape(const std::vector<std::string_view>& t) {
    const auto k = t[0];
    std::vector<float> nums;
    size_t i = 1;
    for (; i < t.size() && t[i].find('=') == std::string_view::npos; ++i) {
      const auto v = parseFloat(t[i]);
      if (!v) return fail("bad number '" + std::string(t[i]) + "'");
      nums.push_back(*v);
    }
    ShapeLayer s;
    for (; i < t.size(); ++i) {
      const auto eq = t[i].find('=');
      if (eq == std::string_view::npos)
        return fail("expected key=value after the numbers, got '" + std::string(t[i]) + "'");
      const auto key = t[i].substr(0, eq);
      const auto val = t[i].substr(eq + 1);
      std::string problem;
      if (key == "fill") {
        s.fill.stops.clear();
        size_t start = 0;
        // For 'red>blue' the pieces start at 0 and 4, and the next start, 9, is past the length of
        // 8. Because of <=, an empty value or a trailing '>' still hands parseColor an empty
        // piece.
        while (start <= val.size()) {
          size_t gt = val.find('>', start);
          if (gt == std::string_view::npos) gt = val.size();
          const auto c = parseColor(val.substr(start, gt - start), names_, localLookup(), &problem);
          if (!c) return fail(problem);
          s.fill.stops.push_back(*c);
          start = gt + 1;
        }
      } else if (key == "outline") {
        const auto c = parseColor(val, names_, localLookup(), &problem);
        if (!c) return fail(problem);
        s.outline = *c;
      } else if (key == "w") {
        const auto v = parseFloat(val);
        if (!v || *v <= 0) return fail("'w=' needs a positive number");
        // One field with two uses: the thickness of the outline on closed shapes, the thickness of
        // the stroke on a line.
        s.width = *v;
      } else if (key == "r") {
        const auto v = parseFloat(val);
        if (!v || *v < 0) return fail("'r=' needs a number >= 0");
        s.radius = *v;
      } else if (key == "grad") {
        if (val == "v") s.fill.dir = GradientDir::vertical;
        else if (val == "h") s.fill.dir = GradientDir::horizontal;
        else if (val == "r") s.fill.dir = GradientDir::radial;
        else return fail("'grad=' is v, h or r");
      } else {
        return fail("unknown option '" + std::string(key) + "'");
      }
    }
    // Such a shape would draw nothing, so it is reported.
    if (s.fill.stops.empty() && !s.outline) return fail("shape without fill= or outline=");
    // Only records the error; the caller still has to return when the result is false.
    auto need = [&](size_t n, const char* form) {
      if (nums.size() != n) {
        fail(std::string("'") + form + "'");
        return false;
      }
      return true;
    };
    if (k == "rect") {
      if (!need(4, "rect X Y W H")) return;
      s.kind = ShapeLayer::Kind::rect;
      s.x = nums[0];
      s.y = nums[1];
      s.w = nums[2];
      s.h = nums[3];
    } else if (k == "rrect") {
      if (!need(5, "rrect X Y W H R")) return;
      s.kind = ShapeLayer::Kind::rect;
      s.x = nums[0];
      s.y = nums[1];
      s.w = nums[2];
      s.h = nums[3];
      // Set after the options, so the fifth number wins over an r= on the same line.
      s.radius = nums[4];
    } else if (k == "circle") {
      if (!need(3, "circle CX CY R")) return;
      s.kind = ShapeLayer::Kind::ellipse;
      s.x = nums[0];
      s.y = nums[1];
      // A circle is an ellipse with equal radii, for which sdEllipse uses the exact distance.
      s.w = nums[2];
      s.h = nums[2];
    } else if (k == "ellipse") {
      if (!need(4, "ellipse CX CY RX RY")) return;
      s.kind = ShapeLayer::Kind::ellipse;
      s.x = nums[0];
      s.y = nums[1];
      s.w = nums[2];
      s.h = nums[3];
    } else if (k == "poly") {
      // Six numbers make three points. The last joins the first when drawn, so the first need not
      // be repeated.
      if (nums.size() < 6 || nums.size() % 2 != 0) return fail("'poly' needs three or more X Y pairs");
      s.kind = ShapeLayer::Kind::polygon;
      s.points = std::move(nums);
    } else {  // line
      if (nums.size() < 4 || nums.size() % 2 != 0) return fail("'line' needs two or more X Y pairs");
      // An outline alone passes the check above, but drawShape ignores outlines on lines, so
      // nothing would show.
      if (s.fill.stops.empty()) return fail("'line' needs fill= for its colour");
      s.kind = ShapeLayer::Kind::polyline;
      s.points = std::move(nums);
    }
    if ((s.kind == ShapeLayer::Kind::rect || s.kind == ShapeLayer::Kind::ellipse) && (s.w < 0 || s.h < 0))
      return fail("negative size");
    addLayer(std::move(s));
  }

  // Runs only if no line failed. Open blocks come first; the slice check needs the final size, so
  // it follows the step that settles it.
  void finish() {
    if (grid_) return fail("grid not closed with 'end'", grid_->startLine);
    if (inPalette_) return fail("palette not closed with 'end'");
    if (inFrame_) return fail("frame '" + current_.name + "' not closed with 'end'", frameLine_);
    // Zero means there was no size line, as 'size' accepts nothing below 1.
    if (def_.width == 0) {
      if (!sizeFromGrid_) return fail("missing 'size W H'", 1);
      // An offset can push the extent below zero: 32 pixels at x = -50 end at -18, which becomes
      // 1.
      def_.width = std::clamp(sizeFromGrid_->first, 1, kMaxCanvas);
      def_.height = std::clamp(sizeFromGrid_->second, 1, kMaxCanvas);
    }
    // Borders may meet but not overlap: at width 16, 8 + 8 passes and 8 + 9 is refused.
    if (def_.slice.left + def_.slice.right >= def_.width + 1 || def_.slice.top + def_.slice.bottom >= def_.height + 1)
      return fail("slice borders are wider than the canvas");
    if (frames_.empty()) {
      // A file without frame blocks yields one frame called "main", the name SpriteBank also gives
      // a broken sprite's checker.
      def_.frames.push_back(FrameDef{"main", std::move(base_)});
      return;
    }
    for (auto& f : frames_) {
      // base_ is copied because each frame needs its own set. Layers are drawn in list order, so
      // these end up at the bottom.
      FrameDef full{f.name, base_};
      full.layers.insert(full.layers.end(), std::make_move_iterator(f.layers.begin()),
                         std::make_move_iterator(f.layers.end()));
      def_.frames.push_back(std::move(full));
    }
  }

  std::string_view file_;
  const Palette& names_;
  int line_ = 0;
  std::string error_;
  SpriteDef def_;
  std::unordered_map<char, Color> local_;
  std::vector<Layer> base_;
  std::vector<FrameDef> frames_;
  FrameDef current_;
  bool inFrame_ = false, inPalette_ = false;
  int frameLine_ = 0;
  std::optional<PendingGrid> grid_;
  std::optional<std::pair<int, int>> sizeFromGrid_;
};

}  // namespace

// A new parser for each call, so palette characters from one file never reach the next.
SpriteParse parseSprite(std::string_view text, std::string_view fileLabel, const Palette& names) {
  return SpriteParser(fileLabel, names).run(text);
}

}  // namespace wd::gfx
