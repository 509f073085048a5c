// Tap routing: the top-most target takes the tap, its button clicks when it can, presses
// show while held and click on release, scroll bars follow the pointer.
#include <gtest/gtest.h>

#include "platform/engine/world.hpp"
#include "platform/render/input.hpp"

namespace wd {
namespace {

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    world.createObject("Camera").addComponent<Camera>();
    GameObject& c = world.createObject("Canvas");
    canvas = &c;
    c.addComponent<Canvas>().sortOrder = 0;
  }

  // A world touch region of `size` units at `at`.
  Button& zone(const char* name, Vec2 at, Vec2 size) {
    GameObject& o = world.createObject(name);
    o.setLocalPosition(at);
    Button& b = o.addComponent<Button>();
    b.size = size;
    count(b, name);
    return b;
  }

  // A UI button with an image, on `parent` (the canvas by default), in canvas pixels.
  Button& button(const char* name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = world.createObject(name, parent ? parent : canvas);
    o.setLocalPosition(at);
    o.addComponent<UiImage>().size = size;
    Button& b = o.addComponent<Button>();
    count(b, name);
    return b;
  }

  void count(Button& b, const std::string& name) {
    b.listeners.push_back([this, name] { clicks.push_back(name); });
  }

  // Canvas pixels (centre origin, y up) to screen pixels.
  static Vec2 at(float x, float y) { return canvasToScreen({x, y}); }

