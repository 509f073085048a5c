// The libcurl client against the project's time server: a good answer, and every way a
// server can fail or misbehave ends as a failed result with a clear reason, within its limits.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/net/http_client.hpp"
#include "tests/support/time_server_process.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd::net {
namespace {

using namespace std::chrono_literals;

// Turns the asynchronous request into a blocking call by polling done() before take() collects the
// result.
HttpResult fetch(HttpClient& client, const HttpGet& get) {
  auto request = client.get(get);
  // The cap keeps a request that never finishes from hanging the whole run. The steady clock is
  // used so that a change of the system time cannot shorten or stretch the wait.
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (!request->done() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(request->done());
  return request->take();
}

// Names the server's own certificate as the one to trust; the tests then change single fields to
// provoke a failure.
HttpGet timeRequest(const test::TimeServerProcess& server) {
  HttpGet get;
  get.url = server.url + "/TimerForGames.php";
  get.caFile = server.cert;
  return get;
}

TEST(CurlHttpClient, FetchesTheTimeFromATrustedServer) {
  test::TimeServerProcess server({"--at", "24/12/2026 18:00:00"});
  ASSERT_TRUE(server.running());
  auto client = makeCurlHttpClient();
  const HttpResult r = fetch(*client, timeRequest(server));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "24/12/2026 18:00:00");
}

// One row of the failure table: the flags start the server in a bad mood, and the reason must
// appear somewhere in the client's error text.
struct Misbehaviour {
  const char* what;
  std::vector<std::string> flags;
  const char* reason;  // part of the error text
  // gtest finds this through argument-dependent lookup and prints the short name instead of the
  // struct's raw bytes.
  friend void PrintTo(const Misbehaviour& m, std::ostream* os) { *os << m.what; }
};

class CurlHttpClientFailure : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(CurlHttpClientFailure, EndsFailedWithItsReason) {
  const Misbehaviour& m = GetParam();
  test::TimeServerProcess server(m.flags);
  ASSERT_TRUE(server.running());
  auto client = makeCurlHttpClient();
  HttpGet get = timeRequest(server);
  // Shorter than the five seconds of the late answer, so that case has to end by timeout. The size
  // limit is left at its default, which the "longer than 4096 bytes" case relies on.
  get.limits.timeout = 2s;
  const HttpResult r = fetch(*client, get);
  EXPECT_FALSE(r.ok);
  // A failed result carries no partial body, even when bytes had already arrived, as with the
  // oversized answer.
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find(m.reason), std::string::npos) << m.what << ": " << r.error;
}

INSTANTIATE_TEST_SUITE_P(Server, CurlHttpClientFailure,
                         ::testing::Values(Misbehaviour{"error status", {"--status", "503"}, "HTTP status 503"},
                                           Misbehaviour{"many megabytes", {"--huge", "64"}, "longer than 4096 bytes"},
                                           Misbehaviour{"slow drip", {"--drip", "0.5"}, "Timeout"},
                                           Misbehaviour{"late answer", {"--late", "5"}, "Timeout"},
                                           Misbehaviour{"hang-up", {"--hang-up"}, "Server returned nothing"},
                                           Misbehaviour{"header lines for ever",
                                                        {"--endless-headers"},
                                                        "header lines and trailers longer than 16384 bytes"},
                                           Misbehaviour{"trailer lines for ever",
                                                        {"--endless-trailers"},
                                                        "header lines and trailers longer than 16384 bytes"},
                                           Misbehaviour{"redirect to plain http",
                                                        {"--redirect", "http://127.0.0.1:1/TimerForGames.php"},
                                                        "Unsupported protocol"}),
                         [](const auto& test) {
                           std::string n = test.param.what;
                           for (char& c : n)
                             if (c == ' ' || c == '-') c = '_';
                           return n;
                         });

TEST(CurlHttpClient, RefusesAServerItDoesNotTrust) {
  test::TimeServerProcess server;
  // The second server gets a folder of its own, to keep its certificate separate from the first
  // one's.
  test::TimeServerProcess other({}, test::scratchFolder("wd-test-time-server-other"));
  ASSERT_TRUE(server.running() && other.running());
  auto client = makeCurlHttpClient();
  HttpGet get = timeRequest(server);
  for (const std::string& ca : {other.cert, std::string()}) {  // someone else's certificate, then the system's
    get.caFile = ca;
    const HttpResult r = fetch(*client, get);
    EXPECT_FALSE(r.ok) << "trusted with '" << ca << "'";
    // Checking the reason matters: a server that could not be reached would also give a failed
    // result, without proving anything about trust.
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
  }
}

