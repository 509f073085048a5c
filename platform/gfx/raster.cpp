/*
 * Draws the layers of a sprite frame into a float canvas and converts that to straight 8-bit RGBA.
 * Shapes are distance functions, negative inside, whose value at a pixel centre becomes coverage;
 * grids paint flat cells. BandRaster does this for some rows per call, in the fixed order layers,
 * conversion, bleed, and rasterize is the same path run as one band. Within a band, later layers
 * blend over what earlier ones left in the canvas.
 */
#include "platform/gfx/raster.hpp"

#include <algorithm>
#include <cmath>

namespace wd::gfx {
namespace {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }

// Premultiplied float canvas; converted to straight RGBA8 at the end.
struct Canvas {
  int w, h;
  std::vector<float> px;  // r g b a, premultiplied
  Canvas(int width, int height)
      : w(width), h(height), px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.f) {}
  // No bounds check here: callers clip x and y first. Half-covered red (0.5, 0, 0, 0.5) over
  // opaque white gives (1, 0.5, 0.5, 1).
  void blend(int x, int y, float r, float g, float b, float a) {  // premultiplied source "over"
    float* d = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    const float k = 1 - a;
    d[0] = r + d[0] * k;
    d[1] = g + d[1] * k;
    d[2] = b + d[2] * k;
    d[3] = a + d[3] * k;
  }
};

struct Box {
  float x0, y0, x1, y1;
};

// Measures to a box shrunk by the corner radius, then takes the radius off again, which rounds the
// corners. The radius is capped at half the shorter side: a 10 x 4 box with radius 9 uses 2.
float sdBox(Vec2 p, const ShapeLayer& s) {
  const float hx = s.w * 0.5f, hy = s.h * 0.5f;
  const float r = std::min({s.radius, hx, hy});
  const float qx = std::fabs(p.x - (s.x + hx)) - (hx - r);
  const float qy = std::fabs(p.y - (s.y + hy)) - (hy - r);
  // Zero for points within the shrunken box; there the min term on the next line supplies the
  // negative depth to the nearest side.
  const float outside = length({std::max(qx, 0.f), std::max(qy, 0.f)});
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// Here x, y is the centre and w, h are the radii, unlike a rect, where they are the top-left
// corner and the full size.
float sdEllipse(Vec2 p, const ShapeLayer& s) {
  const float rx = std::max(s.w, 1e-3f), ry = std::max(s.h, 1e-3f);
  const Vec2 q{p.x - s.x, p.y - s.y};
  if (std::fabs(rx - ry) < 1e-3f) return length(q) - rx;
  // Distance estimate from the implicit function, divided by its gradient length.
  const float k0 = length({q.x / rx, q.y / ry});
  const float k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
  // At the centre both k0 and k1 are 0 and the quotient would be 0/0, so the depth is the shorter
  // radius.
  if (k1 < 1e-6f) return -std::min(rx, ry);
  // With radii 10 and 5 and q = (20, 0), k0 is 2 and k1 is 0.2, which gives a distance of 10.
  return k0 * (k0 - 1.0f) / k1;
}

float sdSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a, ba = b - a;
  const float len2 = dot(ba, ba);
  // The clamp keeps the nearest point between the two ends. A segment of zero length counts as a
  // single point instead of dividing by zero.
  const float t = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
  return length({pa.x - ba.x * t, pa.y - ba.y * t});
}

// The size comes from the nearest edge, the sign from the even-odd rule: each edge crossed to the
// right of p flips inside. The loop pairs the first point with the last, so the outline closes
// itself.
float sdPolygon(Vec2 p, const std::vector<float>& pts) {
  const size_t n = pts.size() / 2;
  float best = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 a{pts[i * 2], pts[i * 2 + 1]}, b{pts[j * 2], pts[j * 2 + 1]};
    best = std::min(best, sdSegment(p, a, b));
    // The first test is false for a horizontal edge, which keeps the division from a zero height.
    // Comparing with > on both ends also counts a corner shared by two edges correctly.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -best : best;
}

float sdPolyline(Vec2 p, const ShapeLayer& s) {
  float best = 1e30f;
  for (size_t i = 0; i + 3 < s.points.size(); i += 2)
    best = std::min(best, sdSegment(p, {s.points[i], s.points[i + 1]}, {s.points[i + 2], s.points[i + 3]}));
  // Distance to the centre line less half the stroke width, which gives round ends and joints.
  return best - s.width * 0.5f;
}

