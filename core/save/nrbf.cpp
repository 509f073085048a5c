/*
 * Encodes one flat class record into the binary stream and decodes such a stream back, with a
 * UTF-8 check used on the reading side. Writing appends to one byte buffer in stream order:
 * header, library, class description, values, end mark. Reading runs in the same order through a
 * parser whose steps share a byte reader. The first error sticks in that reader and turns later
 * reads into no-ops, so the steps run in sequence and the outcome is tested once at the end.
 * References to strings are collected on the way and filled in last, because a string may come
 * after the member that points to it.
 */
#include "core/save/nrbf.hpp"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <utility>

namespace wd::save::nrbf {

// Decodes each sequence to its code point, then checks the value, since the bit pattern alone lets
// bad forms through. E2 82 AC gives 2, then 0x82, then 0x20AC, which passes the three-byte minimum
// of 0x800. C0 80 decodes to 0, below 0x80, and is refused as overlong. Empty text is valid, and
// so is a zero byte.
bool isValidUtf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07u;
    } else {
      return false;
    }
    // The last byte of the sequence sits at i + extra, so that index must exist before the loop
    // reads it; a sequence cut off by the end of the text is invalid.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    // Smallest code point that needs each number of extra bytes, indexed by extra. Index 0 is a
    // placeholder, as single bytes have already left through the continue.
    constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

