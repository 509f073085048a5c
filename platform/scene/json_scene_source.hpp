#pragma once
// Builds scenes and templates from the JSON files under an assets folder:
//   <root>/scenes/<Name>.json      {"objects": [OBJECT, ...]}
//   <root>/templates/<name>.json   OBJECT     (sub-folders allowed: "fx/smoke")
// The format is described in docs/scene-format.md. Files are parsed once and cached; loading a
// scene also loads the templates it names and their animators' controllers, and so on down.
//
// Building runs in two passes inside a creation batch: every object and component is
// created first, then every field is set, so references may point forward. A bad file,
// class, field, value, path or template fails the whole build with one log line naming
// the file, the object, the component and the field; what was created is destroyed.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.hpp"
#include "platform/scene/scene_data.hpp"

namespace wd {

class JsonSceneSource final : public SceneSource {
 public:
  explicit JsonSceneSource(std::filesystem::path assetsRoot);
  ~JsonSceneSource() override;  // stops the parsing ahead, after the file it is on
  JsonSceneSource(const JsonSceneSource&) = delete;
  JsonSceneSource& operator=(const JsonSceneSource&) = delete;

  // From now on a worker thread reads and parses every scene and template file, in turn, so
  // that no scene's first load waits for its files (the battle's first load did, for most of
  // its 7 ms). A file asked for before the worker reached it is parsed by the asker; one the
  // worker is parsing is waited for. Call after every class is registered.
  // A build without threads of its own (the web page) lists them for parseSome instead.
  void parseAhead();
  // Lists every scene and template file, scenes first, for parseSome to parse a few at a time
  // on this thread between frames. Call after every class is registered.
  void parseInSlices();
  // The next files of parseInSlices' list until `budgetSeconds` are spent (at least one file).
  // A file loaded before its turn was parsed then, as without the list, and is skipped here.
  // True once the list is done (or there is none).
  bool parseSome(double budgetSeconds);
  // Reads and parses every scene and template file now, on this thread, so that no later load
  // or mid-game instance reads a file. Call after every class is registered.
  void parseAll();

  bool buildScene(World& world, std::string_view name) override;
  [[nodiscard]] bool hasTemplate(std::string_view name) const override;
  GameObject* instantiate(World& world, std::string_view name, GameObject* parent) override;

  [[nodiscard]] bool hasScene(std::string_view name) const;
  // Names found on disk, sorted ("Demo", "fx/smoke").
  [[nodiscard]] std::vector<std::string> sceneNames() const;
  [[nodiscard]] std::vector<std::string> templateNames() const;
  [[nodiscard]] const std::filesystem::path& root() const noexcept { return root_; }

  // Data checks: build without stopping at the first problem and collect every message
  // (nothing is logged). The objects built stay in `world`; use a scratch world.
  bool checkScene(World& world, std::string_view name, std::vector<std::string>& errors);
  bool checkTemplate(World& world, std::string_view name, std::vector<std::string>& errors);

  // The message of the last failed build (tests read it; it was also logged).
  [[nodiscard]] const std::string& lastError() const noexcept { return lastError_; }
  // Forgets the parsed files (after editing data at run time), and stops parsing ahead.
  void clearCache() noexcept;

 private:
  struct Build;
  struct Ahead;
  struct Lists;
  // The worker's copy of a file, or null when the asker is to parse it.
  std::unique_ptr<scene::FileDesc> takeAhead(bool isTemplate, std::string_view name);
  const scene::FileDesc* sceneFile(std::string_view name, std::string& error);
  const scene::FileDesc* templateFile(std::string_view name, std::string& error);
  void loadNamedData(const scene::FileDesc& file);
  bool run(World& world, const scene::FileDesc* file, std::string_view templateName, GameObject* parent, bool keepGoing,
           std::vector<std::string>& errors, GameObject** created);

  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<scene::FileDesc>, std::less<>> scenes_;
  std::map<std::string, std::unique_ptr<scene::FileDesc>, std::less<>> templates_;
  std::string lastError_;
  std::unique_ptr<Ahead> ahead_;
  std::unique_ptr<Lists> lists_;
  std::set<const scene::FileDesc*> namesLoaded_;  // files whose templates and controllers are loaded
  struct Listed {
    bool isTemplate;
    std::string name;
  };
  std::vector<Listed> sliced_;  // parseSome's list, without threads
  size_t slicedNext_ = 0;
};

}  // namespace wd
