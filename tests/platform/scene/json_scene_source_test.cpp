/*
 * Runs JsonSceneSource and checkAllData on JSON files written to a scratch folder, then compares
 * the built objects, the error messages and the log with what the files say. Most tests follow one
 * path: write scenes and templates under the fixture's root, point a JsonSceneSource at that root,
 * hand it to a World, load a scene by name and look objects up by path. The Probe component shows
 * how fields were resolved and when it woke. Later tests repeat the loads with files parsed early,
 * by a worker, all at once or in slices, and expect the results of parsing on ask. The class
 * registry, log sink, Probe's wake counter and controller library outlive a single World, so tests
 * reset what they rely on.
 */
#include "platform/scene/json_scene_source.hpp"

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/base/log.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/check_data.hpp"
#include "platform/scene/engine_classes.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd {
namespace {

// A component with a field of every kind the loader has to resolve; awake records what it saw,
// which tells whether every field was set before any component woke.
class Probe : public Component {
 public:
  WD_CLASS(Probe)
  int number = 0;
  float speed = 0;
  std::string label;
  Vec2 offset{};
  Ref<GameObject> target;
  Ref<UiText> text;
  Prefab effect;
  SoundRef sound;
  // A null element in the JSON list keeps its place as a dead reference, so indexes here match
  // those in the file.
  std::vector<Ref<GameObject>> list;
  std::vector<int> numbers;

  // Only awake() writes this and numberAtAwake, so both keep the state of the moment of waking,
  // even if fields change later. The scenes here use no negative numbers, so a -1 left in
  // numberAtAwake means awake() never ran.
  bool targetSetAtAwake = false;
  int numberAtAwake = -1;
  // Shared by all Probes in all Worlds, which lets a test prove that nothing woke without holding
  // a pointer to any object. SetUp() sets it back to zero, as a static would otherwise carry
  // counts from one test to the next.
  static inline int awakeCount = 0;

