// The two save records: exact byte layout, what a reader must accept, what it must refuse,
// and that every member survives a round trip.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "core/save/game_record.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/record_codec.hpp"
#include "nrbf_bytes.hpp"

namespace wd::save {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::HandMember;

// Ties three things together: the defaults of GameRecord, its member order and the writer's ids. A
// changed default has to be changed in defaultGameMembers as well.
TEST(GameRecordLayout, DefaultRecordMatchesHandBuiltBytes) {
  EXPECT_EQ(GameRecord{}.encode(), test::buildStream(test::defaultGameShape()));
}

TEST(QuestRecordLayout, DefaultRecordMatchesHandBuiltBytes) {
  EXPECT_EQ(QuestRecord{}.encode(), test::buildStream(test::defaultQuestShape()));
}

// Checks literal bytes, so it does not rely on buildStream and would catch a mistake shared by it
// and the encoder. The header takes 17 bytes and the library record 1 + 4 + 1 + 69 = 75, which
// puts the class record at offset 92.
TEST(GameRecordLayout, FixedPartsAreWhereTheFormatPutsThem) {
  const auto bytes = GameRecord{}.encode();
  // Header: type 0, root id 1, header id -1, version 1.0.
  const Bytes header{0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                     0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  ASSERT_GT(bytes.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  // Library record: type 12, id 2, then the name with its one-byte length (69).
  const std::string name = "WesternDefense, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // 69 is below 128, so the length prefix is a single byte.
  Bytes library{0x0C, 0x02, 0x00, 0x00, 0x00, 69};
  library.insert(library.end(), name.begin(), name.end());
  ASSERT_EQ(name.size(), 69u);
  ASSERT_GT(bytes.size(), 17 + library.size());
  EXPECT_TRUE(std::equal(library.begin(), library.end(), bytes.begin() + 17));
  // Then the class record: type 5, object id 1, the 25-byte class name, 23 members.
  const std::string className = "EstadoJuego+DatosAGuardar";
  Bytes classStart{0x05, 0x01, 0x00, 0x00, 0x00, 25};
  classStart.insert(classStart.end(), className.begin(), className.end());
  // The member count as a little-endian Int32: 0x17 is 23.
  for (std::uint8_t b : {std::uint8_t{0x17}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
    classStart.push_back(b);
  EXPECT_TRUE(std::equal(classStart.begin(), classStart.end(), bytes.begin() + 17 + library.size()));
  // Tail: empty string as BinaryObjectString id 3, primeraPartida true, countDownRate 5, MessageEnd.
  const Bytes tail{0x06, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x0B};
  // Compared from the back, so the 12 tail bytes line up with the end of the stream without
  // knowing how long the names and values before them are.
  EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), bytes.rbegin()));
}

// Each field set here differs from its default, so one that is not written or not read back shows
// up as a mismatch. Some values repeat, such as 4 in bossActual and livesState; a mix-up between
// those two is left to EachSingleMemberChangeIsKept.
GameRecord distinctGameRecord() {
  GameRecord r;
  r.bossActual = 4;
  r.languageDetected = 1;
  r.puntuacionMaxima = INT_MAX;
  r.waveReached = 63;
  r.waveCheckPoint = 57;
  r.muteMusic = true;
  r.muteSfx = true;
  r.firstTimeShop = false;
  r.anyItem = true;
  r.coinsState = 123456;
  r.livesState = 4;
  r.birdState = 5;
  r.gatlingState = 3;
  r.shieldState = 2;
  r.tntState = 1;
  r.tormentaState = 6;
  r.dozorState = 7;
  r.bossMenu = true;
  r.bossMenuValue = 3;
  r.firstReward = false;
  r.fechaUltimoReward = "23/12/2026 12:00:00";
  r.primeraPartida = false;
  r.countDownRate = -1000;
  return r;
}

// The 23 counters get consecutive values from 100, so any two of them swapped would be noticed. A
// counter added to the record should join this list.
QuestRecord distinctQuestRecord() {
  QuestRecord r;
  std::int32_t next = 100;
  for (auto* counter :
       {&r.currentQuestPoint1,    &r.currentQuestPoint2,   &r.pistolerosEliminados, &r.zombiesDisfrazados,
        &r.corredoresMuertos,     &r.bombasDestruidas,     &r.escopeterosMuertos,   &r.obesosMuertos,
        &r.anunciosVistos,        &r.casaMuertos,          &r.fueraCasaMuertos,     &r.potenciadoresUsados,
        &r.enemigosEliminados,    &r.calaverasEliminadas,  &r.ataquesEvitados,      &r.ametralladorasUsadas,
        &r.astronautasEliminados, &r.rehenesEliminados,    &r.partidasJugadas,      &r.dinamitasExplotadas,
        &r.tormentasUsadas,       &r.esqueletosEliminados, &r.dozorAyudas}) {
    *counter = next++;
  }
  r.quest1Completed = true;
  r.quest2Completed = true;
  r.terceraVidaUnlock = true;
  // Replaces the 122 the loop gave to this last counter, so that the lowest Int32 value is covered
  // too.
  r.dozorAyudas = INT_MIN;
  return r;
}

TEST(GameRecordRoundTrip, EveryMemberSurvives) {
  const auto original = distinctGameRecord();
  // Guards the test itself: with a record equal to the defaults, a decoder that ignored its input
  // could pass.
  ASSERT_NE(original, GameRecord{});
  const auto decoded = GameRecord::decode(original.encode());
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded.value(), original);
}

TEST(QuestRecordRoundTrip, EveryMemberSurvives) {
  const auto original = distinctQuestRecord();
  const auto decoded = QuestRecord::decode(original.encode());
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded.value(), original);
}

