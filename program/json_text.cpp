#include "program/json_text.h"

#include <cstdlib>

#include "program/text_table.h"

namespace pc {
namespace {

std::string scalar_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string inline_text(const Json& value) {
  if (!value.is_structured()) return scalar_text(value);
  std::string text = value.is_object() ? "{" : "[";
  const char* separator = "";
  for (const auto& member : value.items()) {
    text += separator;
    if (value.is_object()) text += scalar_text(member.key()) + ": ";
    text += inline_text(member.value());
    separator = ", ";
  }
  return text + (value.is_object() ? "}" : "]");
}

}  // namespace

std::string json_text(const Json& document) {
  std::string text = "{";
  const char* separator = "\n  ";
  for (const auto& member : document.items()) {
    text += separator + scalar_text(member.key()) + ": ";
    separator = ",\n  ";
    if (!member.value().is_array()) {
      text += inline_text(member.value());
      continue;
    }
    text += "[";
    const char* item_separator = "\n    ";
    for (const Json& item : member.value()) {
      text += item_separator + inline_text(item);
      item_separator = ",\n    ";
    }
    text += "\n  ]";
  }
  return text + "\n}\n";
}

double rounded(double value, int decimals) { return std::strtod(fixed_point(value, decimals).c_str(), nullptr); }

}  // namespace pc