  World world;
  GameObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(InputTest, TapClicksTheButtonUnderThePoint) {
  button("Play", {0, 0}, {200, 100});
  button("Shop", {0, -200}, {200, 100});
  world.flush();
  EXPECT_TRUE(tapAt(world, at(90, 40)));
  EXPECT_TRUE(tapAt(world, at(-90, -240)));
  EXPECT_FALSE(tapAt(world, at(0, 100)));  // between them
  EXPECT_FALSE(tapAt(world, at(101, 0)));  // just right of Play
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Shop"}));
}

TEST_F(InputTest, WorldTouchRegionsTakeTapsInWorldUnits) {
  zone("Door", {2, -1}, {1.5f, 2});  // screen x 1095..1257, y 540..756
  world.flush();
  EXPECT_TRUE(tapAt(world, {1100, 545}));
  EXPECT_TRUE(tapAt(world, {1250, 750}));
  EXPECT_FALSE(tapAt(world, {1090, 600}));
  EXPECT_FALSE(tapAt(world, {1200, 530}));
  EXPECT_EQ(clicks.size(), 2u);
}

// A region on top that yields to the zones under it where they overlap: the zone takes the tap
// there, the region everywhere else, and a zone it does not yield to, or one switched off,
// changes nothing.
TEST_F(InputTest, ARegionLeavesItsOverlapWithTheZonesItYieldsTo) {
  Button& door = zone("Door", {0, 0}, {2, 2});       // screen x 852..1068
  zone("Bush", {2.5f, 0}, {2, 2});                   // screen x 1122..1338
  Button& bones = zone("Bones", {1.5f, 0}, {2, 2});  // screen x 1014..1230, on top of both
  bones.yieldTo = {Ref<GameObject>(door.gameObject())};
  world.flush();
  EXPECT_EQ(topTargetAt(world, {1040, 540}), &door.gameObject()) << "over the door zone";
  EXPECT_EQ(topTargetAt(world, {1095, 540}), &bones.gameObject()) << "its own part";
  EXPECT_EQ(topTargetAt(world, {1200, 540}), &bones.gameObject()) << "over a zone it does not yield to";
  EXPECT_TRUE(tapAt(world, {1040, 540}));
  EXPECT_TRUE(tapAt(world, {1095, 540}));
  door.gameObject().setActive(false);
  EXPECT_EQ(topTargetAt(world, {1040, 540}), &bones.gameObject()) << "the door zone is off";
  EXPECT_EQ(clicks, (std::vector<std::string>{"Door", "Bones"}));
}

// What happens to a tap at the centre of the screen, where a world zone lies under
// something on the canvas.
struct CoverCase {
  const char* name;
  bool withButton, interactable, active, raycast;
  const char* expected;  // who is clicked, "" for nobody
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoverTest : public InputTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, TopMostTargetDecides) {
  const CoverCase& c = GetParam();
  zone("Zone", {0, 0}, {4, 4});
  GameObject& over = world.createObject("Over", canvas);
  auto& img = over.addComponent<UiImage>();
  img.size = {300, 300};
  img.raycastTarget = c.raycast;
  if (c.withButton) {
    Button& b = over.addComponent<Button>();
    b.interactable = c.interactable;
    count(b, "Over");
  }
  over.setActive(c.active);
  world.flush();
  const bool clicked = tapAt(world, {960, 540});
  EXPECT_EQ(clicked, std::string(c.expected) != "");
  if (std::string(c.expected).empty()) EXPECT_TRUE(clicks.empty());
  else EXPECT_EQ(clicks, (std::vector<std::string>{c.expected}));
}

INSTANTIATE_TEST_SUITE_P(Table, CoverTest,
                         ::testing::Values(CoverCase{"ui_button_wins", true, true, true, true, "Over"},
                                           CoverCase{"disabled_button_blocks", true, false, true, true, ""},
                                           CoverCase{"plain_image_blocks", false, true, true, true, ""},
                                           CoverCase{"non_raycast_image_lets_through", false, true, true, false,
                                                     "Zone"},
                                           CoverCase{"hidden_button_lets_through", true, true, false, true, "Zone"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(InputTest, ChildrenOfAButtonClickIt) {
  Button& b = button("Buy", {0, 0}, {300, 120});
  GameObject& icon = world.createObject("Icon", &b.gameObject());
  icon.setLocalPosition({-100, 0});
  icon.addComponent<UiImage>().size = {80, 80};  // catches the tap, has no button of its own
  world.flush();
  EXPECT_EQ(topTargetAt(world, at(-100, 0)), &icon);
  EXPECT_EQ(buttonFor(icon), &b);
  EXPECT_TRUE(tapAt(world, at(-100, 0)));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Buy"}));
}

TEST_F(InputTest, HigherCanvasAndLaterSiblingsAreOnTop) {
  button("Under", {0, 0}, {200, 200});
  button("Sibling", {50, 0}, {200, 200});
  GameObject& popup = world.createObject("Popup");
  popup.addComponent<Canvas>().sortOrder = 10;
  button("Popup", {0, 0}, {100, 100}, &popup);
  world.flush();
  tapAt(world, at(0, 0));     // all three overlap: the higher canvas wins
  tapAt(world, at(-30, 80));  // Under and Sibling: the later sibling draws over
  tapAt(world, at(-90, 0));   // only Under
  EXPECT_EQ(clicks, (std::vector<std::string>{"Popup", "Sibling", "Under"}));
}

TEST_F(InputTest, PressShowsWhileHeldAndClicksOnRelease) {
  Button& b = button("Play", {0, 0}, {200, 100});
  world.flush();
  PointerInput input;
  input.down(world, -1, at(0, 0));
  EXPECT_TRUE(b.pressed);
  EXPECT_TRUE(clicks.empty());
  input.move(world, -1, at(300, 0));  // slid off: the look goes
  EXPECT_FALSE(b.pressed);
  input.move(world, -1, at(10, 10));  // and comes back
  EXPECT_TRUE(b.pressed);
  input.up(world, -1, at(10, 10));
  EXPECT_FALSE(b.pressed);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
  EXPECT_EQ(input.heldCount(), 0u);
}

TEST_F(InputTest, ReleaseOffTheButtonCancels) {
  Button& b = button("Play", {0, 0}, {200, 100});
  Button& other = button("Other", {400, 0}, {200, 100});
  world.flush();
  PointerInput input;
  input.down(world, 3, at(0, 0));
  input.up(world, 3, at(400, 0));  // released over another button: neither clicks
  EXPECT_FALSE(b.pressed);
  EXPECT_FALSE(other.pressed);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, TouchRegionsFireOnTheWayDown) {
  zone("V1", {-4, 2}, {2, 2});
  world.flush();
  PointerInput input;
  input.down(world, 7, CameraView::of(world).worldToScreen({-4, 2}));
  EXPECT_EQ(clicks, (std::vector<std::string>{"V1"}));
  input.up(world, 7, CameraView::of(world).worldToScreen({-4, 2}));
  EXPECT_EQ(clicks.size(), 1u);  // nothing more on release
}

// A can of the bonus stage flies on under the finger: it must take the tap as the finger lands.
TEST_F(InputTest, AButtonThatClicksOnPressActsAsTheFingerLands) {
  Button& can = button("Can", {0, 0}, {170, 170});
  can.clickOnPress = true;
  world.flush();
  PointerInput input;
  input.down(world, 5, at(20, -30));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Can"}));
  can.gameObject().setLocalPosition({600, 300});  // gone from under the finger
  input.up(world, 5, at(20, -30));
  EXPECT_EQ(clicks.size(), 1u) << "nothing more on release";
  EXPECT_EQ(input.heldCount(), 0u);
  can.interactable = false;
  input.down(world, 6, at(600, 300));
  EXPECT_EQ(clicks.size(), 1u) << "a disabled one still does nothing";
}

TEST_F(InputTest, FingersAreIndependent) {
  Button& left = button("Left", {-400, 0}, {200, 200});
  Button& right = button("Right", {400, 0}, {200, 200});
  zone("Zone", {0, -3}, {2, 2});
  world.flush();
  PointerInput input;
  input.down(world, 1, at(-400, 0));
  input.down(world, 2, at(400, 0));
  input.down(world, 3, CameraView::of(world).worldToScreen({0, -3}));  // a third finger shoots meanwhile
  EXPECT_TRUE(left.pressed);
  EXPECT_TRUE(right.pressed);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Zone"}));
  input.up(world, 2, at(400, 0));
  EXPECT_TRUE(left.pressed);
  EXPECT_FALSE(right.pressed);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Zone", "Right"}));
  input.cancelAll();  // e.g. the window lost focus
  EXPECT_FALSE(left.pressed);
  input.up(world, 1, at(-400, 0));
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(InputTest, InputEventsDriveTheSameRouting) {
  Button& b = button("Play", {0, 0}, {200, 100});
  world.flush();
  PointerInput input;
  InputEvent e;
  e.kind = InputEvent::Kind::pointerDown;
  e.canvas = at(0, 0);
  e.finger = -1;
  EXPECT_TRUE(input.handle(world, e));
  EXPECT_TRUE(b.pressed);
  InputEvent pause;
  pause.kind = InputEvent::Kind::pause;
  EXPECT_FALSE(input.handle(world, pause));
  EXPECT_FALSE(b.pressed);
  e.kind = InputEvent::Kind::pointerUp;
  input.handle(world, e);
  EXPECT_TRUE(clicks.empty());  // the press ended with the pause
  InputEvent back;
  back.kind = InputEvent::Kind::back;
  EXPECT_FALSE(input.handle(world, back));
}

TEST_F(InputTest, ButtonDestroyedWhileHeldIsForgotten) {
  Button& b = button("Gone", {0, 0}, {200, 100});
  world.flush();
  PointerInput input;
  input.down(world, -1, at(0, 0));
  world.destroy(b.gameObject());
  world.flush();
  input.up(world, -1, at(0, 0));
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(input.heldCount(), 0u);
}

TEST_F(InputTest, DisabledButtonIsNeitherPressedNorClicked) {
  Button& b = button("Locked", {0, 0}, {200, 100});
  b.interactable = false;
  world.flush();
  PointerInput input;
  input.down(world, -1, at(0, 0));
  EXPECT_FALSE(b.pressed);
  input.up(world, -1, at(0, 0));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, ScrollBarFollowsThePointer) {
  GameObject& content = world.createObject("Content", canvas);
  GameObject& barObj = world.createObject("Scroll", canvas);
  barObj.setLocalPosition({800, 0});
  barObj.addComponent<UiImage>().size = {40, 800};  // screen y 140..940
  auto& bar = barObj.addComponent<ScrollBar>();
  bar.handleSize = 0.25f;  // 200 px: its middle travels from y 240 to 840
  bar.content = Ref<GameObject>(&content);
  bar.contentTravel = 1000;
  world.flush();
  PointerInput input;
  input.down(world, -1, {1760, 240});
  EXPECT_NEAR(bar.value, 0, 1e-4);
  input.move(world, -1, {1760, 540});
  EXPECT_NEAR(bar.value, 0.5f, 1e-4);
  EXPECT_NEAR(content.localPosition().y, 500, 1e-2);
  input.move(world, -1, {1300, 2000});  // far past the end: clamped, and the bar keeps the pointer
  EXPECT_NEAR(bar.value, 1, 1e-4);
  input.up(world, -1, {1300, 2000});
  EXPECT_EQ(input.heldCount(), 0u);
  EXPECT_TRUE(clicks.empty());
}

// A list of rows (buttons) inside a scroll bar's content, the way the shop lays it out:
// the bar has no track of its own, the rows move with its value.
class ListTest : public InputTest {
 protected:
  ListTest() {
    GameObject& list = world.createObject("List", canvas);
    bar = &list.addComponent<ScrollBar>();
    GameObject& rows = world.createObject("Rows", &list);
    bar->content = Ref<GameObject>(&rows);
    bar->contentTravel = -400;  // value 1 shows the top: the rows sit 400 px lower at value 0
    bar->setValue(1);
    for (int i = 0; i < 3; ++i) {
      Button& b =
          button(("Row" + std::to_string(i)).c_str(), {0, 300.f - 200 * static_cast<float>(i)}, {800, 150}, &rows);
      row.push_back(&b);
    }
    world.flush();
  }
  ScrollBar* bar = nullptr;
  std::vector<Button*> row;
};

TEST_F(ListTest, SlidingAFingerDragsTheListAndCancelsTheRow) {
  PointerInput input;
  const Vec2 startAt = at(0, -100);  // on Row0: 300 on the rows, which sit at -400
  GameObject* top = topTargetAt(world, startAt);
  ASSERT_NE(top, nullptr);
  Button* start = buttonFor(*top);
  input.down(world, 5, startAt);
  ASSERT_TRUE(start->pressed);
  input.move(world, 5, {startAt.x, startAt.y - 10});  // a small wobble is still a tap
  EXPECT_TRUE(start->pressed);
  EXPECT_FLOAT_EQ(bar->value, 1);
  input.move(world, 5, {startAt.x, startAt.y - 100});  // 100 px up the screen: the rows follow up
  EXPECT_FALSE(start->pressed);
  EXPECT_NEAR(bar->value, 0.75f, 1e-4);  // 100 of the 400 px of travel
  EXPECT_NEAR(bar->content->localPosition().y, -300, 1e-3);
  input.move(world, 5, {startAt.x, startAt.y + 40});  // back down past the start: stops at the top
  EXPECT_FLOAT_EQ(bar->value, 1);
  input.move(world, 5, {startAt.x, startAt.y - 2000});  // clamped at the other end
  EXPECT_FLOAT_EQ(bar->value, 0);
  input.up(world, 5, {startAt.x, startAt.y - 2000});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(input.heldCount(), 0u);
}

TEST_F(ListTest, ATapOnARowStillClicksIt) {
  PointerInput input;
  const Vec2 p = at(0, -300);  // Row1
  GameObject* top = topTargetAt(world, p);
  ASSERT_NE(top, nullptr);
  const std::string name = top->name();
  input.down(world, 1, p);
  input.move(world, 1, {p.x + 5, p.y - 8});
  input.up(world, 1, {p.x + 5, p.y - 8});
  EXPECT_EQ(clicks, (std::vector<std::string>{name}));
  EXPECT_FLOAT_EQ(bar->value, 1);
}

}  // namespace
}  // namespace wd
