#include "server/http_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

namespace Quillon::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using SteadyClock = std::chrono::steady_clock;

namespace {

// After a refusal (413, 400, ...) the connection is closed, but first what the peer is still
// sending is read and dropped for a little while: closing with unread bytes would reset the
// connection and could take the answer with it before the peer reads it.
constexpr std::size_t kDrainBytes = 1 << 20;
constexpr std::chrono::milliseconds kDrainTime{2000};
// How long Stop() lets the requests being answered finish.
constexpr std::chrono::milliseconds kStopGrace{5000};
// Accepting again after the process ran out of file descriptors.
constexpr std::chrono::milliseconds kAcceptRetry{50};
constexpr std::chrono::seconds kRefusalLogEvery{10};
constexpr int kListenBacklog = 1024;

// A body that is a byte range of an open file, read with pread in 64 KiB pieces as the socket
// takes them (Beast's file body only serves whole files).
struct FileRangeBody {
    struct value_type {
        int Fd = -1;
        std::uint64_t Offset = 0;
        std::uint64_t Length = 0;

        value_type() = default;
        value_type(const value_type&) = delete;
        value_type& operator=(const value_type&) = delete;
        value_type(value_type&& other) noexcept
            : Fd(std::exchange(other.Fd, -1)), Offset(other.Offset), Length(other.Length) {}
        value_type& operator=(value_type&& other) noexcept {
            if (this != &other) {
                if (Fd >= 0) ::close(Fd);
                Fd = std::exchange(other.Fd, -1);
                Offset = other.Offset;
                Length = other.Length;
            }
            return *this;
        }
        ~value_type() {
            if (Fd >= 0) ::close(Fd);
        }
    };

    static std::uint64_t size(const value_type& body) { return body.Length; }

    class writer {
    public:
        using const_buffers_type = asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : _body(body) {}

        void init(error_code& ec) {
            ec = {};
            _position = _body.Offset;
            _remaining = _body.Length;
        }

        boost::optional<std::pair<const_buffers_type, bool>> get(error_code& ec) {
            ec = {};
            if (_remaining == 0) return boost::none;
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(_remaining, _buffer.size()));
            const ssize_t got = ::pread(_body.Fd, _buffer.data(), want, static_cast<off_t>(_position));
            if (got <= 0) {
                // The file shrank or failed under us: the answer cannot be completed.
                ec = got < 0 ? error_code(errno, boost::system::system_category())
                             : error_code(asio::error::eof, asio::error::get_misc_category());
                return boost::none;
            }
            _position += static_cast<std::uint64_t>(got);
            _remaining -= static_cast<std::uint64_t>(got);
            return std::make_pair(asio::const_buffer(_buffer.data(), static_cast<std::size_t>(got)), _remaining > 0);
        }

    private:
        const value_type& _body;
        std::uint64_t _position = 0;
        std::uint64_t _remaining = 0;
        std::array<char, 64 * 1024> _buffer{};
    };
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

class Session;

}  // namespace

struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    HttpServerOptions Options;
    ErrorPage MakeErrorPage;
    RequestLog LogRequest;
    HttpServer::Log WriteLog;
    std::unordered_map<std::string, Handler> Routes;  // "METHOD path"
    std::unordered_map<std::string, Handler> Fallbacks;

    // One event loop per thread, each connection on one of them for its whole life (round
    // robin): a request is read, answered and written on the thread its readiness woke, without
    // a hand-over between threads. The acceptor lives on the first.
    std::vector<std::unique_ptr<asio::io_context>> Loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> Work;
    std::optional<tcp::acceptor> Acceptor;
    std::optional<asio::steady_timer> AcceptRetry;
    std::size_t NextLoop = 0;  // on the acceptor's thread only
    std::vector<std::thread> Threads;
    std::atomic<bool> Stopping{false};
    std::atomic<int> BoundPort{0};

    // Open connections, in all and by address, and the sessions themselves (for Stop).
    mutable std::mutex Mutex;
    std::condition_variable AllClosed;
    int Open = 0;
    std::unordered_map<std::string, int> OpenByAddress;
    std::unordered_map<const Session*, std::weak_ptr<Session>> Sessions;
    std::atomic<std::int64_t> RefusedConnections{0};
    std::atomic<std::int64_t> LastRefusalLog{0};

    void Say(std::string_view line) const {
        if (WriteLog) WriteLog(line);
    }

    const Handler* Find(const std::string& method, const std::string& path) const {
        auto it = Routes.find(method + ' ' + path);
        if (it != Routes.end()) return &it->second;
        auto fallback = Fallbacks.find(method);
        return fallback == Fallbacks.end() ? nullptr : &fallback->second;
    }

    bool Admit(const std::string& address) {
        std::lock_guard lock(Mutex);
        int& fromAddress = OpenByAddress[address];
        if (Open >= Options.MaxConnections || fromAddress >= Options.MaxConnectionsPerAddress) {
            if (fromAddress == 0) OpenByAddress.erase(address);
            return false;
        }
        ++Open;
        ++fromAddress;
        return true;
    }

    void Release(const std::string& address, const Session* session) {
        std::lock_guard lock(Mutex);
        Sessions.erase(session);
        auto it = OpenByAddress.find(address);
        if (it != OpenByAddress.end() && --it->second <= 0) OpenByAddress.erase(it);
        if (--Open == 0) AllClosed.notify_all();
    }

    void NoteRefusal(bool totalCap) {
        const std::int64_t refused = ++RefusedConnections;
        const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now().time_since_epoch()).count();
        std::int64_t last = LastRefusalLog.load();
        if (now - last < kRefusalLogEvery.count() && refused > 1) return;
        if (!LastRefusalLog.compare_exchange_strong(last, now)) return;
        Say(fmt::format("refused a connection: {} ({} refused so far)",
                        totalCap ? "the server holds --max-connections already"
                                 : "its address holds --max-connections-per-address already",
                        refused));
    }

    void Accept();
    void OnAccept(error_code ec, tcp::socket socket);
    std::vector<std::shared_ptr<Session>> LiveSessions();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<HttpServer::Impl> server, std::string address)
        : _socket(std::move(socket)),
          _timer(_socket.get_executor()),
          _server(std::move(server)),
          _address(std::move(address)) {}

    ~Session() { _server->Release(_address, this); }

    void Begin() {
        asio::dispatch(_socket.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
    }

    // From Stop(): closes the connection unless a request is being answered, which then closes it.
    void Shutdown() {
        asio::dispatch(_socket.get_executor(), [self = shared_from_this()] {
            if (self->_state == State::Idle || self->_state == State::Reading || self->_state == State::Draining)
                self->Close();
        });
    }

    void ForceClose() {
        asio::dispatch(_socket.get_executor(), [self = shared_from_this()] { self->Close(); });
    }

private:
    enum class State { Idle, Reading, Handling, Writing, Draining, Closed };

    const HttpServerOptions& Options() const { return _server->Options; }

    // The connection is closed when `after` passes without Arm or Disarm being called again.
    // The timer itself is moved as seldom as possible (moving one costs a system call when it
    // becomes the loop's earliest): it wakes at the latest a request time after it was set,
    // looks at the deadline and sleeps again, so a deadline that moves later costs nothing and
    // one that moves sooner (a request's first byte after an idle wait) finds it already due.
    void Arm(std::chrono::milliseconds after) {
        const auto now = SteadyClock::now();
        _deadline = now + after;
        if (_timerPending && _timerAt <= _deadline) return;
        StartTimer(std::min(_deadline, now + Options().RequestTimeout));
    }

    void Disarm() { _deadline = SteadyClock::time_point::max(); }

    void StartTimer(SteadyClock::time_point at) {
        const std::uint64_t generation = ++_generation;
        _timerAt = at;
        _timerPending = true;
        _timer.expires_at(at);
        _timer.async_wait([self = shared_from_this(), generation](error_code ec) {
            if (generation != self->_generation) return;  // moved or stopped since
            self->_timerPending = false;
            if (ec || self->_state == State::Closed) return;
            self->OnTimer();
        });
    }

    void OnTimer() {
        if (_deadline == SteadyClock::time_point::max()) return;  // disarmed: the next Arm starts it
        const auto now = SteadyClock::now();
        if (now >= _deadline) return Close();
        StartTimer(std::min(_deadline, now + Options().RequestTimeout));
    }

    void Close() {
        if (_state == State::Closed) return;
        _state = State::Closed;
        error_code ignored;
        _socket.shutdown(tcp::socket::shutdown_both, ignored);
        _socket.close(ignored);
        ++_generation;
        _timerPending = false;
        _timer.cancel();
    }

    // Idle: no thread and no buffer is held until the peer sends something or the idle time ends.
    void WaitForRequest() {
        if (_state == State::Closed) return;
        if (_server->Stopping.load()) return Close();
        _state = State::Idle;
        _parser.reset();
        if (_buffer.size() > 0) return ReadHeader();  // the next request came with the last one
        _buffer.shrink_to_fit();
        Arm(Options().IdleTimeout);
        _socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
            if (ec || self->_state != State::Idle) return self->Close();
            self->ReadHeader();
        });
    }

    // From the first byte on, the whole request must arrive within the request time.
    void ReadHeader() {
        _state = State::Reading;
        Arm(Options().RequestTimeout);
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(Options().MaxHeaderBytes, UINT32_MAX)));
        _parser->body_limit(Options().MaxBodyBytes);
        http::async_read_header(_socket, _buffer, *_parser, [self = shared_from_this()](error_code ec, std::size_t) {
            self->OnHeader(ec);
        });
    }

    void OnHeader(error_code ec) {
        if (_state != State::Reading) return;
        if (ec) return OnReadError(ec);
        // A small body usually came with the headers: take what is buffered now rather than
        // through one more read operation.
        while (!_parser->is_done() && _buffer.size() > 0) {
            const std::size_t used = _parser->put(_buffer.data(), ec);
            _buffer.consume(used);
            if (ec == http::error::need_more) {
                ec = {};
                break;
            }
            if (ec) return OnReadError(ec);
            if (used == 0) break;
        }
        const auto& header = _parser->get();
        if (beast::iequals(header[http::field::expect], "100-continue") && !_parser->is_done()) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(_socket, asio::buffer(kContinue), [self = shared_from_this()](error_code e, std::size_t) {
                if (e) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        if (_state != State::Reading) return;
        if (_parser->is_done()) return Answer();
        http::async_read(_socket, _buffer, *_parser, [self = shared_from_this()](error_code ec, std::size_t) {
            if (self->_state != State::Reading) return;
            if (ec) return self->OnReadError(ec);
            self->Answer();
        });
    }

    // The request's path as far as it was read (for the log and the refusal's body).
    std::string PathSoFar() const {
        if (!_parser) return {};
        const std::string_view target = View(_parser->get().target());
        return DecodeUrl(target.substr(0, target.find('?')), false);
    }

    void OnReadError(error_code ec) {
        if (ec == http::error::body_limit) return Refuse(413);
        if (ec == http::error::header_limit) return Refuse(431);
        if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Refuse(400);
        Close();  // the peer went away, reset, or ran out of time
    }

    // Answers with an error and closes: what the peer sent cannot be trusted to end where the
    // next request would start.
    void Refuse(int status) {
        const std::string path = PathSoFar();
        HttpResponse page = _server->MakeErrorPage(status, path);
        if (_server->LogRequest && _parser && !path.empty()) {
            HttpRequest request;
            request.Method = std::string(View(_parser->get().method_string()));
            request.Path = path;
            _server->LogRequest(request, status);
        }
        auto message = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
        message->set(http::field::content_type, page.ContentType);
        message->body() = std::move(page.Body);
        message->keep_alive(false);
        message->prepare_payload();
        _closeAfterWrite = true;
        _drainAfterWrite = true;
        Send(std::move(message));
    }

    HttpRequest TakeRequest() {
        auto& message = _parser->get();
        HttpRequest request;
        request.Method = std::string(View(message.method_string()));
        const std::string_view target = View(message.target());
        const std::size_t question = target.find('?');
        request.Path = DecodeUrl(target.substr(0, question), false);
        if (question != std::string_view::npos) ParseFormFields(target.substr(question + 1), request.Params);
        for (const auto& field : message) request.Headers.emplace_back(View(field.name_string()), View(field.value()));
        request.Body = std::move(message.body());
        if (StartsWith(request.Header("Content-Type"), "application/x-www-form-urlencoded"))
            ParseFormFields(request.Body, request.Params);
        request.RemoteAddress = _address;
        return request;
    }

    void Answer() {
        _state = State::Handling;
        Disarm();
        const bool keepAlive = _parser->get().keep_alive();
        const unsigned version = _parser->get().version();
        HttpRequest request = TakeRequest();
        const bool head = request.Method == "HEAD";
        const HttpServer::Handler* handler = _server->Find(head ? std::string("GET") : request.Method, request.Path);
        HttpResponse response;
        if (!handler) {
            response.Status = 404;
        } else {
            try {
                response = (*handler)(request);
            } catch (const std::exception& e) {
                _server->Say(fmt::format("error: {}: {}", request.Path, e.what()));
                response = HttpResponse();
                response.Status = 500;
            } catch (...) {
                _server->Say(fmt::format("error: {}: unknown failure", request.Path));
                response = HttpResponse();
                response.Status = 500;
            }
        }
        if (response.Status >= 400 && response.Body.empty() && response.File.empty()) {
            HttpResponse page = _server->MakeErrorPage(response.Status, request.Path);
            response.ContentType = std::move(page.ContentType);
            response.Body = std::move(page.Body);
        }
        if (_server->LogRequest) _server->LogRequest(request, response.Status);
        _closeAfterWrite = !keepAlive || _server->Stopping.load();
        _drainAfterWrite = false;
        Reply(std::move(response), version, head);
    }

    template <class Body>
    void Fill(http::response<Body>& message, const HttpResponse& response, unsigned version) {
        message.version(version);
        message.result(static_cast<unsigned>(response.Status));
        if (!response.ContentType.empty()) message.set(http::field::content_type, response.ContentType);
        message.keep_alive(!_closeAfterWrite);
    }

    void Reply(HttpResponse response, unsigned version, bool head) {
        if (!response.File.empty()) {
            FileRangeBody::value_type body;
            body.Fd = ::open(response.File.c_str(), O_RDONLY | O_CLOEXEC);
            body.Offset = response.FileOffset;
            body.Length = response.FileLength;
            if (body.Fd < 0) {
                response = _server->MakeErrorPage(404, "");
                response.Status = 404;
            } else {
                if (head) {
                    auto message = std::make_shared<http::response<http::empty_body>>();
                    Fill(*message, response, version);
                    AddRangeHeaders(*message, response);
                    message->content_length(response.FileLength);
                    return Send(std::move(message));
                }
                auto message = std::make_shared<http::response<FileRangeBody>>();
                Fill(*message, response, version);
                AddRangeHeaders(*message, response);
                message->body() = std::move(body);
                message->prepare_payload();
                return Send(std::move(message));
            }
        }
        auto message = std::make_shared<http::response<http::string_body>>();
        Fill(*message, response, version);
        if (head) {
            auto headers = std::make_shared<http::response<http::empty_body>>();
            Fill(*headers, response, version);
            headers->content_length(response.Body.size());
            return Send(std::move(headers));
        }
        message->body() = std::move(response.Body);
        message->prepare_payload();
        Send(std::move(message));
    }

    template <class Body>
    static void AddRangeHeaders(http::response<Body>& message, const HttpResponse& response) {
        message.set(http::field::accept_ranges, "bytes");
        if (response.Status == 206)
            message.set(http::field::content_range,
                        fmt::format("bytes {}-{}/{}", response.FileOffset,
                                    response.FileOffset + response.FileLength - 1, response.FileSize));
    }

    // Writes the answer piece by piece; each piece must leave within the idle time (a peer that
    // stops reading is dropped, a slow one that keeps reading is served).
    template <class Body>
    void Send(std::shared_ptr<http::response<Body>> message) {
        _state = State::Writing;
        auto serializer = std::make_shared<http::response_serializer<Body>>(*message);
        WriteSome(std::move(message), std::move(serializer));
    }

    template <class Body>
    void WriteSome(std::shared_ptr<http::response<Body>> message,
                   std::shared_ptr<http::response_serializer<Body>> serializer) {
        Arm(Options().IdleTimeout);
        http::async_write_some(_socket, *serializer,
                               [self = shared_from_this(), message, serializer](error_code ec, std::size_t) {
                                   if (self->_state != State::Writing) return;
                                   if (ec) return self->Close();
                                   if (serializer->is_done()) return self->AfterWrite();
                                   self->WriteSome(message, serializer);
                               });
    }

    void AfterWrite() {
        if (!_closeAfterWrite) return WaitForRequest();
        if (!_drainAfterWrite) return Close();
        error_code ignored;
        _socket.shutdown(tcp::socket::shutdown_send, ignored);
        _state = State::Draining;
        _drained = 0;
        _buffer.clear();
        Arm(kDrainTime);
        Drain();
    }

    void Drain() {
        auto space = _buffer.prepare(16 * 1024);
        _socket.async_read_some(space, [self = shared_from_this()](error_code ec, std::size_t got) {
            if (self->_state != State::Draining) return;
            self->_drained += got;
            if (ec || self->_drained >= kDrainBytes) return self->Close();
            self->Drain();
        });
    }

    tcp::socket _socket;
    asio::steady_timer _timer;
    std::shared_ptr<HttpServer::Impl> _server;
    std::string _address;
    State _state = State::Idle;
    std::uint64_t _generation = 0;
    SteadyClock::time_point _deadline = SteadyClock::time_point::max();
    SteadyClock::time_point _timerAt;
    bool _timerPending = false;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    bool _closeAfterWrite = false;
    bool _drainAfterWrite = false;
    std::size_t _drained = 0;
};

}  // namespace

