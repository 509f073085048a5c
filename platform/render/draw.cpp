#include "platform/render/draw.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/particles.hpp"

namespace wd {
namespace {

// Where a drawable lives: the world seen through the camera (units, y up) or a canvas
// (reference pixels from its centre, y up). Both end in screen pixels, y down.
struct Space {
  const Canvas* canvas = nullptr;  // null: the world
  CameraView view;

  [[nodiscard]] float unit() const noexcept { return canvas ? 1.f : view.pixelsPerUnit; }
  [[nodiscard]] Vec2 toScreen(Vec2 p) const {
    if (!canvas) return view.worldToScreen(p);
    return canvasToScreen(canvas->gameObject().inverseTransformPoint(p), view.width);
  }
  [[nodiscard]] Vec2 scaleOf(const GameObject& o) const {
    Vec2 s = o.lossyScale();
    if (canvas) {
      const Vec2 c = canvas->gameObject().lossyScale();
      s = {std::fabs(c.x) > 1e-6f ? s.x / c.x : s.x, std::fabs(c.y) > 1e-6f ? s.y / c.y : s.y};
    }
    return s;
  }
  // Clockwise degrees on screen.
  [[nodiscard]] float angleOf(const GameObject& o) const {
    return -(o.rotation() - (canvas ? canvas->gameObject().rotation() : 0.f));
  }
};

// The look a pressed or disabled button gives to everything under it.
struct Look {
  bool shrink = false;
  Vec2 centre{};  // screen pixels
  float scale = 1;
  float shade = 1, alpha = 1;

