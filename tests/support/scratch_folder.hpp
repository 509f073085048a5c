#pragma once
// A scratch folder for the running test alone. Its name holds the test's suite and name and the
// process id: the same test run at the same moment by another build (the sanitizer build, a
// second checkout on the machine) gets a folder of its own, so neither reads the other's saves
// nor removes them at its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace wd::test {

[[nodiscard]] inline std::filesystem::path scratchFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix;
  if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
  name += '-';
  name += std::to_string(::getpid());
  for (char& c : name)
    if (c == '/') c = '-';  // parameterised tests name themselves "Suite/Test/0"
  return std::filesystem::temp_directory_path() / name;
}

}  // namespace wd::test
