#include "platform/scene/json_scene_source.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/anim/animator.hpp"
#include "platform/base/log.hpp"
#include "platform/base/threads.hpp"

namespace wd {

using scene::ComponentDesc;
using scene::describeError;
using scene::FieldDesc;
using scene::FileDesc;
using scene::ObjectDesc;

namespace {

// Data names are paths below a fixed folder: nothing may climb out of it.
bool safeDataName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// How messages name a file: relative to the working directory when it lies below it.
std::string labelFor(const std::filesystem::path& file) {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (!ec && file.is_absolute()) {
    auto rel = file.lexically_relative(cwd);
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  }
  return file.lexically_normal().generic_string();
}

bool readWhole(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // One read of the whole size (a copy through a string stream went a character at a time in
  // the web build's C++ library: 20 ms for a template file on a slow phone); a file whose size
  // cannot be told is copied through the stream.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size >= 0) {
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    if (size == 0 || in.read(out.data(), size)) return in.gcount() == size || size == 0;
    in.clear();
    in.seekg(0, std::ios::beg);
  } else {
    in.clear();
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::vector<std::string> listJson(const std::filesystem::path& folder, bool recursive) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return names;
  auto add = [&](const std::filesystem::directory_entry& e) {
    if (!e.is_regular_file() || e.path().extension() != ".json") return;
    auto rel = e.path().lexically_relative(folder);
    rel.replace_extension();
    names.push_back(rel.generic_string());
  };
  if (recursive) {
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      add(*it);
  } else {
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
      add(*it);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Removes a half-built tree without waking anything in it: components are marked first so
// that the closing batch skips them, and no callback of theirs ever runs.
void discardTree(World& world, GameObject& root) {
  auto visit = [&](auto& self, GameObject& g) -> void {
    for (auto& c : g.components()) world.destroy(*c);
    for (GameObject* ch : g.children()) self(self, *ch);
  };
  visit(visit, root);
  world.destroy(root);
}

bool mentionsRootPath(const nlohmann::json& j) {
  if (j.is_string()) return j.get_ref<const std::string&>().starts_with('/');
  if (j.is_array() || j.is_object())
    for (const auto& e : j)
      if (mentionsRootPath(e)) return true;
  return false;
}

}  // namespace

struct PendingSet {
  Component* component;
  const FieldDesc* field;
  GameObject* base;  // relative paths start here; null: the scene's roots
  const FileDesc* file;
  const std::string* objectPath;
};

// The builds' working lists, kept with their capacity: a copy made mid-battle allocates none.
// Leased per build, since a build's awake calls may build more copies.
struct JsonSceneSource::Lists {
  ScratchLists<PendingSet> sets;
  ScratchLists<std::string_view> templateStacks;  // names that outlive the build (cached files, the caller's)
  ScratchLists<Component*> components;
  ScratchLists<GameObject*> objects;
};

struct JsonSceneSource::Build {
  JsonSceneSource& source;
  World& world;
  bool keepGoing;
  std::vector<std::string>& errors;
  // Checking a template on its own: paths from the scene's roots ("/Personaje") name objects
  // of the scenes that will copy it, so they cannot be judged here (the scene checks do).
  bool sceneRootsUnknown = false;
  const FileDesc* top = nullptr;  // the file being built; templates it copies are named in messages

  // No game code runs between the two passes (awake waits for the batch), so plain
  // pointers into the new objects stay valid until the fields are set.
  ScratchLists<PendingSet>::Lease setsLease = source.lists_->sets.lease();
  ScratchLists<std::string_view>::Lease templateStackLease = source.lists_->templateStacks.lease();
  std::vector<PendingSet>& sets = *setsLease;
  std::vector<std::string_view>& templateStack = *templateStackLease;

  [[nodiscard]] bool stopped() const noexcept { return !errors.empty() && !keepGoing; }

  void fail(std::string message) {
    if (std::find(errors.begin(), errors.end(), message) == errors.end()) errors.push_back(std::move(message));
  }

  // `fromTemplate`: the copy root's components; each one matched is taken off (nulled).
  void addComponents(const FileDesc& file, const ObjectDesc& desc, GameObject& o, GameObject* base,
                     std::vector<Component*>& fromTemplate) {
    for (const ComponentDesc& cs : desc.components) {
      Component* c = nullptr;
      // On a template copy, an entry of a class the copy root already carries sets fields
      // on that component (the k-th entry of a class on the k-th such component).
      for (size_t i = 0; i < fromTemplate.size() && !c; ++i)
        if (fromTemplate[i] && &fromTemplate[i]->classInfo() == cs.cls) {
          c = fromTemplate[i];
          fromTemplate[i] = nullptr;
        }
      if (!c) c = &o.addComponent(*cs.cls);
      if (cs.enabled) c->setEnabled(*cs.enabled);
      for (const FieldDesc& f : cs.fields) sets.push_back({c, &f, base, &file, &desc.dataPath});
    }
  }

  GameObject* make(const FileDesc& file, const ObjectDesc& desc, GameObject* parent, GameObject* base,
                   bool templateRoot) {
    GameObject* o = nullptr;
    auto fromTemplate = source.lists_->components.lease();
    if (!desc.templateName.empty()) {
      o = copyTemplate(desc.templateName, parent, file, desc);
      if (!o) return nullptr;
      if (desc.name) o->setName(*desc.name);
      for (auto& c : o->components()) fromTemplate->push_back(c.get());
    } else {
      o = &world.createObject(desc.name.value_or("?"), parent);
    }
    if (templateRoot) base = o;
    if (desc.tag) o->setTag(*desc.tag);
    if (desc.pos) o->setLocalPosition(*desc.pos);
    if (desc.rot) o->setLocalRotation(*desc.rot);
    if (desc.scale) o->setLocalScale(*desc.scale);
    if (desc.active) o->setActive(*desc.active);
    if (desc.survives) world.dontDestroyOnLoad(*o);
    addComponents(file, desc, *o, base, *fromTemplate);
    for (const ObjectDesc& child : desc.children) {
      make(file, child, o, base, false);
      if (stopped()) break;
    }
    return o;
  }

  GameObject* copyTemplate(const std::string& name, GameObject* parent, const FileDesc& from, const ObjectDesc& at) {
    if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
      fail(describeError(from.label, at.dataPath, "", "template", "template '" + name + "' contains itself"));
      return nullptr;
    }
    std::string why;
    const FileDesc* t = source.templateFile(name, why);
    if (!t) {
      fail(describeError(from.label, at.dataPath, "", "template", why));
      return nullptr;
    }
    for (const std::string& e : t->errors) fail(e);
    if (stopped() || t->roots.empty()) return nullptr;
    templateStack.push_back(name);
    GameObject* o = make(*t, t->roots.front(), parent, nullptr, true);
    templateStack.pop_back();
    return o;
  }

  void setFields() {
    // The data check also reports sprite names the bank does not know; a running game only
    // warns (the bank logs it) and draws nothing for them.
    std::vector<std::string> missingSprites;
    AssetLookup saved;
    if (keepGoing && world.assets().sprite) {
      saved = world.assets();
      AssetLookup checking = saved;
      checking.sprite = [&missingSprites, lookup = saved.sprite](std::string_view n) {
        gfx::FrameId id = lookup(n);
        if (id == gfx::kNoFrame) missingSprites.emplace_back(n);
        return id;
      };
      world.setAssets(checking);
    }
    for (const PendingSet& s : sets) {
      FieldContext ctx{&world, s.base, {}};
      bool ok = false;
      missingSprites.clear();
      try {
        ok = s.field->entry->set(*s.component, s.field->value, ctx);
      } catch (const std::exception& e) {
        ctx.error = e.what();
      }
      if (ok && !missingSprites.empty()) {
        ok = false;
        ctx.error = "no sprite named '" + missingSprites.front() + "'";
      }
      if (!ok && sceneRootsUnknown && mentionsRootPath(s.field->value)) continue;
      if (!ok) {
        std::string what = ctx.error.empty() ? "invalid value" : ctx.error;
        if (top && s.file != top) what += " (in the copy made by " + top->label + ")";
        fail(describeError(s.file->label, *s.objectPath, s.component->classInfo().name, s.field->entry->name, what));
        if (stopped()) break;
      }
    }
    if (saved.sprite) world.setAssets(saved);
  }
};

// The files parsed ahead, each handed to the cache once.
struct JsonSceneSource::Ahead {
  enum class State : unsigned char { waiting, parsing, parsed, handedOver };
  struct Job {
    bool isTemplate;
    std::string name;
    State state = State::waiting;
    std::unique_ptr<FileDesc> desc;
  };
  std::mutex mutex;
  std::condition_variable parsedOne;
  std::vector<Job> jobs;
  bool stop = false;
  std::thread worker;  // last: joined before the rest goes