// Starts from hand-built bytes rather than from encode, so an error made the same way in encode
// and decode cannot cancel out.
TEST(GameRecordRoundTrip, EachSingleMemberChangeIsKept) {
  // Changing one member at a time catches a member written into the wrong slot even when
  // the other members happen to share its value.
  const auto hand = test::defaultGameShape();
  for (std::size_t i = 0; i < hand.members.size(); ++i) {
    auto shape = hand;
    auto& m = shape.members[i];
    // The index makes each number unique to its slot: coinsState at index 9 becomes 9009. The flag
    // is flipped rather than set, since some default to true.
    if (m.kind == HandMember::Kind::Int32) m.number = 9000 + static_cast<std::int32_t>(i);
    if (m.kind == HandMember::Kind::Boolean) m.flag = !m.flag;
    if (m.kind == HandMember::Kind::String) m.text = "changed";
    const auto fromHand = GameRecord::decode(test::buildStream(shape));
    ASSERT_TRUE(fromHand) << m.name << ": " << fromHand.error();
    // The first check shows that the change was read at all. The second encodes again and compares
    // all bytes, which shows that it landed in the right member and that nothing else moved.
    EXPECT_NE(fromHand.value(), GameRecord{}) << m.name;
    EXPECT_EQ(fromHand->encode(), test::buildStream(shape)) << m.name;
  }
}

TEST(QuestRecordRoundTrip, EachSingleMemberChangeIsKept) {
  const auto hand = test::defaultQuestShape();
  for (std::size_t i = 0; i < hand.members.size(); ++i) {
    auto shape = hand;
    auto& m = shape.members[i];
    // Negative this time, so the sign has to survive as well: index 4 becomes -54. The quest
    // record has no string member, so no third case is needed.
    if (m.kind == HandMember::Kind::Int32) m.number = -50 - static_cast<std::int32_t>(i);
    if (m.kind == HandMember::Kind::Boolean) m.flag = !m.flag;
    const auto fromHand = QuestRecord::decode(test::buildStream(shape));
    ASSERT_TRUE(fromHand) << m.name << ": " << fromHand.error();
    EXPECT_EQ(fromHand->encode(), test::buildStream(shape)) << m.name;
  }
}

// Only the date is stored as an expectation, because each variant should otherwise decode to a
// default GameRecord.
struct Variant {
  const char* label;
  test::StreamShape shape;
  std::string expectedDate;
};

