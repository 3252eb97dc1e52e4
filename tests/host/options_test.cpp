// The emulated PC's command line.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/options.h"

namespace pc {
namespace {

// Taking the vector by value lets a test write its arguments as a braced list, with {} for a
// command line that has none. The vector ends with the call, but the literals its views point at
// last for the whole program.
ParseResult parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(Options, BothValueFormsAndTheDefaults) {
  const auto plain = parse({});
  EXPECT_TRUE(plain.error.empty());
  EXPECT_EQ(plain.settings.display, DisplayKind::Automatic);
  EXPECT_FALSE(plain.settings.start_micros);

  // The two ways to give a value are mixed on purpose: "--display none" spends two arguments,
  // "--trace=t.txt" one. A value wrongly counted would shift the options after it.
  const auto set = parse({"--display", "none", "--trace=t.txt", "--screenshot", "s.png", "--time=23:59:59.99",
                          "--clock", "host", "--sound=s.wav"});
  // A failed parse stops the test here with its message, so the settings below are read only after
  // a parse without error.
  ASSERT_TRUE(set.error.empty()) << set.error;
  EXPECT_EQ(set.settings.display, DisplayKind::None);
  EXPECT_EQ(set.settings.trace_path, "t.txt");
  EXPECT_EQ(set.settings.screenshot_path, "s.png");
  // 23:59:59.99 is 86,399 seconds and 99 hundredths, so 8,639,999 hundredths of 10,000
  // microseconds each. The product, 86,399,990,000, does not fit in 32 bits, hence the ULL.
  EXPECT_EQ(set.settings.start_micros, 8'639'999ULL * 10'000);
  EXPECT_EQ(set.settings.clock, ClockSource::Host);
  EXPECT_TRUE(set.settings.sound);
  EXPECT_EQ(set.settings.sound_path, "s.wav");
  EXPECT_FALSE(plain.settings.sound);
  // The value of --sound may be left out: the sound is then on with an empty path, which tells it
  // from --sound=FILE.
  const auto live = parse({"--sound"});
  EXPECT_TRUE(live.settings.sound);
  EXPECT_EQ(live.settings.sound_path, "");
  // Without --sound-of the choice stays unset, even with the sound on, so a default is not
  // mistaken for a request.
  EXPECT_FALSE(live.settings.sound_of);
  // Each row also gives --sound-of something that makes a sound: --sound alone, a .webm recording,
  // or a sound file. On its own it is an error, as it is with a .gif. The vector type is spelled
  // out because std::pair cannot deduce it from a bare braced list.
  for (const auto& [args, sound_of] :
       {std::pair{std::vector<std::string_view>{"--sound", "--sound-of=compares"}, SoundOf::Compares},
        std::pair{std::vector<std::string_view>{"--record=r.webm", "--sound-of", "both"}, SoundOf::Both},
        std::pair{std::vector<std::string_view>{"--sound=s.wav", "--sound-of=writes"}, SoundOf::Writes}}) {
    const auto chosen = parse(args);
    ASSERT_TRUE(chosen.error.empty()) << chosen.error;
    EXPECT_EQ(chosen.settings.sound_of, sound_of);
  }
}

TEST(Options, BadInputNamesTheOptionAndTheProblem) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // The whole message is compared, so a change of wording in the parser has to be made here too.
  // In the escaping rows a backslash of the input comes out doubled, which keeps it distinct from
  // an escape the parser wrote. Bytes c2 9b are valid UTF-8 for a control character and are
  // escaped, while c3 b6 is a printable letter and stays. The literal with \x9b is split before
  // "2J", since a hex escape would otherwise swallow the 2.
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate: unknown option (see --help)"},
      {{"--time", "25:00:00.00"}, "--time: '25:00:00.00' is not a time of day (HH:MM:SS.hh)"},
      {{"--time", "9:5"}, "--time: '9:5' is not a time of day (HH:MM:SS.hh)"},
      {{"--time=10:60:00.00"}, "--time: '10:60:00.00' is not a time of day (HH:MM:SS.hh)"},
      {{"--time"}, "--time: needs a value (HH:MM:SS.hh)"},
      {{"--display=vga"}, "--display: 'vga' is not a display (none, terminal or window)"},
      {{"--clock=atomic"}, "--clock: 'atomic' is not a clock (emulated, ticks or host)"},
      {{"--help=yes"}, "--help: takes no value"},
      {{"--trace="}, "--trace: needs a file name"},
      {{"--sound="}, "--sound: needs a file name after '='"},
      {{"--screenshot=s.png", "--screenshot-at=12.5"},
       "--screenshot-at: '12.5' is not a moment (a redraw number, or seconds as 12.5s)"},
      {{"--screenshot=s.png", "--screenshot-at=-1s"},
       "--screenshot-at: '-1s' is not a moment (a redraw number, or seconds as 12.5s)"},
      {{"--screenshot=s.png", "--screenshot-at=s"},
       "--screenshot-at: 's' is not a moment (a redraw number, or seconds as 12.5s)"},
      {{"--screenshot-at=638"}, "--screenshot-at: needs --screenshot=FILE for the picture"},
      {{"--sound", "--sound-of=swaps"}, "--sound-of: 'swaps' is not what sounds (writes, compares or both)"},
      {{"--sound-of=compares", "--record=r.gif"},
       "--sound-of: needs --sound or --record=FILE.webm or FILE.mp4 for a sound"},
      {{"input.txt"}, "'input.txt': unexpected argument (the programs take options only)"},
      // A value left out before the next option, not a file named after that option.
      {{"--trace", "--help"}, "--trace: needs a value (FILE)"},
      {{"--time", "--trace=t.txt"}, "--time: needs a value (HH:MM:SS.hh)"},
      // Values are shown with what could drive the terminal escaped; printable UTF-8 as it is.
      {{"--display=a\nb\x1b[2J"}, "--display: 'a\\nb\\x1b[2J' is not a display (none, terminal or window)"},
      {{"--\x1b]0;title\x07"}, "--\\x1b]0;title\\x07: unknown option (see --help)"},
      {{"in\xc2\x9b"
        "2J"},
       "'in\\xc2\\x9b2J': unexpected argument (the programs take options only)"},
      {{"--clock=\xff\xc0\xaf\t"}, "--clock: '\\xff\\xc0\\xaf\\t' is not a clock (emulated, ticks or host)"},
      {{"--clock=h\xc3\xb6st\\"}, "--clock: 'h\xc3\xb6st\\\\' is not a clock (emulated, ticks or host)"},
      {{"--colour=\xe2\x82"}, "--colour: '\\xe2\\x82' is not a colour (white, green or amber)"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.args).error, c.error);
  // In the '=' form the value is whatever follows.
  EXPECT_EQ(parse({"--trace=--help"}).settings.trace_path, "--help");
}

TEST(Options, ShortNamesTheOtherSpellingAndDash) {
  struct Case {
    std::vector<std::string_view> args;
    bool help, version;
    Phosphor colour;
    // An empty string here means that no --trace was given.
    const char* trace;
  };
  // Both spellings of the colour option write one setting and the later wins: "--color green
  // --colour amber" ends as amber.
  const Case cases[] = {
      {{"-h"}, true, false, Phosphor::White, ""},
      {{"-V"}, false, true, Phosphor::White, ""},
      {{"--color=amber"}, false, false, Phosphor::Amber, ""},
      {{"--color", "green", "--colour", "amber"}, false, false, Phosphor::Amber, ""},
      {{"--trace", "-"}, false, false, Phosphor::White, "-"},  // "-" is a value: standard output
      {{"--trace=-", "-V"}, false, true, Phosphor::White, "-"},
      {{"-hV"}, true, true, Phosphor::White, ""},  // bundled
      {{"-Vh", "--trace", "t"}, true, true, Phosphor::White, "t"},
      {{"--trace=t", "--"}, false, false, Phosphor::White, "t"},  // "--" ends the options, with none after
  };
  for (const Case& c : cases) {
    // front() needs at least one argument, so a row with an empty list must not be added to this
    // table.
    SCOPED_TRACE(c.args.front());
    const auto parsed = parse(c.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.settings.help, c.help);
    EXPECT_EQ(parsed.settings.version, c.version);
    EXPECT_EQ(parsed.settings.colour, c.colour);
    EXPECT_EQ(parsed.settings.trace_path, c.trace);
  }
  // A bundle is refused by its bad letter: "-hx" complains of -x alone. "--stats -- s.json" shows
  // that an optional value is not looked for beyond "--", so the file name is left as an operand.
  // "--colr" is one letter short of "--color" and two short of "--colour", and the nearer is
  // offered.
  const std::pair<std::vector<std::string_view>, const char*> refused[] = {
      {{"-x"}, "-x: unknown option (see --help)"},
      {{"-hx"}, "-x: unknown option (see --help)"},
      // After "--" everything is an operand, which the programs refuse.
      {{"--", "--display=none"}, "'--display=none': unexpected argument (the programs take options only)"},
      {{"--", "--"}, "'--': unexpected argument (the programs take options only)"},
      {{"--stats", "--", "s.json"}, "'s.json': unexpected argument (the programs take options only)"},
      // An unknown option close to a known one names it; a far one names none.
      {{"--dispaly=none"}, "--dispaly: unknown option; did you mean '--display'? (see --help)"},
      {{"--Speed=2"}, "--Speed: unknown option; did you mean '--speed'? (see --help)"},
      {{"--colr"}, "--colr: unknown option; did you mean '--color'? (see --help)"},
      {{"--bogus"}, "--bogus: unknown option (see --help)"},
      {{"--x"}, "--x: unknown option (see --help)"},
      {{"--color=pink"}, "--color: 'pink' is not a colour (white, green or amber)"},
      {{"--trace", "-h"}, "--trace: needs a value (FILE)"},
      {{"-"}, "'-': unexpected argument (the programs take options only)"},
  };
  for (const auto& [args, error] : refused) EXPECT_EQ(parse(args).error, error);
}

TEST(Options, OperandsOfACommandThatTakesThem) {
  struct Case {
    std::vector<std::string_view> args;
    // When true, the first operand ends the parsing, and what follows it is kept as it stands.
    bool first_ends_options;
    std::vector<std::string_view> operands;
    bool help;
  };
  // The same "-h" is an option or an operand by its place. After "selsort" it still sets help when
  // the flag is false; after "run" with the flag true it is kept as an operand. A "--" ahead of
  // the operands is dropped, one after "run" is kept.
  const Case cases[] = {
      {{"selsort", "-h", "quiksort"}, false, {"selsort", "quiksort"}, true},
      {{"-h", "--", "-h", "x"}, false, {"-h", "x"}, true},
      {{"-", "--speed=2"}, false, {"-"}, false},
      // A command and its own arguments: all from the first operand on, "--" among them.
      {{"-h", "run", "-h", "--", "x"}, true, {"run", "-h", "--", "x"}, true},
      {{"--", "-h"}, true, {"-h"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    // The list is made anew for each row, so that operands of an earlier row cannot stay in it.
    std::vector<std::string_view> operands;
    // Giving a list in `taken` is what makes operands acceptable; parse() gives none, and there
    // the same words are errors.
    const auto parsed = parse_options(c.args, {.taken = &operands, .first_ends_options = c.first_ends_options});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(operands, c.operands);
    EXPECT_EQ(parsed.settings.help, c.help);
  }
}

TEST(Options, NearestNameOnlyWhenNear) {
  const std::vector<std::string_view> names{"list", "run", "compare", "race", "help", "selsort", "quiksort"};
  // Two swapped letters or one too many are near enough, even in a word as short as "rnu".
  // "SELSORT" differs from its match in all seven letters, but only by case. "sort" ends two of
  // the names, yet it is three letters short of the nearest and gets no suggestion.
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"lsit", "list"},          {"rnu", "run"},          {"comapre", "compare"}, {"SELSORT", "selsort"},
      {"quicksort", "quiksort"}, {"bogus", std::nullopt}, {"x", std::nullopt},    {"", std::nullopt},
      {"sort", std::nullopt}};
  // A row with nullopt passes only if no name at all is suggested.
  for (const auto& [word, meant] : cases) EXPECT_EQ(nearest_name(word, names), meant) << word;
}

TEST(Options, TimeOfDayForms) {
  // The hour may have one digit. 9:05:03 is 32,703 seconds, which with 7 hundredths makes
  // 3,270,307 hundredths, or 32,703,070,000 microseconds.
  EXPECT_EQ(parse_time_of_day("9:05:03.07"), ((9ULL * 3600 + 5 * 60 + 3) * 100 + 7) * 10'000);
  EXPECT_EQ(parse_time_of_day("00:00:00.00"), 0u);
  // Each string departs from the form in its own way: empty, hundredths missing or one digit
  // short, three digits of hour, a letter, a sign, wrong separators. "+1" is as long as a proper
  // hour, so counting characters is not enough to refuse it.
  for (const char* bad : {"", "10:00:00", "10:00:00.0", "100:00:00.00", "10:0a:00.00", "+1:00:00.00", "10-00-00.00"})
    EXPECT_FALSE(parse_time_of_day(bad)) << bad;
}

TEST(Options, UsageListsEveryOption) {
  const std::string usage = usage_text("selsort");
  // The loop runs over the parser's own table, so an option added there but left out of the usage
  // text fails here by name.
  for (const auto& option : option_table())
    EXPECT_NE(usage.find("--" + std::string(option.name)), std::string::npos) << option.name;
}

}  // namespace
}  // namespace pc
