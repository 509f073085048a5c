/*
 * Turns the command-line words into an Options value in one pass from left to right, then checks
 * the rules that join several options. The first bad word ends the pass, and the result then holds
 * an error beside the options filled so far, so a caller must look at the error first. Parsing
 * only fills in fields: --help and --version set flags for the caller to act on. The help text is
 * written by hand, so a new option needs a line there as well as a branch in the parser.
 */
#include "game/options.hpp"

#include <charconv>

#ifndef WD_VERSION
#error "the build passes the project's version"
#endif

#include "core/settings/settings.hpp"
#include "platform/base/decimal.hpp"
#include "game/autoplay_option.hpp"

namespace wd::game {

namespace {

// Splits at the first lower-case x, and both halves must be whole decimal numbers: 1280x720 gives
// 1280 and 720, while 1280x, x720 and 1280x720x2 are refused. The outputs are written only on
// success, so a refused size leaves the caller's values alone.
bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  auto num = [](std::string_view t, int& out) {
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    // from_chars reports empty, non-numeric and overflowing text through ec but accepts trailing
    // characters, so the end pointer is compared too; that refuses 720p.
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
  };
  int a = 0, b = 0;
  if (!num(std::string_view(s).substr(0, x), a) || !num(std::string_view(s).substr(x + 1), b)) return false;
  // Below this nothing is readable; above it no screen exists.
  if (a < 160 || b < 90 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

}  // namespace

// readRecording also compares this text with the version stored in a recording, so changing it
// makes existing recordings refused.
const char* version() noexcept { return WD_VERSION; }

// The words must come without the program's name, because index 0 is already read as an option.
// When a value option is repeated, the later value replaces the earlier one.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following word and moves i onto it, so the loop's own step then passes over it.
    // The word is taken even when it looks like an option: --scene --headless asks for a scene
    // named --headless.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (parseAutoplayOption(args, i, o, r.error)) {
      // A true return only says that the word was recognised; its value may still have been bad,
      // hence this second test.
      if (!r.error.empty()) return r;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--console") {
      o.console = true;
    } else if (a == "--check-data") {
      o.checkData = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--reduce-motion") {
      o.reduceMotion = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return r;
      // The comma operator stores the message and then yields r, so one statement both sets the
      // error and returns.
      if (v.empty()) return r.error = "--data-dir needs a folder", r;
      o.dataDir = v;
    } else if (a == "--lang") {
      if (!value(v)) return r;
      o.language = device::parseLanguage(v);
      if (!o.language) return r.error = "--lang takes es or en, not '" + v + "'", r;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      unsigned long long s = 0;
      // Parsing as unsigned refuses -1, and the checks below also refuse 12x, empty text and
      // numbers too large for the type. Seed 0 is valid and counts as given, because the optional
      // then holds a value.
      auto res = std::from_chars(v.data(), v.data() + v.size(), s);
      if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size())
        return r.error = "--seed takes a non-negative integer, not '" + v + "'", r;
      o.seed = s;
    } else if (a == "--scene") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--scene needs a name", r;
      o.scene = v;
    } else if (a == "--script") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--script needs a file", r;
      o.script = v;
    } else if (a == "--size") {
      if (!value(v)) return r;
      if (!parseSize(v, o.width, o.height)) return r.error = "--size takes WxH (e.g. 1280x720), not '" + v + "'", r;
    } else if (a == "--out-dir") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--out-dir needs a folder", r;
      o.outDir = v;
    } else if (a == "--log-level") {
      if (!value(v)) return r;
      static const std::pair<const char*, log::Level> levels[] = {{"debug", log::Level::debug},
                                                                  {"info", log::Level::info},
                                                                  {"warn", log::Level::warn},
                                                                  {"error", log::Level::error},
                                                                  {"off", log::Level::off}};
      for (auto& [n, l] : levels)
        if (v == n) o.logLevel = l;
      if (!o.logLevel) return r.error = "--log-level takes debug, info, warn, error or off, not '" + v + "'", r;
    } else if (a == "--time-service") {
      if (!value(v)) return r;
      if (v == "off") {
        // An empty string inside the optional means off, which differs from an unset optional:
        // that one leaves the address of the settings in place.
        o.timeServiceUrl = std::string();
      } else if (auto base = httpsBaseAddress(v)) {
        // Keeps the form that httpsBaseAddress returned, not the word as typed.
        o.timeServiceUrl = *base;
      } else {
        return r.error = "--time-service takes an https:// address or off, not '" + v + "'", r;
      }
    } else if (a == "--time-ca") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--time-ca needs a file", r;
      o.timeServiceCaFile = v;
    } else if (a == "--record" || a == "--replay") {
      // Both options share these steps; the word itself names the option in the message and picks
      // the field to fill.
      if (!value(v)) return r;
      if (v.empty()) return r.error = a + " needs a file", r;
      (a == "--record" ? o.record : o.replay) = v;
    } else if (a == "--speed") {
      if (!value(v)) return r;
      const auto s = parseDecimal(v);
      // The range is tested in negated form so that NaN, which fails both comparisons, is refused
      // as well.
      if (!s || !(*s >= 0.05 && *s <= 64))
        return r.error = "--speed takes a number from 0.05 to 64, not '" + v + "'", r;
      o.speed = *s;
      // Kept apart from the value because --speed 1 equals the default and could not otherwise be
      // told from no option at all.
      o.speedGiven = true;
    } else if (a == "--assets") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--assets needs a folder", r;
      o.assets = v;
    } else {
      r.error = "unknown option '" + a + "' (see --help)";
      return r;
    }
  }
  // These rules wait until all words are read, so the order on the command line does not matter:
  // --speed 2 may stand before or after --replay.
  if (o.record && o.replay) return r.error = "--record and --replay do not go together", r;
  if (o.speedGiven && !o.replay) return r.error = "--speed is for --replay", r;
  // The seed is tested for presence, so even --seed 0 is refused here, while the two limits count
  // only above 0.
  if (o.replay && (o.script || o.console || o.autoplay || o.seed || o.maxFrames > 0 || o.maxSeconds > 0))
    return r.error =
               "--replay plays the recording's own inputs: no --script, --console, --autoplay, --seed, --frames or "
               "--seconds",
           r;
  return r;
}

