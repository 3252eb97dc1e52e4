#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace pc {

// A JSON document with its members in the order they were added.
using Json = nlohmann::ordered_json;

// The document as the programs and tools write their JSON files: a line for each member of the
// top-level object, and for each item of an array there; whatever lies deeper on the line of
// its item, ", " between members and items and ": " after a name; a line feed at the end. Every
// name and value is written by the library, escaped, bytes that are not UTF-8 replaced.
std::string json_text(const Json& document);

// The value rounded to `decimals` places as a table shows it, so that JSON, which writes the
// shortest digits that read back the same, writes those places, less their trailing zeros.
double rounded(double value, int decimals);

}  // namespace pc
