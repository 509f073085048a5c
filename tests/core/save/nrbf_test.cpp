// The generic reader and writer: hand-built streams, the two real formatter samples and
// a table of damaged inputs.
#include "core/save/nrbf.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "nrbf_bytes.hpp"

namespace wd::save::nrbf {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::HandMember;
using test::StreamShape;
using Kind = HandMember::Kind;

// Two strings with an Int32 between them and a Boolean last. With the default ids "uno" is 3 and
// "dos" is 4, so a reader that mixes up ids or loses its place after a string shows it in a later
// member.
StreamShape twoStringShape() {
  StreamShape shape;
  shape.className = "Sample+Pair";
  shape.members = {{"first", Kind::String, 0, false, std::string("uno")},
                   {"count", Kind::Int32, -7, false, {}},
                   {"second", Kind::String, 0, false, std::string("dos")},
                   {"on", Kind::Boolean, 0, true, {}}};
  return shape;
}

// Looks a member up by name, first match wins. A miss is recorded as a non-fatal failure, because
// a function that returns a value cannot use the ASSERT macros; the static object keeps the
// returned reference valid after the call.
const ParsedMember& member(const ParsedObject& object, std::string_view name) {
  for (const auto& m : object.members) {
    if (m.name == name) return m;
  }
  ADD_FAILURE() << "no member " << name;
  static const ParsedMember none;
  return none;
}

// The null in the middle must take no object id: "uno" is 3 and "dos" is 4, not 5. Byte equality
// also pins the writer to root id 1, library id 2 and strings written inline, the StreamShape
// defaults.
TEST(NrbfWriter, MatchesHandBuiltLayoutWithNullAndSeveralStrings) {
  ClassRecord record{"Sample+Pair",
                     "WesternDefense, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                     {{"first", std::optional<std::string>("uno")},
                      {"count", std::int32_t{-7}},
                      {"nothing", std::optional<std::string>()},
                      {"second", std::optional<std::string>("dos")},
                      {"on", true}}};
  StreamShape shape;
  shape.className = "Sample+Pair";
  shape.members = {{"first", Kind::String, 0, false, std::string("uno")},
                   {"count", Kind::Int32, -7, false, {}},
                   {"nothing", Kind::String, 0, false, std::nullopt},
                   {"second", Kind::String, 0, false, std::string("dos")},
                   {"on", Kind::Boolean, 0, true, {}}};
  EXPECT_EQ(write(record), test::buildStream(shape));
}

// Int32 values come back widened to int64_t, which is why the minimum is compared with a 64-bit
// literal. It is built as -2147483647 - 1 because 2147483648 does not fit an int. The optional
// strings of the record return as a plain string or as Null.
TEST(NrbfReader, ReadsWhatTheWriterWrites) {
  ClassRecord record{"A+B",
                     "Lib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                     {{"n", std::int32_t{-2147483647 - 1}},
                      {"s", std::optional<std::string>("ñandú ¿sí?")},
                      {"z", std::optional<std::string>()},
                      {"b", false}}};
  const auto parsed = read(write(record));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->className, "A+B");
  EXPECT_EQ(parsed->libraryName, record.libraryName);
  ASSERT_EQ(parsed->members.size(), 4u);
  EXPECT_EQ(std::get<std::int64_t>(parsed->members[0].value), -2147483648LL);
  EXPECT_EQ(std::get<std::string>(parsed->members[1].value), "ñandú ¿sí?");
  EXPECT_TRUE(std::holds_alternative<Null>(parsed->members[2].value));
  EXPECT_EQ(parsed->members[3].binaryType, BinaryType::Primitive);
  EXPECT_EQ(parsed->members[3].primitiveType, PrimitiveType::Boolean);
  EXPECT_FALSE(std::get<bool>(parsed->members[3].value));
  EXPECT_EQ(parsed->trailingBytes, 0u);
}

// Ids are only labels that must agree within one stream. Here the strings become 1000 and 1001,
// and the reader has to report the object and library ids it found, not the usual 1 and 2.
TEST(NrbfReader, AcceptsAnyIdsAndLibraryName) {
  auto shape = twoStringShape();
  shape.rootId = 41;
  shape.objectId = 41;
  shape.libraryId = 977;
  shape.firstStringId = 1000;
  shape.libraryName = "OtherGame, Version=3.2.1.0, Culture=neutral, PublicKeyToken=null";
  const auto parsed = read(test::buildStream(shape));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->objectId, 41);
  EXPECT_EQ(parsed->libraryId, 977);
  EXPECT_EQ(parsed->libraryName, shape.libraryName);
  EXPECT_EQ(std::get<std::string>(member(*parsed, "second").value), "dos");
}

