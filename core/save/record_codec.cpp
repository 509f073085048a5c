/*
 * Builds the error text decodeRecord returns when a member's name or type differs from its table
 * row.
 */
#include "core/save/record_codec.hpp"

namespace wd::save {

std::string memberMismatch(std::size_t index, std::string_view expected, const nrbf::ParsedMember& actual,
                           std::string_view problem) {
  // Counts from one: index 0 reads "member 1".
  return "member " + std::to_string(index + 1) + " ('" + actual.name + "', expected '" + std::string(expected) +
         "') has the wrong " + std::string(problem);
}

}  // namespace wd::save
