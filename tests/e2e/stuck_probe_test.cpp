// The real program against a probe address whose server accepts every connection and never answers (a captive
// portal, a dead network): a fast run of scene loads makes one request, not one per scene, and the program ends
// cleanly with its summary while that request is still waiting.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"

namespace vx::e2e {
namespace {

// Accepts on 127.0.0.1 and holds every connection open without a byte in answer (TLS handshakes wait for ever).
class SilentServer {
public:
    SilentServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 256);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        worker = std::thread([this] {
            while (!stop) {
                pollfd p{listener, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const int fd = ::accept(listener, nullptr, nullptr);
                if (fd < 0) continue;
                held.push_back(fd);
                ++connections;
            }
            for (int fd : held) ::close(fd);
        });
    }
    ~SilentServer() {
        stop = true;
        worker.join();
        ::close(listener);
    }
    int port = 0;
    std::atomic<int> connections{0};

private:
    int listener = -1;
    std::vector<int> held;
    std::atomic<bool> stop{false};
    std::thread worker;
};

TEST(StuckProbe, SceneLoadsShareOneRequestAndTheProgramEndsCleanly) {
    SilentServer server;
    TempDir dir("stuck-probe");
    // The shipped data with the probe address on the silent server, read before the shipped assets.
    const std::filesystem::path assets = dir.path / "assets";
    std::filesystem::create_directories(assets / "data");
    for (const char* file : {"cars.json", "quests.json", "maps.json", "build.json"})
        std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_ASSETS) / "data" / file, assets / "data" / file);
    nlohmann::json build = nlohmann::json::parse(std::ifstream(assets / "data" / "build.json"));
    build["probeAddress"] = "https://127.0.0.1:" + std::to_string(server.port) + "/probe";
    std::ofstream(assets / "data" / "build.json") << build.dump(2);

    // The main menu and the garage each check the connection when they start: 41 scene starts.
    std::string script = "5 tap privacyAcceptButton\n";
    int frame = 20;
    for (int i = 0; i < 20; ++i, frame += 24)
        script += std::to_string(frame) + " tap carsButton\n" + std::to_string(frame + 12) + " tap backButton\n";
    script += std::to_string(frame + 10) + " quit\n";
    std::ofstream(dir.path / "loop.txt") << script;

    const ProgramResult r = RunProgram({"--headless", "--scene", "MainMenu", "--script",
                                        (dir.path / "loop.txt").string(), "--data-dir", (dir.path / "data").string()},
                                       "VRELLIX_ASSETS=" + Quote(assets.string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary().value("scene", ""), "MainMenu") << "the summary is printed";
    EXPECT_EQ(server.connections.load(), 1) << "one probe for every scene";
    std::size_t reports = 0;
    for (std::size_t at = r.err.find("still running"); at != std::string::npos;
         at = r.err.find("still running", at + 1))
        ++reports;
    EXPECT_LE(reports, 1u) << r.err;
}

}  // namespace
}  // namespace vx::e2e