namespace {

// ---- Writing -----------------------------------------------------------------------

class ByteWriter {
 public:
  void u8(std::uint8_t v) { out_.push_back(v); }
  void i32(std::int32_t v) {
    // Shifting the unsigned form gives the two's complement bytes, low byte first: 1 becomes 01 00
    // 00 00 and -1 becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(u >> shift));
  }
  void record(RecordType type) { u8(static_cast<std::uint8_t>(type)); }
  // Length in 7-bit groups, low group first, high bit = more follows.
  void lengthPrefixed(std::string_view text) {
    // The length is narrowed to 32 bits and not checked here. ByteReader refuses prefixes above 31
    // bits and Parser refuses strings above kMaxStringBytes, so callers must keep text within that
    // limit for it to load again.
    auto length = static_cast<std::uint32_t>(text.size());
    // The body runs at least once, so empty text still gets its single 0 byte. A length of 300
    // gives the low group 0x2C with the high bit set, AC, then 300 >> 7 = 2, so the prefix is AC
    // 02.
    do {
      std::uint8_t group = length & 0x7F;
      length >>= 7;
      if (length != 0) group |= 0x80;
      u8(group);
    } while (length != 0);
    out_.insert(out_.end(), text.begin(), text.end());
  }
  // Moves the buffer out, so this has to be the last call on the writer.
  [[nodiscard]] std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// The header and the class record both carry this id, which is what makes the class the root.
// Strings count up from kFirstStringId so that they never meet it; registerString refuses a string
// id equal to the object's or already taken.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstStringId = 3;

// ---- Reading -----------------------------------------------------------------------

std::string describe(const char* format, auto... args) {
  // Longer messages are cut to 199 characters, which a long member name can cause. The arguments
  // go through C varargs, so each must match its format specifier exactly and strings must be
  // passed as c_str().
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Each call either succeeds or records the first failure; after a failure every read
// returns a neutral value, so the parser can check once per record instead of per byte.
class ByteReader {
 public:
  // Only a view is kept, so the bytes must outlive the reader.
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  [[nodiscard]] bool failed() const noexcept { return !error_.empty(); }
  [[nodiscard]] const std::string& error() const noexcept { return error_; }
  [[nodiscard]] std::size_t offset() const noexcept { return pos_; }
  // Cannot wrap below zero, because pos_ moves only after need() has confirmed the bytes are
  // there.
  [[nodiscard]] std::size_t remaining() const noexcept { return data_.size() - pos_; }

  void fail(std::string message) {
    if (failed()) return;
    // The offset is the read position at the moment of failure. For a value that was read and then
    // refused, it therefore points just past that value. The prefix also keeps error_ non-empty,
    // which failed() relies on.
    error_ = describe("at byte %zu: ", pos_) + message;
  }

  bool need(std::size_t count, const char* what) {
    if (failed()) return false;
    // Compares with what is left instead of adding count to pos_, so a huge count cannot overflow
    // the sum.
    if (remaining() < count) {
      fail(describe("truncated: %s needs %zu bytes, %zu left", what, count, remaining()));
      return false;
    }
    return true;
  }

  std::uint8_t u8(const char* what) {
    if (!need(1, what)) return 0;
    return data_[pos_++];
  }

  // Size may be at most 8, or the shift would exceed 64 bits. The bytes 2C 01 give 0x2C + (1 << 8)
  // = 300.
  std::uint64_t littleEndian(std::size_t size, const char* what) {
    if (!need(size, what)) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v |= std::uint64_t{data_[pos_ + i]} << (8 * i);
    pos_ += size;
    return v;
  }

  std::int32_t i32(const char* what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(littleEndian(4, what)));
  }

  std::string bytesAsText(std::size_t size, const char* what) {
    // Checked before the string is built, so a false length in the file cannot cause an allocation
    // larger than the input. A size of 0 succeeds with empty text, which readChar needs for
    // one-byte characters.
    if (!need(size, what)) return {};
    std::string text(reinterpret_cast<const char*>(data_.data() + pos_), size);
    pos_ += size;
    return text;
  }

  // Reverses ByteWriter::lengthPrefixed: AC 02 gives 0x2C + (2 << 7) = 300. A returned 0 may mean
  // an empty string or a failure, so callers test failed() before using it.
  std::size_t lengthPrefix(const char* what) {
    std::uint32_t length = 0;
    for (int index = 0; index < 5; ++index) {
      const std::uint8_t group = u8(what);
      if (failed()) return 0;
      // The fifth group is shifted by 28, leaving room for 3 bits below bit 31. The test also
      // catches a set high bit, so a sixth byte is never asked for.
      if (index == 4 && group > 0x07) {
        fail(describe("%s: length prefix overflows 31 bits", what));
        return 0;
      }
      length |= std::uint32_t{group & 0x7Fu} << (7 * index);
      if ((group & 0x80) == 0) return length;
    }
    fail(describe("%s: length prefix longer than 5 bytes", what));
    return 0;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::string error_;
};

// Code 0 is None and 4 has no enumerator. Checking before the cast keeps unnamed values out of
// PrimitiveType.
[[nodiscard]] bool isKnownPrimitive(std::uint8_t code) noexcept { return code >= 1 && code <= 16 && code != 4; }

// The enumerators fill 0 to 7 without gaps. The switch in readAdditionalInfo has no default and
// depends on this check.
[[nodiscard]] bool isKnownBinaryType(std::uint8_t code) noexcept { return code <= 7; }

// Good for one run() only, since the result is moved out and the maps and pending list are not
// reset.
class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : in_(bytes) {}

  Result<ParsedObject> run() {
    readHeader();
    readClassAndLibraries();
    readMemberValues();
    readUntilMessageEnd();
    // Has to follow readUntilMessageEnd, which may still register strings that earlier members
    // refer to.
    resolveReferences();
    if (in_.failed()) return Result<ParsedObject>::failure(in_.error());
    object_.trailingBytes = in_.remaining();
    return Result<ParsedObject>::success(std::move(object_));
  }

 private:
  // A MemberReference waiting for its string: member index and referenced id.
  struct PendingReference {
    std::size_t member;
    std::int32_t id;
  };

  void readHeader() {
    const auto type = in_.u8("record type");
    if (in_.failed()) return;
    if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      in_.fail(describe("expected the serialization header (record type 0), found record type %u", type));
      return;
    }
    object_.rootId = in_.i32("root id");
    object_.headerId = in_.i32("header id");
    const auto major = in_.i32("major version");
    const auto minor = in_.i32("minor version");
    if (!in_.failed() && (major != 1 || minor != 0)) {
      in_.fail(describe("unsupported format version %d.%d (expected 1.0)", major, minor));
    }
  }

  void readLibrary() {
    const auto id = in_.i32("library id");
    auto name = readString("library name");
    if (in_.failed()) return;
    // emplace leaves an existing entry alone and reports it, so a repeated id is an error rather
    // than a silent replacement.
    if (!libraries_.emplace(id, std::move(name)).second) in_.fail(describe("library id %d defined twice", id));
  }

  std::string readString(const char* what) {
    const auto length = in_.lengthPrefix(what);
    if (in_.failed()) return {};
    // Tested before bytesAsText, so an oversized string is reported as such and never copied.
    if (length > kMaxStringBytes) {
      in_.fail(describe("%s: length %zu exceeds the limit of %zu bytes", what, length, kMaxStringBytes));
      return {};
    }
    auto text = in_.bytesAsText(length, what);
    if (!in_.failed() && !isValidUtf8(text)) in_.fail(describe("%s is not valid UTF-8", what));
    return text;
  }

