/*
 * Turns the program's arguments into a CommandLine, or into an error message for the user. Parse
 * takes the mode from the first argument, walks the rest once from left to right, checking each
 * value as it is read, and checks the words of a subcommand after the walk, when all of them are
 * known. User text quoted in a message goes through Printable, which keeps the message to one line
 * without control characters. Usage and DefaultDataDir stand apart from the parsing and supply the
 * help text and the fallback directory.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Clock.h"

namespace vx {

namespace {

// Succeeds only if the whole text is one number that fits T. "12x", a leading space, a plus sign
// and a value too large all fail, as does a minus sign for an unsigned T. A failed call may still
// have written out: "12x" leaves 12 there, so callers must go by the result.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A finite number: "nan" and "inf" are not a frame time.
bool ParseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    // from_chars ignores the locale, so the decimal sign is a point everywhere; exponents such as
    // 1e-2 are read too.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// The text is written by hand and not derived from Parse, so an option added or changed there has
// to be changed here as well.
std::string CommandLine::Usage() {
    return R"(usage: vrellix [options]
       vrellix prefs list | get KEY | set KEY VALUE | delete KEY | reset   [--data-dir DIR]
       vrellix replays list   [--data-dir DIR]
       vrellix --replay FILE [--headless] [--trace FILE]

  --window WxH          window size (default 540x960)
  --fullscreen          start in full screen
  --mute                no sound
  --keyboard            drive with the keyboard (arrows or A/D) instead of the touch areas
  --data-dir DIR        where saved progress lives (default $XDG_DATA_HOME/vrellix)
  --quality N           graphics quality 0, 1 or 2 for this run (the saved choice stays)
  --now YYYY-MM-DDTHH:MM:SS   start the local clock at this local time (free gifts, daily spin)
  --fps                 show the frame meter
  --lang NAME           play as if the device's language were NAME (German, English, Russian, Indonesian,
                        Spanish, Korean, Japanese, Portuguese, French, Turkish); a language chosen in the
                        settings still wins
  --headless            no window and no sound device; fixed frame time
  --dt SECONDS          fixed frame time (headless default 0.02)
  --seed N              random seed
  --scene NAME          start scene
  --frames N            stop after N frames
  --script FILE         timed input: lines of FRAME COMMAND ARGS
  --autoplay            a driver plays the race
  --trace FILE          JSON lines of the race state, one per physics step
  --progress            print progress lines while running
  --profile             print the per-phase frame time breakdown at the end
  --wav FILE            record what the run sounds like (headless)
  --screenshot F:PATH   write a PNG of the window at frame F (repeatable)
  --replay FILE         play a recorded race back (replays/ of the data directory keeps them)
  --uneven-frames SEED  headless: frames of --dt stretched or shortened at random, as a window's are
  --verbose             more log lines
)";
}

// Takes the first variable that is set and not empty: XDG_DATA_HOME=/data gives /data/vrellix, and
// HOME=/home/me gives /home/me/.local/share/vrellix. With neither, the path lies under the current
// directory. The directory is only named here, not created.
std::filesystem::path CommandLine::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "vrellix";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/vrellix";
    return std::filesystem::current_path() / ".vrellix";
}

// Returns nothing on success and the message on failure. Fields are filled in during the walk, so
// after an error c holds whatever came before the bad argument and should not be used. A repeated
// option overwrites the earlier value, while screenshots add up.
std::optional<std::string> CommandLine::Parse(int argc, char** argv, CommandLine& c) {
    int i = 1;
    // A subcommand counts only as the first argument: after "--mute", the word prefs is an unknown
    // option.
    if (argc > 1 && std::string_view(argv[1]) == "prefs") {
        c.mode = Mode::Prefs;
        i = 2;
    } else if (argc > 1 && std::string_view(argv[1]) == "replays") {
        c.mode = Mode::Replays;
        i = 2;
    }
    // Steps i onto the value, so the loop goes on behind it. The next argument is taken whatever
    // it looks like, which lets "--dt -1" reach the range check and get its own message.
    auto need = [&](std::string_view opt) -> std::optional<std::string_view> {
        if (i + 1 >= argc) return std::nullopt;
        (void)opt;
        return std::string_view(argv[++i]);
    };
    for (; i < argc; ++i) {
        std::string_view a = argv[i];
        auto missing = [&] { return "option " + Printable(a) + " needs a value"; };
        // In the prefs command only --data-dir, --verbose and --help are options: a value such as -5 is a value.
        if ((c.mode == Mode::Prefs || c.mode == Mode::Replays) && a != "--data-dir" && a != "--verbose" &&
            a != "--help" && a != "-h") {
            c.prefsArgs.emplace_back(a);
            continue;
        }
        if (a == "--help" || a == "-h") {
            // This replaces the mode, so "prefs --help" skips the word checks after the loop. The
            // walk goes on, and a bad option further along is still an error.
            c.mode = Mode::Help;
        } else if (a == "--headless") {
            c.headless = true;
            c.headlessGiven = true;
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
            c.windowChosen = true;
        } else if (a == "--mute") {
            c.mute = true;
        } else if (a == "--fps") {
            c.fps = true;
        } else if (a == "--keyboard") {
            c.keyboard = true;
        } else if (a == "--autoplay") {
            c.autoplay = true;
        } else if (a == "--progress") {
            c.progress = true;
        } else if (a == "--profile") {
            c.profile = true;
        } else if (a == "--verbose") {
            c.verbose = true;
        } else if (a == "--dt") {
            auto v = need(a);
            double d;
            if (!v) return missing();
            // The number is read only once ParseDouble has succeeded; 0 is refused and 1 is
            // accepted.
            if (!ParseDouble(*v, d) || d <= 0 || d > 1) return "bad --dt '" + Printable(*v) + "': seconds in (0, 1]";
            c.dt = d;
        } else if (a == "--seed") {
            auto v = need(a);
            if (!v) return missing();
            if (!ParseNumber(*v, c.seed)) return "bad --seed '" + Printable(*v) + "': a whole number";
            // Tells a seed the user gave from the default, even if both are the same number.
            c.seedGiven = true;
        } else if (a == "--scene") {
            auto v = need(a);
            if (!v) return missing();
            if (v->empty()) return "option --scene needs a scene name, not an empty one";
            c.scene = *v;
        } else if (a == "--frames") {
            auto v = need(a);
            uint64_t n;
            if (!v) return missing();
            if (!ParseNumber(*v, n)) return "bad --frames '" + Printable(*v) + "': a whole number";
            c.frames = n;
        } else if (a == "--uneven-frames") {
            auto v = need(a);
            uint32_t n;
            if (!v) return missing();
            // The seed has 32 bits: 4294967295 is the largest accepted, and a minus sign is
            // refused.
            if (!ParseNumber(*v, n)) return "bad --uneven-frames '" + Printable(*v) + "': a whole number (a seed)";
            c.unevenFrames = n;
        } else if (a == "--script" || a == "--trace" || a == "--wav" || a == "--data-dir" || a == "--replay") {
            auto v = need(a);
            if (!v) return missing();
            // The option needs no Printable here, since it can only be one of the five names
            // tested above. An empty value is what a script passes for a quoted variable that is
            // not set.
            if (v->empty()) return "option " + std::string(a) + " needs a path, not an empty one";
            if (a == "--script") c.script = *v;
            if (a == "--trace") c.trace = *v;
            if (a == "--wav") c.wav = *v;
            if (a == "--data-dir") c.dataDir = std::filesystem::path(*v);
            if (a == "--replay") c.replay = *v;
        } else if (a == "--window") {
            auto v = need(a);
            if (!v) return missing();
            auto x = v->find('x');
            // The text is split at the first x, and both halves must be whole numbers of at least
            // 64. "540x960x2" fails because "960x2" is not a number.
            if (x == std::string_view::npos || !ParseNumber(v->substr(0, x), c.windowWidth) ||
                !ParseNumber(v->substr(x + 1), c.windowHeight) || c.windowWidth < 64 || c.windowHeight < 64)
                return "bad --window '" + Printable(*v) + "': WIDTHxHEIGHT, e.g. 540x960";
            c.windowGiven = true;
            // Set by --fullscreen too, whereas windowGiven stands for a size alone.
            c.windowChosen = true;
        } else if (a == "--quality") {
            auto v = need(a);
            int q;
            if (!v) return missing();
            if (!ParseNumber(*v, q) || q < 0 || q > 2) return "bad --quality '" + Printable(*v) + "': 0, 1 or 2";
            c.quality = q;
        } else if (a == "--now") {
            auto v = need(a);
            if (!v) return missing();
            c.now = LocalClock::Parse(*v);
            if (!c.now) return "bad --now '" + Printable(*v) + "': a local date and time, e.g. 2026-12-24T08:00:00";
        } else if (a == "--lang") {
            auto v = need(a);
            if (!v) return missing();
            c.language = SystemLanguageFromName(*v);
            // Unknown is itself a language value, so a name that yields it has to be refused
            // separately.
            if (!c.language || *c.language == SystemLanguage::Unknown)
                return "bad --lang '" + Printable(*v) + "': a language name such as German, English or Korean";
        } else if (a == "--screenshot") {
            auto v = need(a);
            if (!v) return missing();
            auto colon = v->find(':');
            uint64_t f;
            // Only the first colon separates, so the path may hold more of them:
            // "120:/tmp/a:b.png" is frame 120 and "/tmp/a:b.png". In "120:" the colon is the last
            // character, which leaves no path, and it is refused.
            if (colon == std::string_view::npos || !ParseNumber(v->substr(0, colon), f) || colon + 1 >= v->size())
                return "bad --screenshot '" + Printable(*v) + "': FRAME:PATH";
            c.screenshots.push_back({f, std::filesystem::path(std::string(v->substr(colon + 1)))});
        } else {
            // A bare word outside a subcommand ends up here too.
            return "unknown option '" + Printable(a) + "' (see --help)";
        }
    }
    if (c.mode == Mode::Prefs) {
        const auto& p = c.prefsArgs;
        // Each action has a fixed number of words, itself included: "set" needs three, "get" two,
        // "list" one. Options such as --data-dir were taken out during the walk and do not count.
        const bool ok = (p.size() == 1 && (p[0] == "list" || p[0] == "reset")) ||
                        (p.size() == 2 && (p[0] == "get" || p[0] == "delete")) || (p.size() == 3 && p[0] == "set");
        if (!ok) return "usage: vrellix prefs list | get KEY | set KEY VALUE | delete KEY | reset";
    }
    // The replays command collects its words in the same list as prefs.
    if (c.mode == Mode::Replays && (c.prefsArgs.size() != 1 || c.prefsArgs[0] != "list"))
        return "usage: vrellix replays list [--data-dir DIR]";
    return std::nullopt;
}

}  // namespace vx
