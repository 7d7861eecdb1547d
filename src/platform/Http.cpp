/*
 * Fetches URLs through one process-wide libcurl multi handle, driven from the frame loop. Starting
 * a request checks the URL, sets up a transfer on the heap and registers it; pumping then lets
 * curl append to its response, and a finished transfer is detached, judged by size, status and
 * content type, and decoded if a picture was asked for. The caller's HttpRequest owns the transfer
 * while the shared client keeps plain pointers, so a transfer has to leave curl and the active
 * list before it goes. Nothing is locked, so all calls have to come from one thread.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/Engine.h"

namespace sy {

namespace detail {

// Tied to its address: curl holds pointers to it and to errorBuffer, and Client::active lists it.
// Moving an HttpRequest moves just the unique_ptr, so those addresses stay good.
struct HttpTransfer {
  CURL* easy = nullptr;
  bool inMulti = false;
  bool done = false;
  // Set when onBody refuses data. curl reports that as a plain write error, so finish() needs this
  // flag to name the real reason.
  bool overCap = false;
  Http::Kind kind = Http::Kind::Text;
  size_t cap = 0;
  HttpResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~HttpTransfer();
  void finish(CURLcode code);
  void fail(const std::string& reason);
};

}  // namespace detail

namespace {

using detail::HttpTransfer;

constexpr size_t kMaxUrlBytes = 4096;
constexpr size_t kUrlInErrors = 300;

struct Client {
  CURLM* multi = nullptr;
  // Not owned; whoever detaches a transfer from multi also takes it out of here.
  std::vector<HttpTransfer*> active;
  HttpLimits text, image;
};

HttpLimits defaultImageLimits() {
  HttpLimits l;
  l.maxBytes = 4u << 20;
  return l;
}

Client& client() {
  // Never destroyed: requests held by static objects may go after main.
  static Client* c = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto* cl = new Client;
    cl->multi = curl_multi_init();
    cl->image = defaultImageLimits();
    return cl;
  }();
  return *c;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

bool schemeAllowed(const std::string& url) {
  std::string head = lower(std::string_view(url).substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

// Declared types of the wrong kind; a missing type is let through, the
// picture decoder and the XML reader check the bytes themselves.
bool contentTypeFits(Http::Kind kind, const std::string& declared) {
  if (declared.empty()) return true;
  // Parameters and trailing blanks are dropped before comparing: "Text/XML ; charset=utf-8"
  // becomes "text/xml ", then "text/xml".
  std::string t = lower(declared.substr(0, declared.find(';')));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (kind == Http::Kind::Image) return t.starts_with("image/") || t == "application/octet-stream";
  return t.starts_with("text/") || t == "application/xml" || t.ends_with("+xml") || t == "application/json";
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the body never grows past the cap even when the server declared
  // no length or a false one.
  if (t->response.body.size() + n > t->cap) {
    t->overCap = true;
    return 0;  // curl stops the transfer
  }
  t->response.body.append(data, n);
  return n;
}

std::string sizeText(size_t bytes) {
  // Picks the largest unit that divides evenly: 4194304 gives "4 MB", 262144 gives "256 KB", 1000
  // gives "1000 bytes".
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

void configure(HttpTransfer& t, const HttpLimits& l) {
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.response.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  // A negative count would mean unlimited redirects to libcurl, hence the floor of 0.
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, l.maxRedirects)));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs);
  // Stops a transfer early when the declared length is already over the cap; onBody covers the
  // bodies this cannot judge.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!l.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, l.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Stuntyard/1.0");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  // Lets takeFinished() get from curl's easy handle back to the transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
}

void takeFinished(Client& c) {
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(c.multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    void* priv = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
    // The result goes by value because finish() removes the handle from multi, after which the
    // message m is no longer valid.
    if (auto* t = static_cast<HttpTransfer*>(priv)) t->finish(m->data.result);
  }
}

}  // namespace

namespace detail {

// The order matters: an easy handle must leave the multi handle before its cleanup. This also
// makes destruction in mid-download a silent cancel.
HttpTransfer::~HttpTransfer() {
  Client& c = client();
  if (inMulti) curl_multi_remove_handle(c.multi, easy);
  if (easy) curl_easy_cleanup(easy);
  c.active.erase(std::remove(c.active.begin(), c.active.end(), this), c.active.end());
}

// Touches the response and done alone; detaching from curl is up to the caller. Status, content
// type and any body received so far stay readable beside the error.
void HttpTransfer::fail(const std::string& reason) {
  response.error = "GET " + Http::loggable(response.url, kUrlInErrors) + ": " + reason;
  response.image = Image{};
  done = true;
}

// Detaches first, so each return below leaves the transfer out of curl and out of the active list.
// The easy handle itself lives on until the destructor, which is why it can still be queried here.
void HttpTransfer::finish(CURLcode code) {
  Client& c = client();
  if (inMulti) curl_multi_remove_handle(c.multi, easy);
  inMulti = false;
  c.active.erase(std::remove(c.active.begin(), c.active.end(), this), c.active.end());
  done = true;

  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  if (const char* type = nullptr; curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    response.contentType = type;

  // Comes before the general curl error, as going over the cap also gives a failing code with a
  // vaguer text.
  if (overCap || code == CURLE_FILESIZE_EXCEEDED) return fail("body larger than " + sizeText(cap));
  if (code != CURLE_OK) return fail(errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(code));
  if (response.status < 200 || response.status > 299) return fail("HTTP status " + std::to_string(response.status));
  if (!contentTypeFits(kind, response.contentType))
    return fail("unexpected content type '" + Http::loggable(response.contentType, 100) + "'");
  if (kind == Http::Kind::Image) {
    DecodeLimits dl;
    dl.maxBytes = cap;
    // 4194304 pixels, which is 16 MB once decoded to four bytes each. Decoding runs here, within
    // the pump() call that saw the transfer end.
    dl.maxPixels = 2048u * 2048u;
    std::string err;
    if (!decodeImage(response.body, response.image, err, dl)) return fail("not a usable picture: " + err);
  }
}

}  // namespace detail

// --------------------------------------------------------------- requests

HttpRequest::HttpRequest() = default;
// Defined here, where HttpTransfer is complete, as unique_ptr needs that to delete it.
HttpRequest::~HttpRequest() = default;
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&&) noexcept = default;

bool HttpRequest::ready() const { return !t_ || t_->done; }

// The reference points into the transfer, so it holds until this request is destroyed or assigned
// over.
const HttpResponse& HttpRequest::result() const {
  static const HttpResponse none = [] {
    HttpResponse r;
    r.error = "no request";
    return r;
  }();
  return t_ ? t_->response : none;
}

void HttpRequest::cancel() {
  // A finished result is kept; cancelling late does not turn a success into an error.
  if (!t_ || t_->done) return;
  Client& c = client();
  if (t_->inMulti) curl_multi_remove_handle(c.multi, t_->easy);
  t_->inMulti = false;
  c.active.erase(std::remove(c.active.begin(), c.active.end(), t_.get()), c.active.end());
  t_->fail("cancelled");
}

HttpRequest Http::getText(const std::string& url) { return get(url, Kind::Text, textLimits()); }
HttpRequest Http::getImage(const std::string& url) { return get(url, Kind::Image, imageLimits()); }

// A refused URL or a failed start still returns a request, already done and carrying its error, so
// callers have one path for failures. Such a request never enters the active list.
HttpRequest Http::get(const std::string& url, Kind kind, const HttpLimits& limits) {
  Client& c = client();
  HttpRequest r;
  r.t_ = std::make_unique<HttpTransfer>();
  HttpTransfer& t = *r.t_;
  t.kind = kind;
  t.cap = limits.maxBytes;
  t.response.url = url;
  if (url.empty()) {
    t.fail("no URL");
    return r;
  }
  if (url.size() > kMaxUrlBytes) {
    t.fail("URL longer than " + std::to_string(kMaxUrlBytes) + " bytes");
    return r;
  }
  if (!schemeAllowed(url)) {
    t.fail("only http and https URLs are fetched");
    return r;
  }
  t.easy = curl_easy_init();
  if (!t.easy) {
    t.fail("the HTTP client could not start");
    return r;
  }
  configure(t, limits);
  if (CURLMcode mc = curl_multi_add_handle(c.multi, t.easy); mc != CURLM_OK) {
    t.fail(curl_multi_strerror(mc));
    return r;
  }
  t.inMulti = true;
  // Nothing has been sent yet; the transfer moves when pump() next runs.
  c.active.push_back(&t);
  return r;
}

// A change affects later requests; a transfer already started keeps the values it was configured
// with.
HttpLimits& Http::textLimits() { return client().text; }
HttpLimits& Http::imageLimits() { return client().image; }
void Http::resetLimits() {
  client().text = HttpLimits{};
  client().image = defaultImageLimits();
}

void Http::install(double paceSeconds) {
  Engine::get().hooks().network = [paceSeconds] { pump(paceSeconds); };
}

void Http::pump(double waitSeconds) {
  Client& c = client();
  if (c.active.empty()) return;
  int running = 0;
  curl_multi_perform(c.multi, &running);
  if (running > 0 && waitSeconds > 0) {
    // Rounded to whole milliseconds: 0.0166 s becomes 17. The wait ends early on activity, and the
    // second perform handles what arrived within this same call.
    curl_multi_poll(c.multi, nullptr, 0, static_cast<int>(waitSeconds * 1000 + 0.5), nullptr);
    curl_multi_perform(c.multi, &running);
  }
  takeFinished(c);
}

size_t Http::activeCount() { return client().active.size(); }

// The transfers still belong to their requests, so they are marked done with an error rather than
// deleted, and their owners can read the result.
void Http::cancelAll() {
  Client& c = client();
  std::vector<HttpTransfer*> all = c.active;
  for (HttpTransfer* t : all) {
    if (t->inMulti) curl_multi_remove_handle(c.multi, t->easy);
    t->inMulti = false;
    t->fail("cancelled");
  }
  c.active.clear();
}

// ----------------------------------------------------------------- logging

namespace {

// Length of the valid UTF-8 sequence at s[i] for a printable code point
// (C1 controls excluded), or 0.
size_t printableUtf8(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // Length from the lead byte. 0x80 to 0xC1 give 0: they are continuation bytes or could start
  // only overlong pairs.
  size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (len == 0 || c > 0xF4 || i + len > s.size()) return 0;
  // Keeps the payload bits of the lead byte. For C3 A9: 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is
  // 0xE9.
  uint32_t cp = c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp < 0xA0)) return 0;
  return len;
}

}  // namespace

std::string Http::loggable(std::string_view text, size_t maxBytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::string piece;
    size_t used = 1;
    if (c == '\n') piece = "\\n";
    else if (c == '\r') piece = "\\r";
    else if (c == '\t') piece = "\\t";
    else if (c == '\\') piece = "\\\\";
    else if (c < 0x20 || c == 0x7F) piece = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    else if (c < 0x80) piece = std::string(1, static_cast<char>(c));
    else if (size_t n = printableUtf8(text, i)) {
      piece = std::string(text.substr(i, n));
      used = n;
    } else {
      // One byte is used up, so a valid sequence right after a stray byte is still kept whole.
      piece = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    }
    // Pieces go in whole or not at all, so no escape or UTF-8 sequence is split. With a limit of
    // 4, "abc" plus a two-byte letter keeps "abc"; the note about the total comes on top of the
    // limit.
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    i += used;
  }
  if (i < text.size()) out += " [... " + std::to_string(text.size()) + " bytes in all]";
  return out;
}

}  // namespace sy