  // The strings given here are the keys a scene file may use under a Probe. The two AtAwake fields
  // are left out on purpose of the list, so a file naming one gets the "unknown field" error
  // instead of forging a result.
  static void reflect(Reflect<Probe>& r) {
    r.field("number", &Probe::number)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("target", &Probe::target)
        .field("text", &Probe::text)
        .field("effect", &Probe::effect)
        .field("sound", &Probe::sound)
        .field("list", &Probe::list)
        .field("numbers", &Probe::numbers);
    // Registers an operation that a Button's onClick can name through "op". The body of poke() is
    // empty because the tests only ask whether the name is found; "nope" and "pokee" must stay
    // unregistered for the failing cases to fail.
    r.op("poke", &Probe::poke);
  }
  void awake() override {
    ++awakeCount;
    targetSetAtAwake = target.alive();
    numberAtAwake = number;
  }
  void poke() {}
};

// Gives each test an empty scenes and templates tree and a log captured in memory. Tests build
// their own sources and Worlds, so no parsed file is carried over from one test to the next.
class ScratchAssets : public ::testing::Test {
 protected:
  // The folder is deleted before it is created, since a run that was cut short may have left files
  // that checkAllData would count. The captured log is cleared last, after the sink is in place,
  // so each test starts with no lines.
  void SetUp() override {
    registerEngineClasses();
    registerClasses<Probe>();
    Probe::awakeCount = 0;
    root_ = test::scratchFolder("wd_scene");
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
    // The line arrives as a view, so it is copied into a string that the list owns. The lambda
    // captures nothing and reaches the list through the static logged(), so the sink holds no
    // pointer to a fixture that will be destroyed.
    log::setSink([](log::Level, std::string_view line) { logged().emplace_back(line); });
    logged().clear();
  }
  void TearDown() override {
    log::setSink(nullptr);
    std::filesystem::remove_all(root_);
  }
  // Takes a path relative to the root and creates the folders in between, so
  // "templates/fx/puff.json" works without setup. Writing the same path again replaces the old
  // text. The stream is a temporary that closes at the end of its statement, so the file is
  // complete on disk before the next line can load it.
  void write(const std::string& rel, const std::string& text) {
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // The list is a static inside the function, so it survives from test to test; whoever counts
  // lines has to clear it first.
  static std::vector<std::string>& logged() {
    static std::vector<std::string> l;
    return l;
  }
  // A scene of one template copy and a scene whose template is broken; the message a build of
  // the broken one gives when its files are read on ask.
  std::string writeUnitCopiesAndBad() {
    write("templates/unit.json", R"({"name": "Unit", "components": [{"type": "Probe", "number": 7}]})");
    write("templates/broken.json", R"({"name": "Broken", "components": [{"type": "NoSuchClass"}]})");
    write("scenes/Copies.json", R"({"objects": [{"template": "unit", "name": "U1"}]})");
    write("scenes/Bad.json", R"({"objects": [{"template": "broken"}]})");
    // This source and World live only for this function. The message is returned by value, so
    // callers can compare against it after both are gone. No early parsing is requested here,
    // which makes the message the reference for the tests that do request it.
    JsonSceneSource onAsk(root_);
    World plain;
    plain.setSceneSource(&onAsk);
    // EXPECT is needed here: the ASSERT macros return without a value, which does not compile in a
    // function that returns a string.
    EXPECT_FALSE(plain.loadSceneNow("Bad"));
    return onAsk.lastError();
  }
  std::filesystem::path root_;
};

// One row of the table below: "what" labels a failure through SCOPED_TRACE, "scene" is the whole
// text of the scene file, and "expected" is matched as a substring, so a row can pin down just the
// part of the message it is about.
struct BadCase {
  const char* what;
  const char* scene;
  const char* expected;  // the message must contain this
};

TEST_F(ScratchAssets, EveryBadInputGivesOneMessageNamingWhere) {
  write("templates/fx/puff.json", R"({"name": "Puff"})");
  // Messages go from the outside in: file, object path, component, field, then the index in a
  // list. For example, numbers [1, "two"] fails at the second element and is reported as [1],
  // since indexes count from zero, and a child B under A is named 'A/B'.
  const BadCase cases[] = {
      {"broken JSON", R"({"objects": [ {"name": "A"} )", "scenes/Bad.json: bad JSON"},
      {"not a scene", R"([1, 2])", "a scene file is {\"objects\": [...]}"},
      {"unknown top key", R"({"objects": [], "extra": 1})", "unknown key 'extra'"},
      {"object without name", R"({"objects": [{"pos": [0, 0]}]})", "needs a \"name\""},
      {"name with slash", R"({"objects": [{"name": "A/B"}]})", "object 'A/B', field 'name'"},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "object 'A': unknown key 'colour'"},
      {"bad pos", R"({"objects": [{"name": "A", "pos": [1]}]})", "object 'A', field 'pos': expected [x, y]"},
      {"bad active", R"({"objects": [{"name": "A", "active": "yes"}]})", "field 'active': expected true or false"},
      {"unknown class", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "object 'A', component Nope: unknown component class"},
      {"component without type", R"({"objects": [{"name": "A", "components": [{"number": 1}]}]})", "needs a \"type\""},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "nmber": 1}]}]})",
       "object 'A', component Probe, field 'nmber': unknown field"},
      {"wrong field type",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "number": "x"}]}]}]})",
       "object 'A/B', component Probe, field 'number': expected an integer"},
      {"float for int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 1.5}]}]})",
       "field 'number': expected an integer"},
      {"missing reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere"}]}]})",
       "component Probe, field 'target': no object at path 'Nowhere'"},
      {"reference lacks component", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "text": "A"}]}]})",
       "field 'text': object 'A' has no UiText"},
      {"missing template field",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "effect": "fx/none"}]}]})",
       "field 'effect': no template named 'fx/none'"},
      {"missing template copy", R"({"objects": [{"template": "ghost"}]})",
       "field 'template': unknown template 'ghost'"},
      {"bad list element", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": [1, "two"]}]}]})",
       "field 'numbers': [1]: expected an integer"},
      {"bad button call",
       R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Probe", "op": "nope"}]}]}]})",
       "component Button, field 'onClick': [0]: Probe has no operation 'nope'"},
      {"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "UiText", "color": "red"}]}]})",
       "component UiText, field 'color'"},
  };
  // Each pass overwrites the same Bad.json, so the source is made anew inside the loop; one kept
  // from the pass before could answer from the text it had already parsed. The World is new too,
  // so the check for leftover objects concerns this case alone.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    write("scenes/Bad.json", c.scene);
    JsonSceneSource source(root_);
    World world;
    world.setSceneSource(&source);
    // Emptied right before the load, so the count of exactly one line below belongs to this load
    // and a repeated report would show.
    logged().clear();
    EXPECT_FALSE(world.loadSceneNow("Bad"));
    EXPECT_NE(source.lastError().find(c.expected), std::string::npos) << source.lastError();
    EXPECT_NE(source.lastError().find("Bad.json"), std::string::npos) << source.lastError();
    // One log line, the same message, and nothing left behind or woken.
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0], source.lastError());
    world.flush();
    EXPECT_TRUE(world.roots().empty());
    // Several cases hold a Probe that is valid up to the bad field, so a loader that woke objects
    // as it built them would raise this count. It is read after flush(), so a wake put off until
    // then would be counted as well.
    EXPECT_EQ(Probe::awakeCount, 0);
  }
}

