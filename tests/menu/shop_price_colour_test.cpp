// A refused purchase flashes its price red and always ends it white, so every shop price
// must start white too, or the shaken one is left looking unlike the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace {

void collectPrices(const nlohmann::json& o, std::vector<std::string>& colours) {
  const std::string name = o.value("name", "");
  if (name == "Price" || name == "UnlockPrice")
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "UiText") colours.push_back(c.value("color", "#ffffff"));
  for (const auto& child : o.value("children", nlohmann::json::array())) collectPrices(child, colours);
}

TEST(ShopScene, EveryPriceStartsInTheColourARefusalLeavesIt) {
  std::ifstream in(std::filesystem::path(WD_SOURCE_DIR) / "assets/scenes/MainScene.json");
  ASSERT_TRUE(in);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto scene = nlohmann::json::parse(text, nullptr, true, true);
  std::vector<std::string> colours;
  for (const auto& o : scene.at("objects")) collectPrices(o, colours);
  ASSERT_GE(colours.size(), 7u) << "one price per shop row at least";
  for (const std::string& c : colours) EXPECT_TRUE(c == "#ffffff" || c == "#ffffffff") << c;
}

}  // namespace