  ~Ahead() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    if (worker.joinable()) worker.join();
  }

  void work(const std::filesystem::path& root) {
    std::unique_lock lock(mutex);
    for (Job& job : jobs) {
      if (stop) return;
      if (job.state != State::waiting) continue;
      job.state = State::parsing;
      const auto path = root / (job.isTemplate ? "templates" : "scenes") / (job.name + ".json");
      lock.unlock();
      std::string text;
      std::unique_ptr<FileDesc> desc;
      if (readWhole(path, text))
        desc = std::make_unique<FileDesc>(job.isTemplate ? scene::parseTemplateText(text, labelFor(path))
                                                         : scene::parseSceneText(text, labelFor(path)));
      lock.lock();
      job.desc = std::move(desc);  // (null: unreadable now; the asker tries again and reports it)
      job.state = State::parsed;
      parsedOne.notify_all();
    }
  }
};

JsonSceneSource::JsonSceneSource(std::filesystem::path assetsRoot)
    : root_(std::move(assetsRoot)), lists_(std::make_unique<Lists>()) {}

JsonSceneSource::~JsonSceneSource() = default;

void JsonSceneSource::parseAhead() {
  if (!kBackgroundThreads) {
    parseInSlices();  // the page's one thread parses them between frames
    return;
  }
  if (ahead_) return;
  ahead_ = std::make_unique<Ahead>();
  for (const std::string& n : sceneNames())
    if (!scenes_.count(n)) ahead_->jobs.push_back({false, n});
  for (const std::string& n : templateNames())
    if (!templates_.count(n)) ahead_->jobs.push_back({true, n});
  ahead_->worker = std::thread([a = ahead_.get(), root = root_] { a->work(root); });
}

void JsonSceneSource::parseAll() {
  // A file that cannot be read is not kept: whoever loads it later tries again and says why.
  std::string error;
  for (const std::string& n : sceneNames()) (void)sceneFile(n, error);
  for (const std::string& n : templateNames()) (void)templateFile(n, error);
}

void JsonSceneSource::parseInSlices() {
  if (slicedNext_ < sliced_.size()) return;  // already on it
  sliced_.clear();
  slicedNext_ = 0;
  for (std::string& n : sceneNames()) sliced_.push_back({false, std::move(n)});
  for (std::string& n : templateNames()) sliced_.push_back({true, std::move(n)});
}

bool JsonSceneSource::parseSome(double budgetSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double>(budgetSeconds);
  const auto skipParsed = [this] {  // the ones loaded before their turn
    while (slicedNext_ < sliced_.size()) {
      const Listed& file = sliced_[slicedNext_];
      if (!(file.isTemplate ? templates_.count(file.name) : scenes_.count(file.name))) break;
      ++slicedNext_;
    }
  };
  std::string error;
  for (skipParsed(); slicedNext_ < sliced_.size(); skipParsed()) {
    const Listed& file = sliced_[slicedNext_++];
    // (one that cannot be read is not kept: whoever loads it later tries again and says why)
    if (file.isTemplate) (void)templateFile(file.name, error);
    else (void)sceneFile(file.name, error);
    if (std::chrono::steady_clock::now() - start >= budget) {
      skipParsed();
      break;
    }
  }
  return slicedNext_ >= sliced_.size();
}

std::unique_ptr<FileDesc> JsonSceneSource::takeAhead(bool isTemplate, std::string_view name) {
  if (!ahead_) return nullptr;
  std::unique_lock lock(ahead_->mutex);
  for (Ahead::Job& job : ahead_->jobs) {
    if (job.isTemplate != isTemplate || job.name != name) continue;
    if (job.state == Ahead::State::waiting) {
      job.state = Ahead::State::handedOver;  // the asker parses it itself
      return nullptr;
    }
    ahead_->parsedOne.wait(lock, [&] { return job.state != Ahead::State::parsing; });
    if (job.state != Ahead::State::parsed) return nullptr;
    job.state = Ahead::State::handedOver;
    return std::move(job.desc);
  }
  return nullptr;
}

void JsonSceneSource::clearCache() noexcept {
  ahead_.reset();
  sliced_.clear();
  slicedNext_ = 0;
  scenes_.clear();
  templates_.clear();
  namesLoaded_.clear();
}

// A scene names the templates it will copy during play (its spawn lists, pools and effects, in
// fields of type Prefab) and its animators' controllers. Loading them with the scene, and then
// what those templates name in turn, means the first zombie of a kind parses nothing mid-battle.
void JsonSceneSource::loadNamedData(const FileDesc& file) {
  if (!namesLoaded_.insert(&file).second) return;
  const ClassInfo& animator = classInfoOf<Animator>();
  auto loadTemplate = [this](const nlohmann::json& v) {
    if (!v.is_string()) return;
    std::string ignored;  // a bad name is reported when the field is set
    if (const FileDesc* t = templateFile(v.get_ref<const std::string&>(), ignored)) loadNamedData(*t);
  };
  auto visit = [&](auto& self, const ObjectDesc& o) -> void {
    if (!o.templateName.empty()) loadTemplate(nlohmann::json(o.templateName));
    for (const ComponentDesc& c : o.components)
      for (const FieldDesc& f : c.fields) {
        if (f.entry->type == "Prefab") loadTemplate(f.value);
        else if (f.entry->type == "vector<Prefab>" && f.value.is_array())
          for (const auto& e : f.value) loadTemplate(e);
        else if (c.cls == &animator && f.entry->name == "controller" && f.value.is_string())
          (void)anim::ControllerLibrary::global().get(f.value.get_ref<const std::string&>());
      }
    for (const ObjectDesc& ch : o.children) self(self, ch);
  };
  for (const ObjectDesc& o : file.roots) visit(visit, o);
}

const FileDesc* JsonSceneSource::sceneFile(std::string_view name, std::string& error) {
  if (auto it = scenes_.find(name); it != scenes_.end()) return it->second.get();
  if (auto parsed = takeAhead(false, name))
    return scenes_.emplace(std::string(name), std::move(parsed)).first->second.get();
  auto path = root_ / "scenes" / (std::string(name) + ".json");
  std::string text;
  if (!safeDataName(name) || !readWhole(path, text)) {
    error = labelFor(path) + ": no scene named '" + std::string(name) + "'";
    return nullptr;
  }
  auto desc = std::make_unique<FileDesc>(scene::parseSceneText(text, labelFor(path)));
  return scenes_.emplace(std::string(name), std::move(desc)).first->second.get();
}

const FileDesc* JsonSceneSource::templateFile(std::string_view name, std::string& error) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  if (auto parsed = takeAhead(true, name))
    return templates_.emplace(std::string(name), std::move(parsed)).first->second.get();
  auto path = root_ / "templates" / (std::string(name) + ".json");
  std::string text;
  if (!safeDataName(name) || !readWhole(path, text)) {
    error = "unknown template '" + std::string(name) + "'";
    return nullptr;
  }
  auto desc = std::make_unique<FileDesc>(scene::parseTemplateText(text, labelFor(path)));
  return templates_.emplace(std::string(name), std::move(desc)).first->second.get();
}