// The box is in sprite pixels and serves twice in drawShape: scaled, to limit the pixels visited,
// and unscaled, as the span of the gradient.
Box bounds(const ShapeLayer& s) {
  switch (s.kind) {
    case ShapeLayer::Kind::rect: return {s.x, s.y, s.x + s.w, s.y + s.h};
    case ShapeLayer::Kind::ellipse: return {s.x - s.w, s.y - s.h, s.x + s.w, s.y + s.h};
    default: break;
  }
  Box b{1e30f, 1e30f, -1e30f, -1e30f};
  for (size_t i = 0; i + 1 < s.points.size(); i += 2) {
    b.x0 = std::min(b.x0, s.points[i]);
    b.x1 = std::max(b.x1, s.points[i]);
    b.y0 = std::min(b.y0, s.points[i + 1]);
    b.y1 = std::max(b.y1, s.points[i + 1]);
  }
  // The points are only the centre line; without this margin the clipping in drawShape would cut
  // off half the stroke.
  if (s.kind == ShapeLayer::Kind::polyline) {
    const float r = s.width * 0.5f;
    b = {b.x0 - r, b.y0 - r, b.x1 + r, b.y1 + r};
  }
  return b;
}

float distance(Vec2 p, const ShapeLayer& s) {
  switch (s.kind) {
    case ShapeLayer::Kind::rect: return sdBox(p, s);
    case ShapeLayer::Kind::ellipse: return sdEllipse(p, s);
    case ShapeLayer::Kind::polygon: return sdPolygon(p, s.points);
    case ShapeLayer::Kind::polyline: return sdPolyline(p, s);
  }
  return 1e30f;
}

// Needs at least one stop. With three stops and t = 0.75, t becomes 1.5, so i is 1 and stops 1 and
// 2 are mixed at 0.5.
Color paintAt(const Paint& paint, Vec2 p, const Box& b) {
  if (paint.stops.size() == 1) return paint.stops[0];
  // The lower bound keeps a flat or zero-sized shape from dividing by zero.
  const float bw = std::max(b.x1 - b.x0, 1e-3f), bh = std::max(b.y1 - b.y0, 1e-3f);
  float t = 0;
  switch (paint.dir) {
    case GradientDir::vertical: t = (p.y - b.y0) / bh; break;
    case GradientDir::horizontal: t = (p.x - b.x0) / bw; break;
    case GradientDir::radial:
      // Reaches 1 at the middle of each side, so the corners of the box lie beyond 1 and take the
      // last stop.
      t = length({(p.x - (b.x0 + b.x1) * 0.5f) / (bw * 0.5f), (p.y - (b.y0 + b.y1) * 0.5f) / (bh * 0.5f)});
      break;
  }
  t = std::clamp(t, 0.f, 1.f) * static_cast<float>(paint.stops.size() - 1);
  // At t = 1 the plain index would be the last stop and i + 1 would run past the end; this uses
  // the last pair with fraction 1 instead.
  const size_t i = std::min(static_cast<size_t>(t), paint.stops.size() - 2);
  return mix(paint.stops[i], paint.stops[i + 1], t - static_cast<float>(i));
}

// `k`: canvas pixels per sprite pixel. Distances are measured in sprite pixels and turned into
// coverage in canvas pixels, so edges stay one canvas pixel soft at any scale.
// Both draw only the rows [rowBegin, rowEnd) of the canvas.
void drawShape(Canvas& c, const ShapeLayer& s, float k, int rowBegin, int rowEnd) {
  const Box b0 = bounds(s);
  const Box b{b0.x0 * k, b0.y0 * k, b0.x1 * k, b0.y1 * k};
  const bool stroke = s.kind == ShapeLayer::Kind::polyline;
  const bool hasFill = !s.fill.stops.empty();
  // A polyline has no outline: its width already is the stroke, painted with the fill.
  const bool hasOutline = s.outline.has_value() && !stroke;
  // The extra pixel on each side leaves room for the soft edge, which reaches half a canvas pixel
  // beyond the shape.
  const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)) - 1);
  const int y0 = std::max(rowBegin, static_cast<int>(std::floor(b.y0)) - 1);
  const int x1 = std::min(c.w, static_cast<int>(std::ceil(b.x1)) + 1);
  const int y1 = std::min(rowEnd, static_cast<int>(std::ceil(b.y1)) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // The pixel's centre, taken back to sprite pixels: at k = 0.5, column 3 samples x = 7.
      const Vec2 p{(static_cast<float>(x) + 0.5f) / k, (static_cast<float>(y) + 0.5f) / k};
      const float d = distance(p, s);
      // Coverage is 0.5 right on the edge, 1 from half a canvas pixel inside and 0 from half a
      // canvas pixel outside.
      const float outer = std::clamp(0.5f - d * k, 0.f, 1.f);
      if (outer <= 0) continue;
      // The outline lies inside the shape's edge: inner is the coverage of the same shape shrunk
      // by the outline width. Without an outline the fill takes all of outer.
      const float inner = hasOutline ? std::clamp(0.5f - (d + s.width) * k, 0.f, 1.f) : outer;
      // Fill and outline are summed and blended once. Their weights add up to outer, so what lies
      // below does not show through where the two meet.
      float r = 0, g = 0, bl = 0, a = 0;
      if (hasFill && inner > 0) {
        const Color f = paintAt(s.fill, p, b0);
        const float w = f.a * inner;
        r += f.r * w;
        g += f.g * w;
        bl += f.b * w;
        a += w;
      }
      if (hasOutline && outer > inner) {
        const Color o = *s.outline;
        const float w = o.a * (outer - inner);
        r += o.r * w;
        g += o.g * w;
        bl += o.b * w;
        a += w;
      }
      if (a > 0) c.blend(x, y, r, g, bl, a);
    }
  }
}

