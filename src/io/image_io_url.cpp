// The engine's loads from an "http://" address.
#include <algorithm>
#include <array>

#include "io/image_io.h"
#include "platform/http.h"

namespace kovra {
namespace {

constexpr std::string_view kScheme = "http://";
// IsURL does not accept this scheme; it is reached only through a redirection.
constexpr std::string_view kSecureScheme = "https://";
constexpr int kPort = 80;
constexpr int kSecurePort = 443;
constexpr size_t kBufferSize = 64 << 10;

constexpr int kSuccessClass = 2;
constexpr std::array kRedirections = {301, 302, 303, 307, 308};

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return SameText(text.substr(0, prefix.size()), prefix);
}

// Host, port and path, from what follows the scheme.
HttpRequest ParseAddress(std::string_view address, bool secure) {
  // A line break would let the address add to the request.
  Require(std::ranges::none_of(address, [](unsigned char c) { return c < ' '; }), "Not an address");
  address = address.substr(0, address.find('#'));
  // For "host:8080/a.png?x" the server is "host:8080" and the path "/a.png?x". Without either
  // mark, min turns npos into the length and the path is empty.
  const size_t pathStart = std::min(address.find_first_of("/?"), address.size());
  const std::string_view server = address.substr(0, pathStart);
  const size_t colon = server.find(':');

  HttpRequest request{.secure = secure,
                      .host = std::string(server.substr(0, colon)),
                      .port = secure ? kSecurePort : kPort,
                      .path = std::string(address.substr(pathStart))};
  if (colon != std::string_view::npos) request.port = StrToIntDef(server.substr(colon + 1), kPort);
  Require(!request.host.empty() && request.port > 0 && request.port <= 0xFFFF, "Not an address");
  // "host?x" becomes a request for "/?x", and a bare host one for "/".
  if (!request.path.starts_with('/')) request.path.insert(0, "/");
  return request;
}

// Where a redirection leads from the request that it answered. Only the two schemes of the web are
// followed, and through the same proxy.
HttpRequest Redirected(const HttpRequest& from, std::string_view location) {
  Require(!location.empty(), "The redirection leads nowhere");
  HttpRequest to;
  if (StartsWithText(location, kScheme)) {
    to = ParseAddress(location.substr(kScheme.size()), false);
  } else if (StartsWithText(location, kSecureScheme)) {
    to = ParseAddress(location.substr(kSecureScheme.size()), true);
  } else if (location.starts_with("//")) {
    to = ParseAddress(location.substr(2), from.secure);
  } else {
    // A colon before the first of these marks would belong to another scheme, as in "ftp:x". With
    // neither a colon nor a mark both searches give npos, and the test passes.
    Require(location.find(':') >= location.find_first_of("/?#"), "Not an address");
    // A relative path, resolved against the folder of the path that was asked for.
    const std::string_view path = std::string_view(from.path).substr(0, from.path.find('?'));
    const std::string base(location.starts_with('/') ? "" : path.substr(0, path.rfind('/') + 1));
    to = ParseAddress(from.host + ":" + std::to_string(from.port) + base + std::string(location),
                      from.secure);
  }
  to.proxy = from.proxy;
  to.proxyUser = from.proxyUser;
  to.proxyPassword = from.proxyPassword;
  return to;
}

// The answer that is not a redirection, after at most the allowed number of them.
std::unique_ptr<HttpResponse> Answer(HttpRequest request, const TUrlLimits& limits,
                                     const HttpTimes& times) {
  for (int redirections = 0;; ++redirections) {
    std::unique_ptr<HttpResponse> response = HttpResponse::Get(request, times);
    Require(response != nullptr, "The address gives nothing");
    const int status = response->Status();
    if (status / 100 == kSuccessClass) return response;
    Require(std::ranges::find(kRedirections, status) != kRedirections.end(), "The address fails");
    // With a limit of 3, three redirections are followed and a fourth is refused, so at most four
    // requests are made.
    Require(redirections < limits.redirections, "Too many redirections");
    request = Redirected(request, response->Location());
  }
}

void Download(HttpResponse& response, TStream& body, const TUrlLimits& limits,
              TKvProgressRecord& progress) {
  const int64_t length = response.Length();
  Require(length <= limits.longestBody, "The body is too large");

  Bytes buffer(kBufferSize);
  // A length of zero or less counts as not known: the loop then runs until Read gives nothing.
  while (length <= 0 || body.Size() < length) {
    const size_t count = response.Read(buffer);
    if (count == 0) break;
    // Checked for each block as well, since the length may be unknown and the body could grow past
    // the limit.
    Require(body.Size() + static_cast<int64_t>(count) <= limits.longestBody,
            "The body is too large");
    body.WriteBuffer(ByteSpan(buffer).first(count));
    // The last block may go past length, so min keeps the report at 100. With 65536 of 100000
    // bytes it is 65.
    if (length > 0) progress.Report(static_cast<int>(std::min(body.Size(), length) * 100 / length));
    if (progress.Aborted()) throw EAbort();
  }
  Require(body.Size() >= length, "The transfer ended early");
}

}  // namespace

bool TImageIO::IsURL(WideStringView name) { return StartsWithText(Narrow(name), kScheme); }

void TImageIO::LoadFromURL(const WideString& url) {
  if (!HttpResponse::ServiceAvailable()) {
    Aborting = true;
    return;
  }
  Start([this, url] {
    const TUrlLimits limits = UrlLimits;
    // The deadline is one fixed moment, so redirections and the download share the total instead
    // of each getting it anew.
    const HttpTimes times{.connect = limits.connect, .deadline = HttpClock::now() + limits.total};
    ClearAborting();
    TMemoryStream body;
    TKvProgressRecord progress = NewProgressRecord();
    AbortOnBadData(progress, [&] {
      // A call need not have come through LoadFromFile's test, and the substr below relies on the
      // scheme being there.
      Require(IsURL(url), "Not an address");
      HttpRequest request = ParseAddress(Narrow(url.substr(kScheme.size())), false);
      request.proxy = Narrow(ProxyAddress);
      request.proxyUser = Narrow(ProxyUser);
      request.proxyPassword = Narrow(ProxyPassword);
      Download(*Answer(request, limits, times), body, limits, progress);
    });
    // A failure must be finished here; otherwise LoadFromStream ends the work itself.
    if (Aborting) return DoFinishWork();
    body.SetPosition(0);
    // The body is local, so this load has to end before the operation does.
    LoadFromStream(body);
  });
}

}  // namespace kovra
