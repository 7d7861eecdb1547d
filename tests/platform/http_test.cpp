// The HTTP client against a local server (tools/devserver.py on 127.0.0.1):
// what it fetches, what it refuses, how it reports, and that a routine waits
// for a request and a scene load cancels it.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/TypeInfo.h"
#include "support/DevServer.h"
#include "support/ClosedPort.h"

namespace {

using sy::Http;
using sy::HttpRequest;
using sy::HttpResponse;

using testsupport::closedPort;

// Pumps until the request is done; bounded by a count of 50 ms waits, which
// the client's own time-outs stay well inside.
const HttpResponse& finish(HttpRequest& r) {
  // At most 600 * 0.05 s = 30 s of waiting. The result is a reference into the request, so the
  // request must outlive its use.
  for (int i = 0; i < 600 && !r.ready(); ++i) Http::pump(0.05);
  EXPECT_TRUE(r.ready());
  return r.result();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HttpTest : public ::testing::Test {
 protected:
  // One server serves a whole suite, since starting a process for each test would be slow. The
  // routine tests inherit this function, so their suite starts a server of its own in the same
  // static pointer.
  static void SetUpTestSuite() {
    server_ = new testsupport::DevServer();
    ASSERT_TRUE(server_->running());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void TearDown() override {
    // Limits are global and a test may change them, so they are restored here, after requests
    // still running have been cancelled.
    Http::cancelAll();
    Http::resetLimits();
  }
  static std::string url(const std::string& path) { return server_->url(path); }
  static testsupport::DevServer* server_;
};
testsupport::DevServer* HttpTest::server_ = nullptr;

TEST_F(HttpTest, FetchesTextAndPictures) {
  HttpRequest text = Http::getText(url("moregames.xml"));
  HttpRequest picture = Http::getImage(url("icon1.png"));
  // Both transfers are active before either is awaited, so finishing the first also moves the
  // second along.
  EXPECT_EQ(Http::activeCount(), 2u);
  const HttpResponse& t = finish(text);
  ASSERT_TRUE(t.ok()) << t.error;
  EXPECT_EQ(t.status, 200);
  EXPECT_EQ(t.contentType, "text/xml");
  EXPECT_TRUE(has(t.body, "<games>"));
  EXPECT_TRUE(has(t.body, url("icon1.png")));  // the server filled in its address
  const HttpResponse& p = finish(picture);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.image.width, 40);
  EXPECT_EQ(p.image.height, 24);
  EXPECT_EQ(Http::activeCount(), 0u);
}

TEST_F(HttpTest, EveryFailureIsAnErrorNamingTheUrlAndTheReason) {
  // Connecting to a port on which nothing listens is refused at once, which tests a failed
  // connection without waiting for a time-out.
  std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/gameconfigs.xml";
  struct Case {
    const char* name;
    std::string url;
    Http::Kind kind;
    std::string reason;
  } cases[] = {
      {"closed port", refused, Http::Kind::Text, "onnect"},
      {"missing file", url("nothing.xml"), Http::Kind::Text, "HTTP status 404"},
      {"server error", url("moregames.xml?status=500"), Http::Kind::Text, "HTTP status 500"},
      {"20 MB with a length", url("big.xml?size=20000000"), Http::Kind::Text, "body larger than 256 KB"},
      {"20 MB chunked", url("big.xml?size=20000000&chunked=1"), Http::Kind::Text, "body larger than 256 KB"},
      {"picture over 4 MB", url("big.png?size=5000000&type=image/png&chunked=1"), Http::Kind::Image,
       "body larger than 4 MB"},
      {"dropped after headers", url("moregames.xml?drop=1"), Http::Kind::Text, "transfer closed"},
      {"web page for a picture", url("icon1.png?type=text/html"), Http::Kind::Image, "unexpected content type 'text/html'"},
      {"picture for a document", url("moregames.xml?type=image/png"), Http::Kind::Text,
       "unexpected content type 'image/png'"},
      {"truncated picture", url("truncated.png"), Http::Kind::Image, "not a usable picture"},
      {"text for a picture", url("moregames.xml?type=image/png"), Http::Kind::Image, "not a usable picture"},
      {"redirect to a file", url("moregames.xml?redirect-file=1"), Http::Kind::Text, "file"},
      {"too many redirects", url("moregames.xml?redirects=9"), Http::Kind::Text, "edirects"},
  };
  // Some expected reasons lack their first letter, such as "onnect" and "edirects", so they match
  // whether or not the message capitalises the word.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest r = Http::get(c.url, c.kind, c.kind == Http::Kind::Image ? Http::imageLimits() : Http::textLimits());
    const HttpResponse& res = finish(r);
    EXPECT_FALSE(res.ok());
    EXPECT_TRUE(res.error.starts_with("GET " + c.url + ": ")) << res.error;
    EXPECT_TRUE(has(res.error, c.reason)) << res.error;
    EXPECT_TRUE(res.image.empty());
    // Even when a body is refused for its size, no more than the limit may be kept: 4 << 20 is
    // 4194304 bytes for pictures and 256 << 10 is 262144 for text.
    EXPECT_LE(res.body.size(), c.kind == Http::Kind::Image ? 4u << 20 : 256u << 10);
    EXPECT_FALSE(has(res.body, "root:"));  // /etc/passwd never read
  }
}

TEST_F(HttpTest, RedirectsWithinTheCapAreFollowed) {
  // Three redirects are within the cap; the failure table above uses nine to go past it.
  HttpRequest r = Http::getText(url("moregames.xml?redirects=3"));
  const HttpResponse& res = finish(r);
  ASSERT_TRUE(res.ok()) << res.error;
  EXPECT_TRUE(has(res.body, "<games>"));
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetchedAndNothingStartsOtherwise) {
  // "FILE:" in capitals shows that the refusal does not depend on case, and the entries without a
  // scheme must not be taken for local paths or completed to http.
  for (std::string u : {"file:///etc/passwd", "FILE:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                        "/etc/passwd", "127.0.0.1/x.xml", ""}) {
    SCOPED_TRACE(u);
    HttpRequest r = Http::getImage(u);
    EXPECT_TRUE(r.ready());  // refused before any transfer starts
    EXPECT_EQ(Http::activeCount(), 0u);
    EXPECT_FALSE(r.result().ok());
    EXPECT_TRUE(has(r.result().error, u.empty() ? "no URL" : "only http and https")) << r.result().error;
    EXPECT_TRUE(r.result().body.empty());
  }
  // The scheme is matched without regard to case.
  HttpRequest upper = Http::getText("HTTP://127.0.0.1:" + std::to_string(server_->port()) + "/moregames.xml");
  EXPECT_TRUE(finish(upper).ok()) << upper.result().error;
}

TEST_F(HttpTest, TotalTimeOutEndsASlowAnswer) {
  // `textLimits` returns the shared limits by reference, so this applies to the next text request.
  // The server answers after 3 s, well past the 300 ms allowed.
  Http::textLimits().totalTimeoutMs = 300;
  HttpRequest r = Http::getText(url("moregames.xml?delay=3"));
  const HttpResponse& res = finish(r);
  EXPECT_FALSE(res.ok());
  EXPECT_TRUE(has(res.error, "imed out")) << res.error;
}

TEST_F(HttpTest, CancelAndDestroyStopTheTransfer) {
  HttpRequest r = Http::getText(url("moregames.xml?delay=3"));
  // One short pump gets the transfer under way, so the cancellation below hits a running request
  // rather than one that was never started.
  Http::pump(0.01);
  EXPECT_FALSE(r.ready());
  r.cancel();
  EXPECT_TRUE(r.ready());
  EXPECT_TRUE(has(r.result().error, "cancelled"));
  EXPECT_EQ(Http::activeCount(), 0u);
  {
    // The request owns its transfer: leaving the block destroys the handle, and the count must
    // drop to 0 without an explicit cancel.
    HttpRequest gone = Http::getText(url("moregames.xml?delay=3"));
    EXPECT_EQ(Http::activeCount(), 1u);
  }
  EXPECT_EQ(Http::activeCount(), 0u);
  HttpRequest empty;
  EXPECT_TRUE(empty.ready());
  EXPECT_EQ(empty.result().error, "no request");
}

TEST(HttpsTest, CertificatesAreCheckedAndATrustedOneIsAccepted) {
  testsupport::DevServer tls({"--https"});
  ASSERT_TRUE(tls.running());
  ASSERT_FALSE(tls.certificate().empty());
  HttpRequest refused = Http::getText(tls.url("moregames.xml"));
  const HttpResponse& bad = finish(refused);
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(has(bad.error, "certificate")) << bad.error;
  EXPECT_TRUE(bad.body.empty());

  // This is a copy, so the extra certificate applies to this one request and the shared limits
  // keep refusing the server.
  sy::HttpLimits trusting = Http::textLimits();
  trusting.caFile = tls.certificate();
  HttpRequest accepted = Http::get(tls.url("moregames.xml"), Http::Kind::Text, trusting);
  const HttpResponse& good = finish(accepted);
  EXPECT_TRUE(good.ok()) << good.error;
  EXPECT_TRUE(has(good.body, "<games>"));
}

TEST(HttpLoggable, EscapesControlsAndBadBytesAndCaps) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\r\n[frame 1] error: forged", "a\\r\\n[frame 1] error: forged"},
      {"tab\there", "tab\\there"},
      {"back\\slash", "back\\\\slash"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},     // UTF-8 stays
      {"bad \xff\xc3", "bad \\xff\\xc3"},                          // invalid or cut short
      {"c1 \xc2\x85 next", "c1 \\xc2\\x85 next"},                  // NEL is a control too
      {"over \xc0\xaf long", "over \\xc0\\xaf long"},              // overlong '/'
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Http::loggable(c.in), c.out);
  }
  // Each line is 30 bytes, so the loop stops at 3334 lines or 100020 bytes, far more than the cap
  // lets through.
  std::string lines;
  while (lines.size() < 100000) lines += "[frame 1] error: forged line\r\n";
  std::string capped = Http::loggable(lines);
  EXPECT_EQ(capped.find('\n'), std::string::npos);
  EXPECT_EQ(capped.find('\r'), std::string::npos);
  EXPECT_TRUE(capped.ends_with(" [... " + std::to_string(lines.size()) + " bytes in all]")) << capped.substr(2000);
  // The kept text is capped at 2048 bytes; the note appended for this input takes 26 more, within
  // the 40 allowed.
  EXPECT_LE(capped.size(), 2048u + 40u);
  // The cap never cuts an escape in half.
  std::string kept = capped.substr(0, capped.find(" [... "));
  // The input contains no backslash, so one at the end of the kept text could only be the first
  // half of a cut "\r" or "\n".
  EXPECT_FALSE(kept.ends_with("\\"));
  EXPECT_EQ(Http::loggable("abcdef", 3), "abc [... 6 bytes in all]");
}

