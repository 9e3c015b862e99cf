#include "platform/http.h"

#include <charconv>

#include "platform/exceptions.h"
#include "platform/win32/api.h"

// It needs the Windows headers first.
#include <wininet.h>

namespace kovra {
namespace {

constexpr char kAgent[] = "Mozilla/4.*";
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;

struct Service {
  // The library has threads of its own, so it is never unloaded.
  Service() {
    const HMODULE library = LoadSystemLibrary(L"wininet.dll").release();
    present =
        library != nullptr && Bind(library, "InternetOpenA", open) &&
        Bind(library, "InternetCloseHandle", close) && Bind(library, "InternetConnectA", connect) &&
        Bind(library, "InternetSetOptionA", setOption) &&
        Bind(library, "HttpOpenRequestA", openRequest) && Bind(library, "HttpSendRequestA", send) &&
        Bind(library, "HttpQueryInfoA", query) && Bind(library, "InternetReadFile", read);
  }

  bool present = false;
  decltype(&InternetOpenA) open = nullptr;
  decltype(&InternetCloseHandle) close = nullptr;
  decltype(&InternetConnectA) connect = nullptr;
  decltype(&InternetSetOptionA) setOption = nullptr;
  decltype(&HttpOpenRequestA) openRequest = nullptr;
  decltype(&HttpSendRequestA) send = nullptr;
  decltype(&HttpQueryInfoA) query = nullptr;
  decltype(&InternetReadFile) read = nullptr;
};

const Service& WinInet() {
  static const Service kService;
  return kService;
}

void CloseInternet(HINTERNET handle) { WinInet().close(handle); }
using Internet = Owned<HINTERNET, CloseInternet>;

class WinInetResponse final : public HttpResponse {
 public:
  bool Send(const HttpRequest& request) {
    const bool direct = request.proxy.empty();
    root_.reset(WinInet().open(kAgent,
                               direct ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PROXY,
                               direct ? nullptr : request.proxy.c_str(), nullptr, 0));
    if (!root_) return false;
    connection_.reset(WinInet().connect(root_.get(), request.host.c_str(),
                                        static_cast<INTERNET_PORT>(request.port), nullptr, nullptr,
                                        INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection_) return false;
    if (!direct) {
      // As the connection's own, these would go to any server that asked for a password.
      SetOption(INTERNET_OPTION_PROXY_USERNAME, request.proxyUser);
      SetOption(INTERNET_OPTION_PROXY_PASSWORD, request.proxyPassword);
    }
    request_.reset(WinInet().openRequest(connection_.get(), "GET", request.path.c_str(), "HTTP/1.1",
                                         nullptr, nullptr, kRequestFlags, 0));
    return request_ && WinInet().send(request_.get(), nullptr, 0, nullptr, 0) &&
           Number(HTTP_QUERY_STATUS_CODE) / 100 == 2;
  }

  int64_t Length() const override { return Number(HTTP_QUERY_CONTENT_LENGTH); }

  size_t Read(ByteSpan buffer) override {
    DWORD count = 0;
    if (!WinInet().read(request_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count)) {
      throw EReadError();
    }
    return count;
  }

 private:
  void SetOption(DWORD option, std::string text) {
    if (text.empty()) return;
    WinInet().setOption(connection_.get(), option, text.data(), static_cast<DWORD>(text.size()));
  }

  // 0 when the answer has no such number.
  int64_t Number(DWORD field) const {
    char text[32];
    DWORD length = sizeof text;
    int64_t number = 0;
    if (WinInet().query(request_.get(), field, text, &length, nullptr)) {
      std::from_chars(text, text + length, number);
    }
    return number;
  }

  Internet root_;
  Internet connection_;
  Internet request_;
};

}  // namespace

std::unique_ptr<HttpResponse> HttpResponse::Get(const HttpRequest& request) {
  auto response = std::make_unique<WinInetResponse>();
  if (!WinInet().present || !response->Send(request)) return nullptr;
  return response;
}

}  // namespace kovra
