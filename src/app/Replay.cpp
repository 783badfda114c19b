/*
 * Turns a recorded run into a compact byte string and back, and moves that string to and from
 * disk. Encode writes the fields in a fixed order through Writer, and Decode has to read them in
 * that same order through Reader, because apart from the flags of an event nothing in the bytes
 * says which field comes next. The string starts with the magic and the version and ends with an
 * eight-byte checksum. BuildId names the running program, and From and ToInput convert between
 * live input events and stored ones.
 */
#include "app/Replay.h"

#ifndef __EMSCRIPTEN__
#include <link.h>
#endif

#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/CommandLine.h"
#include "engine/Log.h"

namespace vx {

namespace {

constexpr char kMagic[4] = {'V', 'X', 'R', 'P'};
// Which optional fields an event carries.
constexpr unsigned kHasCode = 1, kHasPointer = 2, kHasName = 4, kHasPosition = 8, kHasPressure = 16, kHasValue = 32;
// A recording is never larger than this; anything bigger is not one of ours.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Folds the bytes one at a time into a 64-bit checksum. Going through unsigned char keeps bytes
// from 0x80 up from sign-extending into the high bits. Both constants are part of the format: with
// another value here, existing recordings fail the check in Decode.
uint64_t Fnv1a(const char* data, std::size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Appends to `bytes`. Its methods have namesakes in Reader that undo them, so the two classes must
// change together.
class Writer {
public:
    std::string bytes;
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02
    // in hex, and values below 128 take one byte.
    void U(uint64_t v) {
        while (v >= 0x80) {
            bytes.push_back(static_cast<char>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<char>(v));
    }
    // Moves the sign to the lowest bit so that small negative numbers stay short: 0, -1, 1 and -3
    // become 0, 1, 2 and 5. Without it, -1 would take ten bytes.
    void I(int64_t v) { U((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // Copies the value's memory as it lies, in the machine's byte order. The width of T is part of
    // the format: writing a float where Decode reads a double would shift the fields after it.
    template <class T>
    void Raw(T v) {
        char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        bytes.append(b, sizeof v);
    }
    void S(const std::string& s) {
        U(s.size());
        bytes += s;
    }
};

// Reads up to `end`, starting just after the magic. A failure sticks: later reads return zero or
// an empty string, so Decode can read on and test `ok` at the end instead of after each field. It
// holds a reference to the string, which has to outlive it.
class Reader {
public:
    Reader(const std::string& b, std::size_t end) : bytes(b), end(end) {}
    bool ok = true;
    uint64_t U() {
        uint64_t v = 0;
        // Shifts run from 0 to 63, so a number has at most ten bytes; one that still asks for more
        // after the tenth is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= end) return Fail();
            const auto c = static_cast<unsigned char>(bytes[pos++]);
            v |= static_cast<uint64_t>(c & 0x7f) << shift;
            if (!(c & 0x80)) return v;
        }
        return Fail();
    }
    int64_t I() {
        const uint64_t u = U();
        // Undoes Writer::I: 5 gives 2 ^ -1, which is -3.
        return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    }
    template <class T>
    T Raw() {
        T v{};
        // `pos` never passes `end`, so this subtraction cannot wrap. Decode's size check makes
        // that true from the start.
        if (end - pos < sizeof v) return static_cast<T>(Fail());
        std::memcpy(&v, bytes.data() + pos, sizeof v);
        pos += sizeof v;
        return v;
    }
    std::string S() {
        const uint64_t n = U();
        // Compares with the bytes left instead of testing pos + n, which could overflow for a huge
        // length.
        if (!ok || n > end - pos) {
            Fail();
            return {};
        }
        std::string s = bytes.substr(pos, n);
        pos += n;
        return s;
    }
    // A count of items of at least `minBytes` each: never more than the bytes left could hold.
    uint64_t Count(std::size_t minBytes) {
        const uint64_t n = U();
        // With 100 bytes left and items of at least 3 bytes, 33 passes and 34 fails, so a damaged
        // count cannot drive a long loop.
        if (n > (end - pos) / minBytes) return Fail();
        return n;
    }
    bool AtEnd() const { return pos == end; }

private:
    // Moving `pos` to the end is what makes the later reads fail too. It also makes AtEnd true, so
    // AtEnd alone does not prove success.
    uint64_t Fail() {
        ok = false;
        pos = end;
        return 0;
    }
    const std::string& bytes;
    std::size_t end;
    std::size_t pos = sizeof kMagic;
};

#ifndef __EMSCRIPTEN__
// Callback for dl_iterate_phdr: appends the build id in hex to the string behind `out`, or leaves
// it as it was when no note holds one. Both returns are nonzero, which ends the iteration after
// the first object.
int DlBuildId(dl_phdr_info* info, size_t, void* out) {
    // The first object is the program itself.
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        // A note is a header, a name and a description, the last two padded to four bytes: a
        // length of 5 takes up 8. The name length of 4 counts the zero after "GNU".
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof *n;
            const char* desc = name + ((n->n_namesz + 3) & ~3u);
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                desc + n->n_descsz <= end) {
                static constexpr char kHex[] = "0123456789abcdef";
                for (unsigned k = 0; k < n->n_descsz; ++k) {
                    const auto c = static_cast<unsigned char>(desc[k]);
                    id.push_back(kHex[c >> 4]);
                    id.push_back(kHex[c & 15]);
                }
                return 1;
            }
            p = desc + ((n->n_descsz + 3) & ~3u);
        }
    }
    return 1;
}
#endif

}  // namespace

// Leaves `frame` and `name` at their defaults: a stored name is an index into the recording's
// `names`, which is not at hand here.
Replay::Event Replay::Event::From(const InputEvent& e) {
    Event r;
    r.kind = e.kind;
    r.down = e.down;
    r.code = e.code;
    r.pointer = e.pointer;
    r.x = e.x;
    r.y = e.y;
    r.pressure = e.pressure;
    r.value = e.value;
    return r;
}

InputEvent Replay::ToInput(const Event& e) const {
    InputEvent x;
    x.kind = e.kind;
    x.down = e.down;
    x.code = e.code;
    x.pointer = e.pointer;
    x.x = e.x;
    x.y = e.y;
    x.pressure = e.pressure;
    x.value = e.value;
    // Name indexes count from 1, with 0 for no name, so 1 is names[0]. An index past the table
    // leaves the name unset.
    if (e.name > 0 && e.name <= names.size()) x.name = names[e.name - 1];
    return x;
}

const std::string& Replay::BuildId() {
    // Worked out on the first call and kept, so the returned reference stays valid afterwards.
    static const std::string id = [] {
        std::string s;
#ifndef __EMSCRIPTEN__
        dl_iterate_phdr(DlBuildId, &s);
#endif
        // A binary linked without a build id still refuses recordings of other builds by its size and time.
        if (s.empty()) {
            std::error_code ec;
            // When the link cannot be read, both numbers fall back to 0 and the id is "size-0-0".
            const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
            const auto size = ec ? 0 : std::filesystem::file_size(self, ec);
            const auto when = ec ? 0 : std::filesystem::last_write_time(self, ec).time_since_epoch().count();
            s = "size-" + std::to_string(size) + "-" + std::to_string(static_cast<long long>(when));
        }
        return s;
    }();
    return id;
}

std::string Replay::Encode() const {
    Writer w;
    w.bytes.append(kMagic, sizeof kMagic);
    // The version comes before the other fields so that Decode can recognise another format before
    // it interprets the rest.
    w.U(kVersion);
    w.S(buildId);
    w.S(map);
    w.I(car);
    w.U(seed);
    w.I(date);
    w.I(score);
    w.I(coins);
    w.U(frames);
    w.Raw(seconds);

    // The generator's text is a few hundred numbers: kept as varints, a third of its size.
    {
        std::istringstream words(randomState);
        std::vector<uint64_t> numbers;
        // Stops at the first word that is not an unsigned number. Decode joins the numbers again
        // with single spaces.
        for (uint64_t v; words >> v;) numbers.push_back(v);
        w.U(numbers.size());
        for (uint64_t v : numbers) w.U(v);
    }
    w.S(inputState);
    for (double d : {time, unscaledTime, realtime, timing.lastNow, timing.startNow, timing.fixedAccumulator, fixedStep})
        w.Raw(d);
    w.U(frameCount);
    for (float f : {timeScale, deltaTime, unscaledDeltaTime, fixedDeltaTime, maximumDeltaTime}) w.Raw(f);
    w.U(timing.fixedStepCount);
    w.U(fixedClock);
    w.I(startMicros);
    w.U(localTicks);
    w.I(screenWidth);
    w.I(screenHeight);
    w.U(keyboard);
    w.U(autoplay);
    w.I(quality);
    w.I(language);
    w.U(prefs.size());
    for (const auto& p : prefs) {
        w.S(p.key);
        // The flag goes before the value because Decode needs it to choose between a string and an
        // integer.
        w.U(p.isString);
        if (p.isString)
            w.S(p.stringValue);
        else
            w.I(p.intValue);
    }

    w.S(lastPlayMap);
    w.S(cover.overlay);
    w.S(cover.target);
    w.Raw(cover.outSeconds);
    w.U(runs.size());
    for (const FrameRun& r : runs) {
        w.U(r.micros);
        w.U(r.count);
    }
    w.U(names.size());
    for (const auto& n : names) w.S(n);
    w.U(events.size());
    uint32_t frame = 0;
    for (const Event& e : events) {
        // Frames as steps from the last event's: most are small.
        w.U(e.frame - frame);
        // Events on frames 10, 10 and 14 are stored as 10, 0 and 4.
        frame = e.frame;
        // Only the fields an event uses: a key is three bytes, a finger some fifteen.
        const unsigned fields = (e.code ? kHasCode : 0) | (e.pointer ? kHasPointer : 0) | (e.name ? kHasName : 0) |
                                (e.x != 0 || e.y != 0 ? kHasPosition : 0) | (e.pressure != 1 ? kHasPressure : 0) |
                                (e.value != 0 ? kHasValue : 0);
        w.U(static_cast<uint8_t>(e.kind) | (e.down ? 0x80 : 0));
        // A field left out comes back as Event's default, so those defaults have to match the
        // values tested above: 1 for the pressure, 0 for the others.
        w.U(fields);
        if (fields & kHasCode) w.U(e.code);
        if (fields & kHasPointer) w.I(e.pointer);
        if (fields & kHasName) w.U(e.name);
        if (fields & kHasPosition) {
            w.Raw(e.x);
            w.Raw(e.y);
        }
        if (fields & kHasPressure) w.Raw(e.pressure);
        if (fields & kHasValue) w.Raw(e.value);
    }
    w.S(summary);
    // The sum is computed before Raw appends it, so it covers everything from the magic up to
    // itself.
    w.Raw(Fnv1a(w.bytes.data(), w.bytes.size()));
    // `bytes` is a member of a local, which a plain return would copy; the move avoids that.
    return std::move(w.bytes);
}

// Returns nothing on success, otherwise the reason as a phrase. Fields go into a local Replay
// first, so `out` is unchanged after an error.
std::optional<std::string> Replay::Decode(const std::string& bytes, Replay& out) {
    // At least 12 bytes are needed, 4 of magic and 8 of checksum; without this test the
    // subtraction below could wrap.
    if (bytes.size() < sizeof kMagic + sizeof(uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::string("it is not a recording of this game");
    const std::size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    Reader r(bytes, body);
    const uint64_t version = r.U();
    if (r.ok && version != kVersion)
        return "it was recorded in format " + std::to_string(version) + "; this build reads format " +
               std::to_string(kVersion);
    // Tested after the version, so a recording in another format is reported as such and not as
    // damaged.
    if (sum != Fnv1a(bytes.data(), body)) return std::string("it is damaged (its checksum does not match)");
    Replay x;
    x.buildId = r.S();
    x.map = r.S();
    x.car = static_cast<int>(r.I());
    x.seed = static_cast<uint32_t>(r.U());
    x.date = r.I();
    x.score = static_cast<int>(r.I());
    x.coins = static_cast<int>(r.I());
    x.frames = r.U();
    x.seconds = r.Raw<double>();

    for (uint64_t n = r.Count(1); n-- > 0 && r.ok;) {
        x.randomState += std::to_string(r.U());
        // `n` has already been counted down here: for three numbers it is 2, 1 and 0, so no space
        // follows the last.
        if (n) x.randomState += ' ';
    }
    x.inputState = r.S();
    for (double* d : {&x.time, &x.unscaledTime, &x.realtime, &x.timing.lastNow, &x.timing.startNow,
                      &x.timing.fixedAccumulator, &x.fixedStep})
        *d = r.Raw<double>();
    x.frameCount = r.U();
    for (float* f : {&x.timeScale, &x.deltaTime, &x.unscaledDeltaTime, &x.fixedDeltaTime, &x.maximumDeltaTime})
        *f = r.Raw<float>();
    x.timing.fixedStepCount = r.U();
    x.fixedClock = r.U() != 0;
    x.startMicros = r.I();
    x.localTicks = r.U();
    x.screenWidth = static_cast<int>(r.I());
    x.screenHeight = static_cast<int>(r.I());
    x.keyboard = r.U() != 0;
    x.autoplay = r.U() != 0;
    x.quality = static_cast<int>(r.I());
    x.language = static_cast<int>(r.I());
    // The smallest entry is three bytes: an empty key's length, the flag and a one-byte value.
    for (uint64_t n = r.Count(3); n-- > 0 && r.ok;) {
        PlayerPrefs::Entry p;
        p.key = r.S();
        p.isString = r.U() != 0;
        p.intValue = 0;
        if (p.isString)
            p.stringValue = r.S();
        else
            p.intValue = static_cast<int>(r.I());
        x.prefs.push_back(std::move(p));
    }
    x.lastPlayMap = r.S();
    x.cover.overlay = r.S();
    x.cover.target = r.S();
    x.cover.outSeconds = r.Raw<float>();
    for (uint64_t n = r.Count(2); n-- > 0 && r.ok;) {
        FrameRun run;
        run.micros = static_cast<uint32_t>(r.U());
        run.count = static_cast<uint32_t>(r.U());
        x.runs.push_back(run);
    }
    for (uint64_t n = r.Count(1); n-- > 0 && r.ok;) x.names.push_back(r.S());
    uint32_t frame = 0;
    // Three bytes at least: the frame step, the kind and the field flags.
    for (uint64_t n = r.Count(3); n-- > 0 && r.ok;) {
        Event e;
        frame += static_cast<uint32_t>(r.U());
        e.frame = frame;
        const uint64_t kind = r.U();
        e.kind = static_cast<InputEvent::Kind>(kind & 0x7f);
        e.down = (kind & 0x80) != 0;
        const uint64_t fields = r.U();
        if (fields & kHasCode) e.code = static_cast<uint8_t>(r.U());
        if (fields & kHasPointer) e.pointer = static_cast<int16_t>(r.I());
        if (fields & kHasName) e.name = static_cast<uint8_t>(r.U());
        if (fields & kHasPosition) {
            e.x = r.Raw<float>();
            e.y = r.Raw<float>();
        }
        if (fields & kHasPressure) e.pressure = r.Raw<float>();
        if (fields & kHasValue) e.value = r.Raw<double>();
        // Checked before the event is stored. AdvanceClock is taken as the highest kind, so one
        // placed after it in the enum would be refused until this bound moves.
        if ((kind & 0x7f) > static_cast<uint64_t>(InputEvent::Kind::AdvanceClock))
            return "it is damaged (an unknown event)";
        if (e.name > x.names.size()) return "it is damaged (an event names no object)";
        x.events.push_back(e);
    }
    x.summary = r.S();
    // Both tests are needed: a failed read also leaves the reader at the end, and a good read may
    // stop short of it.
    if (!r.ok || !r.AtEnd()) return std::string("it is damaged (it ends early or has bytes left over)");
    uint64_t total = 0;
    // Runs with counts 3 and 2 need `frames` to be 5.
    for (const FrameRun& run : x.runs) total += run.count;
    if (total != x.frames) return std::string("it is damaged (its frames do not add up)");
    out = std::move(x);
    return std::nullopt;
}

std::optional<std::string> Replay::Read(const std::filesystem::path& file, Replay& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return std::string("there is no such file");
    // Tested before opening, since opening a pipe that has no writer would block.
    if (!std::filesystem::is_regular_file(status)) return std::string("it is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string("it cannot be read");
    // One byte more than the limit, so a file that is too large shows itself by filling the
    // buffer. A shorter file sets the stream's eof and fail bits, which is normal here; only bad()
    // means a read error.
    std::string bytes(kMaxFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return std::string("it cannot be read");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) return std::string("it is too large to be a recording");
    return Decode(bytes, out);
}

// Writes a neighbouring ".part" file and renames it over the target, so a failed write leaves an
// earlier recording in place. Failures are logged, the partial file is removed and the result is
// false.
bool Replay::Write(const std::filesystem::path& file) const {
    const std::string bytes = Encode();
    std::filesystem::path tmp = file;
    tmp += ".part";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may reach the disk only now, so the stream is tested after the flush. The
        // end of this block closes the file before the rename.
        o.flush();
        if (!o) {
            Log::Warn("the replay {} could not be written", Printable(file.string()));
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        Log::Warn("the replay {} could not be written: {}", Printable(file.string()), ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace vx