void drawGrid(Canvas& c, const GridLayer& g, float k, int rowBegin, int rowEnd) {
  // At scale 1 cells cover whole pixels and the loops further down walk the cells; at other scales
  // this walks canvas pixels and looks up the cell.
  if (k != 1) {
    // Each canvas pixel takes the cell under its centre.
    const int x0 = std::max(0, static_cast<int>(std::floor(static_cast<float>(g.x) * k)));
    const int y0 = std::max(rowBegin, static_cast<int>(std::floor(static_cast<float>(g.y) * k)));
    const int x1 = std::min(c.w, static_cast<int>(std::ceil(static_cast<float>(g.x + g.columns * g.cell) * k)));
    const int y1 = std::min(rowEnd, static_cast<int>(std::ceil(static_cast<float>(g.y + g.rows * g.cell) * k)));
    for (int y = y0; y < y1; ++y) {
      // With g.y = 2, cell = 4 and k = 0.5, canvas row 3 has its centre at 7 and falls in grid row
      // 1, from (7 - 2) / 4 = 1.25.
      const int row = static_cast<int>(
          std::floor(((static_cast<float>(y) + 0.5f) / k - static_cast<float>(g.y)) / static_cast<float>(g.cell)));
      // The limits above are rounded outwards, so a border pixel can have its centre just outside
      // the grid.
      if (row < 0 || row >= g.rows) continue;
      for (int x = x0; x < x1; ++x) {
        const int col = static_cast<int>(
            std::floor(((static_cast<float>(x) + 0.5f) / k - static_cast<float>(g.x)) / static_cast<float>(g.cell)));
        if (col < 0 || col >= g.columns) continue;
        const Color& p = g.pixels[static_cast<size_t>(row) * static_cast<size_t>(g.columns) + static_cast<size_t>(col)];
        if (p.a > 0) c.blend(x, y, p.r * p.a, p.g * p.a, p.b * p.a, p.a);
      }
    }
    return;
  }
  for (int row = 0; row < g.rows; ++row) {
    const int by = g.y + row * g.cell;
    // A cell that straddles two bands is drawn in both calls, each time only the rows within that
    // band.
    if (by + g.cell <= rowBegin || by >= rowEnd) continue;
    for (int col = 0; col < g.columns; ++col) {
      const Color& p = g.pixels[static_cast<size_t>(row) * static_cast<size_t>(g.columns) + static_cast<size_t>(col)];
      if (p.a <= 0) continue;
      const int bx = g.x + col * g.cell;
      for (int y = std::max(by, rowBegin); y < std::min(by + g.cell, rowEnd); ++y)
        for (int x = std::max(bx, 0); x < std::min(bx + g.cell, c.w); ++x)
          c.blend(x, y, p.r * p.a, p.g * p.a, p.b * p.a, p.a);
    }
  }
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Rows [rowBegin, rowEnd) of the canvas into the picture (straight alpha).
void toImageRows(const Canvas& c, Image& img, int rowBegin, int rowEnd) {
  const size_t end = static_cast<size_t>(rowEnd) * static_cast<size_t>(c.w) * 4;
  for (size_t i = static_cast<size_t>(rowBegin) * static_cast<size_t>(c.w) * 4; i < end; i += 4) {
    const float a = c.px[i + 3];
    // Skipping these also keeps the divisions below, which undo the premultiplication, away from
    // zero.
    if (a <= 0.0f) continue;
    img.pixels[i] = toByte(c.px[i] / a);
    img.pixels[i + 1] = toByte(c.px[i + 1] / a);
    img.pixels[i + 2] = toByte(c.px[i + 2] / a);
    img.pixels[i + 3] = toByte(a);
  }
}

// Transparent pixels next to visible ones take their colour (alpha stays 0), so linear
// filtering does not pull a dark fringe into the edges. Rows [rowBegin, rowEnd), in place: a
// pixel is read only when visible, and only transparent ones change, so each row can be done
// as soon as the row below it is made.
void bleedRows(Image& img, int rowBegin, int rowEnd) {
  for (int y = rowBegin; y < rowEnd; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y).a != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // The neighbourhood reaches one pixel past the border, so this relies on Image::at
          // accepting such coordinates.
          const Rgba8 q = img.at(x + dx, y + dy);
          if (q.a == 0) continue;
          r += q.r;
          g += q.g;
          b += q.b;
          ++n;
        }
      if (n > 0)
        img.set(x, y, {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 0});
    }
  }
}

}  // namespace