// ------------------------------------------------- routines and scene loads

class HttpWaiter : public sy::Component {
  SY_COMPONENT(HttpWaiter)
 public:
  std::string url;
  int frameDone = -1;
  std::string outcome;
  // Static, so tests can still read the count after a scene load has destroyed the component. It
  // carries over between tests unless it is set back to 0.
  static inline int finished = 0;
  void start() override { startRoutine(fetch()); }
  sy::Routine fetch() {
    // The request is a local of the coroutine, so destroying the suspended routine destroys it and
    // ends the transfer. `res` refers into it and is valid only while the routine lives.
    sy::HttpRequest req = sy::Http::getText(url);
    const sy::HttpResponse& res = co_await req;
    frameDone = static_cast<int>(sy::Engine::get().frameCount());
    outcome = res.ok() ? res.body.substr(0, 40) : res.error;
    // Counted last, so a test that sees the count rise can rely on `frameDone` and `outcome` being
    // filled in.
    ++finished;
  }
};
SY_REGISTER(HttpWaiter) { t.field("url", &HttpWaiter::url); }

class HttpRoutineTest : public HttpTest {
 protected:
  void SetUp() override {
    sy::log::setConsole(false);
    sy::Engine::get().reset();
    sy::Engine::get().setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/remote");
    // The routine tests never call `Http::pump` themselves; this ties the client to the engine, so
    // that running frames moves the transfers along.
    Http::install(0.02);
    HttpWaiter::finished = 0;
  }
  void TearDown() override {
    // The engine goes first, taking the components and their routines with it; the base class then
    // cancels what is left and restores the limits.
    sy::Engine::get().reset();
    HttpTest::TearDown();
  }
};

