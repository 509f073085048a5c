#pragma once
// One HTTPS GET in the background. The game asks for a request and polls it from the main
// thread once a frame; the transfer runs on a worker thread (the browser's own, on the web).
// Destroying the request abandons it at once: quitting never waits for a slow server, nor for
// a worker stuck anywhere (it is left to end by itself after a short grace).
//
// Every request is bounded: an overall time-out, a connect time-out, a cap on the body and one
// on the header lines and trailers, a few redirects, and https only (a redirect to any other scheme is refused).
// Certificates are verified; `caFile` names a PEM file to trust instead of the system's store (tests, a self-hosted
// server), it never switches verification off.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace wd::net {

struct HttpLimits {
  std::chrono::milliseconds timeout{20000};         // the whole request
  std::chrono::milliseconds connectTimeout{10000};  // up to the TLS handshake
  std::size_t maxBody = 4096;                       // a longer answer is an error
  // Every header line the server sends, of every answer of the request (redirects too) and the
  // trailers after a chunked body: past it the transfer stops, an error. A good answer's are
  // about 200 bytes; without a bound a server sending trailer lines for ever fills memory.
  std::size_t maxHeaders = 16384;
  std::size_t maxCaFile = std::size_t{4} << 20;  // a certificate bundle is ~200 KiB
  long maxRedirects = 3;
};

struct HttpGet {
  std::string url;
  // Empty: the system's certificate store. Read only if it is a regular file (a FIFO or a
  // device would never end) of at most limits.maxCaFile bytes; otherwise the request fails.
  std::string caFile;
  HttpLimits limits;
};

struct HttpResult {
  bool ok = false;    // transfer done and a 2xx status
  long status = 0;    // HTTP status, 0 when none arrived
  std::string body;   // at most limits.maxBody bytes; only when ok
  std::string error;  // why not ok, one line for the log
};

class HttpRequest {
 public:
  virtual ~HttpRequest() = default;
  // True once the result is ready (thread-safe, cheap: polled every frame).
  [[nodiscard]] virtual bool done() const noexcept = 0;
  // The result; only after done(). Moves the body out, so call it once.
  [[nodiscard]] virtual HttpResult take() = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  [[nodiscard]] virtual std::unique_ptr<HttpRequest> get(const HttpGet& request) = 0;

  // The client the game uses: the installed one, else the system client of the process.
  static HttpClient& current();
  // Installs `client` (null restores the system client). Tests install an offline or scripted one.
  static void install(HttpClient* client) noexcept;
};

// A request whose result is known at once (offline clients, refusals before any transfer).
class ReadyRequest final : public HttpRequest {
 public:
  explicit ReadyRequest(HttpResult r) : result_(std::move(r)) {}
  [[nodiscard]] bool done() const noexcept override { return true; }
  [[nodiscard]] HttpResult take() override { return std::move(result_); }

 private:
  HttpResult result_;
};

// No network: every request fails at once with "offline".
class OfflineHttpClient final : public HttpClient {
 public:
  [[nodiscard]] std::unique_ptr<HttpRequest> get(const HttpGet& request) override;
  int requests = 0;  // how many were asked for
};

// The client of this build: libcurl on the desktop (curl_http_client.cpp), the browser's fetch
// in the web build (fetch_http_client.cpp).
[[nodiscard]] std::unique_ptr<HttpClient> makeSystemHttpClient();
// The libcurl client (desktop builds).
[[nodiscard]] std::unique_ptr<HttpClient> makeCurlHttpClient();

}  // namespace wd::net
