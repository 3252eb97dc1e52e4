#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace pc {

// Lays rows of cells out as an aligned table, columns two spaces apart, each line ending in a
// line feed: the first `left_columns` columns aligned left (names), the others right (figures).
std::string aligned_table(const std::vector<std::vector<std::string>>& rows, std::size_t left_columns = 1);

// A number with a fixed count of decimals, as a table shows it: "10.879".
std::string fixed_point(double value, int decimals);

}  // namespace pc