bool JsonSceneSource::hasScene(std::string_view name) const {
  std::error_code ec;
  return scenes_.count(name) ||
         (safeDataName(name) && std::filesystem::is_regular_file(root_ / "scenes" / (std::string(name) + ".json"), ec));
}

bool JsonSceneSource::hasTemplate(std::string_view name) const {
  std::error_code ec;
  return templates_.count(name) || (safeDataName(name) && std::filesystem::is_regular_file(
                                                              root_ / "templates" / (std::string(name) + ".json"), ec));
}

std::vector<std::string> JsonSceneSource::sceneNames() const { return listJson(root_ / "scenes", false); }
std::vector<std::string> JsonSceneSource::templateNames() const { return listJson(root_ / "templates", true); }

bool JsonSceneSource::run(World& world, const FileDesc* file, std::string_view templateName, GameObject* parent,
                          bool keepGoing, std::vector<std::string>& errors, GameObject** created) {
  Build b{*this, world, keepGoing, errors, keepGoing && file->isTemplate, file};
  // A template that contains itself, even through others, is caught by its own name.
  if (!templateName.empty()) b.templateStack.emplace_back(templateName);
  for (const std::string& e : file->errors) b.fail(e);
  if (b.stopped()) return false;
  world.beginBatch();
  auto roots = lists_->objects.lease();
  for (const ObjectDesc& desc : file->roots) {
    if (GameObject* o = b.make(*file, desc, parent, nullptr, file->isTemplate)) roots->push_back(o);
    if (b.stopped()) break;
  }
  if (!b.stopped()) b.setFields();
  const bool ok = errors.empty();
  if (!ok && !keepGoing)
    for (GameObject* r : *roots) discardTree(world, *r);
  if (created) *created = ok && !roots->empty() ? roots->front() : nullptr;
  world.endBatch();
  return ok;
}