std::vector<Variant> acceptedGameVariants() {
  std::vector<Variant> variants;
  auto base = test::defaultGameShape();
  // Index 20 is fechaUltimoReward. The explicit return type makes this a reference into the shape;
  // without it the lambda would return a copy and the assignments below would be lost.
  auto date = [](test::StreamShape& s) -> std::optional<std::string>& { return s.members[20].text; };
  {
    auto s = base;
    // Root and object id stay equal here, unlike in the next variant. The single string takes id
    // 99.
    s.rootId = s.objectId = 17;
    s.libraryId = 3;
    s.firstStringId = 99;
    date(s) = "01/02/2026";
    variants.push_back({"other object, library and string ids", s, "01/02/2026"});
  }
  {
    auto s = base;
    s.objectId = 8;  // header still names 1: the single object is the root anyway
    variants.push_back({"object id differs from the header's root id", s, ""});
  }
  {
    auto s = base;
    s.libraryName = "ZombieTown, Version=1.4.0.0, Culture=neutral, PublicKeyToken=null";
    variants.push_back({"another library name", s, ""});
  }
  {
    auto s = base;
    // The prefix is allowed because a dot separates it from the class name. Compare
    // "OtroEstadoJuego+DatosAGuardar" among the refused streams, which ends in the same text but
    // has no dot.
    s.className = "Western.EstadoJuego+DatosAGuardar";
    variants.push_back({"class inside a namespace", s, ""});
  }
  {
    auto s = base;
    // The date then stands after the object as id 3, so the decoder must get the resolved text and
    // not the reference.
    s.stringsByReference = true;
    date(s) = "05/06/2026";
    variants.push_back({"string as a member reference", s, "05/06/2026"});
  }
  {
    auto s = base;
    // A null string decodes to an empty one, so the record does not keep the two apart.
    date(s) = std::nullopt;
    variants.push_back({"null string", s, ""});
  }
  {
    auto s = base;
    date(s) = "ñandú ¿sí?";
    variants.push_back({"non-ASCII text", s, "ñandú ¿sí?"});
  }
  {
    auto s = base;
    // 200 letters and a two-byte "é" make 202 bytes, so the length prefix needs two bytes itself:
    // CA 01, that is 0x4A + (1 << 7).
    date(s) = std::string(200, 'a') + "é";
    variants.push_back({"string over 127 bytes", s, std::string(200, 'a') + "é"});
  }
  return variants;
}

// Comparing whole records also shows that unusual ids or names leave no trace in the fields.
TEST(GameRecordDecode, AcceptsWhatAnyConformingWriterProduces) {
  for (const auto& v : acceptedGameVariants()) {
    const auto decoded = GameRecord::decode(test::buildStream(v.shape));
    ASSERT_TRUE(decoded) << v.label << ": " << decoded.error();
    GameRecord expected;
    expected.fechaUltimoReward = v.expectedDate;
    EXPECT_EQ(decoded.value(), expected) << v.label;
  }
}

TEST(QuestRecordDecode, AcceptsOtherIdsAndLibraryName) {
  auto s = test::defaultQuestShape();
  s.rootId = s.objectId = 5;
  s.libraryId = 6;
  s.libraryName = "Quests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // Index 4 is pistolerosEliminados. A value other than its default 0 proves that the members were
  // read and not just the shape accepted.
  s.members[4].number = 12;
  const auto decoded = QuestRecord::decode(test::buildStream(s));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->pistolerosEliminados, 12);
}

struct Refused {
  const char* label;
  Bytes bytes;
  const char* expectedInError;
};

std::vector<Refused> refusedGameStreams() {
  std::vector<Refused> cases;
  const auto base = test::defaultGameShape();
  {
    auto s = base;
    s.className = "EstadoQuest+DatosAGuardar";
    cases.push_back({"the quest class", test::buildStream(s), "class is"});
  }
  {
    auto s = base;
    // Ends with the right name, so a plain suffix comparison would let it through.
    s.className = "OtroEstadoJuego+DatosAGuardar";
    cases.push_back({"class name with a foreign prefix", test::buildStream(s), "class is"});
  }
  {
    auto s = base;
    // Drops countDownRate, the last member. The names and types that remain are all correct, so
    // only the count can give it away.
    s.members.pop_back();
    cases.push_back({"one member missing", test::buildStream(s), "22 members"});
  }
  {
    auto s = base;
    s.members.push_back(s.members.front());
    // Renamed so that the extra member is not also a duplicate name, which leaves the count of 24
    // as the one thing wrong.
    s.members.back().name = "extra";
    cases.push_back({"one member too many", test::buildStream(s), "24 members"});
  }
  {
    auto s = base;
    // The last letter is replaced by the digit 1, which keeps the length: names are compared in
    // full, and the error must quote both the found and the expected one.
    s.members[0].name = "bossActua1";
    cases.push_back({"wrong member name", test::buildStream(s), "'bossActua1', expected 'bossActual'"});
  }
  {
    auto s = base;
    // Both are Int32 with the value 1, so the swap alters nothing but the order of the names.
    // Index 3 is the first out of place, which is member 4 counted from one.
    std::swap(s.members[3], s.members[4]);
    cases.push_back({"two members swapped", test::buildStream(s), "member 4"});
  }
  {
    auto s = base;
    // buildStream derives both the type codes and the value from the kind, so the stream remains
    // well-formed NRBF and the refusal has to come from the member type check.
    s.members[5].kind = HandMember::Kind::Int32;  // muteMusic as Int32
    cases.push_back({"bool written as Int32", test::buildStream(s), "expected Boolean"});
  }
  {
    auto s = base;
    s.members[0].kind = HandMember::Kind::String;
    // The kind alone would write a null, because this member has no text yet. With it the string
    // takes id 3 and the date moves on to 4.
    s.members[0].text = "1";
    cases.push_back({"int written as String", test::buildStream(s), "expected Int32"});
  }
  {
    auto s = base;
    s.members[20].kind = HandMember::Kind::Int32;
    cases.push_back({"string written as Int32", test::buildStream(s), "expected String"});
  }
  {
    // bossActual as Int64: same name, primitive type 9 and 8 value bytes.
    ByteBuilder b;
    b.u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).lps("L");
    b.u8(5).i32(1).lps("EstadoJuego+DatosAGuardar").i32(1).lps("bossActual").u8(0).u8(9).i32(2).u64(1).u8(11);
    cases.push_back({"int written as Int64", b.bytes(), "members"});
  }
  {
    // The extra byte is itself a MessageEnd code, and still counts as stray. The generic reader
    // would accept this stream and report one trailing byte.
    auto bytes = test::buildStream(base);
    bytes.push_back(0x0B);
    cases.push_back({"a stale byte after the message end", bytes, "stray bytes"});
  }
  cases.push_back({"the primitives sample", test::readFixture("tvarney-primitives-8702a54.dat"), "class is"});
  // The class is a foreign one too, yet stray bytes are expected as the reason, so the decoder has
  // to look at trailing bytes before the class name. The next case removes the byte and gets the
  // class error instead.
  cases.push_back({"the empty-string sample", test::readFixture("tvarney-empty_string-7d0bc29.dat"), "stray bytes"});
  {
    auto bytes = test::readFixture("tvarney-empty_string-7d0bc29.dat");
    bytes.pop_back();
    cases.push_back({"the empty-string sample without its stale byte", bytes, "class is"});
  }
  return cases;
}