TEST_F(HttpRoutineTest, ARoutineResumesOnceItsRequestIsDone) {
  auto* w = sy::Engine::get().createObject("waiter")->addComponent<HttpWaiter>();
  // Set before the first frame, because `start` runs in that frame and begins the request with
  // whatever URL is there.
  w->url = url("moregames.xml?delay=0.2");
  for (int i = 0; i < 600 && HttpWaiter::finished == 0; ++i) sy::Engine::get().runFrame(1.0f / 60);
  ASSERT_EQ(HttpWaiter::finished, 1);
  EXPECT_TRUE(has(w->outcome, "<?xml")) << w->outcome;
  EXPECT_GT(w->frameDone, 2);  // it waited for the answer, over several frames
}

TEST_F(HttpRoutineTest, TimeScaleZeroHoldsTheRoutineButNotTheTransfer) {
  auto* w = sy::Engine::get().createObject("waiter")->addComponent<HttpWaiter>();
  w->url = url("moregames.xml");
  sy::Engine::get().runFrame(1.0f / 60);  // start: the request goes out
  // Paused only after the frame that ran `start`, so the request is already out and the test
  // isolates what a pause does to the transfer and to the waiting routine.
  sy::Engine::get().setTimeScale(0);
  for (int i = 0; i < 200 && Http::activeCount() > 0; ++i) sy::Engine::get().runFrame(1.0f / 60);
  EXPECT_EQ(Http::activeCount(), 0u);  // the answer arrived while paused
  EXPECT_EQ(HttpWaiter::finished, 0);
  sy::Engine::get().setTimeScale(1);
  // A single unpaused frame is enough, since the answer is already there and the routine only has
  // to be resumed.
  sy::Engine::get().runFrame(1.0f / 60);
  EXPECT_EQ(HttpWaiter::finished, 1);
}

TEST_F(HttpRoutineTest, ASceneLoadCancelsTheScenesRequests) {
  // Loading a scene first puts the waiter into a loaded scene, which the second load then replaces
  // while the 3 s answer is still outstanding.
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Empty"));
  auto* w = sy::Engine::get().createObject("waiter")->addComponent<HttpWaiter>();
  w->url = url("moregames.xml?delay=3");
  sy::Engine::get().runFrame(1.0f / 60);
  sy::Engine::get().runFrame(1.0f / 60);
  EXPECT_EQ(Http::activeCount(), 1u);
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Empty"));
  EXPECT_EQ(Http::activeCount(), 0u);
  // The routine is dropped rather than resumed with an error, so code after its `co_await` does
  // not run once its scene is gone.
  EXPECT_EQ(HttpWaiter::finished, 0);
}

}  // namespace