// Never enlarges and never returns less than 1: size 3 at 0.1 rounds to 0 and becomes 1. The
// negated comparison also sends a NaN scale to full size.
int scaledSize(int size, float scale) noexcept {
  const int full = std::clamp(size, 1, kMaxCanvas);
  if (!(scale > 0) || scale >= 1) return full;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(full) * scale)));
}

// Gives the header a name it can declare in advance while Canvas itself stays local to these
// functions.
struct RasterCanvas : Canvas {
  using Canvas::Canvas;
};

BandRaster::BandRaster(const SpriteDef& sprite, const FrameDef& frame, float scale) : sprite_(sprite), frame_(frame) {
  // Rounding shifts the scale, so k_ is worked out from the result: width 10 at 0.25 gives 3
  // pixels and k_ = 0.3.
  const int w = scaledSize(sprite.width, scale), h = scaledSize(sprite.height, scale);
  // The scale actually used: the picture's width over the frame's.
  k_ = static_cast<float>(w) / static_cast<float>(std::clamp(sprite.width, 1, kMaxCanvas));
  height_ = h;
  canvas_ = std::make_unique<RasterCanvas>(w, h);
  image_ = Image(w, h);
}

// Defined here because the header only declares RasterCanvas, and unique_ptr needs the complete
// type to delete it.
BandRaster::~BandRaster() = default;

bool BandRaster::next(int rows) {
  // The canvas is gone once the picture is complete, so a further call must not reach the drawing
  // below.
  if (complete()) return true;
  const int begin = done_, end = std::min(height_, done_ + std::max(rows, 1));
  for (const auto& layer : frame_.layers) {
    if (const auto* s = std::get_if<ShapeLayer>(&layer)) drawShape(*canvas_, *s, k_, begin, end);
    else drawGrid(*canvas_, std::get<GridLayer>(layer), k_, begin, end);
  }
  // The bleed lags one row behind, since a row reads the one below it. Height 10 in bands of 4
  // bleeds rows 0 to 2, then 3 to 6, then 7 to 9.
  toImageRows(*canvas_, image_, begin, end);
  // A row bleeds once the rows on both sides of it are made; the last one at the end.
  bleedRows(image_, std::max(begin - 1, 0), end == height_ ? end : end - 1);
  done_ = end;
  // The float canvas takes four times the memory of the finished bytes and has no further use.
  if (complete()) canvas_.reset();
  return complete();
}

// Moves the picture out instead of copying it, so take it once.
Image BandRaster::take() { return complete() ? std::move(image_) : Image{}; }

Image rasterize(const SpriteDef& sprite, const FrameDef& frame, float scale) {
  BandRaster whole(sprite, frame, scale);
  // One band of the full height finishes in this call, so take() finds the picture complete.
  whole.next(whole.height());
  return whole.take();
}

Image placeholderImage(int width, int height) {
  Image img(std::clamp(width, 1, kMaxCanvas), std::clamp(height, 1, kMaxCanvas));
  // A quarter of the shorter side, but at least 4 pixels: 16 x 16 gives squares of 4, 100 x 40
  // gives squares of 10.
  const int cell = std::max(4, std::min(img.width, img.height) / 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
      img.set(x, y, magenta ? Rgba8{255, 0, 255, 255} : Rgba8{0, 0, 0, 255});
    }
  return img;
}

}  // namespace wd::gfx