TEST(GameRecordDecode, RefusesOtherClassesMembersAndTypes) {
  for (const auto& c : refusedGameStreams()) {
    const auto decoded = GameRecord::decode(c.bytes);
    EXPECT_FALSE(decoded) << c.label;
    EXPECT_NE(decoded.error().find(c.expectedInError), std::string::npos)
        << c.label << ": error was \"" << decoded.error() << "\"";
  }
}

// The game record and this one come from the same library and have the same kind of layout, so the
// class and its members are what must keep a file of one from loading as the other.
TEST(QuestRecordDecode, RefusesTheGameRecordAndTheSamples) {
  for (const auto& bytes : {GameRecord{}.encode(), test::readFixture("tvarney-primitives-8702a54.dat"),
                            test::readFixture("tvarney-empty_string-7d0bc29.dat")}) {
    EXPECT_FALSE(QuestRecord::decode(bytes));
  }
  auto s = test::defaultQuestShape();
  // Its default number 0 is written as four bytes in place of one, in line with the declared type.
  // The error has to name the member at fault.
  s.members[2].kind = HandMember::Kind::Int32;  // quest1Completed as Int32
  const auto decoded = QuestRecord::decode(test::buildStream(s));
  ASSERT_FALSE(decoded);
  EXPECT_NE(decoded.error().find("quest1Completed"), std::string::npos) << decoded.error();
}

// Uses the records with distinct values, and every length short of the full one, including the cut
// that loses only MessageEnd.
TEST(RecordDecode, EveryTruncationIsRefused) {
  const auto game = distinctGameRecord().encode();
  for (std::size_t length = 0; length < game.size(); ++length) {
    EXPECT_FALSE(GameRecord::decode(std::span(game.data(), length))) << "game record cut at " << length;
  }
  const auto quest = distinctQuestRecord().encode();
  for (std::size_t length = 0; length < quest.size(); ++length) {
    EXPECT_FALSE(QuestRecord::decode(std::span(quest.data(), length))) << "quest record cut at " << length;
  }
}