// Each string slot holds only a record type and an id, and the texts with ids 3 and 4 arrive after
// the last member. The reader therefore has to keep references open until it has seen the rest.
// The count of -7 between the two shows that a reference takes just its own five bytes.
TEST(NrbfReader, ResolvesMemberReferencesToStringsWrittenAfterTheObject) {
  auto shape = twoStringShape();
  shape.stringsByReference = true;
  const auto parsed = read(test::buildStream(shape));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(std::get<std::string>(member(*parsed, "first").value), "uno");
  EXPECT_EQ(std::get<std::string>(member(*parsed, "second").value), "dos");
  EXPECT_EQ(std::get<std::int64_t>(member(*parsed, "count").value), -7);
}

TEST(NrbfReader, ResolvesAReferenceToAnEarlierSharedString) {
  // Two members holding the same string: the formatter writes it once and refers back.
  ByteBuilder b;
  // Header with root id 1, header id -1 and version 1.0, the same opening the other hand-built
  // streams use.
  b.u8(0).i32(1).i32(-1).i32(1).i32(0);
  b.u8(12).i32(5).lps("L");
  // Two names, then two binary type codes 1 for String with no additional info, then library id 5,
  // which has to match the record above.
  b.u8(5).i32(1).lps("Shared").i32(2).lps("a").lps("b").u8(1).u8(1).i32(5);
  b.u8(6).i32(9).lps("same");
  // Points back to id 9, already defined by member "a", so it can be resolved without any string
  // after the object.
  b.u8(9).i32(9);
  b.u8(11);
  const auto parsed = read(b.bytes());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(std::get<std::string>(parsed->members[1].value), "same");
}

TEST(NrbfReader, LongStringUsesATwoByteLengthPrefix) {
  const std::string longText(300, 'x');
  ClassRecord record{"C", "L", {{"s", std::optional<std::string>(longText)}}};
  const auto bytes = write(record);
  ByteBuilder expectedString;
  // The search pattern is 06, id 3 as four bytes, then AC 02. Id 3 is the one the writer gives to
  // the first string, so a change in its numbering breaks this test too.
  expectedString.u8(6).i32(3).u8(0xAC).u8(0x02);  // 300 = 0x2C + (2 << 7)
  const auto& prefix = expectedString.bytes();
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), prefix.begin(), prefix.end()), bytes.end());
  const auto parsed = read(bytes);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(std::get<std::string>(parsed->members[0].value), longText);
}

TEST(NrbfReader, AcceptsAFiveByteLengthPrefixForAShortString) {
  // Over-long but legal encoding of 3: the reader must not assume the shortest form.
  ByteBuilder b;
  b.u8(0).i32(1).i32(-1).i32(1).i32(0);
  b.u8(12).i32(2).lps("L");
  b.u8(5).i32(1).lps("C").i32(1).lps("s").u8(1).i32(2);
  // 83 80 80 80 00 decodes as 3 + 0 + 0 + 0 + 0. The high bit on the first four bytes says more
  // follow, and the fifth ends the prefix with a zero group.
  b.u8(6).i32(3).u8(0x83).u8(0x80).u8(0x80).u8(0x80).u8(0x00).u8('a').u8('b').u8('c');
  b.u8(11);
  const auto parsed = read(b.bytes());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(std::get<std::string>(parsed->members[0].value), "abc");
}