TEST_F(ScratchAssets, UnknownSceneAndUnsafeNamesAreRefused) {
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  EXPECT_FALSE(world.loadSceneNow("Missing"));
  EXPECT_NE(source.lastError().find("no scene named 'Missing'"), std::string::npos);
  // The file really exists one level above the scenes folder, so "../secret" would lead to
  // readable, valid JSON. The refusals below therefore come from the name and not from a missing
  // file. Both ways in are tried: asking hasScene() and loading.
  write("secret.json", R"({"objects": [{"name": "Leak"}]})");
  EXPECT_FALSE(source.hasScene("../secret"));
  EXPECT_FALSE(world.loadSceneNow("../secret"));
  EXPECT_EQ(world.find("Leak"), nullptr);
}

// First refers to objects that stand later in the file, one of them a child. That can only work if
// all objects exist before references are resolved, and references are resolved before any awake()
// runs, which the AtAwake fields confirm.
TEST_F(ScratchAssets, ReferencesMayPointForwardAndAreSetBeforeAwake) {
  write("scenes/Fwd.json", R"({"objects": [
    {"name": "First", "components": [{"type": "Probe", "number": 7, "target": "Later/Child",
                                       "text": "Later/Child", "list": ["Later", "Later/Child", null]}]},
    {"name": "Later", "children": [{"name": "Child", "components": [{"type": "UiText", "text": "hi"}]}]}
  ]})");
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  ASSERT_TRUE(world.loadSceneNow("Fwd")) << source.lastError();
  Probe* p = world.find("First")->getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->targetSetAtAwake);
  EXPECT_EQ(p->numberAtAwake, 7);
  EXPECT_EQ(p->target.get(), world.find("Later/Child"));
  ASSERT_NE(p->text.get(), nullptr);
  // The reference names the object's path, yet it yields that object's UiText, because the field's
  // type picks the component to look up.
  EXPECT_EQ(p->text->text, "hi");
  ASSERT_EQ(p->list.size(), 3u);
  EXPECT_EQ(p->list[0].get(), world.find("Later"));
  EXPECT_EQ(p->list[1].get(), world.find("Later/Child"));
  EXPECT_FALSE(p->list[2].alive());
}

// The index counts from zero among siblings that share a name, so "Z[1]" is the second Z. Both
// have the same name and components, and only the Probe's number, 0 or 1, tells which one was
// picked.
TEST_F(ScratchAssets, SameNamedSiblingsAreReachedByIndex) {
  write("scenes/Twins.json", R"({"objects": [
    {"name": "Z", "components": [{"type": "Probe", "number": 0}]},
    {"name": "Z", "components": [{"type": "Probe", "number": 1}]},
    {"name": "Picker", "components": [{"type": "Probe", "target": "Z[1]"}]}
  ]})");
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  ASSERT_TRUE(world.loadSceneNow("Twins")) << source.lastError();
  GameObject* picked = world.find("Picker")->getComponent<Probe>()->target.get();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->getComponent<Probe>()->number, 1);
}