TEST(CurlHttpClient, RefusesPlainHttpAndAClosedPort) {
  auto client = makeCurlHttpClient();
  // Both addresses use the same closed port, so the different reasons show that plain http is
  // turned down for its scheme and not for a failed connection.
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:9/TimerForGames.php", "Unsupported protocol"},
      {"https://127.0.0.1:9/TimerForGames.php", "Couldn't connect"},  // discard port, nothing listens
  };
  for (auto [url, reason] : cases) {
    HttpGet get;
    get.url = url;
    const HttpResult r = fetch(*client, get);
    EXPECT_FALSE(r.ok) << url;
    EXPECT_NE(r.error.find(reason), std::string::npos) << url << ": " << r.error;
  }
}

TEST(CurlHttpClient, AbandoningARequestDoesNotWaitForTheServer) {
  test::TimeServerProcess server({"--late", "60"});
  ASSERT_TRUE(server.running());
  auto client = makeCurlHttpClient();
  auto request = client->get(timeRequest(server));
  std::this_thread::sleep_for(300ms);  // connected and waiting for the answer
  // If the request had already ended, the reset below would be quick anyway and the timing would
  // prove nothing.
  ASSERT_FALSE(request->done());
  const auto t0 = std::chrono::steady_clock::now();
  // Destroying the request is what abandons it, so the time measured here is that of its
  // destructor.
  request.reset();
  // Far below the server's minute: the worker woke up and left.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
}

// A server that ends its chunked body and then sends trailer lines for ever is cut off by the
// header budget within moments, not by the 20 s time-out, and the process's memory stays put.
TEST(CurlHttpClient, EndlessTrailersStopAtTheBudgetWithMemoryFlat) {
  test::TimeServerProcess server({"--endless-trailers"});
  ASSERT_TRUE(server.running());
  auto client = makeCurlHttpClient();
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto t0 = std::chrono::steady_clock::now();
  const HttpResult r = fetch(*client, timeRequest(server));
  const auto took = std::chrono::steady_clock::now() - t0;
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("trailers longer than"), std::string::npos) << r.error;
  EXPECT_LT(took, 10s) << "ended by the time-out, not by the budget";
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "KiB of peak memory gained";
}

// The CA file is read only when it is a regular file of a bounded size: a FIFO (whose open
// would wait for a writer for ever), a device, a folder, an empty or a far too large file fail
// the request at once with the reason; a link to the real file is followed.
TEST(CurlHttpClient, ACertificateFileThatIsNoRegularFileOrTooLargeFailsAtOnce) {
  test::TimeServerProcess server({"--at", "24/12/2026 18:00:00"});
  ASSERT_TRUE(server.running());
  const auto dir = test::scratchFolder("wd-ca-files");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "fifo.pem").c_str(), 0644), 0);
  std::ofstream(dir / "empty.pem").close();
  {
    std::ofstream big(dir / "big.pem");
    big << std::string(5 << 20, 'A');
  }
  std::filesystem::create_symlink(server.cert, dir / "link.pem");
  struct Case {
    std::string file;
    const char* reason;  // null: the request succeeds
  };
  const Case cases[] = {{(dir / "fifo.pem").string(), "is not a regular file"},
                        {"/dev/zero", "is not a regular file"},
                        {dir.string(), "is not a regular file"},
                        {(dir / "empty.pem").string(), "is empty"},
                        {(dir / "big.pem").string(), "is larger than 4194304 bytes"},
                        {(dir / "missing.pem").string(), "cannot open"},
                        {(dir / "link.pem").string(), nullptr}};
  auto client = makeCurlHttpClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    HttpGet get = timeRequest(server);
    get.caFile = c.file;
    const auto t0 = std::chrono::steady_clock::now();
    const HttpResult r = fetch(*client, get);
    if (!c.reason) {
      EXPECT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r.body, "24/12/2026 18:00:00");
      continue;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  }
  std::filesystem::remove_all(dir);
}

TEST(OfflineHttpClient, FailsAtOnce) {
  OfflineHttpClient offline;
  auto request = offline.get(HttpGet{"https://example.invalid/TimerForGames.php", {}, {}});
  // Asserted without any polling: the request must already be finished when get() returns.
  ASSERT_TRUE(request->done());
  const HttpResult r = request->take();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "offline");
  EXPECT_EQ(offline.requests, 1);
}

}  // namespace
}  // namespace wd::net
