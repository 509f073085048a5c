/*
 * Picks the client that `current()` hands out, an installed one before a system one built on first
 * need, and answers offline requests without a transfer.
 */
#include "platform/net/http_client.hpp"

namespace wd::net {
namespace {

HttpClient*& installed() {
  static HttpClient* client = nullptr;
  return client;
}

}  // namespace

HttpClient& HttpClient::current() {
  if (HttpClient* c = installed()) return *c;
  static const std::unique_ptr<HttpClient> system = makeSystemHttpClient();
  return *system;
}

// Only the pointer is kept, so the caller must keep `client` alive while it is installed.
void HttpClient::install(HttpClient* client) noexcept { installed() = client; }

std::unique_ptr<HttpRequest> OfflineHttpClient::get(const HttpGet&) {
  ++requests;
  HttpResult r;
  r.error = "offline";
  return std::make_unique<ReadyRequest>(std::move(r));
}

}  // namespace wd::net