// A path starting with "./" is resolved from the root of the copy, not from the scene, so two
// copies under one parent do not share targets. A Prefab field keeps the template's name, to be
// copied on demand.
TEST_F(ScratchAssets, TemplatesAreCopiedUnderAParentWithLocalReferences) {
  write("templates/enemies/z.json", R"({"name": "Zed", "pos": [1, 2], "components": [
      {"type": "Probe", "number": 3, "target": "./Eyes", "effect": "fx/puff"}],
    "children": [{"name": "Eyes", "pos": [0, 0.5]}]})");
  write("templates/fx/puff.json", R"({"name": "Puff"})");
  write("scenes/Holder.json", R"({"objects": [{"name": "Pool", "pos": [10, 0]}]})");
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  ASSERT_TRUE(world.loadSceneNow("Holder"));
  GameObject* pool = world.find("Pool");
  GameObject* a = world.instantiate("enemies/z", {11, 5}, 0, pool);
  GameObject* b = world.instantiate("enemies/z", {12, 5}, 0, pool);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->parent(), pool);
  EXPECT_EQ(a->name(), "Zed");
  EXPECT_FLOAT_EQ(a->position().x, 11);
  // The position passed to instantiate() is in world space: 11 under a pool at x 10 gives a local
  // x of 1.
  EXPECT_FLOAT_EQ(a->localPosition().x, 1);
  // Each copy's "./Eyes" is its own child, not the first copy's.
  EXPECT_EQ(a->getComponent<Probe>()->target.get(), a->findChild("Eyes"));
  EXPECT_EQ(b->getComponent<Probe>()->target.get(), b->findChild("Eyes"));
  EXPECT_EQ(b->getComponent<Probe>()->effect.name, "fx/puff");
  // Two copies with one Probe each. Naming fx/puff in a field built nothing, and Eyes has no
  // Probe.
  EXPECT_EQ(Probe::awakeCount, 2);
  EXPECT_EQ(world.instantiate("enemies/none", {0, 0}), nullptr);
}

// A scene entry with "template" starts from the template and lays its own keys on top. In U1 the
// number goes from 1 to 5 while the label stays "base" and the tag stays "Enemy", as the entry
// does not mention them. The target "Player" is looked up in the scene, and the listed child is
// added to the copy.
TEST_F(ScratchAssets, TemplateCopiesInASceneTakeOverrides) {
  write("templates/unit.json", R"({"name": "Unit", "tag": "Enemy", "components": [
      {"type": "Probe", "number": 1, "label": "base"}]})");
  write("scenes/Copies.json", R"({"objects": [
    {"name": "Player"},
    {"template": "unit", "name": "U1", "pos": [3, 0], "components": [{"type": "Probe", "number": 5, "target": "Player"}],
     "children": [{"name": "Extra"}]},
    {"template": "unit"}
  ]})");
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  ASSERT_TRUE(world.loadSceneNow("Copies")) << source.lastError();
  GameObject* u1 = world.find("U1");
  ASSERT_NE(u1, nullptr);
  ASSERT_EQ(u1->components().size(), 1u);  // the override set fields on the template's Probe
  Probe* p = u1->getComponent<Probe>();
  EXPECT_EQ(p->number, 5);
  EXPECT_EQ(p->label, "base");
  EXPECT_EQ(p->target.get(), world.find("Player"));
  EXPECT_EQ(u1->tag(), "Enemy");
  EXPECT_FLOAT_EQ(u1->position().x, 3);
  EXPECT_NE(u1->findChild("Extra"), nullptr);
  // The second entry gives no name, so it goes by the template's "Unit". Its number is still 1,
  // which shows that U1's overrides went into the copy and did not alter the parsed template.
  GameObject* plain = world.find("Unit");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getComponent<Probe>()->number, 1);
}

// Each file is valid taken alone; the cycle a, b, a only shows while templates are expanded inside
// one another. The load has to end with a message instead of recursing without end.
TEST_F(ScratchAssets, ATemplateThatContainsItselfIsAnError) {
  write("templates/a.json", R"({"name": "A", "children": [{"template": "b"}]})");
  write("templates/b.json", R"({"name": "B", "children": [{"template": "a"}]})");
  write("scenes/Loop.json", R"({"objects": [{"template": "a"}]})");
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  EXPECT_FALSE(world.loadSceneNow("Loop"));
  EXPECT_NE(source.lastError().find("contains itself"), std::string::npos) << source.lastError();
}