// Shows how values are stored after parsing: signed integers and TimeSpan as int64_t, unsigned
// integers and DateTime as uint64_t, floats as double, Decimal as text. A test that asks for the
// narrow type would fail in std::get. Char has its own test below.
TEST(NrbfFixture, PrimitivesSampleParsesEveryPrimitiveType) {
  const auto parsed = read(test::readFixture("tvarney-primitives-8702a54.dat"));
  ASSERT_TRUE(parsed) << parsed.error();
  const auto& o = *parsed;
  EXPECT_EQ(o.className, "TestData.Primitives");
  EXPECT_EQ(o.libraryName, "TestData, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  EXPECT_EQ(o.trailingBytes, 0u);
  ASSERT_EQ(o.members.size(), 16u);
  EXPECT_TRUE(std::get<bool>(member(o, "bool_v").value));
  EXPECT_EQ(std::get<std::uint64_t>(member(o, "byte_v").value), 75u);
  EXPECT_EQ(std::get<std::int64_t>(member(o, "sbyte_v").value), -39);
  EXPECT_EQ(std::get<std::int64_t>(member(o, "short_v").value), -30754);
  EXPECT_EQ(std::get<std::uint64_t>(member(o, "ushort_v").value), 61937u);
  EXPECT_EQ(std::get<std::int64_t>(member(o, "int_v").value), -2019964829);
  EXPECT_EQ(std::get<std::uint64_t>(member(o, "uint_v").value), 4082738291u);
  EXPECT_EQ(std::get<std::int64_t>(member(o, "long_v").value), -9122372936854775843LL);
  EXPECT_EQ(std::get<std::uint64_t>(member(o, "ulong_v").value), 17446744973709521615ULL);
  // Narrowed back to float before comparing, since 745.01f widened to double is not the same
  // number as the double 745.01.
  EXPECT_FLOAT_EQ(static_cast<float>(std::get<double>(member(o, "float_v").value)), 745.01f);
  EXPECT_DOUBLE_EQ(std::get<double>(member(o, "double_v").value), 829.0192);
  EXPECT_EQ(std::get<std::string>(member(o, "decimal_v").value), "4310865659943.575646355933126");
  EXPECT_EQ(member(o, "decimal_v").primitiveType, PrimitiveType::Decimal);
  EXPECT_EQ(std::get<std::uint64_t>(member(o, "datetime_v").value), 1010101010u);
  EXPECT_EQ(std::get<std::int64_t>(member(o, "timespan_v").value), 324161010);
  // The sample's null member is a string field holding null: binary type String, value ObjectNull.
  EXPECT_EQ(member(o, "null_v").binaryType, BinaryType::String);
  EXPECT_TRUE(std::holds_alternative<Null>(member(o, "null_v").value));
  EXPECT_EQ(member(o, "string_v").binaryType, BinaryType::String);
  EXPECT_EQ(std::get<std::string>(member(o, "string_v").value), "Hello World");
}

// A byte left over after MessageEnd is no error for the generic reader; it only counts it in
// trailingBytes. The record decoders are stricter and refuse the same file.
TEST(NrbfFixture, EmptyStringSampleParsesAndReportsItsStaleByte) {
  const auto parsed = read(test::readFixture("tvarney-empty_string-7d0bc29.dat"));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->className, "TestData.Entity");
  EXPECT_EQ(parsed->libraryName, "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  EXPECT_EQ(std::get<std::string>(member(*parsed, "entityName").value), "");
  EXPECT_EQ(std::get<std::int64_t>(member(*parsed, "level").value), 1);
  EXPECT_EQ(std::get<std::uint64_t>(member(*parsed, "xp").value), 2u);
  EXPECT_EQ(parsed->trailingBytes, 1u);
}

// A Char has no length prefix, so the reader must take its size from the first UTF-8 byte: C3
// announces two bytes, 'z' is one. The second member would come out wrong if the first took too
// few or too many.
TEST(NrbfReader, CharPrimitiveIsOneUtf8Character) {
  ByteBuilder b;
  b.u8(0).i32(1).i32(-1).i32(1).i32(0);
  b.u8(12).i32(2).lps("L");
  // Both binary type codes (0, primitive) come first, then both primitive codes (3, Char), not in
  // pairs per member.
  b.u8(5).i32(1).lps("C").i32(2).lps("c").lps("d").u8(0).u8(0).u8(3).u8(3).i32(2);
  b.raw({0xC3, 0xB1}).u8('z');  // 'ñ' then 'z'
  b.u8(11);
  const auto parsed = read(b.bytes());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(std::get<std::string>(parsed->members[0].value), "ñ");
  EXPECT_EQ(std::get<std::string>(parsed->members[1].value), "z");
}

// Binary type 2 declares an Object member without naming a primitive type, so the type has to come
// from the value record itself: 8 for the record, 8 again for Int32, then the number.
TEST(NrbfReader, BoxedPrimitiveInAnObjectMember) {
  ByteBuilder b;
  b.u8(0).i32(1).i32(-1).i32(1).i32(0);
  b.u8(12).i32(2).lps("L");
  b.u8(5).i32(1).lps("C").i32(1).lps("o").u8(2).i32(2);
  b.u8(8).u8(8).i32(1234);  // MemberPrimitiveTyped Int32
  b.u8(11);
  const auto parsed = read(b.bytes());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->members[0].primitiveType, PrimitiveType::Int32);
  EXPECT_EQ(std::get<std::int64_t>(parsed->members[0].value), 1234);
}