  [[nodiscard]] Vec2 apply(Vec2 p) const noexcept { return shrink ? centre + (p - centre) * scale : p; }
  [[nodiscard]] gfx::Color tint(gfx::Color c) const noexcept {
    return {c.r * shade, c.g * shade, c.b * shade, c.a * alpha};
  }
};

// Writes the frame's commands over last frame's, so labels keep their string buffers and
// a steady scene allocates nothing.
class Sink {
 public:
  explicit Sink(gfx::DrawList& list) : list_(list) {}
  ~Sink() { list_.commands.resize(used_); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  template <class T>
  T& next() {
    if (used_ < list_.commands.size()) {
      gfx::DrawCommand& slot = list_.commands[used_++];
      if (!std::holds_alternative<T>(slot)) slot.template emplace<T>();
      return std::get<T>(slot);
    }
    ++used_;
    return list_.commands.emplace_back().template emplace<T>();
  }
  void push(const gfx::DrawSprite& d) { next<gfx::DrawSprite>() = d; }
  void push(const gfx::DrawRect& d) {
    // Bad positions or sizes from data draw nothing.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.width) || !std::isfinite(d.height)) return;
    next<gfx::DrawRect>() = d;
  }

 private:
  gfx::DrawList& list_;
  size_t used_ = 0;
};

bool usable(const Component* c) { return c && c->isActiveAndEnabled(); }

// The world's components of class T (buttons, canvases, cameras), kept by the world as they
// come and go, in creation order: a tap's hit test and each look for the camera walk these
// few instead of every component of the scene.
template <class T>
const std::vector<Component*>& keptOf(const World& world) {
  static const int key = 0;
  return world.keptList(&key, [](const Component& c) { return componentAs<T>(&c) != nullptr; });
}

template <class T>
T* enabledComponent(const GameObject& o) {
  T* c = o.getComponent<T>();
  return usable(c) ? c : nullptr;
}

const Canvas* canvasAbove(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (const Canvas* c = p->getComponent<Canvas>()) return c;
  return nullptr;
}

Space spaceOf(const GameObject& o) {
  Space s;
  s.canvas = canvasAbove(o);
  if (!s.canvas) s.view = CameraView::of(o.world());
  s.view.width = o.world().display().width;
  return s;
}

// Screen geometry of a box of `size` (space units) whose pivot sits at the object.
// pivot is 0..1 from the top-left, as the draw list has it.
gfx::DrawSprite placeBox(const Space& space, const GameObject& o, Vec2 size, float pivotX, float pivotY) {
  gfx::DrawSprite d;
  const Vec2 at = space.toScreen(o.position());
  const Vec2 scale = space.scaleOf(o);
  d.x = at.x;
  d.y = at.y;
  d.width = std::fabs(size.x * scale.x) * space.unit();
  d.height = std::fabs(size.y * scale.y) * space.unit();
  d.pivotX = pivotX;
  d.pivotY = pivotY;
  d.flipX = scale.x < 0;
  d.flipY = scale.y < 0;
  d.angleDeg = space.angleOf(o);
  return d;
}

// The axis-aligned screen box of a placed sprite, turned about its pivot.
Rect boundsOf(const gfx::DrawSprite& d) {
  const float px = (d.flipX ? 1 - d.pivotX : d.pivotX) * d.width;
  const float py = (d.flipY ? 1 - d.pivotY : d.pivotY) * d.height;
  if (std::fmod(d.angleDeg, 360.f) == 0) return {d.x - px, d.y - py, d.width, d.height};
  const float r = d.angleDeg * kDegToRad, c = std::cos(r), s = std::sin(r);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const float xs[2] = {-px, d.width - px}, ys[2] = {-py, d.height - py};
  for (float lx : xs)
    for (float ly : ys) {
      // Clockwise on a y-down screen.
      const float sx = d.x + lx * c - ly * s, sy = d.y + lx * s + ly * c;
      x0 = std::min(x0, sx);
      x1 = std::max(x1, sx);
      y0 = std::min(y0, sy);
      y1 = std::max(y1, sy);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

gfx::DrawSprite placeImage(const Space& space, const UiImage& img) {
  Vec2 size = img.size;
  // A full-width image (a backdrop, a panel's dimmer) spans a longer screen too.
  if (img.fullWidth && space.canvas) size.x += space.view.width - kCanvasWidth;
  return placeBox(space, img.gameObject(), size, img.pivot.x, 1 - img.pivot.y);
}

// A SpriteRenderer's natural size in its space's units.
Vec2 spriteSize(const Space& space, const SpriteRenderer& sr, const gfx::SpriteBank& sprites) {
  if (sr.size.x > 0 && sr.size.y > 0) return sr.size;
  const gfx::FrameInfo& info = sprites.info(sr.sprite.frame);
  if (space.canvas) return {info.targetWidth(), info.targetHeight()};
  return {info.worldWidth(), info.worldHeight()};
}

gfx::DrawSprite placeSprite(const Space& space, const SpriteRenderer& sr, const gfx::SpriteBank& sprites) {
  const gfx::FrameInfo& info = sprites.info(sr.sprite.frame);
  gfx::DrawSprite d = placeBox(space, sr.gameObject(), spriteSize(space, sr, sprites), info.pivotX, info.pivotY);
  d.frame = sr.sprite.frame;
  d.flipX = d.flipX != sr.flipX;
  d.flipY = d.flipY != sr.flipY;
  d.tint = sr.color;
  return d;
}

Rect buttonRect(const Space& space, const Button& b) {
  return boundsOf(placeBox(space, b.gameObject(), b.size, 0.5f, 0.5f));
}

gfx::Fill toFill(int method) {
  switch (method) {
    case static_cast<int>(FillMethod::horizontal): return gfx::Fill::horizontal;
    case static_cast<int>(FillMethod::vertical): return gfx::Fill::vertical;
    case static_cast<int>(FillMethod::radial): return gfx::Fill::radial;
    default: return gfx::Fill::none;
  }
}

gfx::Align toAlign(int align) {
  switch (align) {
    case static_cast<int>(TextAlign::left): return gfx::Align::left;
    case static_cast<int>(TextAlign::right): return gfx::Align::right;
    default: return gfx::Align::center;
  }
}

void applyLook(gfx::DrawSprite& d, const Look& look) {
  const Vec2 p = look.apply({d.x, d.y});
  d.x = p.x;
  d.y = p.y;
  if (look.shrink) {
    d.width *= look.scale;
    d.height *= look.scale;
  }
  d.tint = look.tint(d.tint);
}

// A plain coloured image: a rectangle, cut short by a straight fill. Plain rectangles do not
// turn; radial fills need a sprite.
Rect straightBounds(gfx::DrawSprite d) {
  d.angleDeg = 0;
  return boundsOf(d);
}

void emitPlainImage(const gfx::DrawSprite& d, const UiImage& img, Sink& out) {
  Rect r = straightBounds(d);
  const float amount = std::clamp(img.fillAmount, 0.f, 1.f);
  switch (toFill(img.fillMethod)) {
    case gfx::Fill::horizontal:
      if (img.fillFromEnd) r.x += r.width * (1 - amount);
      r.width *= amount;
      break;
    case gfx::Fill::vertical:
      if (!img.fillFromEnd) r.y += r.height * (1 - amount);
      r.height *= amount;
      break;
    case gfx::Fill::radial:
      if (amount <= 0) return;
      break;
    default: break;
  }
  if (r.width <= 0 || r.height <= 0) return;
  out.push(gfx::DrawRect{r.x, r.y, r.width, r.height, d.tint});
}

void emitImage(const Space& space, const UiImage& img, const Look& look, Sink& out) {
  gfx::DrawSprite d = placeImage(space, img);
  d.tint = img.color;
  applyLook(d, look);
  if (img.sprite.frame == gfx::kNoFrame) {
    emitPlainImage(d, img, out);
    return;
  }
  d.frame = img.sprite.frame;
  d.fill = toFill(img.fillMethod);
  d.fillAmount = img.fillAmount;
  d.fillFromEnd = img.fillFromEnd;
  out.push(d);
}

// The handle sits on the bar's own image: from the top down for a tall bar, from the left
// for a wide one, as the value goes from 0 to 1.
void emitScrollHandle(const Space& space, const ScrollBar& bar, const UiImage& track, const Look& look, Sink& out) {
  gfx::DrawSprite d = placeImage(space, track);
  applyLook(d, look);
  const Rect r = straightBounds(d);
  const float size = std::clamp(bar.handleSize, 0.05f, 1.f);
  const float value = std::clamp(bar.value, 0.f, 1.f);
  gfx::DrawRect h;
  if (r.height >= r.width) {
    h = {r.x, r.y + (r.height - r.height * size) * value, r.width, r.height * size, {}};
  } else {
    h = {r.x + (r.width - r.width * size) * value, r.y, r.width * size, r.height, {}};
  }
  const gfx::Color c = look.tint(track.color);
  h.color = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, std::max(c.a, 0.8f * look.alpha)};
  out.push(h);
}

void emitText(const Space& space, const UiText& t, const Look& look, Sink& out) {
  if (t.text.empty()) return;
  const GameObject& o = t.gameObject();
  const Vec2 scale = space.scaleOf(o);
  const float k = look.shrink ? look.scale : 1.f;
  gfx::DrawText& d = out.next<gfx::DrawText>();
  d.text.assign(t.text);  // keeps last frame's buffer
  d.size = t.fontSize * std::fabs(scale.y) * space.unit() * k;
  d.width = std::max(0.f, t.width) * std::fabs(scale.x) * space.unit() * k;
  d.align = toAlign(t.align);
  Vec2 at = space.toScreen(o.position());
  // A wrapped label is a box centred on its object; its lines align inside the box.
  if (d.width > 0 && d.align == gfx::Align::left) at.x -= d.width / 2;
  if (d.width > 0 && d.align == gfx::Align::right) at.x += d.width / 2;
  at = look.apply(at);
  d.x = at.x;
  d.y = at.y;
  d.middle = true;
  d.color = look.tint(t.color);
  d.outline = look.tint(t.outline);
}

// Particles are squares (or the burst's sprite) of `size` space units: world units in the
// world, canvas pixels under a canvas, like every other position there.
void emitParticles(const Space& space, const ParticleBurst& burst, const Look& look, Sink& out) {
  const gfx::FrameId frame = burst.sprite.frame;
  for (const ParticleBurst::Particle& p : burst.particles()) {
    if (!(p.size > 0) || p.color.a <= 0) continue;
    const Vec2 at = look.apply(space.toScreen(p.position));
    const float side = p.size * space.unit() * (look.shrink ? look.scale : 1.f);
    const gfx::Color c = look.tint(p.color);
    if (frame == gfx::kNoFrame) {
      out.push(gfx::DrawRect{at.x - side / 2, at.y - side / 2, side, side, c});
      continue;
    }
    gfx::DrawSprite d;
    d.frame = frame;
    d.x = at.x;
    d.y = at.y;
    d.width = d.height = side;
    d.tint = c;
    d.blend = burst.additive ? gfx::Blend::add : gfx::Blend::alpha;
    out.push(d);
  }
}

void drawCanvasObject(const Space& space, const GameObject& o, Look look, const gfx::SpriteBank& sprites, Sink& out) {
  if (!o.activeInHierarchy()) return;
  if (const Button* b = enabledComponent<Button>(o)) {
    if (!b->interactable) {
      look.shade *= kDisabledShade;
      look.alpha *= kDisabledAlpha;
    } else if (b->pressed) {
      // A button inside a pressed button shrinks with it, not twice.
      if (!look.shrink) {
        look.shrink = true;
        look.centre = space.toScreen(o.position());
        look.scale = kPressedScale;
      }
      look.shade *= kPressedShade;
    }
  }
  const UiImage* image = enabledComponent<UiImage>(o);
  if (image) emitImage(space, *image, look, out);
  if (const ScrollBar* bar = enabledComponent<ScrollBar>(o); bar && image)
    emitScrollHandle(space, *bar, *image, look, out);
  if (const SpriteRenderer* sr = enabledComponent<SpriteRenderer>(o); sr && sr->sprite.frame != gfx::kNoFrame) {
    gfx::DrawSprite d = placeSprite(space, *sr, sprites);
    applyLook(d, look);
    out.push(d);
  }
  if (const ParticleBurst* burst = enabledComponent<ParticleBurst>(o)) emitParticles(space, *burst, look, out);
  if (const UiText* text = enabledComponent<UiText>(o)) emitText(space, *text, look, out);
  for (const GameObject* child : o.children()) {
    if (child->getComponent<Canvas>()) continue;  // a nested canvas draws in its own pass
    drawCanvasObject(space, *child, look, sprites, out);
  }
}

void collectCanvasTargets(const Space& space, GameObject& o, std::vector<HitTarget>& out) {
  if (!o.activeInHierarchy()) return;
  if (const UiImage* img = enabledComponent<UiImage>(o); img && img->raycastTarget) {
    out.push_back({&o, boundsOf(placeImage(space, *img))});
  } else if (const Button* b = enabledComponent<Button>(o); b && b->size.x > 0 && b->size.y > 0) {
    out.push_back({&o, buttonRect(space, *b)});
  }
  for (GameObject* child : o.children()) {
    if (child->getComponent<Canvas>()) continue;
    collectCanvasTargets(space, *child, out);
  }
}

// By sort order, those of equal order as they came: an insertion sort, as a scene has a few
// canvases (std::stable_sort would take a buffer from the heap every frame).
void sortCanvases(std::vector<Canvas*>& list) {
  for (size_t i = 1; i < list.size(); ++i)
    for (size_t j = i; j > 0 && list[j]->sortOrder < list[j - 1]->sortOrder; --j) std::swap(list[j], list[j - 1]);
}

void activeCanvases(const World& world, std::vector<Canvas*>& out) {
  out.clear();
  for (Component* c : keptOf<Canvas>(world))
    if (usable(c)) out.push_back(static_cast<Canvas*>(c));
  sortCanvases(out);
}

}  // namespace

CameraView CameraView::of(const World& world) {
  CameraView v;
  v.width = world.display().width;
  for (Component* c : keptOf<Camera>(world)) {
    if (!usable(c)) continue;
    const auto* cam = static_cast<const Camera*>(c);
    v.centre = cam->gameObject().position();
    if (cam->orthographicSize > 1e-3f && std::isfinite(cam->orthographicSize))
      v.pixelsPerUnit = kCanvasHeight / 2 / cam->orthographicSize;
    v.background = cam->background;
    v.found = true;
    break;
  }
  return v;
}

void collectHitTargets(World& world, std::vector<HitTarget>& out) {
  out.clear();
  Space worldSpace;
  worldSpace.view = CameraView::of(world);
  for (Component* c : keptOf<Button>(world)) {
    if (!usable(c)) continue;
    auto* b = static_cast<Button*>(c);
    if (!(b->size.x > 0 && b->size.y > 0)) continue;
    if (canvasAbove(b->gameObject())) continue;
    out.push_back({&b->gameObject(), buttonRect(worldSpace, *b)});
  }
  static std::vector<Canvas*> canvases;  // kept between calls: nothing here calls back
  activeCanvases(world, canvases);
  for (Canvas* canvas : canvases) {
    Space space;
    space.canvas = canvas;
    space.view.width = worldSpace.view.width;
    collectCanvasTargets(space, canvas->gameObject(), out);
  }
}

std::optional<Rect> screenRectOf(GameObject& object, const gfx::SpriteBank* sprites) {
  if (!object.activeInHierarchy()) return std::nullopt;
  const Space space = spaceOf(object);
  if (const UiImage* img = enabledComponent<UiImage>(object); img && space.canvas)
    return boundsOf(placeImage(space, *img));
  if (const Button* b = enabledComponent<Button>(object); b && b->size.x > 0 && b->size.y > 0)
    return buttonRect(space, *b);
  if (const SpriteRenderer* sr = enabledComponent<SpriteRenderer>(object);
      sr && sprites && sr->sprite.frame != gfx::kNoFrame)
    return boundsOf(placeSprite(space, *sr, *sprites));
  return std::nullopt;
}

void Renderer::build(World& world, gfx::DrawList& list) {
  Sink out(list);
  Space worldSpace;
  worldSpace.view = CameraView::of(world);
  list.targetWidth = static_cast<int>(std::lround(worldSpace.view.width));
  list.targetHeight = static_cast<int>(kCanvasHeight);
  list.clear = worldSpace.view.background;

  items_.clear();
  canvases_.clear();
  const auto& all = world.allComponents();
  for (size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
    if (!usable(c)) continue;
    if (auto* sr = componentAs<SpriteRenderer>(c)) {
      if (sr->sprite.frame == gfx::kNoFrame || sr->color.a <= 0) continue;
      if (canvasAbove(sr->gameObject())) continue;  // drawn with its canvas
      items_.push_back({sr->sortingLayer, sr->orderInLayer, i, sr});
    } else if (auto* canvas = componentAs<Canvas>(c)) {
      canvases_.push_back(canvas);
    } else if (auto* burst = componentAs<ParticleBurst>(c)) {
      if (burst->particles().empty() || canvasAbove(burst->gameObject())) continue;
      items_.push_back({burst->sortingLayer, burst->orderInLayer, i, burst});
    }
  }
  std::sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  for (const WorldItem& item : items_) {
    if (const auto* sr = componentAs<SpriteRenderer>(item.component)) {
      out.push(placeSprite(worldSpace, *sr, sprites_));
      continue;
    }
    if (const auto* burst = componentAs<ParticleBurst>(item.component)) emitParticles(worldSpace, *burst, Look{}, out);
  }

  sortCanvases(canvases_);
  for (const Canvas* canvas : canvases_) {
    Space space;
    space.canvas = canvas;
    space.view.width = worldSpace.view.width;
    drawCanvasObject(space, canvas->gameObject(), Look{}, sprites_, out);
  }
}

NativeSizesFrom::NativeSizesFrom(const gfx::SpriteBank& sprites) {
  UiImage::nativeSizeOf = [&sprites](gfx::FrameId id) {
    const gfx::FrameInfo& info = sprites.info(id);
    return Vec2{info.targetWidth(), info.targetHeight()};
  };
}

NativeSizesFrom::~NativeSizesFrom() { UiImage::nativeSizeOf = nullptr; }

void buildDrawList(World& world, const gfx::SpriteBank& sprites, gfx::DrawList& out) {
  Renderer r(sprites);
  r.build(world, out);
}

}  // namespace wd
