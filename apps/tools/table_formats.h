#pragma once
#include <string>
#include <vector>

// The comparison's tables for other programs to read: rows of cells, the first the headings.
namespace sortcompare {

using Rows = std::vector<std::vector<std::string>>;

// One line per row, cells separated by commas; a cell with a comma or a quote in quotes.
std::string csv_text(const Rows& rows);

// An array of one object per row after the headings, keyed by the headings: a cell that is a
// decimal number as a number, "-" as null, anything else as a string.
std::string json_text(const Rows& rows);

}  // namespace sortcompare