// Cuts run from 0 to size - 1, so the last one drops only MessageEnd. That too must fail, even
// though every member has been read by then. Each refusal also has to carry a message.
TEST(NrbfReader, EveryTruncationOfAValidStreamFails) {
  for (const auto& bytes : {test::buildStream(twoStringShape()), test::readFixture("tvarney-primitives-8702a54.dat")}) {
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      const auto parsed = read(std::span(bytes.data(), length));
      EXPECT_FALSE(parsed) << "accepted a stream cut at " << length << " of " << bytes.size();
      EXPECT_FALSE(parsed.error().empty());
    }
  }
}

// The last field is a fragment looked for inside the error, not the whole text, so messages can be
// reworded as long as the fragment stays.
struct BadStream {
  const char* label;
  Bytes bytes;
  const char* expectedInError;
};

// The 17-byte header and a library with id 2, a common start for damaged class records. The major
// version is a parameter so that one case can spoil it.
Bytes headerAndLibrary(std::int32_t major = 1) {
  ByteBuilder b;
  b.u8(0).i32(1).i32(-1).i32(major).i32(0);
  b.u8(12).i32(2).lps("L");
  return b.bytes();
}

// One string member "s" of the given binary type with the given value bytes.
Bytes oneMember(std::uint8_t binaryType, const Bytes& additional, const Bytes& value) {
  // The additional bytes go between the type code and the library id, where a primitive code
  // belongs. The value must bring its own record type if it needs one; MessageEnd is added here.
  ByteBuilder b;
  b.raw(headerAndLibrary()).u8(5).i32(1).lps("C").i32(1).lps("s").u8(binaryType).raw(additional).i32(2);
  b.raw(value).u8(11);
  return b.bytes();
}

// String has binary type 1 and no additional info, so the body starts directly with a record type
// byte.
Bytes withString(const Bytes& stringRecordBody) { return oneMember(1, {}, stringRecordBody); }