TEST_F(ScratchAssets, SurvivorsStayAcrossSceneLoads) {
  write("scenes/One.json", R"({"objects": [{"name": "Keeper", "survives": true}, {"name": "Local"}]})");
  write("scenes/Two.json", R"({"objects": [{"name": "Other"}]})");
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  ASSERT_TRUE(world.loadSceneNow("One"));
  // The Ref is taken before the switch, so comparing it with a later find() proves that the very
  // same object is still there and not a new one of the same name. Two.json has no Keeper that
  // could hide the difference.
  Ref<GameObject> keeper(world.find("Keeper"));
  // Unlike loadSceneNow(), this call is followed by a step before the result is checked, so the
  // switch has a frame in which to happen.
  world.loadScene("Two");
  world.step(1.f / 60);
  EXPECT_TRUE(keeper.alive());
  EXPECT_EQ(world.find("Keeper"), keeper.get());
  EXPECT_EQ(world.find("Local"), nullptr);
  EXPECT_NE(world.find("Other"), nullptr);
}

// Loading stops with one message, but checking carries on past a problem, both within a file and
// from file to file. Here Bad.json gives two problems and the broken template one, which makes the
// three in the summary line; Good.json still counts among the two scenes.
TEST_F(ScratchAssets, CheckListsEveryProblemOfEveryFile) {
  write("scenes/Good.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 1}]}]})");
  write("scenes/Bad.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "target": "Gone"}]},
    {"name": "B", "components": [{"type": "Probe", "number": "x"}]}]})");
  write("templates/fx/broken.json", R"({"name": "Fx", "components": [{"type": "Nope"}]})");
  std::string report;
  EXPECT_FALSE(checkAllData(root_, report));
  EXPECT_NE(report.find("object 'A', component Probe, field 'target': no object at path 'Gone'"), std::string::npos)
      << report;
  EXPECT_NE(report.find("object 'B', component Probe, field 'number'"), std::string::npos) << report;
  EXPECT_NE(report.find("broken.json: object 'Fx', component Nope"), std::string::npos) << report;
  EXPECT_NE(report.find("2 scenes, 1 templates, 3 problems"), std::string::npos) << report;
  EXPECT_EQ(Probe::awakeCount, 0);  // checking runs no game code

  // With the two faulty files gone, only Good.json is left, and the same folder has to pass.
  std::filesystem::remove(root_ / "scenes" / "Bad.json");
  std::filesystem::remove(root_ / "templates" / "fx" / "broken.json");
  EXPECT_TRUE(checkAllData(root_, report)) << report;
}

TEST_F(ScratchAssets, CheckKnowsTheSoundsAndSpritesItIsGiven) {
  write("scenes/S.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "sound": "boom"}, {"type": "SpriteRenderer", "sprite": "town/none"}]}]})");
  // These two functions decide which names exist: the sound lookup accepts "click" alone, and the
  // sprite lookup answers kNoFrame for anything but "town/house". Frame 0 is a valid answer, so a
  // miss has to be told by kNoFrame and not by zero. The scene uses a name that misses in each,
  // and one run must report both.
  AssetLookup assets;
  assets.sound = [](std::string_view n) { return n == "click"; };
  assets.sprite = [](std::string_view n) { return n == "town/house" ? gfx::FrameId{0} : gfx::kNoFrame; };
  std::string report;
  EXPECT_FALSE(checkAllData(root_, report, &assets));
  EXPECT_NE(report.find("field 'sound': no sound named 'boom'"), std::string::npos) << report;
  EXPECT_NE(report.find("component SpriteRenderer, field 'sprite': no sprite named 'town/none'"), std::string::npos)
      << report;
}

