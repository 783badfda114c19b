/*
 * Launches the built binary through a shell and gathers its exit code and both output streams into
 * a result, which can split standard output into lines and parse the last one as JSON. Arguments
 * are quoted before they join the command line, while the environment prefix goes in raw so the
 * shell can interpret it. Tests pair this with a scratch directory that must outlive the runs
 * using it.
 */
#pragma once
// Runs the real program and collects what it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vx::e2e {

struct ProgramResult {
    // Stays -1 when the shell could not be started.
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::string cur;
        for (char c : out) {
            if (c == '\n') {
                lines.push_back(cur);
                cur.clear();
            } else {
                cur.push_back(c);
            }
        }
        // Keeps a last line without a newline: "a\nb" gives two lines, "a\n" only one.
        if (!cur.empty()) lines.push_back(cur);
        return lines;
    }
    // The summary: the last line of standard output, as JSON.
    nlohmann::json summary() const {
        auto lines = outLines();
        if (lines.empty()) return {};
        // With exceptions off, malformed text yields a discarded value instead of throwing, so
        // callers check is_object() first.
        return nlohmann::json::parse(lines.back(), nullptr, false);
    }
};

// Closes the quotes around each apostrophe: a'b becomes 'a'\''b'.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q.push_back(c);
    }
    return q + "'";
}

// Runs VX_BINARY with the arguments (each quoted) and an optional environment prefix such as "SDL_VIDEODRIVER=x".
inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::string& env = "") {
    static int counter = 0;
    const auto errFile = std::filesystem::temp_directory_path() /
                         ("vx-e2e-err-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::string cmd = env.empty() ? "" : env + " ";
    cmd += Quote(VX_BINARY);
    for (auto& a : args) cmd += " " + Quote(a);
    // The pipe carries standard output only, so standard error goes through a file.
    cmd += " 2>" + Quote(errFile.string()) + " </dev/null";
    ProgramResult r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int status = ::pclose(p);
        // Death by signal 6 reads as 134, the shell's own convention.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (FILE* e = std::fopen(errFile.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
        std::fclose(e);
    }
    std::filesystem::remove(errFile);
    return r;
}

// A fresh data directory that is removed afterwards.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        static int n = 0;
        path = std::filesystem::temp_directory_path() /
               ("vx-e2e-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        // Clears leftovers of an earlier process that had the same id.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string str() const { return path.string(); }
};

}  // namespace vx::e2e
