// Linked shader programs kept between runs (glGetProgramBinary / glProgramBinary), so that a start after the first
// compiles no shader. One file per program, named after a hash of its sources and the GL that built it; the file
// repeats what it was made from and carries a checksum, so that an entry from another driver, another version of the
// sources or a damaged file is recognised, ignored and written again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/gles3/GlBackend.h"

namespace vx::gl {

namespace {

constexpr char kMagic[4] = {'V', 'X', 'P', 'B'};
constexpr uint32_t kFormatVersion = 1;

Renderer::ProgramCounts counts;

uint64_t Hash(const void* data, std::size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
uint64_t Hash(const std::string& s, uint64_t h = 1469598103934665603ull) { return Hash(s.data(), s.size(), h); }

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// What the cached binaries must have been made by: this driver, on this device, at this version.
std::string DriverIdentity() {
    return GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION);
}

std::filesystem::path CacheDirectory() {
    if (!Renderer::programCacheDirectory.empty()) return Renderer::programCacheDirectory;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "vrellix";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".cache/vrellix";
    return {};
}

// A little-endian reader over the bytes of a cache file: every read checks that the bytes are there.
struct Reader {
    const std::vector<unsigned char>& bytes;
    std::size_t at = 0;
    bool Take(void* out, std::size_t n) {
        if (n > bytes.size() - at) return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    }
    bool U32(uint32_t& v) { return Take(&v, sizeof v); }
    bool U64(uint64_t& v) { return Take(&v, sizeof v); }
    bool Text(std::string& s) {
        uint32_t n = 0;
        if (!U32(n) || n > bytes.size() - at) return false;
        s.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
};

void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void PutU64(std::string& out, uint64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void PutText(std::string& out, const std::string& s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out += s;
}

bool BinariesSupported() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

}  // namespace

ProgramCacheEntry::ProgramCacheEntry(const char* vertex, const char* fragment) {
    if (!BinariesSupported()) return;
    const std::filesystem::path dir = CacheDirectory();
    if (dir.empty()) return;
    driver = DriverIdentity();
    sourceHash = Hash(std::string(fragment), Hash(std::string(vertex)));
    const uint64_t key = Hash(driver, sourceHash);
    char name[40];
    std::snprintf(name, sizeof name, "program-%016llx.bin", static_cast<unsigned long long>(key));
    file = dir / name;
}

GLuint ProgramCacheEntry::Load() const {
    if (file.empty()) return 0;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    // Read whole, in one go.
    const std::streamoff size = in.tellg();
    if (size <= 0) return 0;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return 0;
    Reader r{bytes};
    char magic[4] = {};
    uint32_t version = 0, format = 0, length = 0;
    uint64_t hash = 0, checksum = 0;
    std::string madeBy;
    const bool whole = r.Take(magic, sizeof magic) && r.U32(version) && r.Text(madeBy) && r.U64(hash) &&
                       r.U32(format) && r.U32(length) && r.U64(checksum) && length == bytes.size() - r.at;
    if (!whole || std::memcmp(magic, kMagic, sizeof magic) != 0 || version != kFormatVersion) {
        Log::Warn("Shader cache entry {} is damaged; building the program again", file.string());
        return 0;
    }
    // Made by another driver or from other sources: not for us (the key makes this rare).
    if (madeBy != driver || hash != sourceHash) return 0;
    if (Hash(bytes.data() + r.at, length) != checksum) {
        Log::Warn("Shader cache entry {} does not match its checksum; building the program again", file.string());
        return 0;
    }
    const GLuint program = glCreateProgram();
    glProgramBinary(program, static_cast<GLenum>(format), bytes.data() + r.at, static_cast<GLsizei>(length));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // The driver may refuse a binary it made (after an update, say): then it is built again.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    ++counts.loaded;
    return program;
}

void ProgramCacheEntry::Store(GLuint program) const {
    if (file.empty()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<unsigned char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (glGetError() != GL_NO_ERROR || written <= 0) return;
    binary.resize(static_cast<std::size_t>(written));
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kFormatVersion);
    PutText(out, driver);
    PutU64(out, sourceHash);
    PutU32(out, format);
    PutU32(out, static_cast<uint32_t>(binary.size()));
    PutU64(out, Hash(binary.data(), binary.size()));
    out.append(reinterpret_cast<const char*>(binary.data()), binary.size());
    // Written beside and then renamed over, so that a reader never sees half a file.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
            Log::Info("Shader cache {} is not writable; programs are built at every start",
                      file.parent_path().string());
            return;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) std::filesystem::remove(temporary, ec);
}

void CountCompiledProgram() { ++counts.compiled; }

}  // namespace vx::gl

namespace vx {
Renderer::ProgramCounts Renderer::programCounts() { return gl::counts; }
}  // namespace vx
