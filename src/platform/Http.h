#pragma once
// HTTP GET of text and pictures (libcurl's multi interface behind this
// header), for the remote configuration and the more-games icons.
//
// Nothing here blocks a frame and nothing runs on a thread of ours: the
// engine's frame loop advances every transfer once a frame (hooks().network,
// phase 5) and a timed routine waits for its request:
//
//   sy::HttpRequest req = sy::Http::getText(url);
//   const sy::HttpResponse& res = co_await req;
//   if (!res.ok()) sy::log::warning(res.error);
//
// A request ends with its HttpRequest object: destroying it (the routine's
// component going with its scene, say) cancels the transfer at once, so no
// download outlives the scene that asked for it.
//
// What the client accepts, since everything it fetches is untrusted:
//  - only http:// and https:// URLs, on redirects too (a redirect to file:
//    or any other scheme is an error); at most maxRedirects redirects;
//  - certificates are always checked (there is no switch to turn that off;
//    caFile only names which authority to trust);
//  - a connect time-out and a total time-out, so a dead network ends in an
//    error and never in a hang; a refused connection fails at once;
//  - a cap on the body, enforced while it arrives (text 256 KB, pictures
//    4 MB by default), so an endless or huge body stops early;
//  - a status other than 2xx, and a declared content type of the wrong kind
//    (a web page where a picture was asked for), are errors;
//  - pictures are decoded with the capped PNG/JPEG decoder of Image.h; one
//    that does not decode is an error like any download failure.
// Loopback addresses never go through a proxy.
//
// Every error text starts "GET <url>: " and then gives the reason; the URL
// is made loggable (see loggable()), as it may itself come from a download.
//
// Headless runs use the same client. Their frames do not follow the clock,
// so install() takes a pace: while a transfer is in flight, each frame waits
// up to that long for network activity, keeping a headless run's frames
// roughly in step with the real time a download takes.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Image.h"
#include "platform/Routine.h"

namespace sy {

struct HttpLimits {
  size_t maxBytes = 256u << 10;
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 10000;
  int maxRedirects = 5;
  // Certificate authority file to trust instead of the system's (a local
  // test server's own certificate); empty: the system's store.
  std::string caFile;
};

struct HttpResponse {
  std::string url;          // as asked for
  std::string error;        // empty when the request worked
  long status = 0;          // status of the last response; 0 when none came
  std::string contentType;  // as the server declared it
  std::string body;         // the bytes received (text, or the encoded picture)
  Image image;              // picture requests: the decoded picture
  bool ok() const { return error.empty(); }
};

namespace detail {
struct HttpTransfer;
}

class HttpRequest : public Awaitable {
 public:
  HttpRequest();
  ~HttpRequest();
  HttpRequest(HttpRequest&&) noexcept;
  HttpRequest& operator=(HttpRequest&&) noexcept;

  // Finished, with a body or an error. An empty request is ready at once
  // with the error "no request".
  bool ready() const override;
  // Meaningful once ready().
  const HttpResponse& result() const;
  // Stops the transfer; the result becomes the error "... cancelled".
  void cancel();

 private:
  friend class Http;
  std::unique_ptr<detail::HttpTransfer> t_;
};

class Http {
 public:
  enum class Kind { Text, Image };

  static HttpRequest getText(const std::string& url);
  static HttpRequest getImage(const std::string& url);
  static HttpRequest get(const std::string& url, Kind kind, const HttpLimits& limits);

  // Process-wide limits used by getText and getImage (tests shorten them).
  static HttpLimits& textLimits();
  static HttpLimits& imageLimits();
  static void resetLimits();

  // Puts pump(pace) into the engine's frame loop (see the top of this file).
  static void install(double paceSeconds);
  // Advances every transfer; waits up to waitSeconds for network activity
  // when a transfer is in flight.
  static void pump(double waitSeconds = 0);
  // Transfers started and not yet finished or cancelled.
  static size_t activeCount();
  // Cancels every transfer (shutdown).
  static void cancelAll();

  // Text from outside made safe for one log line: at most maxBytes bytes of
  // it are kept (then " [... N bytes in all]"); control characters, a
  // backslash and bytes that are not valid UTF-8 are written as \n, \r, \t,
  // \\ and \xNN, so downloaded text can never forge or break log lines.
  static std::string loggable(std::string_view text, size_t maxBytes = 2048);
};

}  // namespace sy
