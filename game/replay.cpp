/*
 * Writes a run of the game as lines of text and reads such a text back. Recorder writes the start
 * when opened, then events stamped with their frame, hash checks after frames that posted
 * notifications, and an end line. parseRecording is the strict reverse of startText and eventLine,
 * so the three must change together. RunHash folds the notifications into one number, and
 * finalHash adds the end state and the save files, so two runs can be compared by a single value.
 * The rest converts settings to and from JSON and names kept recordings.
 */
#include "game/replay.hpp"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <ctime>
#include <fstream>
#include <system_error>

#include "battle/game_ctrl.hpp"
#include "core/state/estado_juego.hpp"
#include "game/options.hpp"
#include "platform/base/decimal.hpp"
#include "platform/base/log.hpp"
#include "platform/console/console.hpp"
#include "platform/engine/world.hpp"

namespace wd::game {

namespace fs = std::filesystem;

namespace {

// 64 MiB, or 67108864 bytes. finalHash reads the save files under the same limit.
constexpr std::size_t kMaxRecordingBytes = 64u << 20;  // far above the cap: anything larger is not ours
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Nine significant digits are enough for a float to come back unchanged when real() reads it.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// The words of a line; `rest` is the text after the first `n` words (a console line).
std::vector<std::string_view> words(std::string_view line, std::size_t n, std::string_view* rest = nullptr) {
  // For "5 c post hit 3" with n = 2 the words are "5" and "c", and the rest is "post hit 3" with
  // its inner spacing kept. The results are views into the line, so its text must outlive them.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (out.size() < n && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    // With no further space, find gives npos and min turns it into the end of the line.
    const std::size_t j = std::min(line.find(' ', i), line.size());
    out.push_back(line.substr(i, j - i));
    i = j;
  }
  // Skips exactly one space after the last word taken; any more spaces stay in the rest.
  if (rest) *rest = i < line.size() ? line.substr(i + 1) : std::string_view();
  return out;
}

// Accepts a whole word or nothing: empty text, spaces, a plus sign, trailing characters and values
// that do not fit T all fail. A minus sign is refused when T is unsigned.
template <typename T>
bool integer(std::string_view s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The length must be exactly that of the output of hex(), so a shortened hash such as ff is
// refused instead of being read as a small number.
bool hex64(std::string_view s, std::uint64_t& out) {
  if (s.size() != 16) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool real(std::string_view s, float& out) {
  const auto v = parseDecimal(s);
  // NaN would slip through the two range comparisons, so it is caught by not being equal to
  // itself. The range also shuts out infinity.
  if (!v || !(*v == *v) || *v > 1e7 || *v < -1e7) return false;
  out = static_cast<float>(*v);
  return true;
}

// A missing value is written as "-", which is no base64 digit and so cannot be confused with data.
std::string blob(const std::optional<std::string>& bytes) { return bytes ? toBase64(*bytes) : std::string("-"); }
// Empty text also becomes "-", because a word left out would change the number of words on the
// line and the reader would refuse it.
std::string blob(const std::string& bytes) { return bytes.empty() ? std::string("-") : toBase64(bytes); }

// Returns whether the word was well formed, not whether it held data: "-" succeeds and leaves the
// optional empty, while bad base64 fails.
bool unblob(std::string_view word, std::optional<std::string>& out) {
  if (word == "-") {
    out.reset();
    return true;
  }
  out = fromBase64(word);
  return out.has_value();
}

std::optional<std::string> readWhole(const fs::path& file, std::size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buf[1 << 14];
  // The last read usually comes up short and fails, yet gcount still tells how many bytes arrived.
  // A file of 20000 bytes comes as 16384 and then 3616; the next read gives 0 and ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    // Checked after each block, so at most one buffer beyond the limit is held in memory. The
    // caller cannot tell this case from a file that would not open.
    if (text.size() > limit) return std::nullopt;
  }
  return text;
}

}  // namespace

// Commands not on this list count as changing the game, unknown ones included, so a new command is
// treated that way until it is added. parseRecording refuses console lines for which this is
// false, so adding a name also makes recordings that hold that command unreadable.
bool changesTheGame(std::string_view line) {
  static constexpr std::string_view kOnlyLook[] = {"help", "wait",   "step",       "waitfor", "screenshot", "trace",
                                                   "log",  "quit",   "get",        "ls",      "tree",       "which",
                                                   "find", "info",   "active",     "text",    "scene",      "state",
                                                   "anim", "expect", "expectanim", "audio",   "clips"};
  const std::string name = console::commandName(line);
  return std::find(std::begin(kOnlyLook), std::end(kOnlyLook), name) == std::end(kOnlyLook);
}

// ---- base64 ----

std::string toBase64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits for each group of three bytes, a part group included: 4 bytes need (4 + 2) / 3 * 4
  // = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Three bytes become one 24-bit number, cut into four 6-bit digits: "Man" gives "TWFu". The
    // casts keep bytes above 127 from being widened as negative numbers.
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left. The missing ones count as zero bits and "=" fills the group: "M"
  // gives "TQ==" and "Ma" gives "TWE=".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v =
        static_cast<unsigned char>(bytes[i]) << 16 | (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
  // Complete groups of four are required, so unpadded base64 is refused. Empty text passes and
  // gives an empty string, not nullopt.
  if (text.size() % 4 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is recognised only in the last two places of the last group; an "=" anywhere else
    // reaches digit() and fails as -1.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // Refuses a group like "TQ=A", where a digit follows the padding.
    if (pad == 1 && text[i + 2] == '=') return std::nullopt;
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      const int d = k >= 4 - pad ? 0 : digit(c);
      if (d < 0) return std::nullopt;
      v = v << 6 | static_cast<unsigned>(d);
    }
    // The first byte is always there, and each "=" takes one away from the end: "TWE=" gives two
    // bytes and "TQ==" one.
    out += static_cast<char>(v >> 16);
    if (pad < 2) out += static_cast<char>((v >> 8) & 255);
    if (pad < 1) out += static_cast<char>(v & 255);
  }
  return out;
}