void HttpServer::Impl::Accept() {
    asio::io_context& loop = *Loops[NextLoop++ % Loops.size()];
    Acceptor->async_accept(loop, [this](error_code ec, tcp::socket socket) {
        OnAccept(ec, std::move(socket));
    });
}

void HttpServer::Impl::OnAccept(error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !Acceptor->is_open()) return;
    if (ec) {
        // Out of file descriptors (or a connection that died in the queue): try again shortly
        // instead of spinning on the error.
        if (ec != asio::error::connection_aborted) Say(fmt::format("warning: accept failed: {}", ec.message()));
        AcceptRetry->expires_after(kAcceptRetry);
        AcceptRetry->async_wait([this](error_code e) {
            if (!e && Acceptor->is_open()) Accept();
        });
        return;
    }
    error_code ignored;
    const auto remote = socket.remote_endpoint(ignored);
    std::string address = ignored ? std::string() : remote.address().to_string();
    if (ignored || Stopping.load()) {
        socket.close(ignored);
    } else if (!Admit(address)) {
        bool totalCap = false;
        {
            std::lock_guard lock(Mutex);
            totalCap = Open >= Options.MaxConnections;
        }
        NoteRefusal(totalCap);
        socket.close(ignored);
    } else {
        socket.set_option(tcp::no_delay(true), ignored);
        auto session = std::make_shared<Session>(std::move(socket), shared_from_this(), std::move(address));
        {
            std::lock_guard lock(Mutex);
            Sessions.emplace(session.get(), session);
        }
        session->Begin();
    }
    Accept();
}

