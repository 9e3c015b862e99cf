#include "platform/http.h"

#include <algorithm>
#include <charconv>

#include "platform/exceptions.h"
#include "platform/win32/api.h"

// It needs the Windows headers first.
#include <wininet.h>

namespace kovra {
namespace {

constexpr char kAgent[] = "Mozilla/4.*";
// Redirections are followed by the caller, which bounds them and checks where they lead.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT;

struct Service {
  // The library has threads of its own, so it is never unloaded.
  Service() {
    const HMODULE library = LoadSystemLibrary(L"wininet.dll").release();
    present = library != nullptr && Bind(library, "InternetOpenA", open) &&
              Bind(library, "InternetCloseHandle", close) &&
              Bind(library, "InternetConnectA", connect) &&
              Bind(library, "InternetSetOptionA", setOption) &&
              Bind(library, "HttpOpenRequestA", openRequest) &&
              Bind(library, "HttpSendRequestA", send) && Bind(library, "HttpQueryInfoA", query) &&
              Bind(library, "InternetQueryDataAvailable", available) &&
              Bind(library, "InternetReadFile", read);
  }

  bool present = false;
  decltype(&InternetOpenA) open = nullptr;
  decltype(&InternetCloseHandle) close = nullptr;
  decltype(&InternetConnectA) connect = nullptr;
  decltype(&InternetSetOptionA) setOption = nullptr;
  decltype(&HttpOpenRequestA) openRequest = nullptr;
  decltype(&HttpSendRequestA) send = nullptr;
  decltype(&HttpQueryInfoA) query = nullptr;
  decltype(&InternetQueryDataAvailable) available = nullptr;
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
  explicit WinInetResponse(const HttpTimes& times)
      : connectDeadline_(HttpClock::now() + times.connect), deadline_(times.deadline) {}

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
      SetText(INTERNET_OPTION_PROXY_USERNAME, request.proxyUser);
      SetText(INTERNET_OPTION_PROXY_PASSWORD, request.proxyPassword);
    }
    const DWORD flags = kRequestFlags | (request.secure ? INTERNET_FLAG_SECURE : 0);
    request_.reset(WinInet().openRequest(connection_.get(), "GET", request.path.c_str(), "HTTP/1.1",
                                         nullptr, nullptr, flags, 0));
    return request_ && BoundWaits() && WinInet().send(request_.get(), nullptr, 0, nullptr, 0);
  }

  int Status() const override { return static_cast<int>(Number(HTTP_QUERY_STATUS_CODE)); }

  std::string Location() const override {
    std::string text(INTERNET_MAX_URL_LENGTH, '\0');
    DWORD length = static_cast<DWORD>(text.size());
    if (!WinInet().query(request_.get(), HTTP_QUERY_LOCATION, text.data(), &length, nullptr)) {
      return {};
    }
    text.resize(length);
    return text;
  }

  int64_t Length() const override { return Number(HTTP_QUERY_CONTENT_LENGTH); }

  // A read waits until it has filled the whole buffer, so it asks only for what has arrived, and
  // the deadline is checked between reads however slowly the bytes come.
  size_t Read(ByteSpan buffer) override {
    DWORD arrived = 0;
    DWORD count = 0;
    if (!BoundWaits() || !WinInet().available(request_.get(), &arrived, 0, 0) ||
        !WinInet().read(request_.get(), buffer.data(),
                        std::min(arrived, static_cast<DWORD>(buffer.size())), &count)) {
      throw EReadError();
    }
    return count;
  }

 private:
  // Has the service end each wait for the server by the deadlines; false once the fetch's is past.
  bool BoundWaits() {
    const HttpClock::time_point now = HttpClock::now();
    if (now >= deadline_) return false;
    SetNumber(INTERNET_OPTION_CONNECT_TIMEOUT, std::min(connectDeadline_, deadline_) - now);
    SetNumber(INTERNET_OPTION_SEND_TIMEOUT, deadline_ - now);
    SetNumber(INTERNET_OPTION_RECEIVE_TIMEOUT, deadline_ - now);
    return true;
  }

  // At least a millisecond, since the service takes 0 for no limit at all.
  void SetNumber(DWORD option, HttpClock::duration time) {
    const int64_t milliseconds = std::chrono::ceil<std::chrono::milliseconds>(time).count();
    DWORD number = static_cast<DWORD>(std::clamp<int64_t>(milliseconds, 1, MAXDWORD));
    WinInet().setOption(request_.get(), option, &number, sizeof number);
  }

  void SetText(DWORD option, std::string text) {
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

  HttpClock::time_point connectDeadline_;
  HttpClock::time_point deadline_;
  Internet root_;
  Internet connection_;
  Internet request_;
};

}  // namespace

bool HttpResponse::ServiceAvailable() { return WinInet().present; }

std::unique_ptr<HttpResponse> HttpResponse::Get(const HttpRequest& request,
                                                const HttpTimes& times) {
  if (!ServiceAvailable()) return nullptr;
  auto response = std::make_unique<WinInetResponse>(times);
  if (!response->Send(request)) return nullptr;
  return response;
}

}  // namespace kovra