// ---- hashing ----

void RunHash::add(std::string_view bytes) noexcept {
  // This is FNV-1a: xor first, then multiply, so the order of the bytes counts. The cast gives the
  // same hash whether char is signed or not.
  for (const char c : bytes) {
    h_ ^= static_cast<unsigned char>(c);
    h_ *= kFnvPrime;
  }
}

// Feeds eight bytes, lowest first, taken by shifting, so the result does not depend on the byte
// order of the machine.
void RunHash::add(std::uint64_t v) noexcept {
  for (int i = 0; i < 8; ++i) {
    h_ ^= (v >> (8 * i)) & 255;
    h_ *= kFnvPrime;
  }
}

// Only the name and the sender's class enter the hash; data carried by the notification does not.
// A null sender adds nothing between the two separators.
void RunHash::post(Name name, const Component* sender) {
  add(name.str());
  // The separators keep the pairs "ab", "c" and "a", "bc" apart. The length is given because a
  // string_view built from "\0" alone would be empty.
  add(std::string_view("\0", 1));
  if (sender) add(sender->classInfo().name);
  add(std::string_view("\n", 1));
  // frameDone compares this count to learn whether anything was posted since the last check.
  ++posts_;
}

// Pads with zeros to the fixed width that hex64 demands: 255 becomes 00000000000000ff. The 17th
// byte is for the terminator.
std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

// Takes a snapshot of the state store, if there is one, and of the first GameCtrl found in the
// world. Whichever is missing leaves its part as EndState starts it.
EndState EndState::of(World& world) {
  EndState s;
  if (EstadoJuego* e = EstadoJuego::estadoJuego) {
    s.state = nlohmann::json::object();
    // Every stored value; the save file's path names the folder, which differs run to run.
    for (const FieldEntry& f : e->classInfo().fields)
      if (std::string_view(f.name) != "rutaArchivo") s.state[f.name] = f.get(*e);
  }
  for (Component* c : world.allComponents()) {
    // Comparing class info by address matches exactly GameCtrl, not a class derived from it, and
    // is what makes the static_cast below valid.
    if (!c || &c->classInfo() != &classInfoOf<GameCtrl>()) continue;
    const auto* g = static_cast<const GameCtrl*>(c);
    s.battle = {{"score", g->puntuacionActual},
                {"coins", g->coinsActual},
                {"lives", g->vidasActuales},
                {"wave", g->waveActual}};
    break;
  }
  return s;
}