std::vector<std::shared_ptr<Session>> HttpServer::Impl::LiveSessions() {
    std::vector<std::shared_ptr<Session>> live;
    std::lock_guard lock(Mutex);
    for (auto& [key, weak] : Sessions)
        if (auto session = weak.lock()) live.push_back(std::move(session));
    return live;
}

HttpServer::HttpServer(HttpServerOptions options, ErrorPage errorPage, RequestLog requestLog, Log log)
    : _impl(std::make_shared<Impl>()) {
    _impl->Options = std::move(options);
    _impl->MakeErrorPage = std::move(errorPage);
    _impl->LogRequest = std::move(requestLog);
    _impl->WriteLog = std::move(log);
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Route(std::string method, std::string path, Handler handler) {
    _impl->Routes[method + ' ' + path] = std::move(handler);
}

void HttpServer::Fallback(std::string method, Handler handler) { _impl->Fallbacks[std::move(method)] = std::move(handler); }

bool HttpServer::Start(std::string* error) {
    Impl& impl = *_impl;
    if (!impl.Threads.empty()) return true;
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        error_code ignored;
        impl.Acceptor->close(ignored);
        return false;
    };
    const int threads = std::max(1, impl.Options.Threads);
    impl.Loops.clear();
    for (int i = 0; i < threads; ++i) impl.Loops.push_back(std::make_unique<asio::io_context>(1));
    impl.Acceptor.emplace(*impl.Loops.front());
    impl.AcceptRetry.emplace(*impl.Loops.front());
    const std::string where = fmt::format("{}:{}", impl.Options.Host, impl.Options.Port);
    error_code ec;
    tcp::resolver resolver(*impl.Loops.front());
    const auto endpoints = resolver.resolve(impl.Options.Host, std::to_string(impl.Options.Port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || endpoints.empty()) return fail(fmt::format("cannot bind {}: {}", where, ec ? ec.message() : "no address"));
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    impl.Acceptor->open(endpoint.protocol(), ec);
    // Address reuse only: SO_REUSEPORT would let a second server share a port already in use.
    if (!ec) impl.Acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl.Acceptor->bind(endpoint, ec);
    if (!ec) impl.Acceptor->listen(kListenBacklog, ec);
    if (ec) return fail(fmt::format("cannot bind {}: {}", where, ec.message()));
    impl.BoundPort = impl.Acceptor->local_endpoint().port();
    impl.Work.clear();
    for (auto& loop : impl.Loops) impl.Work.push_back(asio::make_work_guard(*loop));
    asio::dispatch(impl.Acceptor->get_executor(), [&impl] { impl.Accept(); });
    for (auto& loop : impl.Loops) impl.Threads.emplace_back([io = loop.get()] { io->run(); });
    return true;
}

void HttpServer::Stop() {
    Impl& impl = *_impl;
    if (impl.Threads.empty()) return;
    impl.Stopping = true;
    asio::dispatch(impl.Acceptor->get_executor(), [&impl] {
        error_code ignored;
        impl.Acceptor->close(ignored);
        impl.AcceptRetry->cancel();
    });
    for (auto& session : impl.LiveSessions()) session->Shutdown();
    {
        std::unique_lock lock(impl.Mutex);
        impl.AllClosed.wait_for(lock, kStopGrace, [&impl] { return impl.Open == 0; });
    }
    // Whatever is still open past the grace time is closed, answer or not.
    for (auto& session : impl.LiveSessions()) session->ForceClose();
    impl.Work.clear();
    for (auto& thread : impl.Threads) thread.join();
    impl.Threads.clear();
}

int HttpServer::Port() const { return _impl->BoundPort.load(); }

}  // namespace Quillon::Server
