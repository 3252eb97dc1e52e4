// The options of a watched run: --speed and --colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"

namespace pc {
namespace {

// Parses one argument on its own, so what the result holds comes from that option or from a
// default.
ParseResult parse(std::string_view arg) {
  const std::vector<std::string_view> args{arg};
  return parse_options(args);
}

TEST(WatchOptions, Speed) {
  struct Case {
    const char* arg;
    double speed;  // 0 for refused
  };
  // The limits apply to the value, not to how it is written: 2048/2 comes to 1024 and is accepted
  // though its numerator is past the limit, while 1025 and 1/65 fall just outside.
  const Case cases[] = {
      {"--speed=1", 1},
      {"--speed=2.5", 2.5},
      {"--speed=0.5", 0.5},
      {"--speed=1/4", 0.25},
      {"--speed=3/2", 1.5},
      {"--speed=max", FULL_SPEED},
      {"--speed=1024", 1024},
      {"--speed=1/64", 1.0 / 64},
      {"--speed=0.015625", 1.0 / 64},
      {"--speed=2048/2", 1024},
      {"--speed=0", 0},
      {"--speed=-1", 0},
      {"--speed=1/0", 0},
      {"--speed=", 0},
      {"--speed=2x", 0},
      {"--speed=fast", 0},
      {"--speed=1e3", 0},
      {"--speed=inf", 0},
      {"--speed=1000001", 0},
      {"--speed=1/", 0},
      {"--speed=1000000", 0},
      {"--speed=1025", 0},
      {"--speed=1/65", 0},
      {"--speed=0.015624", 0},
      {"--speed=0.00000000000000001", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const ParseResult result = parse(c.arg);
    // Zero can mark a refusal because --speed=0 is itself refused. The prefix ends at the opening
    // quote, so it matches whatever value was given, even an empty one.
    if (c.speed == 0) {
      EXPECT_TRUE(result.error.starts_with("--speed: '")) << result.error;
    } else {
      EXPECT_EQ(result.error, "");
      // Exact comparison works for the numeric rows, since each value is a whole number or a
      // fraction over a power of two: 0.015625 is exactly 1/64.
      EXPECT_EQ(result.settings.speed, c.speed);
    }
  }
  EXPECT_EQ(parse_options({}).settings.speed, 1.0);
  EXPECT_EQ(parse("--speed=2000").error,
            "--speed: '2000' is not a speed (1/64 to 1024, as a decimal or a fraction, or max)");
}

TEST(WatchOptions, Colour) {
  struct Case {
    const char* arg;
    Phosphor colour;
    bool accepted;
  };
  const Case cases[] = {
      {"--colour=white", Phosphor::White, true},
      {"--colour=green", Phosphor::Green, true},
      {"--colour=amber", Phosphor::Amber, true},
      {"--colour=red", Phosphor::White, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const ParseResult result = parse(c.arg);
    EXPECT_EQ(result.error.empty(), c.accepted) << result.error;
    // A refused row's colour is a filler: the White beside red is not compared.
    if (c.accepted) {
      EXPECT_EQ(result.settings.colour, c.colour);
    }
  }
  EXPECT_EQ(parse("--colour=red").error, "--colour: 'red' is not a colour (white, green or amber)");
}

}  // namespace
}  // namespace pc
