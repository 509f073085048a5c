#pragma once
// Shared encode/decode of a flat save record described by a table of its members, in file
// order. Decoding is strict: the class name, member count, names, order and types must all
// match the table, and nothing may follow the message end.
#include <array>
#include <optional>
#include <type_traits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/save/nrbf.hpp"
#include "core/save/result.hpp"

namespace wd::save {

// Every save record is written with this library name.
inline constexpr std::string_view kLibraryName =
    "WesternDefense, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

template <class Record>
struct MemberField {
  std::string_view name;
  std::variant<std::int32_t Record::*, bool Record::*, std::string Record::*> member;
};

// The range a loaded number must lie in; a value outside it (a tampered or damaged file) is
// brought to the nearest bound, so no later sum or index can overflow.
template <class Record>
struct MemberRange {
  std::string_view name;
  std::int32_t Record::*member;
  std::int32_t lowest;
  std::int32_t highest;
};

// Counters and balances stop far below the Int32 limit, so adding a game's score never overflows.
inline constexpr std::int32_t kMaxCount = 1'000'000'000;
// Waves have no last one; this is far beyond any game.
inline constexpr std::int32_t kMaxWave = 1'000'000;

// Clamps every member of the table; returns "name value -> clamped, ..." or empty.
template <class Record, std::size_t N>
std::string clampMembers(Record& record, const std::array<MemberRange<Record>, N>& ranges) {
  std::string changed;
  for (const auto& range : ranges) {
    std::int32_t& value = record.*(range.member);
    const std::int32_t clamped = value < range.lowest ? range.lowest : value > range.highest ? range.highest : value;
    if (clamped == value) continue;
    if (!changed.empty()) changed += ", ";
    changed += std::string(range.name) + " " + std::to_string(value) + " -> " + std::to_string(clamped);
    value = clamped;
  }
  return changed;
}

// Text the reader takes back: valid UTF-8 no longer than its limit (saved texts are dates).
inline constexpr std::size_t kMaxSavedTextBytes = nrbf::kMaxStringBytes;
[[nodiscard]] inline bool isSavableText(std::string_view text) noexcept {
  return text.size() <= kMaxSavedTextBytes && nrbf::isValidUtf8(text);
}

// A text member that isSavableText refuses is written as empty text, so that whatever is in
// memory, the file written is one the reader accepts.
template <class Record, std::size_t N>
[[nodiscard]] std::vector<std::uint8_t> encodeRecord(const Record& record, std::string_view className,
                                                     const std::array<MemberField<Record>, N>& fields) {
  nrbf::ClassRecord out{std::string(className), std::string(kLibraryName), {}};
  out.members.reserve(N);
  for (const auto& field : fields) {
    nrbf::WriteValue value = std::visit(
        [&record](auto pointer) -> nrbf::WriteValue {
          if constexpr (std::is_same_v<decltype(pointer), std::string Record::*>) {
            const std::string& text = record.*pointer;
            return std::optional<std::string>(isSavableText(text) ? text : std::string());
          } else {
            return record.*pointer;
          }
        },
        field.member);
    out.members.push_back({std::string(field.name), std::move(value)});
  }
  return nrbf::write(out);
}

// The class may sit in a namespace ("Game.EstadoJuego+DatosAGuardar"), so only the tail
// after a '.' has to match.
[[nodiscard]] inline bool classNameMatches(std::string_view actual, std::string_view expected) noexcept {
  if (actual == expected) return true;
  return actual.size() > expected.size() && actual.ends_with(expected) &&
         actual[actual.size() - expected.size() - 1] == '.';
}

std::string memberMismatch(std::size_t index, std::string_view expected, const nrbf::ParsedMember& actual,
                           std::string_view problem);

template <class Record, std::size_t N>
[[nodiscard]] Result<Record> decodeRecord(std::span<const std::uint8_t> bytes, std::string_view className,
                                          const std::array<MemberField<Record>, N>& fields) {
  auto parsed = nrbf::read(bytes);
  if (!parsed) return Result<Record>::failure(parsed.error());
  const auto& object = parsed.value();
  if (object.trailingBytes != 0) {
    return Result<Record>::failure(std::to_string(object.trailingBytes) + " stray bytes after the message end");
  }
  if (!classNameMatches(object.className, className)) {
    return Result<Record>::failure("class is '" + object.className + "', expected '" + std::string(className) + "'");
  }
  if (object.members.size() != N) {
    return Result<Record>::failure("class has " + std::to_string(object.members.size()) + " members, expected " +
                                   std::to_string(N));
  }
  Record record{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto& field = fields[i];
    const auto& member = object.members[i];
    if (member.name != field.name) return Result<Record>::failure(memberMismatch(i, field.name, member, "name"));
    std::string problem;
    std::visit(
        [&](auto pointer) {
          using Pointer = decltype(pointer);
          if constexpr (std::is_same_v<Pointer, std::int32_t Record::*>) {
            const auto* number = std::get_if<std::int64_t>(&member.value);
            if (member.binaryType != nrbf::BinaryType::Primitive ||
                member.primitiveType != nrbf::PrimitiveType::Int32 || number == nullptr) {
              problem = "type (expected Int32)";
              return;
            }
            record.*pointer = static_cast<std::int32_t>(*number);
          } else if constexpr (std::is_same_v<Pointer, bool Record::*>) {
            const auto* flag = std::get_if<bool>(&member.value);
            if (member.binaryType != nrbf::BinaryType::Primitive ||
                member.primitiveType != nrbf::PrimitiveType::Boolean || flag == nullptr) {
              problem = "type (expected Boolean)";
              return;
            }
            record.*pointer = *flag;
          } else {
            if (member.binaryType != nrbf::BinaryType::String) {
              problem = "type (expected String)";
              return;
            }
            // The game keeps no null text: a null string loads as empty.
            const auto* text = std::get_if<std::string>(&member.value);
            record.*pointer = text ? *text : std::string();
          }
        },
        field.member);
    if (!problem.empty()) return Result<Record>::failure(memberMismatch(i, field.name, member, problem));
  }
  return Result<Record>::success(std::move(record));
}

}  // namespace wd::save