// The order of the parts is itself part of the result, so changing it breaks the comparison with
// hashes already recorded. The save files are read from disk, so pending saves must be finished
// before the call.
std::uint64_t finalHash(const RunHash& posts, const EndState& end, const fs::path& dataFolder) {
  RunHash h;
  h.add(posts.value());
  h.add(posts.posts());
  // A JSON object keeps its keys sorted, so equal values give equal text in whatever order they
  // were filled in.
  h.add(end.state.dump());
  h.add(end.battle.dump());
  for (const char* name : {"datos.dat", "quest.dat"}) {
    h.add(std::string_view(name));
    const auto bytes = readWhole(dataFolder / name, kMaxRecordingBytes);
    // The size goes in before the bytes, and an unreadable file counts as all ones, which tells it
    // apart from an empty file of size 0.
    h.add(bytes ? static_cast<std::uint64_t>(bytes->size()) : ~0ull);
    if (bytes) h.add(*bytes);
  }
  return h.value();
}

// ---- writing ----

std::string startText(const RecordedStart& s) {
  // The lines follow the order of kKeys in parseRecording, which accepts no other order and no
  // gaps.
  std::string t;
  t += std::string(kReplayMagic) + " " + std::to_string(kReplayFormat) + "\n";
  t += "game " + s.version + "\n";
  t += "seed " + std::to_string(s.seed) + "\n";
  t += std::string("lang ") + device::languageCode(s.language) + "\n";
  t += "scene " + s.scene + "\n";
  t += "size " + std::to_string(s.width) + " " + std::to_string(s.height) + "\n";
  t += "utc " + std::to_string(s.utcOffset) + "\n";
  // Dumped without indentation and as pure ASCII, the settings stay on one line, with line breaks
  // inside strings escaped. Invalid UTF-8 is replaced rather than throwing.
  t += "settings " + s.settings.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
  t += "save datos.dat " + blob(s.datos) + "\n";
  t += "save quest.dat " + blob(s.quest) + "\n";
  t += std::string("autoplay ") + (s.autoplay ? "1" : "0") + " " + std::to_string(s.autoplayGames) + "\n";
  t += "begin\n";
  return t;
}

// The value of the kind is itself the letter written, and parseRecording casts it back, so
// changing a letter in the enum changes the file format. No line break is added here;
// Recorder::line does that.
std::string eventLine(const RecordedEvent& e) {
  using K = RecordedEvent::Kind;
  std::string t = std::to_string(e.frame) + " " + static_cast<char>(e.kind);
  switch (e.kind) {
    case K::down:
    case K::move:
    case K::up: t += " " + number(e.point.x) + " " + number(e.point.y) + " " + std::to_string(e.finger); break;
    // An upright screen of width 800 with motion off gives "800 1 0" after the kind.
    case K::screen: t += " " + number(e.width) + (e.portrait ? " 1" : " 0") + (e.motion ? " 1" : " 0"); break;
    case K::still: t += " " + std::to_string(e.count); break;
    case K::console: t += " " + e.text; break;
    case K::time:
      // The body and the error are free text; base64 keeps their spaces and line breaks from
      // splitting the line.
      t += std::string(e.ok ? " 1 " : " 0 ") + std::to_string(e.status) + " " + blob(e.text) + " " + blob(e.detail);
      break;
    case K::clock: t += " " + std::to_string(e.millis); break;
    case K::advert: t += " " + e.text + " " + e.detail; break;
    case K::check: t += " " + hex(e.hash); break;
    case K::end: t += " " + hex(e.hash) + " " + std::to_string(e.posts); break;
    case K::back:
    case K::pause:
    case K::resume:
    case K::cut: break;
  }
  return t;
}