bool JsonSceneSource::buildScene(World& world, std::string_view name) {
  std::vector<std::string> errors;
  const FileDesc* file = sceneFile(name, errors.emplace_back());
  if (file) {
    errors.clear();
    loadNamedData(*file);
    if (run(world, file, {}, nullptr, false, errors, nullptr)) return true;
  }
  lastError_ = errors.front();
  log::error(lastError_);
  return false;
}

GameObject* JsonSceneSource::instantiate(World& world, std::string_view name, GameObject* parent) {
  std::vector<std::string> errors;
  std::string why;
  const FileDesc* file = templateFile(name, why);
  if (!file) {
    lastError_ = "instantiate: " + why;
    log::error(lastError_);
    return nullptr;
  }
  GameObject* o = nullptr;
  if (!run(world, file, name, parent, false, errors, &o)) {
    lastError_ = errors.front();
    log::error(lastError_);
    return nullptr;
  }
  return o;
}

bool JsonSceneSource::checkScene(World& world, std::string_view name, std::vector<std::string>& errors) {
  std::string why;
  const FileDesc* file = sceneFile(name, why);
  if (!file) {
    errors.push_back(why);
    return false;
  }
  std::vector<std::string> mine;
  bool ok = run(world, file, {}, nullptr, true, mine, nullptr);
  errors.insert(errors.end(), mine.begin(), mine.end());
  return ok;
}

bool JsonSceneSource::checkTemplate(World& world, std::string_view name, std::vector<std::string>& errors) {
  std::string why;
  const FileDesc* file = templateFile(name, why);
  if (!file) {
    errors.push_back(why);
    return false;
  }
  std::vector<std::string> mine;
  bool ok = run(world, file, name, nullptr, true, mine, nullptr);
  errors.insert(errors.end(), mine.begin(), mine.end());
  return ok;
}

}  // namespace wd
