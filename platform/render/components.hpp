#pragma once
// What the player sees: the camera, world sprites, the user-interface canvas and its
// widgets, and particle bursts. These are plain components with reflected fields, so
// scenes set them from data and the animator and the game's classes drive them.
//
// World objects are placed in world units (the screen is 17.78 x 10 units, y up).
// Objects under a Canvas are placed in canvas pixels of a 1920 x 1080 reference screen,
// origin at the centre, y up; the canvas is letterboxed to the window.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class Camera : public Component {
 public:
  WD_CLASS(Camera)
  float orthographicSize = 5;  // half the visible height in world units
  gfx::Color background{0.45f, 0.7f, 0.9f, 1};
  static void reflect(Reflect<Camera>& r) {
    r.field("orthographicSize", &Camera::orthographicSize).field("background", &Camera::background);
  }
};

class SpriteRenderer : public Component {
 public:
  WD_CLASS(SpriteRenderer)
  SpriteRef sprite;
  gfx::Color color;
  int sortingLayer = 0;  // higher draws on top
  int orderInLayer = 0;
  bool flipX = false, flipY = false;
  Vec2 size{};  // world units; {0,0} = the frame's own size
  static void reflect(Reflect<SpriteRenderer>& r) {
    r.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingLayer", &SpriteRenderer::sortingLayer)
        .field("orderInLayer", &SpriteRenderer::orderInLayer)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("size", &SpriteRenderer::size);
  }
};

class Canvas : public Component {
 public:
  WD_CLASS(Canvas)
  int sortOrder = 0;  // canvases draw over the world, lowest order first
  static void reflect(Reflect<Canvas>& r) { r.field("sortOrder", &Canvas::sortOrder); }
};

enum class FillMethod : int { none = 0, horizontal = 1, vertical = 2, radial = 3 };

class UiImage : public Component {
 public:
  WD_CLASS(UiImage)
  SpriteRef sprite;  // empty: a plain rectangle of `color`
  gfx::Color color;
  Vec2 size{100, 100};     // canvas pixels
  Vec2 pivot{0.5f, 0.5f};  // 0..1, from bottom-left
  int fillMethod = 0;      // FillMethod
  float fillAmount = 1;
  bool fillFromEnd = false;
  bool raycastTarget = true;  // catches taps (and blocks what lies under it)
  bool fullWidth = false;     // grows by what a screen longer than 16:9 adds to the width
  static void reflect(Reflect<UiImage>& r) {
    r.field("sprite", &UiImage::sprite)
        .field("color", &UiImage::color)
        .field("size", &UiImage::size)
        .field("pivot", &UiImage::pivot)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillAmount", &UiImage::fillAmount)
        .field("fillFromEnd", &UiImage::fillFromEnd)
        .field("raycastTarget", &UiImage::raycastTarget)
        .field("fullWidth", &UiImage::fullWidth);
    r.op("setNativeSize", &UiImage::setNativeSize);
  }
  // Size from the sprite's own pixel size.
  void setNativeSize();
  // The sprite bank answers the pixel size of a frame; set by the application.
  static inline std::function<Vec2(gfx::FrameId)> nativeSizeOf;
};

enum class TextAlign : int { left = 0, center = 1, right = 2 };

class UiText : public Component {
 public:
  WD_CLASS(UiText)
  std::string text;
  gfx::Color color;
  float fontSize = 48;  // line height in canvas pixels
  int align = 1;        // TextAlign
  float width = 0;      // wrap width in canvas pixels; 0 = one line
  gfx::Color outline{0, 0, 0, 0};
  static void reflect(Reflect<UiText>& r) {
    r.field("text", &UiText::text)
        .field("color", &UiText::color)
        .field("fontSize", &UiText::fontSize)
        .field("align", &UiText::align)
        .field("width", &UiText::width)
        .field("outline", &UiText::outline);
  }
};

// One call a button makes when clicked: an operation by name on a target object
// (on one class, or on every component that has it), with an optional int argument.
struct ButtonCall {
  Ref<GameObject> target;
  std::string component;  // empty: every component of the target
  Name op;                // interned once when the call is set, never per click or per look
  bool hasArg = false;
  int arg = 0;
};

template <>
struct FieldCodec<ButtonCall> {
  static std::string typeName() { return "ButtonCall"; }
  static void toJson(const ButtonCall& c, nlohmann::json& out);
  static bool fromJson(ButtonCall& c, const nlohmann::json& j, const FieldContext& ctx);
};

// A tappable area: a UI button (its size is the UiImage's, or `size`) or, on a world
// object, a touch region of `size` world units.
class Button : public Component {
 public:
  WD_CLASS(Button)
  bool interactable = true;
  std::vector<ButtonCall> onClick;
  Vec2 size{};          // hit size when the object has no UiImage
  SoundRef clickSound;  // played through the game's sound layer, if set
  float clickVolume = 0.05f;
  // Clicks the moment a finger lands on it, as a touch region in the world does, instead of
  // when it lifts: for targets that move away under the finger.
  bool clickOnPress = false;
  // Touch regions that take a tap where they overlap this one, though this one lies on top: an
  // enemy's own region over an attack zone that reaches it leaves that zone's taps to the zone.
  std::vector<Ref<GameObject>> yieldTo;
  static void reflect(Reflect<Button>& r) {
    r.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("size", &Button::size)
        .field("clickSound", &Button::clickSound)
        .field("clickVolume", &Button::clickVolume)
        .field("clickOnPress", &Button::clickOnPress)
        .field("yieldTo", &Button::yieldTo);
    r.op("click", &Button::click);
  }
  // Listeners added by code, called after the scene's onClick calls.
  std::vector<std::function<void()>> listeners;
  // Runs the click as a tap does (nothing when not interactable or inactive).
  void click();
  bool pressed = false;  // held down right now (for the pressed look)
  // The game's sound layer plays click sounds; set by the application.
  static inline std::function<void(const SoundRef&, float)> playClickSound;
};

class ScrollBar : public Component {
 public:
  WD_CLASS(ScrollBar)
  float value = 0;          // 0..1
  float handleSize = 0.2f;  // 0..1 of the track
  Ref<GameObject> content;  // moved as the value changes
  float contentTravel = 0;  // canvas pixels between value 0 and value 1
  static void reflect(Reflect<ScrollBar>& r) {
    r.field("value", &ScrollBar::value)
        .field("handleSize", &ScrollBar::handleSize)
        .field("content", &ScrollBar::content)
        .field("contentTravel", &ScrollBar::contentTravel);
  }
  void setValue(float v);
};

// A copy of an effect template at another object's position, with no rotation: under the same
// canvas when that object is part of the user interface, so the effect shows where it is.
GameObject* spawnAt(World& world, const Prefab& effect, const GameObject& at);

// Sets the colour of every UiImage, UiText and SpriteRenderer on `root` and below.
void setColorsUnder(GameObject& root, gfx::Color c, bool includeInactive);

}  // namespace wd
