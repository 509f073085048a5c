#pragma once
// A small subset of the .NET Remoting Binary Format ([MS-NRBF]): one object of a class
// with members and types, as a binary object formatter writes it for a plain record.
//
// The writer produces the one shape the save files use: header, one library, one
// ClassWithMembersAndTypes whose members are Int32, Boolean or String (strings inline,
// null as ObjectNull), MessageEnd.
//
// The reader is wider, so that files written by a real formatter load too: any object and
// library ids, any library name, every primitive type, strings as inline BinaryObjectString,
// MemberReference (resolved against a BinaryObjectString anywhere in the stream) or
// ObjectNull. Nested objects, arrays and ObjectNullMultiple are refused. The stream holds
// one object, so it is taken as the root whatever id the header names. Bytes after
// MessageEnd are not an error here: they are counted in `trailingBytes` and each caller
// decides (the save records refuse them).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/save/result.hpp"

namespace wd::save::nrbf {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  None = 0,  // not a primitive member
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// Longest string the reader accepts; save records hold a date at most.
inline constexpr std::size_t kMaxStringBytes = std::size_t{1} << 20;

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
[[nodiscard]] bool isValidUtf8(std::string_view text) noexcept;

// ---- Writer model ------------------------------------------------------------------

struct Null {
  bool operator==(const Null&) const = default;
};

// A member value the writer can produce. A null string is std::nullopt.
using WriteValue = std::variant<std::int32_t, bool, std::optional<std::string>>;

struct WriteMember {
  std::string name;
  WriteValue value;
};

struct ClassRecord {
  std::string className;
  std::string libraryName;
  std::vector<WriteMember> members;
};

// Header(root 1, header -1, v1.0), BinaryLibrary id 2, class object id 1, strings with ids 3, 4, ...
[[nodiscard]] std::vector<std::uint8_t> write(const ClassRecord& record);

// ---- Reader model ------------------------------------------------------------------

// Signed integer primitives come back as int64, unsigned ones (and DateTime's raw 64 bits)
// as uint64, Single and Double as double, Char, Decimal and String as UTF-8 text.
using Value = std::variant<Null, bool, std::int64_t, std::uint64_t, double, std::string>;

struct ParsedMember {
  std::string name;
  BinaryType binaryType = BinaryType::Primitive;
  PrimitiveType primitiveType = PrimitiveType::None;  // Primitive and PrimitiveArray members
  std::string typeName;                               // SystemClass and Class members
  Value value;
};

struct ParsedObject {
  std::int32_t rootId = 0;
  std::int32_t headerId = 0;
  std::int32_t objectId = 0;
  std::int32_t libraryId = 0;
  std::string className;
  std::string libraryName;
  std::vector<ParsedMember> members;
  std::size_t trailingBytes = 0;  // bytes left after MessageEnd
};

// Never throws; any malformed input is a failure whose text names the problem and its offset.
[[nodiscard]] Result<ParsedObject> read(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace wd::save::nrbf
