// The libcurl client: one multi handle per request, driven on its own worker thread. The
// main thread only reads an atomic flag; abandoning wakes the worker's poll at once, and
// CURLOPT_QUICK_EXIT keeps the clean-up from waiting on a name lookup still in progress.
// Everything the worker touches lives in a block it shares with the request, so a worker that
// does not end within a short grace is left to end by itself: quitting never waits on it.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/log.hpp"
#include "platform/net/http_client.hpp"

namespace wd::net {
namespace {

// How long the worker sleeps in one poll when nothing happens (it wakes for data or abandon).
constexpr int kPollMs = 1000;
// How long an abandoned request waits for its worker before leaving it behind.
constexpr auto kAbandonGrace = std::chrono::milliseconds(250);

// Workers left behind and still running: the library is not cleaned up under them.
std::atomic<int> g_leftBehind{0};

struct Transfer {
  HttpGet request;
  std::string body;
  std::string caBundle;  // the CA file's bytes, handed to libcurl from memory
  std::size_t headerBytes = 0;
  bool tooLarge = false;
  bool headersTooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

// What the request and its worker share; the last of the two to go frees it.
struct Shared {
  Transfer transfer;
  std::atomic<bool> abandon{false};
  std::atomic<bool> done{false};
  std::mutex m;  // guards result, multi and ended
  std::condition_variable endedChanged;
  HttpResult result;
  CURLM* multi = nullptr;  // cleaned up by the worker when it ends
  bool ended = false;      // the worker is past its last use of libcurl
  bool leftBehind = false;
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

// Header lines are not kept, only counted: libcurl hands over the status line, each header,
// the headers of every redirect and, after a chunked body, each trailer line.
size_t countHeader(char*, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  t->headerBytes += n;
  if (t->headerBytes > t->request.limits.maxHeaders) {
    t->headersTooLarge = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  return n;
}

// Reads the CA file: a regular file (a FIFO would block the open or the read for ever, a device
// never ends), no larger than the limit. Empty and `error` set when it cannot be used.
std::string readCaFile(const std::string& file, std::size_t maxBytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = "cannot open the certificate file " + file + " (" + std::strerror(errno) + ")";
    return {};
  }
  struct stat info {};
  std::string bytes;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the certificate file " + file + " is not a regular file";
  } else if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    error = "the certificate file " + file + " is larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    char chunk[16384];
    for (;;) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = "cannot read the certificate file " + file + " (" + std::strerror(errno) + ")";
        bytes.clear();
        break;
      }
      if (got == 0) break;
      if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {  // it grew while we read
        error = "the certificate file " + file + " is larger than " + std::to_string(maxBytes) + " bytes";
        bytes.clear();
        break;
      }
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (error.empty() && bytes.empty()) error = "the certificate file " + file + " is empty";
  }
  ::close(fd);
  return bytes;
}

std::string describe(CURLcode code, const Transfer& t) {
  if (t.headersTooLarge)
    return "header lines and trailers longer than " + std::to_string(t.request.limits.maxHeaders) + " bytes";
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
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, l.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(l.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(l.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBody));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "WesternDefense");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, countHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
  // Verification stays on (libcurl's defaults); a CA file only changes whom we trust. It is
  // given from memory, read by us as a regular file, so nothing else is opened in its name.
  if (!t.caBundle.empty()) {
    curl_blob blob{t.caBundle.data(), t.caBundle.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
}

HttpResult transfer(Shared& s) {
  HttpResult r;
  Transfer& t = s.transfer;
  if (!t.request.caFile.empty()) {
    t.caBundle = readCaFile(t.request.caFile, t.request.limits.maxCaFile, r.error);
    if (t.caBundle.empty()) return r;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    r.error = "could not start a transfer";
    return r;
  }
  configure(easy, t);
  curl_multi_add_handle(s.multi, easy);
  int running = 1;
  CURLcode code = CURLE_OK;
  bool finished = false;
  while (!s.abandon.load()) {
    if (curl_multi_perform(s.multi, &running) != CURLM_OK) break;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        finished = true;
      }
    }
    if (finished || running == 0) break;
    if (curl_multi_poll(s.multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) break;
  }
  if (s.abandon.load()) {
    r.error = "abandoned";
  } else if (!finished) {
    r.error = "transfer failed";
  } else {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK) {
      r.error = describe(code, t);
    } else if (r.status < 200 || r.status > 299) {
      r.error = "HTTP status " + std::to_string(r.status);
    } else {
      r.ok = true;
      r.body = std::move(t.body);
    }
  }
  curl_multi_remove_handle(s.multi, easy);
  curl_easy_cleanup(easy);
  return r;
}

void work(const std::shared_ptr<Shared>& s) {
  HttpResult r = transfer(*s);
  std::lock_guard lock(s->m);
  s->result = std::move(r);
  s->done.store(true, std::memory_order_release);
  curl_multi_cleanup(s->multi);
  s->multi = nullptr;
  s->ended = true;
  if (s->leftBehind) g_leftBehind.fetch_sub(1);
  s->endedChanged.notify_all();
}

class CurlRequest final : public HttpRequest {
 public:
  explicit CurlRequest(const HttpGet& request) : s_(std::make_shared<Shared>()) {
    s_->transfer.request = request;
    s_->multi = curl_multi_init();
    if (!s_->multi) {
      s_->result = HttpResult{false, 0, {}, "could not start a transfer"};
      s_->ended = true;
      s_->done.store(true, std::memory_order_release);
      return;
    }
    worker_ = std::thread([s = s_] { work(s); });
  }
  ~CurlRequest() override {
    s_->abandon.store(true);
    std::unique_lock lock(s_->m);
    if (s_->multi) curl_multi_wakeup(s_->multi);
    if (s_->endedChanged.wait_for(lock, kAbandonGrace, [this] { return s_->ended; })) {
      lock.unlock();
      if (worker_.joinable()) worker_.join();
      return;
    }
    // Still busy (a system call that does not return): it ends by itself, on its own block.
    s_->leftBehind = true;
    g_leftBehind.fetch_add(1);
    lock.unlock();
    worker_.detach();
    log::warn("time service: the request did not end at once; not waiting for it");
  }

  [[nodiscard]] bool done() const noexcept override { return s_->done.load(std::memory_order_acquire); }
  [[nodiscard]] HttpResult take() override {
    std::lock_guard lock(s_->m);
    return std::move(s_->result);
  }

 private:
  std::shared_ptr<Shared> s_;
  std::thread worker_;
};

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlHttpClient() override {
    if (g_leftBehind.load() == 0) curl_global_cleanup();
  }
  [[nodiscard]] std::unique_ptr<HttpRequest> get(const HttpGet& request) override {
    return std::make_unique<CurlRequest>(request);
  }
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }
std::unique_ptr<HttpClient> makeSystemHttpClient() { return makeCurlHttpClient(); }

}  // namespace wd::net
