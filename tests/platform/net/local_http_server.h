#pragma once
// Servers the network tests start on 127.0.0.1, on a port the system picks, and stop at the end.
//
// LocalHttpServer: cpp-httplib, for answers (codes, bodies, parsed queries and forms).
// RawHttpServer: a bare socket that keeps each request's header block exactly as it came over the
// wire, for checking header order (cpp-httplib keeps headers sorted by name).

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Quillon::Platform::Testing {

class LocalHttpServer {
public:
    LocalHttpServer() {
        _server.set_tcp_nodelay(true);
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& Server() { return _server; }

    // Binds and serves; routes must be set before.
    void Start() {
        _port = _server.bind_to_any_port("127.0.0.1");
        if (_port <= 0) {
            throw std::runtime_error("no free port on 127.0.0.1");
        }
        // Connections queue in the listen backlog until the thread accepts them, so a client may
        // connect as soon as Start returns.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() does nothing until the listen loop has begun, so wait for it here: a test that
        // stops at once would otherwise wait for ever in the join.
        while (!_server.is_running()) std::this_thread::yield();
    }
    void Stop() {
        if (_thread.joinable()) {
            _server.stop();
            _thread.join();
        }
    }
    int Port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

class RawHttpServer {
public:
    RawHttpServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 16) != 0) {
            throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
        }
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::pipe2(_stop, O_CLOEXEC);
        _thread = std::thread([this] { Serve(); });
    }
    ~RawHttpServer() {
        [[maybe_unused]] auto written = ::write(_stop[1], "x", 1);
        _thread.join();
        ::close(_listener);
        ::close(_stop[0]);
        ::close(_stop[1]);
    }
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // The request line and header lines of every request received, in order, each without its CRLF.
    std::vector<std::vector<std::string>> Requests() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }

private:
    void Serve() {
        for (;;) {
            pollfd items[2] = {{_listener, POLLIN, 0}, {_stop[0], POLLIN, 0}};
            if (::poll(items, 2, -1) < 0 || (items[1].revents & POLLIN) != 0) {
                return;
            }
            const int connection = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            std::string received;
            char buffer[4096];
            std::size_t end = std::string::npos;
            while ((end = received.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                received.append(buffer, static_cast<std::size_t>(got));
            }
            if (end != std::string::npos) {
                std::vector<std::string> lines;
                std::size_t start = 0;
                while (start < end) {
                    const std::size_t next = received.find("\r\n", start);
                    lines.push_back(received.substr(start, next - start));
                    start = next + 2;
                }
                {
                    std::lock_guard<std::mutex> lock(_mutex);
                    _requests.push_back(std::move(lines));
                }
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                [[maybe_unused]] auto sent = ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(connection);
        }
    }

    int _listener = -1;
    int _stop[2] = {-1, -1};
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::vector<std::string>> _requests;
};

// A port on 127.0.0.1 that nothing listens on: bound, then closed again.
inline int ClosedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

}  // namespace Quillon::Platform::Testing