  void readClassAndLibraries() {
    // Any number of libraries may come first; the class record ends the loop, and any other type
    // fails and stops it.
    while (!in_.failed()) {
      const auto type = in_.u8("record type");
      if (in_.failed()) return;
      if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        readLibrary();
      } else if (type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes)) {
        readClassInfo();
        return;
      } else {
        in_.fail(describe("expected a class with members and types (record type 5), found record type %u", type));
      }
    }
  }

  void readClassInfo() {
    object_.objectId = in_.i32("object id");
    object_.className = readString("class name");
    const auto count = in_.i32("member count");
    if (in_.failed()) return;
    // Every member costs at least a name length byte and a binary type byte.
    if (count < 0 || static_cast<std::size_t>(count) > in_.remaining() / 2) {
      in_.fail(describe("member count %d does not fit in the %zu bytes left", count, in_.remaining()));
      return;
    }
    // The class description is stored by column: all names, then all binary types, then the extra
    // type details. Each pass must walk the members in the same order.
    for (std::int32_t i = 0; i < count && !in_.failed(); ++i) {
      ParsedMember member;
      member.name = readString("member name");
      object_.members.push_back(std::move(member));
    }
    for (auto& member : object_.members) {
      const auto code = in_.u8("binary type");
      if (in_.failed()) return;
      if (!isKnownBinaryType(code)) {
        in_.fail(describe("member '%s' has unknown binary type %u", member.name.c_str(), code));
        return;
      }
      member.binaryType = static_cast<BinaryType>(code);
    }
    // Needs no failure test, because after an error the reads consume nothing and run() discards
    // the object.
    for (auto& member : object_.members) readAdditionalInfo(member);
    object_.libraryId = in_.i32("library id");
    if (in_.failed()) return;
    // Only libraries read before this point count, so one defined after the class does not satisfy
    // the lookup.
    const auto library = libraries_.find(object_.libraryId);
    if (library == libraries_.end()) {
      in_.fail(describe("class refers to library id %d, which is not defined", object_.libraryId));
      return;
    }
    object_.libraryName = library->second;
  }

  void readAdditionalInfo(ParsedMember& member) {
    switch (member.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        const auto code = in_.u8("primitive type");
        if (in_.failed()) return;
        if (!isKnownPrimitive(code)) {
          in_.fail(describe("member '%s' has invalid primitive type %u", member.name.c_str(), code));
          return;
        }
        member.primitiveType = static_cast<PrimitiveType>(code);
        return;
      }
      case BinaryType::SystemClass: member.typeName = readString("system class name"); return;
      case BinaryType::Class:
        // The library id that follows is read only to move past it; it is not checked against the
        // known libraries.
        member.typeName = readString("class type name");
        (void)in_.i32("class type library id");
        return;
      // These types carry no extra bytes. Accepting a declared array or object type does not
      // accept its contents: such a member loads if its value is null or a string, while an array
      // record fails in readObjectMember.
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray: return;
    }
  }

  // Expects a code that passed isKnownPrimitive. Integers are widened to 64 bits, with the caller
  // keeping the exact type in primitiveType.
  Value readPrimitive(PrimitiveType type, const char* what) {
    switch (type) {
      case PrimitiveType::Boolean: {
        const auto b = in_.u8(what);
        if (!in_.failed() && b > 1) in_.fail(describe("%s: boolean byte %u is neither 0 nor 1", what, b));
        return b == 1;
      }
      case PrimitiveType::Byte: return std::uint64_t{in_.u8(what)};
      case PrimitiveType::SByte: return std::int64_t{static_cast<std::int8_t>(in_.u8(what))};
      case PrimitiveType::Int16:
        // Narrowing to the signed 16-bit type before widening carries the sign: FE FF reads as
        // 0xFFFE and becomes -2, not 65534.
        return std::int64_t{static_cast<std::int16_t>(static_cast<std::uint16_t>(in_.littleEndian(2, what)))};
      case PrimitiveType::UInt16: return in_.littleEndian(2, what);
      case PrimitiveType::Int32: return std::int64_t{in_.i32(what)};
      case PrimitiveType::UInt32: return in_.littleEndian(4, what);
      case PrimitiveType::Int64: return static_cast<std::int64_t>(in_.littleEndian(8, what));
      case PrimitiveType::UInt64: return in_.littleEndian(8, what);
      case PrimitiveType::TimeSpan: return static_cast<std::int64_t>(in_.littleEndian(8, what));
      case PrimitiveType::DateTime: return in_.littleEndian(8, what);  // 62-bit ticks + 2-bit kind
      case PrimitiveType::Single: {
        const auto bits = static_cast<std::uint32_t>(in_.littleEndian(4, what));
        float f;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
        std::memcpy(&f, &bits, sizeof f);
        return double{f};
      }
      case PrimitiveType::Double: {
        const auto bits = in_.littleEndian(8, what);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      // Stored as length-prefixed text. Only its length and UTF-8 form are checked, not that it is
      // a number.
      case PrimitiveType::Decimal: return readString(what);
      case PrimitiveType::Char: return readChar(what);
      case PrimitiveType::None: break;
    }
    in_.fail(describe("%s: invalid primitive type %u", what, static_cast<unsigned>(type)));
    return Null{};
  }

  // One character in UTF-8: its lead byte tells how many bytes follow.
  std::string readChar(const char* what) {
    const auto lead = in_.u8(what);
    if (in_.failed()) return {};
    // A byte that cannot start a character, such as 0x80, also falls through to 4; the UTF-8 check
    // below then refuses it, unless the input runs out first.
    const std::size_t size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    std::string text(1, static_cast<char>(lead));
    text += in_.bytesAsText(size - 1, what);
    if (!in_.failed() && !isValidUtf8(text)) in_.fail(describe("%s is not a valid UTF-8 character", what));
    return text;
  }

  void registerString(std::int32_t id, std::string text) {
    // The class object and the strings share one id space; library ids are kept apart and may
    // coincide with them.
    if (id == object_.objectId || !strings_.emplace(id, std::move(text)).second) {
      in_.fail(describe("object id %d is used twice", id));
    }
  }

  void readMemberValues() {
    for (std::size_t index = 0; index < object_.members.size() && !in_.failed(); ++index) {
      auto& member = object_.members[index];
      // Primitive values are bare bytes whose type was declared earlier. Other members start with
      // a record type byte, which readObjectMember interprets.
      if (member.binaryType == BinaryType::Primitive) {
        member.value = readPrimitive(member.primitiveType, "member value");
      } else {
        readObjectMember(index);
      }
    }
  }

  void readObjectMember(std::size_t index) {
    auto& member = object_.members[index];
    while (!in_.failed()) {
      const auto type = in_.u8("member record type");
      if (in_.failed()) return;
      // Inside this switch, continue goes on to the next record for the same member, return means
      // the member is done, and break leads to the failure below. A new case must end in the right
      // one.
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary:
          readLibrary();  // may precede the record it describes
          continue;
        case RecordType::ObjectNull: member.value = Null{}; return;
        case RecordType::BinaryObjectString: {
          const auto id = in_.i32("string object id");
          auto text = readString("string value");
          if (in_.failed()) return;
          // One copy stays with the member and the other goes into strings_, where a later or
          // earlier reference can find it.
          member.value = text;
          registerString(id, std::move(text));
          return;
        }
        case RecordType::MemberReference: {
          const auto id = in_.i32("member reference id");
          // The value stays Null until resolveReferences fills it in.
          if (!in_.failed()) pending_.push_back({index, id});
          return;
        }
        case RecordType::MemberPrimitiveTyped: {
          // A boxed value is allowed only where the class declares a plain object. binaryType
          // stays Object, so decodeRecord still refuses a boxed number where it expects a
          // Primitive member.
          if (member.binaryType != BinaryType::Object) break;
          const auto code = in_.u8("boxed primitive type");
          if (in_.failed()) return;
          if (!isKnownPrimitive(code)) {
            in_.fail(describe("member '%s' boxes invalid primitive type %u", member.name.c_str(), code));
            return;
          }
          member.primitiveType = static_cast<PrimitiveType>(code);
          member.value = readPrimitive(member.primitiveType, "boxed member value");
          return;
        }
        default: break;
      }
      in_.fail(describe("member '%s' holds record type %u, which is not supported here", member.name.c_str(), type));
    }
  }

  // The formatter may write shared strings after the root object, before MessageEnd.
  void readUntilMessageEnd() {
    // Only MessageEnd ends this loop successfully. If the data stops first, the next u8 records a
    // truncation and the whole read fails.
    while (!in_.failed()) {
      const auto type = in_.u8("record type");
      if (in_.failed()) return;
      switch (static_cast<RecordType>(type)) {
        case RecordType::MessageEnd: return;
        case RecordType::BinaryLibrary: readLibrary(); break;
        case RecordType::BinaryObjectString: {
          const auto id = in_.i32("string object id");
          auto text = readString("string value");
          if (!in_.failed()) registerString(id, std::move(text));
          break;
        }
        default: in_.fail(describe("record type %u is not supported after the root object", type)); return;
      }
    }
  }

  void resolveReferences() {
    if (in_.failed()) return;
    for (const auto& reference : pending_) {
      const auto found = strings_.find(reference.id);
      if (found == strings_.end()) {
        in_.fail(describe("member '%s' refers to object id %d, which is not a string in the stream",
                          object_.members[reference.member].name.c_str(), reference.id));
        return;
      }
      // Copied rather than moved, since several members may refer to the same string.
      object_.members[reference.member].value = found->second;
    }
  }

  ByteReader in_;
  ParsedObject object_;
  std::map<std::int32_t, std::string> libraries_;
  std::map<std::int32_t, std::string> strings_;
  std::vector<PendingReference> pending_;
};

}  // namespace

