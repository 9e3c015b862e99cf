// The engine's loads from an "http://" address.
#include <algorithm>

#include "io/image_io.h"
#include "platform/http.h"

namespace kovra {
namespace {

constexpr std::string_view kScheme = "http://";
constexpr size_t kBufferSize = 64 << 10;

HttpRequest ParseAddress(std::string_view address) {
  // A line break would let the address add to the request.
  Require(std::ranges::none_of(address, [](unsigned char c) { return c < ' '; }), "Not an address");
  address = address.substr(0, address.find('#'));
  const size_t pathStart = std::min(address.find_first_of("/?"), address.size());
  const std::string_view server = address.substr(0, pathStart);
  const size_t colon = server.find(':');

  HttpRequest request{.host = std::string(server.substr(0, colon)),
                      .path = std::string(address.substr(pathStart))};
  if (colon != std::string_view::npos) request.port = StrToIntDef(server.substr(colon + 1), 80);
  Require(!request.host.empty() && request.port > 0 && request.port <= 0xFFFF, "Not an address");
  if (!request.path.starts_with('/')) request.path.insert(0, "/");
  return request;
}

void Download(const HttpRequest& request, TStream& body, TKvProgressRecord& progress) {
  const std::unique_ptr<HttpResponse> response = HttpResponse::Get(request);
  Require(response != nullptr, "The address gives nothing");
  const int64_t length = response->Length();

  Bytes buffer(kBufferSize);
  while (length <= 0 || body.Size() < length) {
    const size_t count = response->Read(buffer);
    if (count == 0) break;
    body.WriteBuffer(ByteSpan(buffer).first(count));
    if (length > 0) progress.Report(static_cast<int>(std::min(body.Size(), length) * 100 / length));
    if (progress.Aborted()) throw EAbort();
  }
  Require(body.Size() >= length, "The transfer ended early");
}

}  // namespace

bool TImageIO::IsURL(WideStringView name) {
  return SameText(Narrow(name.substr(0, kScheme.size())), kScheme);
}

void TImageIO::LoadFromURL(const WideString& url) {
  Start([this, url] {
    ClearAborting();
    TMemoryStream body;
    TKvProgressRecord progress = NewProgressRecord();
    AbortOnBadData(progress, [&] {
      Require(IsURL(url), "Not an address");
      HttpRequest request = ParseAddress(Narrow(url.substr(kScheme.size())));
      request.proxy = Narrow(ProxyAddress);
      request.proxyUser = Narrow(ProxyUser);
      request.proxyPassword = Narrow(ProxyPassword);
      Download(request, body, progress);
    });
    if (Aborting) return DoFinishWork();
    body.SetPosition(0);
    LoadFromStream(body);
  });
}

}  // namespace kovra
