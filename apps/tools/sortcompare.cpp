// sortcompare: runs every program headless, in-process, on the same fixed data, and prints one
// table of what each cost; optionally draws the comparison as a bar chart and puts the final
// screens on one contact sheet, both PNG.
#include <string_view>
#include <vector>

#include "comparison.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return sortcompare::compare_command("sortcompare", args);
}
