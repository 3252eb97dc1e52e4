#include "table_formats.h"

#include <algorithm>

namespace sortcompare {
namespace {

bool is_number(const std::string& cell) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto point = cell.find('.');
  return !cell.empty() && digit(cell.front()) && digit(cell.back()) &&
         std::ranges::all_of(cell, [&](char c) { return digit(c) || c == '.'; }) &&
         (point == std::string::npos || cell.find('.', point + 1) == std::string::npos);
}

std::string json_string(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string csv_text(const Rows& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string& cell = row[c];
      std::string shown = cell;
      if (cell.find_first_of(",\"") != std::string::npos) {
        shown = "\"";
        for (const char ch : cell) shown += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        shown += "\"";
      }
      text += (c == 0 ? "" : ",") + shown;
    }
    text += "\n";
  }
  return text;
}

std::string json_text(const Rows& rows) {
  std::string json = "[";
  for (std::size_t r = 1; r < rows.size(); ++r) {
    json += std::string(r == 1 ? "" : ",") + "\n  {";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = rows[r][c];
      json += std::string(c == 0 ? "" : ", ") + json_string(rows[0][c]) + ": " +
              (cell == "-"       ? "null"
               : is_number(cell) ? cell
                                 : json_string(cell));
    }
    json += "}";
  }
  return json + "\n]\n";
}

}  // namespace sortcompare
