/*
 * Turns the watcher's inputs into show settings, converts between emulated cycles and wall time,
 * and builds the help and status texts. Controls::hear changes the settings and answers whether
 * the input is left for the show itself. A speed change alters just the speed asked for;
 * Pace::take_up puts it in force and sets the origin that due and moment_at both count from. For
 * runs bounded by wall time, cycles_within sizes the next run from what ran has recorded since
 * that speed was taken up, so each run has to be reported back.
 */
#include "host/show/show.h"

#include <cstdio>

#include "machine/clock.h"

namespace pc {
namespace {

// The help's lines for the hot keys that a run, or a race, has: the keys, then what each does.
std::vector<std::string> hot_key_lines(std::string_view HotKey::*what) {
  std::vector<std::string> lines;
  for (const HotKey& key : HOT_KEYS) {
    const std::string_view does = key.*what;
    if (does.empty()) continue;
    std::string line(key.keys);
    // Eight columns put the descriptions level with the one in QUIT_LINE; a longer key text would
    // be cut here.
    line.resize(8, ' ');
    lines.push_back(line.append(does));
  }
  return lines;
}

// The help's last line: the show's settings.
std::string settings_line(const Status& status) {
  const bool highlight = status.highlight != nullptr || status.highlights != nullptr;
  const std::string_view marks = !highlight                                ? ""
                                 : status.marked == Highlighting::Compares ? ", compares marked"
                                 : status.marked == Highlighting::Both     ? ", highlight on, compares marked"
                                                                           : ", highlight on";
  return std::string("Now: ")
      .append(status.program)
      .append(", speed ")
      .append(status.speed)
      .append(status.paused ? ", paused" : "")
      .append(marks);
}

// Ctrl+C is no key of the show's: the terminal or the window's close ends the run with it.
constexpr std::string_view QUIT_LINE = "Ctrl+C  end the run, as closing the window does";

std::vector<std::string> help_of(std::string_view heading, std::string_view HotKey::*what,
                                 std::initializer_list<std::string_view> after, const Status& status) {
  std::vector<std::string> lines{std::string(heading), ""};
  for (std::string& line : hot_key_lines(what)) lines.push_back(std::move(line));
  lines.emplace_back(QUIT_LINE);
  lines.emplace_back();
  for (const std::string_view line : after) lines.emplace_back(line);
  lines.emplace_back();
  lines.push_back(settings_line(status));
  return lines;
}

}  // namespace

// From max the step down lands on FASTEST_SPEED, since halving infinity would stay infinite.
double slower_speed(double speed) { return std::isinf(speed) ? FASTEST_SPEED : std::max(SLOWEST_SPEED, speed / 2); }

double faster_speed(double speed) { return speed * 2 > FASTEST_SPEED ? FULL_SPEED : speed * 2; }

std::string time_left_text(WallTime left) {
  // Rounded up, so that a fraction of a second left never reads 0:00: 59.2 s gives 1:00, and 3661
  // s gives 1:01:01.
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  return text;
}

std::string speed_text(double speed) {
  if (std::isinf(speed)) return "max";
  char text[32];
  const double inverse = 1 / speed;
  // Only a slow speed with a whole inverse is told as a fraction: 0.25 gives 1/4x, while 0.3 stays
  // 0.3x.
  if (speed < 1 && inverse == std::floor(inverse)) std::snprintf(text, sizeof text, "1/%gx", inverse);
  else std::snprintf(text, sizeof text, "%gx", speed);
  return text;
}

std::vector<std::string> help_lines(const Status& status) {
  return help_of("Hot keys (they never reach the program)", &HotKey::run,
                 {"While paused: Left, Right a redraw back, forward;", "Ctrl+Left, Ctrl+Right or PgUp, PgDn a second;",
                  "Home, End the phase's start, end (again: the one before, after).", "",
                  "Any other key, q and Esc too, answers a pause."},
                 status);
}

std::vector<std::string> race_help_lines(const Status& status) {
  return help_of("Hot keys of the race", &HotKey::race,
                 {"Each machine's pauses are answered at once.", "At the end, any key ends the race."}, status);
}

std::string hot_keys_text() {
  // Each key with the first word of what it does as one word, so that no line ends between them.
  std::vector<std::string> words{"Watched", "in", "a", "window", "or", "terminal:"};
  for (const HotKey& key : HOT_KEYS) {
    std::string keys(key.keys);
    if (const auto comma = keys.find(", "); comma != std::string::npos) keys.replace(comma, 2, " or ");
    const std::string_view brief = key.brief;
    // Without a space find answers npos, which min turns into the whole length; the loop below
    // then has nothing to add.
    const std::size_t first = std::min(brief.find(' '), brief.size());
    words.push_back(keys.append(" ").append(brief.substr(0, first)));
    for (std::size_t at = first; at < brief.size();) {
      const std::size_t next = std::min(brief.find(' ', at + 1), brief.size());
      words.emplace_back(brief.substr(at + 1, next - at - 1));
      at = next;
    }
    // The last key is known by its address, so the loop has to take each key by reference, not as
    // a copy.
    words.back() += &key == &HOT_KEYS[std::size(HOT_KEYS) - 1] ? "." : ",";
  }
  std::string text, line;
  for (const std::string& word : words) {
    // The 1 is the space before the word. A word too long for any line still gets its own, with no
    // blank line before it.
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      text.append(line).append("\n");
      line.clear();
    }
    line.append(line.empty() ? "" : " ").append(word);
  }
  return text.append(line).append("\n");
}

