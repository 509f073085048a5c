/*
 * Tests fill two maps with functions by name; the world calls back to build a scene or make a
 * template, and an unknown name gives false or null without touching the world.
 */
#pragma once
// A scene source built from lambdas, so tests can describe scenes in code.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/world.hpp"

namespace wd::test {

class LambdaScenes : public SceneSource {
 public:
  // std::less<> lets find take a string_view directly, without building a std::string.
  std::map<std::string, std::function<void(World&)>, std::less<>> scenes;
  std::map<std::string, std::function<GameObject*(World&, GameObject*)>, std::less<>> templates;

  bool buildScene(World& w, std::string_view name) override {
    auto it = scenes.find(name);
    if (it == scenes.end()) return false;
    it->second(w);
    return true;
  }
  bool hasTemplate(std::string_view name) const override { return templates.find(name) != templates.end(); }
  GameObject* instantiate(World& w, std::string_view name, GameObject* parent) override {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second(w, parent);
  }
};

}  // namespace wd::test