// A leading "/" means the path starts at the scene's roots. The template has no Player of its own,
// so checking it alone cannot settle whether the path is right; the verdict falls on each scene
// that uses it.
TEST_F(ScratchAssets, PathsFromTheSceneRootsAreJudgedWhereTheTemplateIsUsed) {
  write("templates/enemy.json", R"({"name": "Enemy", "components": [{"type": "Probe", "target": "/Player"}]})");
  write("scenes/WithPlayer.json", R"({"objects": [{"template": "enemy"}, {"name": "Player"}]})");
  std::string report;
  EXPECT_TRUE(checkAllData(root_, report)) << report;
  // WithPlayer.json stays in place, so the failure can only come from the new scene, and the
  // report has to name that scene.
  write("scenes/WithoutPlayer.json", R"({"objects": [{"template": "enemy"}]})");
  EXPECT_FALSE(checkAllData(root_, report));
  EXPECT_NE(report.find("WithoutPlayer.json"), std::string::npos) << report;
  EXPECT_NE(report.find("no object at path '/Player'"), std::string::npos) << report;
  // A copy made at run time resolves the path in the running scene.
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  ASSERT_TRUE(world.loadSceneNow("WithPlayer"));
  GameObject* e = world.instantiate("enemy", {0, 0});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getComponent<Probe>()->target.get(), world.find("Player"));
}

// These onClick entries give no "component", so the operation is looked for among all components
// of the target, and the message says that none of them has it. Typo's first call is valid and its
// second is not, hence the index [1].
TEST_F(ScratchAssets, CheckFindsButtonCallsThatReachNothing) {
  write("scenes/Menu.json", R"({"objects": [
    {"name": "Logic", "components": [{"type": "Probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Good", "components": [{"type": "Button", "onClick": [{"target": "Logic", "op": "poke"}]}]},
      {"name": "Typo", "components": [{"type": "Button", "onClick": [
        {"target": "Logic", "op": "poke"}, {"target": "Logic", "op": "pokee"}]}]}
    ]}]})");
  std::string report;
  EXPECT_FALSE(checkAllData(root_, report));
  EXPECT_NE(report.find("scene Menu: object 'Canvas/Typo', component Button, field 'onClick': [1]: no component of "
                        "'Logic' has the operation 'pokee'"),
            std::string::npos)
      << report;
  // The button whose call does resolve must not appear in the report at all.
  EXPECT_EQ(report.find("Canvas/Good"), std::string::npos) << report;
}

}  // namespace
}  // namespace wd

namespace wd {
namespace {

// Parsing ahead on the worker changes nothing a build gives: the same objects and fields, the
// same message for a bad file, whether the worker got to a file first or the scene did; and a
// file edited after it was parsed ahead is read again once the cache is cleared.
TEST_F(ScratchAssets, FilesParsedAheadBuildTheSameAsFilesParsedOnAsk) {
  // Forty small templates give the worker a queue to get through, so a load can arrive while it is
  // still parsing. The scene uses the first and the last of them, t0 and t39.
  for (int i = 0; i < 40; ++i)
    write("templates/many/t" + std::to_string(i) + ".json", R"({"name": "T)" + std::to_string(i) +
                                                                R"(", "components": [{"type": "Probe", "number": )" +
                                                                std::to_string(i) + "}]}");
  write("templates/unit.json", R"({"name": "Unit", "components": [{"type": "Probe", "number": 1, "label": "base"}]})");
  write("templates/broken.json", R"({"name": "Broken", "components": [{"type": "NoSuchClass"}]})");
  write("scenes/Copies.json", R"({"objects": [{"name": "Player"},
    {"template": "unit", "name": "U1", "components": [{"type": "Probe", "number": 5, "target": "Player"}]},
    {"template": "many/t39"}, {"template": "many/t0"}]})");
  write("scenes/Bad.json", R"({"objects": [{"template": "broken"}]})");
  // Flattens what matters of a World into one string, so that two builds can be compared with a
  // single equality check. U1 becomes "U1 5 base ->Player; ", Player, which has no Probe, becomes
  // "Player; ", and an object that was not built is written as missing.
  const auto describe = [](World& world) {
    std::string out;
    for (const char* name : {"Player", "U1", "T39", "T0"}) {
      GameObject* o = world.find(name);
      out += std::string(name) + (o ? "" : " missing");
      if (o && o->getComponent<Probe>())
        out += " " + std::to_string(o->getComponent<Probe>()->number) + " " + o->getComponent<Probe>()->label +
               (o->getComponent<Probe>()->target ? " ->" + o->getComponent<Probe>()->target->name() : "");
      out += "; ";
    }
    return out;
  };
  JsonSceneSource onAsk(root_);
  World plain;
  plain.setSceneSource(&onAsk);
  ASSERT_TRUE(plain.loadSceneNow("Copies")) << onAsk.lastError();
  const std::string want = describe(plain);
  EXPECT_NE(want.find("U1 5 base ->Player"), std::string::npos) << want;
  EXPECT_FALSE(plain.loadSceneNow("Bad"));
  const std::string badMessage = onAsk.lastError();

