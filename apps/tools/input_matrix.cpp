#include "input_matrix.h"

#include "program/text_table.h"

namespace sortcompare {

Matrix run_matrix() {
  Matrix matrix;
  for (const sorttest::InputKindName& kind : sorttest::input_kinds()) {
    if (kind.kind != sorttest::InputKind::Seed) {
      matrix.inputs.push_back({kind.kind});
      continue;
    }
    for (const std::uint32_t seed : MATRIX_SEEDS) matrix.inputs.push_back({kind.kind, seed});
  }
  for (const sorttest::Input& input : matrix.inputs) matrix.results.push_back(run_all(input));
  return matrix;
}

std::vector<std::vector<std::string>> matrix_rows(const Matrix& matrix) {
  std::vector<std::vector<std::string>> rows{{"program"}};
  for (const sorttest::Input& input : matrix.inputs) rows[0].push_back(sorttest::input_name(input));
  for (std::size_t p = 0; p < matrix.results.front().size(); ++p) {
    rows.push_back({std::string(matrix.results.front()[p].program->name)});
    for (const auto& on_input : matrix.results)
      rows.back().push_back(pc::fixed_point(on_input[p].total.emulated_seconds(), 2));
  }
  return rows;
}

std::vector<ChartGroup> matrix_chart(const Matrix& matrix) {
  std::vector<ChartGroup> groups;
  for (std::size_t i = 0; i < matrix.inputs.size(); ++i) {
    groups.push_back({"On " + sorttest::input_name(matrix.inputs[i]) +
                          ": emulated seconds on the original PC (logarithmic, one scale for every input)",
                      "%.2f s",
                      "%g s",
                      {}});
    for (const Result& result : matrix.results[i])
      groups.back().bars.push_back({std::string(result.program->name), result.total.emulated_seconds()});
  }
  return groups;
}

}  // namespace sortcompare
