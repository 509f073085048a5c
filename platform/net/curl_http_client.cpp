// The libcurl client: one multi handle per request, driven on its own worker thread. The
// main thread only reads an atomic flag; abandoning wakes the worker's poll at once, and
// CURLOPT_QUICK_EXIT keeps the clean-up from waiting on a name lookup still in progress.
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/net/http_client.hpp"

namespace wd::net {
namespace {

// How long the worker sleeps in one poll when nothing happens (it wakes for data or abandon).
constexpr int kPollMs = 1000;

// What libcurl writes into during a transfer. configure() hands it raw pointers to this object and
// to errorText, so it must stay at one address until the easy handle is cleaned up.
struct Transfer {
  HttpGet request;
  std::string body;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

// libcurl calls this for each chunk received. The limit is tested before appending, so body never
// outgrows it: with a limit of 1000 and 900 bytes held, 100 more fit and 101 end the transfer.
size_t keepBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->request.limits.maxBody) {
    t->tooLarge = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

std::string describe(CURLcode code, const Transfer& t) {
  // Tested first because stopping in keepBody() surfaces as a mere write error, which would hide
  // the real cause.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return "answer longer than " + std::to_string(t.request.limits.maxBody) + " bytes";
  std::string text = curl_easy_strerror(code);
  if (t.errorText[0] != '\0') text += std::string(" (") + t.errorText + ")";
  return text;
}

void configure(CURL* easy, Transfer& t) {
  const HttpLimits& l = t.request.limits;
  curl_easy_setopt(easy, CURLOPT_URL, t.request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects are followed, so they need the same restriction, or an answer could lead on to
  // another protocol.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, l.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(l.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(l.connectTimeout.count()));
  // Ends a transfer early when the server announces a larger size; keepBody() covers answers that
  // announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBody));
  // Keeps libcurl from using signals for timeouts, which does not go together with worker threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "WesternDefense");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
  // Verification stays on (libcurl's defaults); a CA file only changes whom we trust.
  if (!t.request.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, t.request.caFile.c_str());
}

// One request and its worker. The caller polls done() and then calls take(); destroying the object
// earlier abandons the transfer.
class CurlRequest final : public HttpRequest {
 public:
  explicit CurlRequest(const HttpGet& request) : multi_(curl_multi_init()) {
    transfer_.request = request;
    if (!multi_) {
      finish(HttpResult{false, 0, {}, "could not start a transfer"});
      return;
    }
    // Started in the constructor's body, after the request is copied and all members exist, since
    // run() uses the flags and the mutex declared below worker_.
    worker_ = std::thread([this] { run(); });
  }
  // The flag is set before the wake-up so that the worker sees it on waking. The join must precede
  // the clean-up, because the worker uses multi_ until it ends.
  ~CurlRequest() override {
    abandon_.store(true);
    if (multi_) curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(multi_);
  }

  [[nodiscard]] bool done() const noexcept override { return done_.load(std::memory_order_acquire); }
  // Moves the result out, so it can be collected only once.
  [[nodiscard]] HttpResult take() override {
    std::lock_guard lock(m_);
    return std::move(result_);
  }

 private:
  void finish(HttpResult r) {
    {
      std::lock_guard lock(m_);
      result_ = std::move(r);
    }
    // Set after the result is stored; the release pairs with the acquire in done(), so a caller
    // that sees true finds the result in place.
    done_.store(true, std::memory_order_release);
  }

  void run() {
    CURL* easy = curl_easy_init();
    if (!easy) {
      finish(HttpResult{false, 0, {}, "could not start a transfer"});
      return;
    }
    configure(easy, transfer_);
    curl_multi_add_handle(multi_, easy);
    int running = 1;
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!abandon_.load()) {
      if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
      int left = 0;
      // The outcome is copied out at once, as the message does not survive the removal of its
      // handle.
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg == CURLMSG_DONE) {
          code = msg->data.result;
          finished = true;
        }
      }
      if (finished || running == 0) break;
      // A wake-up sent just before this call is not lost: it makes the next poll return
      // immediately.
      if (curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr) != CURLM_OK) break;
    }
    HttpResult r;
    // Abandoning wins even over a transfer that has just finished.
    if (abandon_.load()) {
      r.error = "abandoned";
    } else if (!finished) {
      r.error = "transfer failed";
    } else {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
      if (code != CURLE_OK) {
        r.error = describe(code, transfer_);
      } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP status " + std::to_string(r.status);
      } else {
        r.ok = true;
        r.body = std::move(transfer_.body);
      }
    }
    // The easy handle must leave the multi handle before it is cleaned up.
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    finish(std::move(r));
  }

  Transfer transfer_;
  CURLM* multi_;
  std::thread worker_;
  std::atomic<bool> abandon_{false};
  std::atomic<bool> done_{false};
  mutable std::mutex m_;
  HttpResult result_;
};

// Holds libcurl's global state, so it must outlive the requests it hands out.
class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlHttpClient() override { curl_global_cleanup(); }
  [[nodiscard]] std::unique_ptr<HttpRequest> get(const HttpGet& request) override {
    return std::make_unique<CurlRequest>(request);
  }
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }
std::unique_ptr<HttpClient> makeSystemHttpClient() { return makeCurlHttpClient(); }

}  // namespace wd::net
