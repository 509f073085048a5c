#pragma once
// Hand assembly of NRBF streams for the tests, straight from the published record layouts,
// so that the writer is checked against bytes it did not produce itself.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wd::test {

using Bytes = std::vector<std::uint8_t>;

class ByteBuilder {
 public:
  ByteBuilder& u8(std::uint8_t v);
  ByteBuilder& i32(std::int32_t v);
  ByteBuilder& u64(std::uint64_t v);
  // 7-bit groups, least significant first, high bit set while more follow.
  ByteBuilder& lengthPrefix(std::size_t length);
  ByteBuilder& lps(std::string_view text);
  ByteBuilder& raw(const Bytes& bytes);
  [[nodiscard]] const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// One member of a flat class: Int32 (primitive 8), Boolean (primitive 1) or String.
struct HandMember {
  enum class Kind { Int32, Boolean, String };
  std::string name;
  Kind kind;
  std::int32_t number = 0;
  bool flag = false;
  std::optional<std::string> text;  // nullopt = ObjectNull
};

// Knobs of a hand-built stream; the defaults give exactly what the game writes.
struct StreamShape {
  std::int32_t rootId = 1;
  std::int32_t objectId = 1;
  std::int32_t libraryId = 2;
  std::int32_t firstStringId = 3;
  std::string libraryName = "WesternDefense, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  std::string className;
  std::vector<HandMember> members;
  // Strings written as MemberReference to this id, with the string itself after the object.
  bool stringsByReference = false;
};

[[nodiscard]] Bytes buildStream(const StreamShape& shape);

// The members of the two records with their first-run values, in file order.
[[nodiscard]] std::vector<HandMember> defaultGameMembers();
[[nodiscard]] std::vector<HandMember> defaultQuestMembers();
[[nodiscard]] StreamShape defaultGameShape();
[[nodiscard]] StreamShape defaultQuestShape();

[[nodiscard]] Bytes readFixture(std::string_view name);
[[nodiscard]] std::filesystem::path fixtureDir();

}  // namespace wd::test