std::unique_ptr<Recorder> Recorder::open(const fs::path& file, const RecordedStart& start, std::string& error,
                                         std::size_t cap) {
  // Mode "wb" empties a file that already exists. Once the Recorder is made it owns the handle,
  // and its destructor closes it.
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = "cannot write the recording " + file.string() + ": " + std::generic_category().message(errno);
    return nullptr;
  }
  std::unique_ptr<Recorder> r(new Recorder(f, file, cap));
  r->line(startText(start));
  // Hands the start to the system at once, so it does not wait in the buffer for the first flushed
  // frame.
  std::fflush(f);
  return r;
}

// Writes out a still run that is still open, but no end line; only end() does that. parseRecording
// accepts a recording without one.
Recorder::~Recorder() {
  flushStill();
  std::fclose(f_);
}

void Recorder::line(const std::string& text) {
  if (cut_) return;
  std::fputs(text.c_str(), f_);
  // startText brings its own final line break while eventLine does not, so one is added only where
  // it is needed.
  if (text.empty() || text.back() != '\n') std::fputc('\n', f_);
  bytes_ += text.size() + 1;
  dirty_ = true;
}

// Turns the open run into one event: still frames 10, 11 and 12 become a single line at frame 10
// with count 3. With no open run it does nothing.
void Recorder::flushStill() {
  if (stillCount_ == 0) return;
  RecordedEvent z;
  z.kind = RecordedEvent::Kind::still;
  z.frame = stillFrom_;
  z.count = stillCount_;
  stillCount_ = 0;
  line(eventLine(z));
}

void Recorder::write(const RecordedEvent& e) {
  if (cut_) return;
  // The open run began at an earlier frame, so it must go out before this event; the reader
  // refuses frames that go backwards.
  flushStill();
  // The cap is compared with what is already written, so the file may pass it by the last lines.
  // The cut event takes the place of the event at hand, which is dropped.
  if (bytes_ > cap_) {
    RecordedEvent x;
    x.kind = RecordedEvent::Kind::cut;
    x.frame = e.frame;
    line(eventLine(x));
    // Set only after the cut event is written, because line() writes nothing once it is true.
    cut_ = true;
    std::fflush(f_);
    log::warn("recording: " + file_.string() + " reached " + std::to_string(cap_ >> 20) +
              " MiB; the rest of this run is not recorded (what came before still replays)");
    return;
  }
  // A console line never holds a line break (the console splits at them); a damaged one is kept out.
  if (e.kind == RecordedEvent::Kind::console && e.text.find_first_of("\r\n") != std::string::npos) return;
  line(eventLine(e));
}

void Recorder::stillFrame(std::uint64_t frame) {
  if (cut_) return;
  // A run from frame 10 with count 3 expects frame 13 next. Frame 15 would instead close it and
  // open a new run.
  if (stillCount_ > 0 && stillFrom_ + static_cast<std::uint64_t>(stillCount_) == frame) {
    ++stillCount_;
    return;
  }
  flushStill();
  stillFrom_ = frame;
  stillCount_ = 1;
}

void Recorder::frameDone(std::uint64_t frame, const RunHash& hash) {
  // A check is written only when notifications were posted since the last one, so quiet frames add
  // no line and do not break up a still run.
  if (hash.posts() != checkedPosts_) {
    checkedPosts_ = hash.posts();
    RecordedEvent h;
    h.kind = RecordedEvent::Kind::check;
    h.frame = frame;
    h.hash = hash.value();
    write(h);
  }
  // With a still run open the flush is put off and dirty_ stays set, so the first later frame
  // without an open run catches up. Long idle stretches thus cause no disk work.
  if (dirty_ && stillCount_ == 0) {
    std::fflush(f_);
    dirty_ = false;
  }
}

void Recorder::end(std::uint64_t frame, std::uint64_t hash, std::uint64_t posts) {
  const bool wasCut = cut_;
  cut_ = false;  // the end line is written past the cap: it is what checks the rest
  flushStill();
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::end;
  e.frame = frame;
  e.hash = hash;
  e.posts = posts;
  // Goes through line() and not write(), so a recording that has just passed the cap still gets
  // its end instead of a cut. One that was already cut gets no end line.
  if (!wasCut) line(eventLine(e));
  cut_ = wasCut;
  std::fflush(f_);
}