  // Each round starts with a new source and nothing parsed, and loads right after parseAhead()
  // without waiting. Which side reaches a file first may differ between rounds, and the outcome
  // must not.
  for (int round = 0; round < 5; ++round) {  // the worker ahead of the scene, or behind it
    JsonSceneSource ahead(root_);
    ahead.parseAhead();
    World world;
    world.setSceneSource(&ahead);
    ASSERT_TRUE(world.loadSceneNow("Copies")) << ahead.lastError();
    EXPECT_EQ(describe(world), want) << "round " << round;
    EXPECT_FALSE(world.loadSceneNow("Bad"));
    EXPECT_EQ(ahead.lastError(), badMessage);
    // Only the last round may edit the file, as any round after it would no longer match the
    // string in "want".
    if (round == 4) {
      write("templates/unit.json",
            R"({"name": "Unit", "components": [{"type": "Probe", "number": 1, "label": "new"}]})");
      ahead.clearCache();
      ASSERT_TRUE(world.loadSceneNow("Copies"));
      // The label is the field to look at because U1 overrides the number and the target but not
      // the label, so an edit of the template shows through.
      EXPECT_EQ(world.find("U1")->getComponent<Probe>()->label, "new");
    }
  }
}

// Everything parsed at once reads no file later: the scene and its templates still build after
// the files are gone from the disk, and a broken file gives the same message as on ask.
TEST_F(ScratchAssets, FilesParsedAllAtOnceNeedTheDiskNoMore) {
  const std::string badMessage = writeUnitCopiesAndBad();

  JsonSceneSource all(root_);
  all.parseAll();
  // The files must exist until parseAll() has returned. After these two lines any read from disk
  // would find nothing, so whatever still builds came from memory, and the broken template's error
  // was kept rather than found afresh.
  std::filesystem::remove_all(root_ / "templates");
  std::filesystem::remove_all(root_ / "scenes");
  World world;
  world.setSceneSource(&all);
  ASSERT_TRUE(world.loadSceneNow("Copies")) << all.lastError();
  ASSERT_NE(world.find("U1"), nullptr);
  EXPECT_EQ(world.find("U1")->getComponent<Probe>()->number, 7);
  ASSERT_NE(world.instantiate("unit", Vec2{}), nullptr);
  EXPECT_FALSE(world.loadSceneNow("Bad"));
  EXPECT_EQ(all.lastError(), badMessage);
}

