#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "comparison.h"
#include "pictures.h"
#include "program/input.h"

// The ten programs on every kind of input: the emulated time of each on the original PC.
namespace sortcompare {

// The seeds the matrix runs the seed kind with.
inline constexpr std::uint32_t MATRIX_SEEDS[] = {1, 2, 3};

struct Matrix {
  std::vector<sorttest::Input> inputs;       // every kind, the seed kind once per MATRIX_SEEDS
  std::vector<std::vector<Result>> results;  // per input, the programs in the catalogue's order
};

Matrix run_matrix();

// A row per program, a column per input: the timed phases' emulated seconds added up; the
// headings first.
std::vector<std::vector<std::string>> matrix_rows(const Matrix& matrix);

// One group per input, a bar per program.
std::vector<ChartGroup> matrix_chart(const Matrix& matrix);

}  // namespace sortcompare