// ---- reading ----

std::optional<Recording> readRecording(const fs::path& file, std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot read the recording " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  // The size is checked before reading, so a huge file is turned away without loading it.
  // readWhole applies the limit again, as the file may have grown in between.
  if (size > kMaxRecordingBytes) {
    error = file.string() + " is larger than any recording (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  const auto text = readWhole(file, kMaxRecordingBytes);
  if (!text) {
    error = "cannot read the recording " + file.string();
    return std::nullopt;
  }
  auto r = parseRecording(*text, version(), error);
  // Puts the file in front of the line number and reason that parseRecording gave.
  if (!r) error = file.string() + ": " + error;
  return r;
}

// Reads the fixed start first, then events until the text ends. The first fault gives nullopt and
// a message with its line number, so a caller never receives a partly read recording.
std::optional<Recording> parseRecording(std::string_view text, const std::string& gameVersion, std::string& error) {
  Recording rec;
  RecordedStart& s = rec.start;
  std::size_t at = 0, lineNo = 0;
  // Gives views into the text without the line break, and drops a carriage return so files with
  // Windows line ends read the same. A last line without a break is accepted; false means the text
  // is used up.
  auto nextLine = [&](std::string_view& out) {
    if (at >= text.size()) return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    out = text.substr(at, end - at);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    at = end + 1;
    ++lineNo;
    return true;
  };
  // Returns nullopt itself, so each failure can be written as one return statement.
  auto bad = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  std::string_view line;
  if (!nextLine(line)) return bad("empty file, not a recording");
  {
    // Asks for one word more than is allowed, so a surplus word shows up in the count: three words
    // here mean a refusal. The size, save and autoplay lines use the same means.
    const auto w = words(line, 3);
    if (w.size() != 2 || w[0] != kReplayMagic) return bad("not a recording of this game (it starts with \"wdreplay\")");
    int format = 0;
    if (!integer(w[1], format)) return bad("the format number is not a number");
    if (format != kReplayFormat)
      return bad("recording format " + std::string(w[1]) + " is not known to this version, which reads format " +
                 std::to_string(kReplayFormat));
  }
  // The start: fixed keys, in this order.
  static constexpr const char* kKeys[] = {"game",     "seed", "lang", "scene",    "size", "utc",
                                          "settings", "save", "save", "autoplay", "begin"};
  // Each key must be the first word of the next line. "save" stands twice, and the file name on
  // the line tells which save it is; "begin" needs no branch, since matching it is all it has to
  // do.
  for (const char* key : kKeys) {
    if (!nextLine(line)) return bad("the recording ends before its start is complete");
    std::string_view rest;
    const auto w = words(line, 1, &rest);
    if (w.empty() || w[0] != key) return bad(std::string("expected \"") + key + "\"");
    const std::string k = key;
    if (k == "game") {
      s.version = std::string(rest);
      if (s.version != gameVersion)
        return bad("made by version " + s.version + " of the game; this is version " + gameVersion +
                   ", which may not play it the same, so it is not played (use version " + s.version + ")");
    } else if (k == "seed") {
      if (!integer(rest, s.seed)) return bad("the seed is not a number");
    } else if (k == "lang") {
      const auto l = device::parseLanguage(rest);
      if (!l) return bad("the language is not es or en");
      s.language = *l;
    } else if (k == "scene") {
      if (rest.empty() || rest.size() > 200) return bad("no first scene");
      s.scene = std::string(rest);
    } else if (k == "size") {
      const auto v = words(rest, 3);
      if (v.size() != 2 || !integer(v[0], s.width) || !integer(v[1], s.height) || s.width < 160 || s.height < 90 ||
          s.width > 16384 || s.height > 16384)
        return bad("the size is not two numbers");
    } else if (k == "utc") {
      if (!integer(rest, s.utcOffset) || s.utcOffset < -86400 || s.utcOffset > 86400)
        return bad("the time zone is not a number of seconds");
    } else if (k == "settings") {
      // With exceptions turned off, bad JSON gives a discarded value, which is not an object
      // either, so one test covers both cases.
      s.settings = nlohmann::json::parse(rest, nullptr, false);
      if (!s.settings.is_object()) return bad("the settings are not a JSON object");
    } else if (k == "save") {
      const auto v = words(rest, 3);
      if (v.size() != 2 || (v[0] != "datos.dat" && v[0] != "quest.dat")) return bad("expected a save file");
      std::optional<std::string>& into = v[0] == "datos.dat" ? s.datos : s.quest;
      if (!unblob(v[1], into)) return bad("the save file " + std::string(v[0]) + " is not base64");
    } else if (k == "autoplay") {
      const auto v = words(rest, 3);
      if (v.size() != 2 || (v[0] != "0" && v[0] != "1") || !integer(v[1], s.autoplayGames) || s.autoplayGames < 0)
        return bad("autoplay takes 0 or 1 and a number of games");
      s.autoplay = v[0] == "1";
    }
  }
  using K = RecordedEvent::Kind;
  std::uint64_t lastFrame = 0;
  while (nextLine(line)) {
    if (line.empty()) continue;
    // Blank lines are skipped before this test, so they may still follow the end.
    if (rec.end) return bad("nothing may follow the end");
    std::string_view rest;
    const auto w = words(line, 2, &rest);
    RecordedEvent e;
    if (w.size() < 2 || !integer(w[0], e.frame)) return bad("expected a frame number and a kind");
    // Equal frames are fine, since several events can fall in one frame; only going back is
    // refused.
    if (e.frame < lastFrame)
      return bad("frame " + std::string(w[0]) + " comes after frame " + std::to_string(lastFrame));
    lastFrame = e.frame;
    if (w[1].size() != 1) return bad("unknown kind '" + std::string(w[1]) + "'");
    // The cast accepts any character; one that matches no kind falls to the default case below.
    e.kind = static_cast<K>(w[1][0]);
    // The longest kind takes four arguments, so asking for five is enough to notice a surplus one.
    const auto args = words(rest, 5);
    auto argc = [&](std::size_t n) { return args.size() == n; };
    switch (e.kind) {
      case K::down:
      case K::move:
      case K::up:
        if (!argc(3) || !real(args[0], e.point.x) || !real(args[1], e.point.y) || !integer(args[2], e.finger))
          return bad("a touch takes x, y and a finger");
        break;
      case K::back:
      case K::pause:
      case K::resume:
      case K::cut:
        if (!args.empty()) return bad("this kind takes nothing");
        break;
      case K::screen: {
        if (!argc(3) || !real(args[0], e.width) || !(e.width > 0) || (args[1] != "0" && args[1] != "1") ||
            (args[2] != "0" && args[2] != "1"))
          return bad("a screen takes a width, 0 or 1 (upright) and 0 or 1 (shake and flashes)");
        e.portrait = args[1] == "1";
        e.motion = args[2] == "1";
        break;
      }
      case K::still:
        if (!argc(1) || !integer(args[0], e.count) || e.count <= 0) return bad("a still run takes a count");
        break;
      case K::console:
        if (rest.empty()) return bad("an empty console line");
        if (!changesTheGame(rest))
          return bad("the console command '" + console::commandName(rest) + "' is not one a recording keeps");
        e.text = std::string(rest);
        break;
      case K::time: {
        std::optional<std::string> body, why;
        if (!argc(4) || (args[0] != "0" && args[0] != "1") || !integer(args[1], e.status) || !unblob(args[2], body) ||
            !unblob(args[3], why))
          return bad("a time answer takes ok, status, body and error");
        e.ok = args[0] == "1";
        // A "-" was read as an empty optional, which here becomes empty text again, the reverse of
        // blob().
        e.text = body.value_or("");
        e.detail = why.value_or("");
        break;
      }
      case K::clock:
        if (!argc(1) || !integer(args[0], e.millis)) return bad("a clock reading takes milliseconds");
        break;
      case K::advert:
        if (!argc(2)) return bad("an advert takes a placement and a result");
        e.text = std::string(args[0]);
        e.detail = std::string(args[1]);
        break;
      case K::check:
        if (!argc(1) || !hex64(args[0], e.hash)) return bad("a check takes 16 hex digits");
        break;
      case K::end:
        if (!argc(2) || !hex64(args[0], e.hash) || !integer(args[1], e.posts))
          return bad("the end takes a hash and a count");
        // The end is kept apart from the events, and the continue keeps it out of their list.
        rec.end = e;
        continue;
      default: return bad("unknown kind '" + std::string(w[1]) + "'");
    }
    if (e.kind == K::cut) rec.cut = true;
    rec.events.push_back(std::move(e));
  }
  return rec;
}

// ---- settings ----

nlohmann::json settingsJson(const Settings& s) {
  // settingsFrom reads these same keys. A setting added to only one of the two is lost on the way
  // and comes back with its default.
  return {{"advertGameId", s.advertGameId},
          {"advertTestMode", s.advertTestMode},
          {"storeHost", s.storeHost},
          {"packageId", s.packageId},
          {"timeServiceUrl", s.timeServiceUrl},
          {"keepRecordings", s.keepRecordings},
          {"autoplay",
           {{"reactionMin", s.autoplay.reactionMin},
            {"reactionMax", s.autoplay.reactionMax},
            {"missChance", s.autoplay.missChance}}}};
}

Settings settingsFrom(const nlohmann::json& j) {
  // Starts from the defaults and replaces only what is present with the right type, so
  // {"storeHost": 5} keeps the default host and nothing is reported.
  Settings s;
  auto text = [&](const char* key, std::string& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
  };
  auto real = [](const nlohmann::json& o, const char* key, float& out) {
    // Whole numbers are accepted too: 1 is read as 1.0.
    if (auto it = o.find(key); it != o.end() && it->is_number()) out = it->get<float>();
  };
  text("advertGameId", s.advertGameId);
  text("storeHost", s.storeHost);
  text("packageId", s.packageId);
  text("timeServiceUrl", s.timeServiceUrl);
  if (auto it = j.find("advertTestMode"); it != j.end() && it->is_boolean()) s.advertTestMode = it->get<bool>();
  // A fraction such as 2.5 is not an integer and leaves the default, while -3 is clamped to 0.
  if (auto it = j.find("keepRecordings"); it != j.end() && it->is_number_integer())
    s.keepRecordings = std::clamp(it->get<int>(), 0, kMaxKeptRecordings);
  if (auto it = j.find("autoplay"); it != j.end() && it->is_object()) {
    real(*it, "reactionMin", s.autoplay.reactionMin);
    real(*it, "reactionMax", s.autoplay.reactionMax);
    real(*it, "missChance", s.autoplay.missChance);
  }
  return s;
}

// ---- kept recordings ----

fs::path nextKeptRecording(const fs::path& folder, int keep, std::chrono::system_clock::time_point now) {
  // Makes room by deleting old recordings, then returns a free name without creating the file. A
  // folder that cannot be listed just gives an empty list.
  std::error_code ec;
  std::vector<fs::path> old;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".wdr" && it->path().filename().string().rfind("game-", 0) == 0)
      old.push_back(it->path());
  std::sort(old.begin(), old.end());  // names are UTC times: oldest first
  // One place is left for the new file. With keep 5 and 7 old files room is 4, so the three oldest
  // go and four stay; with keep 0 all of them go.
  const std::size_t room = keep > 0 ? static_cast<std::size_t>(keep - 1) : 0;
  // Adding room to i, rather than subtracting it from the size, avoids unsigned wrap-around when
  // there are fewer files than room. A file that cannot be removed is passed over.
  for (std::size_t i = 0; i + room < old.size(); ++i) fs::remove(old[i], ec);
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  // UTC keeps the order of the names in step with time when the local zone or summer time changes.
  gmtime_r(&t, &utc);
  char name[64];
  std::strftime(name, sizeof name, "game-%Y%m%d-%H%M%S", &utc);
  fs::path file = folder / (std::string(name) + ".wdr");
  // The name is exact to the second, so another recording in the same second gets -2, then -3, up
  // to -99.
  for (int n = 2; fs::exists(file, ec) && n < 100; ++n)
    file = folder / (std::string(name) + "-" + std::to_string(n) + ".wdr");
  return file;
}

}  // namespace wd::game
