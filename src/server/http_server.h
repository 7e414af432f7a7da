#pragma once
// The HTTP/1.1 transport of quillon-server: event-driven (Boost.Beast on Asio), so that an open
// connection costs a socket and a few hundred bytes, not a thread. A pool of threads runs the
// event loop and the routes; a connection waiting for its next request holds no thread.
//
// What a peer can make it spend is bounded: every body (Content-Length or chunked) by
// MaxBodyBytes, answered 413 as soon as the limit is passed, without reading the rest; the headers
// by MaxHeaderBytes (431); the time from a request's first byte to its last by RequestTimeout
// (then the connection is closed, however slowly the bytes keep coming); an idle keep-alive
// connection by IdleTimeout; the open connections in all and from one address by MaxConnections
// and MaxConnectionsPerAddress (a connection over either is closed as soon as it is accepted).

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/http_request.h"

namespace Quillon::Server {

struct HttpServerOptions {
    std::string Host = "127.0.0.1";
    int Port = 0;  // 0: any free port
    int Threads = 32;
    std::size_t MaxBodyBytes = 256 * 1024;
    std::size_t MaxHeaderBytes = 16 * 1024;
    std::chrono::milliseconds RequestTimeout{10'000};
    std::chrono::milliseconds IdleTimeout{60'000};
    int MaxConnections = 10'000;
    int MaxConnectionsPerAddress = 256;
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // The body of an answer the transport gives itself or a route left empty (404, 413, 500, ...),
    // by the status and the request's path (empty when the request could not be read).
    using ErrorPage = std::function<HttpResponse(int status, std::string_view path)>;
    // Called once a request is answered; may be empty.
    using RequestLog = std::function<void(const HttpRequest& request, int status)>;
    using Log = std::function<void(std::string_view line)>;

    HttpServer(HttpServerOptions options, ErrorPage errorPage, RequestLog requestLog, Log log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Before Start: the handler of one method and exact path. HEAD takes the GET route and
    // answers its headers only.
    void Route(std::string method, std::string path, Handler handler);
    // Before Start: what a method's requests that no route takes are given (404 without one).
    void Fallback(std::string method, Handler handler);

    // Binds and starts the threads; false with *error when the address cannot be bound.
    bool Start(std::string* error);
    // Stops accepting, closes idle connections, lets the requests being answered finish (at most
    // a few seconds), joins the threads. Safe to call twice.
    void Stop();

    int Port() const;

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace Quillon::Server
