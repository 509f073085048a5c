// The web build's client: the browser's fetch, which runs the transfer itself while the game
// polls. The same bounds as the desktop: https only (redirects too), an overall time-out, a cap
// on the body. The browser verifies certificates against its own store, so `caFile` has no
// meaning here, and the time service must allow the page's origin (CORS, docs/web.md).
#include <emscripten.h>

#include <cstdlib>

#include "platform/base/log.hpp"
#include "platform/net/http_client.hpp"

namespace wd::net {
namespace {

// Starts the request; its state lives in Module.wdFetches under the returned id.
// The JavaScript of EM_JS and EM_ASM stays as written (a C++ formatter would break it).
// clang-format off
EM_JS(int, wd_fetch_start, (const char* url, int timeoutMs, int maxBody), {
  const all = Module.wdFetches || (Module.wdFetches = {next: 1, live: {}});
  const id = all.next++;
  const entry = {done: false, ok: false, status: 0, text: ""};
  all.live[id] = entry;
  const control = new AbortController();
  entry.control = control;
  const timer = setTimeout(() => control.abort(), timeoutMs);
  const finish = (ok, status, text) => {
    clearTimeout(timer);
    Object.assign(entry, {done: true, ok: ok, status: status, text: text});
  };
  fetch(UTF8ToString(url), {signal: control.signal, cache: "no-store", credentials: "omit", redirect: "follow"})
      .then((response) => {
        if (!response.url.startsWith("https://")) return finish(false, 0, "redirected away from https");
        const length = Number(response.headers.get("content-length") || 0);
        if (length > maxBody) return finish(false, response.status, "answer longer than " + maxBody + " bytes");
        return response.arrayBuffer().then((bytes) => {
          if (bytes.byteLength > maxBody) return finish(false, response.status, "answer longer than " + maxBody + " bytes");
          const text = new TextDecoder().decode(bytes);
          if (!response.ok) return finish(false, response.status, "HTTP status " + response.status);
          finish(true, response.status, text);
        });
      })
      .catch((e) => finish(false, 0, control.signal.aborted ? "timed out" : "network error: " + e.message));
  return id;
});

EM_JS(int, wd_fetch_done, (int id), {
  const entry = Module.wdFetches && Module.wdFetches.live[id];
  return entry && entry.done ? 1 : 0;
});

// The body (ok) or the error text, malloc'd; the status goes to *status, ok to *ok.
EM_JS(char*, wd_fetch_take, (int id, int* status, int* ok), {
  const entry = Module.wdFetches.live[id];
  HEAP32[status >> 2] = entry.status;
  HEAP32[ok >> 2] = entry.ok ? 1 : 0;
  const size = lengthBytesUTF8(entry.text) + 1;
  const out = _malloc(size);
  stringToUTF8(entry.text, out, size);
  return out;
});

// Abandons the request (a late answer is dropped) and forgets it.
EM_JS(void, wd_fetch_forget, (int id), {
  const entry = Module.wdFetches && Module.wdFetches.live[id];
  if (!entry) return;
  if (!entry.done) entry.control.abort();
  delete Module.wdFetches.live[id];
});
// clang-format on

class FetchRequest final : public HttpRequest {
 public:
  explicit FetchRequest(const HttpGet& request)
      : id_(wd_fetch_start(request.url.c_str(), static_cast<int>(request.limits.timeout.count()),
                           static_cast<int>(request.limits.maxBody))) {}
  ~FetchRequest() override { wd_fetch_forget(id_); }
  FetchRequest(const FetchRequest&) = delete;
  FetchRequest& operator=(const FetchRequest&) = delete;

  [[nodiscard]] bool done() const noexcept override { return wd_fetch_done(id_) != 0; }
  [[nodiscard]] HttpResult take() override {
    HttpResult r;
    int status = 0, ok = 0;
    char* text = wd_fetch_take(id_, &status, &ok);
    r.ok = ok != 0;
    r.status = status;
    (r.ok ? r.body : r.error) = text ? text : "";
    std::free(text);
    return r;
  }

 private:
  int id_;
};

class FetchHttpClient final : public HttpClient {
 public:
  [[nodiscard]] std::unique_ptr<HttpRequest> get(const HttpGet& request) override {
    if (!request.url.starts_with("https://"))
      return std::make_unique<ReadyRequest>(HttpResult{false, 0, {}, "only https addresses are fetched"});
    if (!request.caFile.empty() && !warnedCaFile_) {
      warnedCaFile_ = true;
      log::info("net: the browser checks certificates against its own store; the certificate file " + request.caFile +
                " is not used here");
    }
    return std::make_unique<FetchRequest>(request);
  }

 private:
  bool warnedCaFile_ = false;
};

}  // namespace

std::unique_ptr<HttpClient> makeSystemHttpClient() { return std::make_unique<FetchHttpClient>(); }

}  // namespace wd::net