// Must mirror the order in which Parser reads, as the stream has no field markers to recover by.
// Each pass over the members below uses the same order, so position alone ties a name to its type
// and value.
std::vector<std::uint8_t> write(const ClassRecord& record) {
  ByteWriter out;
  out.record(RecordType::SerializedStreamHeader);
  out.i32(kRootId);
  out.i32(-1);
  // Major 1 and minor 0, the only version readHeader accepts.
  out.i32(1);
  out.i32(0);

  out.record(RecordType::BinaryLibrary);
  out.i32(kLibraryId);
  out.lengthPrefixed(record.libraryName);

  out.record(RecordType::ClassWithMembersAndTypes);
  out.i32(kRootId);
  out.lengthPrefixed(record.className);
  out.i32(static_cast<std::int32_t>(record.members.size()));
  for (const auto& member : record.members) out.lengthPrefixed(member.name);
  for (const auto& member : record.members) {
    const bool isString = std::holds_alternative<std::optional<std::string>>(member.value);
    out.u8(static_cast<std::uint8_t>(isString ? BinaryType::String : BinaryType::Primitive));
  }
  // Only primitives add a byte here; string members are skipped, matching readAdditionalInfo.
  for (const auto& member : record.members) {
    if (std::holds_alternative<std::int32_t>(member.value)) out.u8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    if (std::holds_alternative<bool>(member.value)) out.u8(static_cast<std::uint8_t>(PrimitiveType::Boolean));
  }
  // Must equal the id in the library record above, or the reader refuses the class.
  out.i32(kLibraryId);

  std::int32_t nextStringId = kFirstStringId;
  for (const auto& member : record.members) {
    if (const auto* number = std::get_if<std::int32_t>(&member.value)) {
      out.i32(*number);
    } else if (const auto* flag = std::get_if<bool>(&member.value)) {
      out.u8(*flag ? 1 : 0);
    } else if (const auto& text = std::get<std::optional<std::string>>(member.value)) {
      // Reached for every non-null string, empty ones included. Only these use up an id: "a",
      // null, "b" get ids 3, none and 4.
      out.record(RecordType::BinaryObjectString);
      out.i32(nextStringId++);
      out.lengthPrefixed(*text);
    } else {
      out.record(RecordType::ObjectNull);
    }
  }
  out.record(RecordType::MessageEnd);
  return out.take();
}

// Malformed input comes back through the parser's own failure. The handlers turn exceptions from
// strings and containers into a failed Result, as nothing may leave a noexcept function.
Result<ParsedObject> read(std::span<const std::uint8_t> bytes) noexcept {
  try {
    return Parser(bytes).run();
  } catch (const std::bad_alloc&) {
    return Result<ParsedObject>::failure("out of memory while decoding");
  } catch (...) {
    return Result<ParsedObject>::failure("unexpected failure while decoding");
  }
}

}  // namespace wd::save::nrbf
