// The JSON files' layout and escaping: a line a top-level member and a line an item of an array
// there, every name and value written by the library so that anything reads back as it was.
#include "program/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "program/stats.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

using pc::Json;

TEST(JsonText, LaysTheDocumentOutALineAMemberAndALineARow) {
  const struct Case {
    const char* what;
    Json document;
    const char* text;
  } cases[] = {
      {"a member", {{"program", "selsort"}}, "{\n  \"program\": \"selsort\"\n}\n"},
      {"no rows",
       {{"input", "sorted"}, {"race", Json::array()}},
       "{\n  \"input\": \"sorted\",\n  \"race\": [\n  ]\n}\n"},
      {"rows with objects and arrays in them",
       {{"rows", {{{"x", 1.5}, {"y", {1, "b"}}}, {{"z", nullptr}, {"w", -2}}}}},
       "{\n  \"rows\": [\n    {\"x\": 1.5, \"y\": [1, \"b\"]},\n    {\"z\": null, \"w\": -2}\n  ]\n}\n"},
      {"members in the order added", {{"b", 1}, {"a", 2}}, "{\n  \"b\": 1,\n  \"a\": 2\n}\n"},
      {"names and values escaped",
       {{"quote \" and \\", "tab\t line\n bell\x07"}},
       "{\n  \"quote \\\" and \\\\\": \"tab\\t line\\n bell\\u0007\"\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::json_text(c.document), c.text) << c.what;
}

TEST(JsonText, RoundedFiguresKeepTheirPlacesLessTrailingZeros) {
  const struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{12.6499375, 6, "12.649938"},     {12.65, 6, "12.65"},     {2.0, 6, "2.0"},
               {0.0007415694, 9, "0.000741569"}, {414.3749, 2, "414.37"}, {0.0, 6, "0.0"}};
  for (const Case& c : cases) EXPECT_EQ(Json(pc::rounded(c.value, c.decimals)).dump(), c.text) << c.value;
}

TEST(JsonText, ANameNeedingEscapesReadsBackAsItWas) {
  const std::string names[] = {"quote \" backslash \\ slash /", "control \x01\x1f tab\t newline\n",
                               "UTF-8 \xc3\xa9t\xc3\xa9"};
  pc::PhaseStats phase;
  phase.name = "sort";
  for (const std::string& name : names) {
    const auto json = parse_json(pc::stats_json(name, {&phase, 1}));
    ASSERT_FALSE(json.is_discarded()) << pc::stats_json(name, {&phase, 1});
    EXPECT_EQ(json.value("program", ""), name);
  }
  // A byte that is not UTF-8 is replaced, not a file that no reader takes.
  const auto json = parse_json(pc::stats_json("bad \xff byte", {&phase, 1}));
  ASSERT_FALSE(json.is_discarded());
  EXPECT_EQ(json.value("program", ""), "bad \xef\xbf\xbd byte");
}

}  // namespace
}  // namespace sorttest::testing
