#pragma once
// A TCP connection to 127.0.0.1 that sends exactly the bytes a test writes: for what an HTTP
// client library will not send (a body trickled in chunks, headers a line at a time, a request
// that never ends) and for watching when the server closes. Header only, shared by the server
// tests and the load tests.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Server::Testing {

struct RawAnswer {
    int Status = 0;
    std::string Head;  // the status line and the headers, as sent
    std::string Body;

    // The value of the first header of that name (any case), or "".
    std::string Header(std::string_view name) const {
        std::size_t at = Head.find("\r\n");
        while (at != std::string::npos && at + 2 < Head.size()) {
            const std::size_t end = Head.find("\r\n", at + 2);
            const std::string_view line(Head.data() + at + 2, (end == std::string::npos ? Head.size() : end) - at - 2);
            const std::size_t colon = line.find(':');
            if (colon == name.size()) {
                bool same = true;
                for (std::size_t i = 0; i < colon && same; ++i)
                    same = std::tolower(static_cast<unsigned char>(line[i])) ==
                           std::tolower(static_cast<unsigned char>(name[i]));
                if (same) {
                    std::string_view value = line.substr(colon + 1);
                    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                    return std::string(value);
                }
            }
            at = end;
        }
        return {};
    }
};

class RawConnection {
public:
    using Millis = std::chrono::milliseconds;

    explicit RawConnection(int port) {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_fd < 0) return;
        int yes = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Close();
    }
    ~RawConnection() { Close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return _fd >= 0; }
    int Fd() const { return _fd; }

    void Close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

    // Writes all of `bytes` (waiting as long as `timeout` for the socket to take them); false when
    // the server closed or reset the connection, or the time ran out.
    bool Send(std::string_view bytes, Millis timeout = Millis(10'000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!bytes.empty() && _fd >= 0) {
            const ssize_t n = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
            if (!Wait(POLLOUT, deadline)) return false;
        }
        return bytes.empty();
    }

    // True when an answer (or the end of the connection) can be read right now.
    bool Readable() const {
        pollfd p{_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

    // The next answer: the status line, the headers and a Content-Length body. Nothing when the
    // connection ends first or `timeout` passes.
    std::optional<RawAnswer> ReadAnswer(Millis timeout = Millis(10'000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::size_t headEnd;
        while ((headEnd = _pending.find("\r\n\r\n")) == std::string::npos)
            if (!Fill(deadline)) return std::nullopt;
        RawAnswer answer;
        answer.Head = _pending.substr(0, headEnd);
        _pending.erase(0, headEnd + 4);
        if (answer.Head.size() > 12) answer.Status = std::atoi(answer.Head.c_str() + 9);
        const std::string length = answer.Header("Content-Length");
        const std::size_t bodySize = length.empty() ? 0 : static_cast<std::size_t>(std::strtoull(length.c_str(), nullptr, 10));
        while (_pending.size() < bodySize)
            if (!Fill(deadline)) return std::nullopt;
        answer.Body = _pending.substr(0, bodySize);
        _pending.erase(0, bodySize);
        return answer;
    }

    // Reads and drops whatever comes until the server ends the connection (true) or `timeout`
    // passes (false).
    bool ClosedWithin(Millis timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Fill(deadline)) _pending.clear();
        return _ended;
    }

private:
    bool Wait(short events, std::chrono::steady_clock::time_point deadline) const {
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{_fd, events, 0};
        return ::poll(&p, 1, static_cast<int>(left)) > 0;
    }

    // Reads what has come; false at the end of the connection (sets _ended) or the deadline.
    bool Fill(std::chrono::steady_clock::time_point deadline) {
        if (_fd < 0 || _ended) return false;
        if (!Wait(POLLIN, deadline)) return false;
        char buffer[16 * 1024];
        const ssize_t n = ::recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            _pending.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        _ended = true;  // end of stream or a reset
        return false;
    }

    int _fd = -1;
    bool _ended = false;
    std::string _pending;
};

// Sends `piece` (a chunk of a body) again and again until `most` bytes went out, the server
// answers or closes, or a send stalls for 5 s; returns how many bytes went out.
inline std::size_t SendUntilAnswered(RawConnection& c, const std::string& piece, std::size_t most) {
    std::size_t sent = 0;
    while (sent < most && !c.Readable() && c.Send(piece, std::chrono::milliseconds(5000))) sent += piece.size();
    return sent;
}

// "NAME: value\r\n" lines for a request's head.
inline std::string RequestHead(std::string_view method, std::string_view path, std::string_view headers) {
    std::string head;
    head.append(method).append(" ").append(path).append(" HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    head.append(headers);
    head.append("\r\n");
    return head;
}

}  // namespace Quillon::Server::Testing
