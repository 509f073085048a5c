/*
 * Draws tinted, textured triangles through OpenGL ES 2 (WebGL), gathering them into batches. Each
 * drawing method chooses a texture and blend mode through use(), which flushes the pending batch
 * when either changes, then pushes its vertices; flush() uploads them and issues one draw call.
 * Work that changes, creates or deletes textures flushes first, so earlier shapes are drawn with
 * the state they were queued under. A frame starts with begin() and must end with flush(), and the
 * GL context has to be current throughout.
 */
#include "platform/web/gl_paint_device.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/base/log.hpp"

namespace wd::gfx {

// What a PaintTexture pointer really points to here; the two are cast back and forth. The size is
// kept because copy() needs it to turn texel rectangles into 0..1 coordinates.
struct GlPaintDevice::Texture {
  GLuint id = 0;
  int width = 0, height = 0;
};

namespace {

// Maps target pixels, y down, to clip space, y up. With a target 1920 wide, uScale.x is 2/1920, so
// x = 0 gives -1, 960 gives 0 and 1920 gives 1; y = 0 gives 1, the top edge.
constexpr const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
}
)";

// Texture times vertex colour: a tint for sprites, and the plain colour for rectangles, which
// sample a white texel.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColor; }
)";

// Returns 0 after logging the driver's message, and the constructor then gives up before creating
// a program.
GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[512] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    log::error(std::string("webgl: a shader does not compile: ") + text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Clamps first, so out-of-range colours saturate instead of wrapping: 1.2 gives 255, and 0.5 gives
// 127.5, rounded to 128.
uint8_t toByte(float v) noexcept { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

GlPaintDevice::GlPaintDevice() {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Locations take effect at link time, so they are bound before glLinkProgram; the attribute
  // pointers below use the same 0, 1 and 2.
  glBindAttribLocation(program, 0, "aPos");
  glBindAttribLocation(program, 1, "aUv");
  glBindAttribLocation(program, 2, "aColor");
  glLinkProgram(program);
  // The program holds on to attached shaders, so deleting them here only marks them to go when it
  // does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    log::error("webgl: the painter's program does not link");
    glDeleteProgram(program);
    return;
  }
  // Set only once linking has succeeded, so a failed program never ends up in the member.
  program_ = program;
  glUseProgram(program_);
  scaleAt_ = glGetUniformLocation(program_, "uScale");
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // These pointers refer to the buffer bound at this moment, which is why buffer_ is bound first.
  // Colours are normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glActiveTexture(GL_TEXTURE0);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // Must be known before the white texture is made, since makeTexture() checks sizes against it.
  if (maxSize > 0) maxTexture_ = maxSize;
  Image white(1, 1);
  white.pixels = {255, 255, 255, 255};
  white_ = reinterpret_cast<Texture*>(createTexture(white, false));
  // Room for 1024 quads at six vertices each before the vector has to grow.
  vertices_.reserve(6 * 1024);
}

GlPaintDevice::~GlPaintDevice() {
  // Goes first because destroyTexture() may flush, which still needs the buffer and the program.
  destroyTexture(reinterpret_cast<PaintTexture*>(white_));
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (program_) glDeleteProgram(program_);
}

PaintTexture* GlPaintDevice::createTexture(const Image& image, bool linear) {
  if (image.empty()) return nullptr;
  return makeTexture(image.width, image.height, linear, image.pixels.data());
}

// Null `pixels` allocates storage without filling it from here. An oversized request returns null,
// which the drawing, upload and destroy methods accept and ignore.
PaintTexture* GlPaintDevice::makeTexture(int width, int height, bool linear, const void* pixels) {
  if (width > maxTexture_ || height > maxTexture_) {
    log::error("webgl: a texture of " + std::to_string(width) + "x" + std::to_string(height) +
               " is larger than this browser takes");
    return nullptr;
  }
  flush();  // binding a new texture changes what the batch would sample
  auto* t = new Texture;
  t->width = width;
  t->height = height;
  glGenTextures(1, &t->id);
  glBindTexture(GL_TEXTURE_2D, t->id);
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The new texture is now the bound one, so the next draw must choose its own through use().
  current_ = nullptr;
  return reinterpret_cast<PaintTexture*>(t);
}

PaintTexture* GlPaintDevice::createPage(int width, int height, bool linear) {
  // Refuses bad sizes quietly, before makeTexture() would log an error.
  if (width <= 0 || height <= 0 || width > maxTexture_ || height > maxTexture_) return nullptr;
  // No pixels: the browser gives the page's storage cleared to transparent black (WebGL clears
  // every texture it allocates), with no 64 MiB of zeros made here and copied over.
  return makeTexture(width, height, linear, nullptr);
}

void GlPaintDevice::uploadRegion(PaintTexture* texture, int x, int y, const Image& img) {
  auto* t = reinterpret_cast<Texture*>(texture);
  if (!t || img.empty()) return;
  // Shapes already queued from this texture must be drawn with its old texels before they are
  // replaced.
  flush();
  glBindTexture(GL_TEXTURE_2D, t->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  current_ = nullptr;
}

void GlPaintDevice::destroyTexture(PaintTexture* texture) noexcept {
  if (!texture) return;
  // Queued shapes may still sample this texture, so they are drawn before it is deleted; current_
  // is then cleared so that it does not dangle.
  flush();
  auto* t = reinterpret_cast<Texture*>(texture);
  if (current_ == t) current_ = nullptr;
  glDeleteTextures(1, &t->id);
  delete t;
}

void GlPaintDevice::begin(int targetWidth, int targetHeight, float outputScale) {
  outputScale_ = outputScale;
  drawCalls_ = 0;
  glUseProgram(program_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The max keeps a zero or negative target size from dividing by zero or flipping the picture.
  glUniform2f(scaleAt_, 2.f / static_cast<float>(std::max(1, targetWidth)),
              2.f / static_cast<float>(std::max(1, targetHeight)));
  // Forgetting the texture and blend mode makes the first use() of the frame set both again,
  // whatever other GL code did in between. Vertices left over from before begin() have no texture
  // now, and the next flush discards them.
  current_ = nullptr;
  blendSet_ = false;
}

void GlPaintDevice::flush() {
  // Vertices without a current texture cannot be drawn, so they are dropped rather than left for
  // the next batch.
  if (vertices_.empty() || !current_) {
    vertices_.clear();
    return;
  }
  glBindTexture(GL_TEXTURE_2D, current_->id);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

// SDL's blend modes for straight (not premultiplied) alpha: "blend" keeps the destination's
// alpha growing as SDL does; "add" leaves it alone.
void GlPaintDevice::use(Texture* texture, PaintBlend blend) {
  if (texture == current_ && blendSet_ && blend == blend_) return;
  // Runs before current_ and the blend state change, because the queued vertices belong to the old
  // pair.
  flush();
  current_ = texture;
  if (blendSet_ && blend == blend_) return;
  blend_ = blend;
  blendSet_ = true;
  switch (blend) {
    case PaintBlend::none: glDisable(GL_BLEND); break;
    case PaintBlend::blend:
      glEnable(GL_BLEND);
      // Alpha has its own factors: source 0.5 over destination 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case PaintBlend::add:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

void GlPaintDevice::clear(Color color) {
  // Keeps the order: shapes queued earlier are covered by the clear instead of appearing on top of
  // it. glClear obeys the scissor box, so a caller's scissor limits the cleared area.
  flush();
  glClearColor(color.r, color.g, color.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlPaintDevice::fillRect(const PaintRect& r, Color color) {
  if (!white_) return;
  // Opaque fills skip blending. Alternating opaque and translucent rectangles therefore breaks the
  // batch each time.
  use(white_, color.a >= 1 ? PaintBlend::none : PaintBlend::blend);
  const uint8_t cr = toByte(color.r), cg = toByte(color.g), cb = toByte(color.b), ca = toByte(color.a);
  // All corners sample the middle of the single white texel, so only the vertex colour shows.
  const Vertex a{r.x, r.y, 0.5f, 0.5f, cr, cg, cb, ca}, b{r.x + r.w, r.y, 0.5f, 0.5f, cr, cg, cb, ca};
  const Vertex c{r.x + r.w, r.y + r.h, 0.5f, 0.5f, cr, cg, cb, ca}, d{r.x, r.y + r.h, 0.5f, 0.5f, cr, cg, cb, ca};
  push(a), push(b), push(c), push(a), push(c), push(d);
}

void GlPaintDevice::copy(PaintTexture* texture, const TexelRect& s, const PaintRect& d, float angleDeg, float centerX,
                         float centerY, bool flipX, bool flipY, PaintTint tint, PaintBlend blend) {
  auto* t = reinterpret_cast<Texture*>(texture);
  if (!t || t->width <= 0 || t->height <= 0) return;
  use(t, blend);
  const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
  float u0 = static_cast<float>(s.x) / tw, u1 = static_cast<float>(s.x + s.w) / tw;
  float v0 = static_cast<float>(s.y) / th, v1 = static_cast<float>(s.y + s.h) / th;
  // Swapping texture coordinates mirrors the picture inside the same rectangle, leaving corners
  // and rotation untouched.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const float rad = angleDeg * 0.0174532925f;
  const float c = std::cos(rad), sn = std::sin(rad);
  // Corners in dst's own space, turned about the centre (clockwise on a y-down screen).
  auto corner = [&](float lx, float ly, float u, float v) {
    // For a 100x50 box turned 90 degrees about (50, 25), the top left corner has x = -50, y = -25
    // and lands at (75, -25) from d's origin, now the top right.
    const float x = lx - centerX, y = ly - centerY;
    return Vertex{d.x + centerX + x * c - y * sn, d.y + centerY + x * sn + y * c, u, v, tint.r, tint.g, tint.b, tint.a};
  };
  const Vertex a = corner(0, 0, u0, v0), b = corner(d.w, 0, u1, v0), e = corner(d.w, d.h, u1, v1),
               f = corner(0, d.h, u0, v1);
  push(a), push(b), push(e), push(a), push(e), push(f);
}

void GlPaintDevice::triangles(PaintTexture* texture, std::span<const PaintVertex> vertices,
                              std::span<const int> indices, PaintBlend blend) {
  auto* t = reinterpret_cast<Texture*>(texture);
  if (!t) return;
  use(t, blend);
  auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < vertices.size(); };
  // Stops at the last whole triple: 7 indices give two triangles and the seventh is ignored.
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    // One index out of range skips its whole triangle, so the batch stays a multiple of three and
    // later triangles keep their corners.
    if (!valid(indices[k]) || !valid(indices[k + 1]) || !valid(indices[k + 2])) continue;
    for (size_t j = k; j < k + 3; ++j) {
      const PaintVertex& p = vertices[static_cast<size_t>(indices[j])];
      push(Vertex{p.x, p.y, p.u, p.v, p.color.r, p.color.g, p.color.b, p.color.a});
    }
  }
}

}  // namespace wd::gfx
