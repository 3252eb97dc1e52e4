#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small strict JSON reader for the tests of the files the programs write, so that those
// tests need nothing beyond the build.
namespace sorttest::testing {

struct Json {
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;                                   // a string's value, a number as written, "true" or "false"
  std::vector<Json> items;                            // an array's
  std::vector<std::pair<std::string, Json>> members;  // an object's, in order

  // The member of this name; a null when there is none.
  const Json& operator[](std::string_view name) const;
  // A number written as a whole number without sign, exponent or fraction.
  std::optional<std::uint64_t> whole() const;
};

// The value the text holds, or nothing when it is not exactly one JSON value.
std::optional<Json> parse_json(std::string_view text);

}  // namespace sorttest::testing