// Steps from the chosen speed, even when full speed was on; the pace in force stays until take_up.
void Pace::slower() {
  full_speed_ = false;
  chosen_ = slower_speed(chosen_);
}

void Pace::faster() {
  full_speed_ = false;
  chosen_ = faster_speed(chosen_);
}

void Pace::rebase(std::uint64_t cycles, WallTime now) {
  origin_cycles_ = cycles;
  origin_wall_ = now;
}

// The origin moves with the speed, or the new speed would count for time already past: 10 s after
// the origin, going from 1x to 2x would jump the show from 10 s to 20 s. The measurements start
// again too, as they belong to the old speed.
void Pace::take_up(std::uint64_t cycles, WallTime now) {
  if (wanted() == speed_) return;
  speed_ = wanted();
  ran_cycles_ = 0;
  ran_for_ = {};
  last_cycles_ = 0;
  rebase(cycles, now);
}

// The inverse of moment_at: 2 s of emulated time past the origin is due 4 s after it at speed 0.5,
// and at once at an infinite speed. The subtraction is unsigned, so `cycles` must not lie before
// the origin.
WallTime Pace::due(std::uint64_t cycles) const {
  return origin_wall_ + WallTime(static_cast<std::int64_t>(
                            static_cast<double>(Clock::duration_of(cycles - origin_cycles_).count()) / speed_));
}

// Needs a finite speed, as an infinite product has no integer value; ProgramShow::ready asks
// at_max first.
std::uint64_t Pace::moment_at(WallTime now) const {
  return origin_cycles_ + Clock::cycles_in(WallTime(
                              static_cast<std::int64_t>(static_cast<double>((now - origin_wall_).count()) * speed_)));
}

// A small lag is kept and made up by running on; beyond the limit it is dropped, and the show goes
// on from here instead of racing through the time lost.
void Pace::catch_up(std::uint64_t cycles, WallTime now) {
  if (now - due(cycles) > CATCH_UP_LIMIT) rebase(cycles, now);
}

std::uint64_t Pace::frame_cycles() const {
  const double pace = recorded_speed(speed_);
  // At least one cycle, so that a very slow speed still moves on when its frame rounds down to
  // none.
  return std::max<std::uint64_t>(
      1, Clock::cycles_in(WallTime(static_cast<std::int64_t>(static_cast<double>(FRAME.count()) * pace))));
}

// How far to run in the wall time left, by the average rate so far. With 1,000,000 cycles run in 2
// ms, 4 ms left allow 2,000,000; had the last run been 600,000, doubling it caps this at
// 1,200,000. With no time left the answer is still one frame's cycles.
std::uint64_t Pace::cycles_within(WallTime left) const {
  const std::uint64_t least = frame_cycles();
  const std::uint64_t most = std::max(least, 2 * last_cycles_);
  // The host's clock can step coarsely (a browser's by a tenth of a millisecond or so): until
  // the emulation has taken a step of it, each run goes twice as far as the one before.
  if (ran_for_ < FRAME / 256) return most;
  const double per_ns = static_cast<double>(ran_cycles_) / static_cast<double>(ran_for_.count());
  const auto within = static_cast<std::uint64_t>(per_ns * static_cast<double>(std::max(left, WallTime(0)).count()));
  return std::clamp(within, least, most);
}

// The totals give cycles_within its rate, the last run alone its cap.
void Pace::ran(std::uint64_t cycles, WallTime took) {
  ran_cycles_ += cycles;
  ran_for_ += took;
  last_cycles_ = cycles;
}

bool Controls::hear(const Input& input) {
  // The key that closes the help does nothing else, so it neither changes a setting nor reaches
  // the program; a close still goes through.
  if (help && input.kind != Input::Kind::Close) {
    help = false;
    return false;
  }
  switch (input.kind) {
    case Input::Kind::Slower: pace.slower(); return false;
    case Input::Kind::Faster: pace.faster(); return false;
    case Input::Kind::FullSpeed: pace.toggle_full_speed(); return false;
    case Input::Kind::Pause:
      paused = !paused;
      // A step asked for but not yet run is dropped.
      step = false;
      return false;
    case Input::Kind::Step:
      // Ignored while the show runs. Since this clears `paused`, a second step heard before the
      // first is taken changes nothing.
      if (paused) {
        paused = false;
        step = true;
      }
      return false;
    case Input::Kind::Sound: sound_on = !sound_on; return false;
    case Input::Kind::Help: help = true; return false;
    // Counting up relies on the enumerators having consecutive values, with Both the last.
    case Input::Kind::Highlight:
      // Off, writes, compares, both, and round again.
      highlight = highlight == Highlighting::Both ? Highlighting::Off
                                                  : static_cast<Highlighting>(static_cast<int>(highlight) + 1);
      return false;
    case Input::Kind::Close:
      closed = true;
      paused = false;
      return true;
    // Left to the show's own act, which may still ignore them: a race takes only a character, and
    // that once it has finished.
    case Input::Kind::Character:
    case Input::Kind::Extended:
    case Input::Kind::FullScreen:
    case Input::Kind::SeekTo: return true;
  }
  return false;
}

}  // namespace pc
