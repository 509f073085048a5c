/*
 * Turns a StreamShape into the bytes of a one-object NRBF stream, and supplies the shapes and
 * fixture files the save tests start from. ByteBuilder appends fields to one growing buffer and
 * returns itself, so a record reads as a chain of calls whose order is the byte order. buildStream
 * walks the member list several times, since the format groups the names, then the type codes,
 * then the values. Tests copy a default shape, alter a knob or two and build again, so they depend
 * on the members keeping fixed positions in the default lists.
 */
#include "nrbf_bytes.hpp"

#include <fstream>
#include <iterator>

namespace wd::test {

ByteBuilder& ByteBuilder::u8(std::uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

// Little-endian. The shifts work on an unsigned copy, so a negative value gives its two's
// complement bytes: -7 becomes F9 FF FF FF.
ByteBuilder& ByteBuilder::i32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
  return *this;
}

ByteBuilder& ByteBuilder::u64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
  return *this;
}

// The last group is written after the loop, so a length of 0 still yields one byte. 300 gives AC
// 02: its low seven bits 0x2C with the high bit set, then 300 >> 7 = 2.
ByteBuilder& ByteBuilder::lengthPrefix(std::size_t length) {
  while (length >= 0x80) {
    bytes_.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  bytes_.push_back(static_cast<std::uint8_t>(length));
  return *this;
}

// The prefix counts bytes, not characters: "ñ" in UTF-8 goes out with length 2.
ByteBuilder& ByteBuilder::lps(std::string_view text) {
  lengthPrefix(text.size());
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

ByteBuilder& ByteBuilder::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes buildStream(const StreamShape& shape) {
  using Kind = HandMember::Kind;
  ByteBuilder b;
  // SerializationHeaderRecord: type 0, RootId, HeaderId, MajorVersion, MinorVersion.
  b.u8(0x00).i32(shape.rootId).i32(-1).i32(1).i32(0);
  // BinaryLibrary: type 12, LibraryId, LibraryName.
  b.u8(0x0C).i32(shape.libraryId).lps(shape.libraryName);
  // ClassWithMembersAndTypes: type 5, ClassInfo, MemberTypeInfo, LibraryId.
  b.u8(0x05).i32(shape.objectId).lps(shape.className).i32(static_cast<std::int32_t>(shape.members.size()));
  for (const auto& m : shape.members) b.lps(m.name);
  for (const auto& m : shape.members) b.u8(m.kind == Kind::String ? 0x01 : 0x00);  // BinaryTypeEnum
  // Strings add nothing in this pass, because their binary type carries no further detail; a byte
  // for them would shift the library id that follows.
  for (const auto& m : shape.members) {
    if (m.kind == Kind::Int32) b.u8(0x08);    // PrimitiveTypeEnum Int32
    if (m.kind == Kind::Boolean) b.u8(0x01);  // PrimitiveTypeEnum Boolean
  }
  b.i32(shape.libraryId);
  // Ids rise by one per non-null string, in member order. An empty string takes an id, a null does
  // not. From the default 3, two strings get 3 and 4, whether inline or by reference.
  std::int32_t nextId = shape.firstStringId;
  std::vector<std::pair<std::int32_t, std::string>> deferred;
  for (const auto& m : shape.members) {
    switch (m.kind) {
      case Kind::Int32: b.i32(m.number); break;
      case Kind::Boolean: b.u8(m.flag ? 1 : 0); break;
      case Kind::String:
        if (!m.text) {
          b.u8(0x0A);  // ObjectNull
        } else if (shape.stringsByReference) {
          b.u8(0x09).i32(nextId);  // MemberReference
          deferred.emplace_back(nextId++, *m.text);
        } else {
          b.u8(0x06).i32(nextId++).lps(*m.text);  // BinaryObjectString
        }
        break;
    }
  }
  // Referenced strings come after the last member value, in the order their ids were handed out,
  // and before MessageEnd closes the stream.
  for (const auto& [id, text] : deferred) b.u8(0x06).i32(id).lps(text);
  b.u8(0x0B);  // MessageEnd
  return b.bytes();
}

namespace {
HandMember int32(const char* name, std::int32_t v) { return {name, HandMember::Kind::Int32, v, false, {}}; }
HandMember boolean(const char* name, bool v) { return {name, HandMember::Kind::Boolean, 0, v, {}}; }
HandMember text(const char* name, std::string v) { return {name, HandMember::Kind::String, 0, false, std::move(v)}; }
}  // namespace

// Tests pick these by index, such as 5 for muteMusic and 20 for fechaUltimoReward, and expect 23
// in total, so an insertion or a reorder has to be carried through to them.
std::vector<HandMember> defaultGameMembers() {
  return {
      int32("bossActual", 1),          int32("languageDetected", 0),   int32("puntuacionMaxima", 0),
      int32("waveReached", 1),         int32("waveCheckPoint", 1),     boolean("muteMusic", false),
      boolean("muteSfx", false),       boolean("firstTimeShop", true), boolean("anyItem", false),
      int32("coinsState", 0),          int32("livesState", 2),         int32("birdState", 0),
      int32("gatlingState", 0),        int32("shieldState", 0),        int32("tntState", 0),
      int32("tormentaState", 0),       int32("dozorState", 0),         boolean("bossMenu", false),
      int32("bossMenuValue", 1),       boolean("firstReward", true),   text("fechaUltimoReward", ""),
      boolean("primeraPartida", true), int32("countDownRate", 5),
  };
}

// 26 members, none of them a string. terceraVidaUnlock sits at index 9 between two runs of
// counters, hence the two loops of zeros.
std::vector<HandMember> defaultQuestMembers() {
  std::vector<HandMember> members{int32("currentQuestPoint1", 1), int32("currentQuestPoint2", 2),
                                  boolean("quest1Completed", false), boolean("quest2Completed", false)};
  for (const char* name :
       {"pistolerosEliminados", "zombiesDisfrazados", "corredoresMuertos", "bombasDestruidas", "escopeterosMuertos"}) {
    members.push_back(int32(name, 0));
  }
  members.push_back(boolean("terceraVidaUnlock", false));
  for (const char* name : {"obesosMuertos", "anunciosVistos", "casaMuertos", "fueraCasaMuertos", "potenciadoresUsados",
                           "enemigosEliminados", "calaverasEliminadas", "ataquesEvitados", "ametralladorasUsadas",
                           "astronautasEliminados", "rehenesEliminados", "partidasJugadas", "dinamitasExplotadas",
                           "tormentasUsadas", "esqueletosEliminados", "dozorAyudas"}) {
    members.push_back(int32(name, 0));
  }
  return members;
}

StreamShape defaultGameShape() {
  StreamShape shape;
  shape.className = "EstadoJuego+DatosAGuardar";
  shape.members = defaultGameMembers();
  return shape;
}

StreamShape defaultQuestShape() {
  StreamShape shape;
  shape.className = "EstadoQuest+DatosAGuardar";
  shape.members = defaultQuestMembers();
  return shape;
}

std::filesystem::path fixtureDir() { return std::filesystem::path(WD_SOURCE_DIR) / "tests/core/save/fixtures"; }

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened gives an
// empty vector, so to the caller a missing fixture looks like empty input.
Bytes readFixture(std::string_view name) {
  std::ifstream in(fixtureDir() / std::string(name), std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace wd::test