// Parsed a file at a time between frames (the web page's way): each call parses one file when
// given no time, a file loaded before its turn is not parsed again, and once the list is done
// the scenes and templates build without the disk, with the same message for a broken one.
TEST_F(ScratchAssets, FilesParsedInSlicesOneAtATimeNeedTheDiskNoMore) {
  const std::string badMessage = writeUnitCopiesAndBad();

  struct Case {
    const char* loadedFirst;  // a scene loaded before the slices began, or none
    // The helper writes four files, two templates and two scenes, so four calls are needed.
    // Loading Copies first also parses the unit template it uses, which leaves Bad and broken: two
    // calls.
    int calls;                // parseSome(0) calls until the list is done
  };
  for (const Case& c : {Case{nullptr, 4}, Case{"Copies", 2}}) {
    JsonSceneSource sliced(root_);
    World world;
    world.setSceneSource(&sliced);
    // The list of files is made before the optional load, so it still holds the files which that
    // load then parses; passing over them must not cost a call.
    sliced.parseInSlices();
    if (c.loadedFirst) {
      ASSERT_TRUE(world.loadSceneNow(c.loadedFirst)) << sliced.lastError();
    }
    // Counting starts at one because the call that returns true is a call too, and it parses the
    // last file. Four files give false three times and then true.
    int calls = 1;
    while (!sliced.parseSome(0)) ++calls;
    EXPECT_EQ(calls, c.calls) << (c.loadedFirst ? c.loadedFirst : "nothing loaded first");
    EXPECT_TRUE(sliced.parseSome(0)) << "nothing is left";
  }

  // A new source is used, so that everything loaded below was parsed by the slices. The loop ends
  // only when the list is done, which is why the folders can be deleted right after it.
  JsonSceneSource sliced(root_);
  sliced.parseInSlices();
  while (!sliced.parseSome(1)) {
  }
  std::filesystem::remove_all(root_ / "templates");
  std::filesystem::remove_all(root_ / "scenes");
  World world;
  world.setSceneSource(&sliced);
  ASSERT_TRUE(world.loadSceneNow("Copies")) << sliced.lastError();
  ASSERT_NE(world.find("U1"), nullptr);
  EXPECT_EQ(world.find("U1")->getComponent<Probe>()->number, 7);
  ASSERT_NE(world.instantiate("unit", Vec2{}), nullptr);
  EXPECT_FALSE(world.loadSceneNow("Bad"));
  EXPECT_EQ(sliced.lastError(), badMessage);
}

}  // namespace
}  // namespace wd

namespace wd {
namespace {

// What a scene names for later (templates in Prefab fields, and what those name in turn; the
// animators' controllers) is read with the scene: a copy made mid-game reads no file.
TEST_F(ScratchAssets, LoadingASceneLoadsTheTemplatesAndControllersItNames) {
  write("scenes/Field.json",
        R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "effect": "fx/hit"}]}]})");
  write(
      "templates/fx/hit.json",
      R"({"name": "Hit", "components": [{"type": "Probe", "effect": "fx/smoke"}, {"type": "Animator", "controller": "t_hit"}]})");
  write("templates/fx/smoke.json",
        R"({"name": "Smoke", "components": [{"type": "Animator", "controller": "t_smoke"}]})");
  write("templates/fx/unused.json", R"({"name": "Unused"})");
  write("anim/t_hit.json", R"({"states": {"Pop": {"length": 1}}})");
  write("anim/t_smoke.json", R"({"states": {"Puff": {"length": 1}}})");
  // The controller library is global and not tied to the source's root, so it has to be pointed at
  // the scratch folder before the scene is loaded.
  anim::ControllerLibrary::global().setDirectory((root_ / "anim").string());
  JsonSceneSource source(root_);
  World world;
  world.setSceneSource(&source);
  ASSERT_TRUE(world.loadSceneNow("Field"));
  // Gone from disk: only what was loaded with the scene can still be copied.
  for (const char* f : {"templates/fx/hit.json", "templates/fx/smoke.json", "templates/fx/unused.json",
                        "anim/t_hit.json", "anim/t_smoke.json"})
    std::filesystem::remove(root_ / f);
  // Cleared after the load, so any line found later was logged while copying or stepping.
  logged().clear();
  GameObject* hit = world.instantiate("fx/hit", {0, 0});
  GameObject* smoke = world.instantiate("fx/smoke", {0, 0});
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(smoke, nullptr);
  world.step(1.f / 60);
  // Each controller has a single state with a name of its own, so the state's name tells which
  // controller the Animator got.
  EXPECT_EQ(hit->getComponent<Animator>()->currentStateName(), "Pop");
  EXPECT_EQ(smoke->getComponent<Animator>()->currentStateName(), "Puff");
  // front() would be undefined on an empty list, but the streamed part of a gtest check is
  // evaluated only when the check fails, and then there is at least one line.
  EXPECT_TRUE(logged().empty()) << logged().front();
  // A template the scene does not name is still read when first copied.
  EXPECT_EQ(world.instantiate("fx/unused", {0, 0}), nullptr);
  // The library outlives this test, so its loaded controllers are dropped and its directory is set
  // back; otherwise later tests would look in a folder that TearDown() deletes.
  anim::ControllerLibrary::global().clear();
  anim::ControllerLibrary::global().setDirectory("assets/anim");
}

}  // namespace
}  // namespace wd