// The adjacent literals join into one, and the std::string made from autoplayUsage() is what turns
// the + into string concatenation. The autoplay options therefore come last in the text.
std::string usageText() {
  return "usage: westerndefense [options]\n"
         "  --headless         no window; frames run under --script, --console, --autoplay,\n"
         "                     or up to --frames / --seconds\n"
         "  --data-dir DIR     private data folder (default $XDG_DATA_HOME/westerndefense\n"
         "                     or ~/.local/share/westerndefense)\n"
         "  --lang es|en       device language (default from LC_ALL, LC_MESSAGES, LANG)\n"
         "  --seed N           seed of the game's random numbers\n"
         "  --scene NAME       first scene (default MainScene; Demo if it is missing)\n"
         "  --script FILE      run console commands from FILE, - for standard input (docs/automation.md)\n"
         "  --console          read console commands from standard input\n"
         "  --check-data       build every scene and template, print the problems, exit 0/1\n"
         "  --fullscreen       start in full screen (F11 or Alt+Enter toggles)\n"
         "  --reduce-motion    no screen shake and no flashes (as \"reduceMotion\" in settings.json)\n"
         "  --size WxH         window size (default 1280x720)\n"
         "  --out-dir DIR      folder for screenshots given by relative paths\n"
         "  --assets DIR       the game's data folder, settings.json included (default: the\n"
         "                     one installed with the game, found from its own file)\n"
         "  --log-level L      debug, info (default), warn, error or off (standard error)\n"
         "  --version          the version\n"
         "  --time-service URL the daily reward's time service (https://host[:port]), or off\n"
         "  --time-ca FILE     PEM certificates to trust for the time service (still verified)\n"
         "  --record FILE      record this run to FILE (docs/replay.md)\n"
         "  --replay FILE      play a recording again and check it ends the same (exit 1 if not)\n"
         "  --speed N          with --replay in a window: N times real time (Space pauses, Right steps)\n"
         "  --help             this text\n" +
         std::string(autoplayUsage());
}

}  // namespace wd::game