TEST(RecordDecode, CorruptedNamesAndTypeCodesAreRefused) {
  const auto bytes = GameRecord{}.encode();
  // Header 17 + library 1+4+1+69, class record type and object id 5: from there up to the
  // member values every byte is a name, a length, a count, a type code or the library id.
  constexpr std::size_t kShapeStart = 17 + 75 + 5;
  // Values: 15 Int32, 7 Boolean, the string record (type, id, empty length) and MessageEnd.
  constexpr std::size_t kValuesSize = 15 * 4 + 7 + 6 + 1;
  ASSERT_GT(bytes.size(), kShapeStart + kValuesSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto damaged = bytes;
    // A XOR with a nonzero constant always changes the byte. A Boolean becomes 0x5A or 0x5B, which
    // is neither 0 nor 1.
    damaged[i] ^= 0x5A;
    const auto decoded = GameRecord::decode(damaged);
    const std::size_t valuesStart = bytes.size() - kValuesSize;
    // The string's object id sits 11 bytes from the end (id, length, primeraPartida, countDownRate, end).
    const bool isStringId = i >= bytes.size() - 11 && i < bytes.size() - 7;
    if (i >= kShapeStart && i < valuesStart) {
      EXPECT_FALSE(decoded) << "accepted a flip at byte " << i;
    } else if (i >= valuesStart && decoded && !isStringId) {
      // Value flips may be refused or accepted. What may not happen is a flip that decodes and
      // still equals the default record, because then a damaged value would have been dropped
      // silently.
      EXPECT_NE(decoded.value(), GameRecord{}) << "a flip of a value at byte " << i << " left no trace";
    }
  }
}

}  // namespace
}  // namespace wd::save

namespace wd::save {
namespace {

// Whatever the game holds in memory, what it writes it reads back: numbers of any value, and
// texts the reader would refuse (invalid UTF-8, far too long) written as empty.
TEST(RecordRoundTrip, AnyStateInMemoryReadsBackAsWritten) {
  const std::string texts[] = {
      "",
      "24/12/2026 10:00:00",
      "ñandú €",
      std::string("\xC3"),                       // cut short
      std::string("\xC0\xAF"),                   // overlong '/'
      std::string("\xED\xA0\x80"),               // a surrogate
      std::string("ok\xFF"),                     // not UTF-8 at all
      std::string(kMaxSavedTextBytes, 'x'),      // the longest the reader takes
      std::string(kMaxSavedTextBytes + 1, 'x'),  // one byte too many
  };
  // The fixed seed gives the same sequence in each run, so a failing round can be repeated by its
  // number.
  std::mt19937 numbers(20261224);
  auto anyNumber = [&numbers] {
    // A quarter of the draws each go to the lowest and the highest Int32, which plain random draws
    // would hardly ever hit; the rest take any bit pattern.
    switch (numbers() % 4) {
      case 0: return INT32_MIN;
      case 1: return INT32_MAX;
      default: return static_cast<std::int32_t>(numbers());
    }
  };
  for (int round = 0; round < 200; ++round) {
    GameRecord game;
    for (std::int32_t* n :
         {&game.bossActual, &game.languageDetected, &game.puntuacionMaxima, &game.waveReached, &game.waveCheckPoint,
          &game.coinsState, &game.livesState, &game.birdState, &game.gatlingState, &game.shieldState, &game.tntState,
          &game.tormentaState, &game.dozorState, &game.bossMenuValue, &game.countDownRate})
      *n = anyNumber();
    for (bool* b : {&game.muteMusic, &game.muteSfx, &game.firstTimeShop, &game.anyItem, &game.bossMenu,
                    &game.firstReward, &game.primeraPartida})
      *b = numbers() % 2 == 0;
    // Cycles through the nine texts, so in 200 rounds each of them meets at least 22 different
    // sets of numbers.
    game.fechaUltimoReward = texts[static_cast<std::size_t>(round) % std::size(texts)];
    GameRecord expected = game;
    // Encoding never fails over a bad text: the field alone is lost, and the numbers and flags
    // around it must still come back unchanged.
    if (!isSavableText(expected.fechaUltimoReward)) expected.fechaUltimoReward.clear();
    const auto back = GameRecord::decode(game.encode());
    ASSERT_TRUE(back) << "round " << round << ": " << back.error();
    EXPECT_EQ(back.value(), expected) << "round " << round;

    // Six counters and one flag vary; the other quest members keep their defaults.
    QuestRecord quest;
    for (std::int32_t* n : {&quest.currentQuestPoint1, &quest.currentQuestPoint2, &quest.pistolerosEliminados,
                            &quest.dozorAyudas, &quest.partidasJugadas, &quest.enemigosEliminados})
      *n = anyNumber();
    quest.quest2Completed = numbers() % 2 == 0;
    const auto questBack = QuestRecord::decode(quest.encode());
    ASSERT_TRUE(questBack) << questBack.error();
    EXPECT_EQ(questBack.value(), quest);
  }
  // The loop takes its expectation from isSavableText, so a wrong answer there could go unnoticed.
  // These two lines pin it down apart from the encoder: multi-byte text is accepted, a lone lead
  // byte is not.
  EXPECT_TRUE(isSavableText(texts[2]));
  EXPECT_FALSE(isSavableText(texts[3]));
}

}  // namespace
}  // namespace wd::save
