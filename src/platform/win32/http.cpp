#include "platform/http.h"

#include <algorithm>
#include <atomic>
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
              Bind(library, "InternetSetStatusCallbackA", setCallback) &&
              Bind(library, "HttpOpenRequestA", openRequest) &&
              Bind(library, "HttpSendRequestA", send) && Bind(library, "HttpQueryInfoA", query) &&
              Bind(library, "InternetQueryDataAvailable", available) &&
              Bind(library, "InternetReadFile", read);
    // Its threads call back here even after the host frees this library, so that stays loaded.
    if (present) {
      HMODULE self = nullptr;
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&kAgent), &self);
    }
  }

  bool present = false;
  decltype(&InternetOpenA) open = nullptr;
  decltype(&InternetCloseHandle) close = nullptr;
  decltype(&InternetConnectA) connect = nullptr;
  decltype(&InternetSetOptionA) setOption = nullptr;
  decltype(&InternetSetStatusCallbackA) setCallback = nullptr;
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
using Event = Owned<HANDLE, CloseHandle>;

// What one request shares with the service's threads, which finish its calls and report on them.
// A call that is given up on may still end, and write here, long after the fetch is gone, so the
// request's handle keeps a share of it until the service says that the handle is let go.
class Exchange {
 public:
  Exchange() : completed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

  bool Ready() const { return completed_ != nullptr; }
  void Share() { ++shares_; }
  void Release() {
    if (--shares_ == 0) delete this;
  }

  // On a thread of the service.
  void Notice(DWORD status, const void* information) {
    switch (status) {
      // A request sent went through a connection, even one kept from before.
      case INTERNET_STATUS_CONNECTED_TO_SERVER:
      case INTERNET_STATUS_REQUEST_SENT: connected_ = true; break;
      case INTERNET_STATUS_REQUEST_COMPLETE:
        // Its error field holds the count of bytes where a query for them finished.
        succeeded_ = static_cast<const INTERNET_ASYNC_RESULT*>(information)->dwResult != 0;
        SetEvent(completed_.get());
        break;
      case INTERNET_STATUS_HANDLE_CLOSING: Release(); break;
      default: break;
    }
  }

  // Before a call that may finish on a thread of the service.
  void Begin() { ResetEvent(completed_.get()); }

  // Whether the call finished by `deadline`, and then whether it did well.
  bool Wait(HttpClock::time_point deadline) {
    return WaitForSingleObject(completed_.get(), MillisecondsUntil(deadline)) == WAIT_OBJECT_0;
  }
  bool Succeeded() const { return succeeded_; }

  bool Connected() const { return connected_; }

  static DWORD MillisecondsUntil(HttpClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - HttpClock::now());
    return static_cast<DWORD>(std::clamp<int64_t>(left.count(), 0, MAXDWORD - 1));
  }

  // Where a read that finishes later puts its bytes.
  Bytes buffer;
  DWORD arrived = 0;
  DWORD count = 0;

 private:
  ~Exchange() = default;

  std::atomic<int> shares_ = 1;
  std::atomic<bool> connected_ = false;
  bool succeeded_ = false;
  Event completed_;
};

void CALLBACK Notify(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD) {
  // Only the request's handle has the exchange as its context.
  if (context != 0) reinterpret_cast<Exchange*>(context)->Notice(status, information);
}

// How a call of the service ended: it may finish later, on a thread of the service.
enum class Finished : uint8_t { kNot, kAtOnce, kLater };

// Each call that waits for the server goes to the service's threads, and the fetch waits for it
// only as long as the limits allow: the service does not keep to its own timeouts everywhere.
class WinInetResponse final : public HttpResponse {
 public:
  explicit WinInetResponse(const HttpTimes& times)
      : connectDeadline_(HttpClock::now() + times.connect),
        deadline_(times.deadline),
        exchange_(new Exchange) {}
  WinInetResponse(const WinInetResponse&) = delete;
  WinInetResponse& operator=(const WinInetResponse&) = delete;

  ~WinInetResponse() override {
    // Closing the request ends a call still under way, if the service can.
    request_.reset();
    connection_.reset();
    root_.reset();
    exchange_->Release();
  }

  bool Send(const HttpRequest& request) {
    if (!exchange_->Ready()) return false;
    const bool direct = request.proxy.empty();
    root_.reset(
        WinInet().open(kAgent, direct ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PROXY,
                       direct ? nullptr : request.proxy.c_str(), nullptr, INTERNET_FLAG_ASYNC));
    if (!root_ || WinInet().setCallback(root_.get(), Notify) == INTERNET_INVALID_STATUS_CALLBACK) {
      return false;
    }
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
                                         nullptr, nullptr, flags,
                                         reinterpret_cast<DWORD_PTR>(exchange_)));
    if (!request_) return false;
    exchange_->Share();
    return Call([&] { return WinInet().send(request_.get(), nullptr, 0, nullptr, 0); }, true) !=
           Finished::kNot;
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

  // A read waits until it has filled the whole buffer, so it asks only for what has arrived. A
  // query that finishes later only says that some has, so it is asked again.
  size_t Read(ByteSpan buffer) override {
    Finished query = Finished::kLater;
    while (query == Finished::kLater) {
      query = Call([&] { return WinInet().available(request_.get(), &exchange_->arrived, 0, 0); });
    }
    if (query == Finished::kNot) throw EReadError();
    exchange_->buffer.resize(std::min(buffer.size(), size_t{exchange_->arrived}));
    const DWORD wanted = static_cast<DWORD>(exchange_->buffer.size());
    if (wanted == 0) return 0;
    const Finished read = Call([&] {
      return WinInet().read(request_.get(), exchange_->buffer.data(), wanted, &exchange_->count);
    });
    if (read == Finished::kNot || exchange_->count > wanted) throw EReadError();
    std::copy_n(exchange_->buffer.begin(), exchange_->count, buffer.begin());
    return exchange_->count;
  }

 private:
  // Makes a call that may finish on a thread of the service, and waits for it within the limits:
  // when `connecting`, that of the connection as well, until there is one.
  template <class Function>
  Finished Call(Function function, bool connecting = false) {
    if (!BoundWaits()) return Finished::kNot;
    exchange_->Begin();
    if (function()) return Finished::kAtOnce;
    if (GetLastError() != ERROR_IO_PENDING) return Finished::kNot;
    for (;;) {
      const bool connectionDue = connecting && !exchange_->Connected();
      if (exchange_->Wait(connectionDue ? std::min(connectDeadline_, deadline_) : deadline_)) {
        return exchange_->Succeeded() ? Finished::kLater : Finished::kNot;
      }
      // Past the limit of the connection with none made, or past that of the fetch.
      if (!connectionDue || !exchange_->Connected()) return Finished::kNot;
    }
  }

  // The service's own limits of a wait, where it keeps to them, end a call given up on sooner.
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
  Exchange* exchange_;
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