std::vector<BadStream> badStreams() {
  std::vector<BadStream> cases;
  cases.push_back({"empty input", {}, "truncated"});
  {
    auto bytes = test::buildStream(twoStringShape());
    bytes[0] = 0x01;
    cases.push_back({"first record not a header", bytes, "serialization header"});
  }
  {
    ByteBuilder b;
    b.raw(headerAndLibrary(2)).u8(11);
    cases.push_back({"unknown major version", b.bytes(), "version"});
  }
  {
    ByteBuilder b;
    b.raw(headerAndLibrary()).u8(11);
    cases.push_back({"no object before message end", b.bytes(), "record type 11"});
  }
  {
    ByteBuilder b;
    b.raw(headerAndLibrary()).u8(4).i32(1).lps("C").i32(0).u8(11);
    cases.push_back({"system class instead of class", b.bytes(), "record type 4"});
  }
  {
    ByteBuilder b;
    // FF FF FF FF 07 is four full groups of seven bits plus 7 << 28, which makes 0x7FFFFFFF. As a
    // prefix it is well formed, so the refusal has to come from the length limit.
    b.raw(headerAndLibrary()).u8(5).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x07);
    cases.push_back({"absurd class name length", b.bytes(), "exceeds the limit"});
  }
  {
    ByteBuilder b;
    // 8 << 28 is 2^31, one more than an Int32 length can hold, so decoding the prefix must fail
    // before any limit is looked at.
    b.raw(headerAndLibrary()).u8(5).i32(1).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x08);
    cases.push_back({"length prefix beyond 31 bits", b.bytes(), "overflows"});
  }
  {
    ByteBuilder b;
    // Announces 5000 bytes and supplies six. The expected "truncated" implies that 5000 itself is
    // within the length limit.
    b.raw(headerAndLibrary()).u8(5).i32(1).lengthPrefix(5000).lps("short");
    cases.push_back({"string longer than the input", b.bytes(), "truncated"});
  }
  {
    ByteBuilder b;
    // The error must be about the count, not about truncation, so the count has to be checked
    // before the reader goes on to names.
    b.raw(headerAndLibrary()).u8(5).i32(1).lps("C").i32(0x7FFFFFFF).u8(11);
    cases.push_back({"absurd member count", b.bytes(), "member count"});
  }
  {
    ByteBuilder b;
    b.raw(headerAndLibrary()).u8(5).i32(1).lps("C").i32(-1).u8(11);
    cases.push_back({"negative member count", b.bytes(), "member count"});
  }
  {
    // Count says 2, one member follows: the second "name" eats the type byte and the rest.
    ByteBuilder b;
    // The type code 0 is taken as the length prefix of the second name, so the fields after it are
    // read out of place. The case asks only that the error gives a byte position, not which field
    // trips the reader.
    b.raw(headerAndLibrary()).u8(5).i32(1).lps("C").i32(2).lps("a").u8(0).u8(8).i32(2).i32(5).u8(11);
    cases.push_back({"member count larger than the members", b.bytes(), "at byte"});
  }
  cases.push_back({"unknown binary type", oneMember(8, {}, {}), "binary type 8"});
  cases.push_back({"primitive type 4 (unused)", oneMember(0, {4}, {0}), "primitive type 4"});
  // Codes 17 and 18 do exist in the enumeration, but a class member may not be declared as a
  // primitive of either.
  cases.push_back({"primitive type Null", oneMember(0, {17}, {0}), "primitive type 17"});
  cases.push_back({"primitive type String", oneMember(0, {18}, {0}), "primitive type 18"});
  cases.push_back({"boolean byte 2", oneMember(0, {1}, {2}), "neither 0 nor 1"});
  {
    ByteBuilder b;
    // Only library 2 is defined, and with no members the library id follows the count directly.
    b.raw(headerAndLibrary()).u8(5).i32(1).lps("C").i32(0).i32(3).u8(11);
    cases.push_back({"class refers to an undefined library", b.bytes(), "library id 3"});
  }
  {
    ByteBuilder b;
    b.raw(headerAndLibrary()).u8(12).i32(2).lps("again").u8(11);
    cases.push_back({"library id defined twice", b.bytes(), "defined twice"});
  }
  // A reference may point forward, so 77 can be called unresolved only once the stream has no more
  // strings to offer.
  cases.push_back({"unresolved member reference", withString(ByteBuilder().u8(9).i32(77).bytes()), "object id 77"});
  // Id 1 already belongs to the class object; strings and objects share one set of ids.
  cases.push_back(
      {"string reuses the object id", withString(ByteBuilder().u8(6).i32(1).lps("x").bytes()), "used twice"});
  // C3 needs a continuation byte between 80 and BF, and 28 is a plain '('.
  cases.push_back(
      {"invalid UTF-8", withString(ByteBuilder().u8(6).i32(3).lengthPrefix(2).u8(0xC3).u8(0x28).bytes()), "UTF-8"});
  // ED A0 80 would decode to U+D800, which UTF-8 forbids.
  cases.push_back({"UTF-8 surrogate",
                   withString(ByteBuilder().u8(6).i32(3).lengthPrefix(3).raw({0xED, 0xA0, 0x80}).bytes()), "UTF-8"});
  cases.push_back(
      {"overlong UTF-8", withString(ByteBuilder().u8(6).i32(3).lengthPrefix(2).raw({0xC0, 0xAF}).bytes()), "UTF-8"});
  // The two multiple-null records are refused even with a count of one; a null string member has
  // to be ObjectNull.
  cases.push_back({"ObjectNullMultiple256 for a string", withString({13, 1}), "record type 13"});
  cases.push_back({"ObjectNullMultiple for a string", withString({14, 1, 0, 0, 0}), "record type 14"});
  cases.push_back({"nested class for a string", withString({5}), "record type 5"});
  // The same kind of record is accepted in an Object member above, so the declared binary type
  // decides what may follow.
  cases.push_back({"boxed primitive in a String member", withString({8, 8, 1, 0, 0, 0}), "record type 8"});
  {
    // The member is a valid null, so only the last byte, where MessageEnd stood, can be the cause.
    auto bytes = withString(ByteBuilder().u8(10).bytes());
    bytes.back() = 0x05;  // a second class instead of MessageEnd
    cases.push_back({"unsupported record after the object", bytes, "after the root object"});
  }
  return cases;
}

// Matching the fragment as well as the failure keeps a case from passing because the reader
// stumbled over something else first.
TEST(NrbfReader, RejectsDamagedStreamsWithAClearReason) {
  for (const auto& bad : badStreams()) {
    const auto parsed = read(bad.bytes);
    EXPECT_FALSE(parsed) << bad.label;
    EXPECT_NE(parsed.error().find(bad.expectedInError), std::string::npos)
        << bad.label << ": error was \"" << parsed.error() << "\"";
  }
}

}  // namespace
}  // namespace wd::save::nrbf
