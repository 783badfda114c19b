#pragma once
// A one-shot HTTP server on 127.0.0.1 for tests: a thread with a listening socket that answers one request with
// a fixed status, or holds it without ever answering (a stuck server), or holds it until the test releases it (an
// answer that comes exactly when the test wants it).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vx::test {

class TestHttpServer {
public:
    enum class Mode { Answer, Hold, AnswerWhenReleased };

    explicit TestHttpServer(int status = 200, Mode mode = Mode::Answer) : status(status), mode(mode) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 64);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        stop = true;
        worker.join();
        ::close(listener);
    }

    std::string url(const std::string& path = "/probe") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // A port on 127.0.0.1 that nothing listens on. The socket stays bound (never listening) until the test process
    // ends, so a test running beside this one cannot take the port and answer on it.
    static int ClosedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        return ntohs(addr.sin_port);
    }

    // Lets a server in AnswerWhenReleased mode send its answer.
    void Release() { released = true; }

    std::atomic<int> requests{0};
    // Connections accepted (a stuck server accepts them all).
    std::atomic<int> connections{0};
    std::string firstRequestLine;

private:
    // Waits for the socket in short slices so that stop is seen quickly.
    bool WaitReadable(int fd) {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void Serve() {
        if (!WaitReadable(listener)) return;
        int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) return;
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        firstRequestLine = request.substr(0, request.find("\r\n"));
        ++connections;
        ++requests;
        while (mode == Mode::AnswerWhenReleased && !released && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (mode == Mode::Hold) {
            // A stuck server accepts every later connection too and never answers any.
            std::vector<int> held{client};
            while (WaitReadable(listener)) {
                const int more = ::accept(listener, nullptr, nullptr);
                if (more < 0) break;
                held.push_back(more);
                ++connections;
            }
            for (int fd : held) ::close(fd);
            return;
        }
        if (!stop) {
            const std::string body = status < 400 ? "ok" : "nope";
            const std::string reply = "HTTP/1.1 " + std::to_string(status) +
                                      " X\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    int status;
    Mode mode;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> released{false};
    std::thread worker;
};

}  // namespace vx::test
