#include "platform/http.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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

// The handles of one fetch. A call that waits for the server ends when its handle is closed on
// another thread, which is how the service lets a caller cut it short: the watch does that when
// the time of the connection, or of the whole fetch, is up.
class Watch {
 public:
  explicit Watch(const HttpTimes& times)
      : connectDeadline_(HttpClock::now() + times.connect), deadline_(times.deadline) {
    thread_ = std::thread([this] { Run(); });
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  ~Watch() {
    {
      const std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_one();
    thread_.join();
    CloseAll();
  }

  // Takes the handle, and gives it back unless the time is already up.
  HINTERNET Keep(HINTERNET handle) {
    const std::lock_guard lock(mutex_);
    if (handle == nullptr) return nullptr;
    handles_.push_back(handle);
    return expired_ ? nullptr : handle;
  }

  // Calls `call` on `handle` unless the time is up, and false when it is up afterwards. Where the
  // service honours them, its own limits of a wait end the call in time as well.
  template <class Call>
  bool Within(HINTERNET handle, Call call) {
    if (Expired()) return false;
    SetNumber(handle, INTERNET_OPTION_CONNECT_TIMEOUT, Milliseconds(connectDeadline_));
    SetNumber(handle, INTERNET_OPTION_SEND_TIMEOUT, Milliseconds(deadline_));
    SetNumber(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, Milliseconds(deadline_));
    const bool done = call();
    return done && !Expired();
  }

  void Connected() {
    {
      const std::lock_guard lock(mutex_);
      connected_ = true;
    }
    changed_.notify_one();
  }

 private:
  bool Expired() {
    const std::lock_guard lock(mutex_);
    return expired_;
  }

  // The time left, and at least a millisecond, since the service takes 0 for no limit at all.
  DWORD Milliseconds(HttpClock::time_point deadline) const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::min(deadline, deadline_) -
                                                                   HttpClock::now());
    return static_cast<DWORD>(std::clamp<int64_t>(left.count(), 1, MAXDWORD));
  }

  static void SetNumber(HINTERNET handle, DWORD option, DWORD number) {
    WinInet().setOption(handle, option, &number, sizeof number);
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
      const HttpClock::time_point deadline = connected_ ? deadline_ : connectDeadline_;
      if (HttpClock::now() >= deadline) {
        expired_ = true;
        lock.unlock();
        CloseAll();
        return;
      }
      changed_.wait_until(lock, std::min(deadline, deadline_));
    }
  }

  void CloseAll() {
    const std::lock_guard lock(mutex_);
    // Children first.
    for (auto handle = handles_.rbegin(); handle != handles_.rend(); ++handle) {
      WinInet().close(*handle);
    }
    handles_.clear();
  }

  const HttpClock::time_point connectDeadline_;
  const HttpClock::time_point deadline_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HINTERNET> handles_;
  bool connected_ = false;
  bool expired_ = false;
  bool ending_ = false;
  std::thread thread_;
};

void CALLBACK Progressed(HINTERNET, DWORD_PTR context, DWORD status, void*, DWORD) {
  // A request that is sent went through a connection, even one that was kept from before.
  if (status == INTERNET_STATUS_CONNECTED_TO_SERVER || status == INTERNET_STATUS_REQUEST_SENT) {
    reinterpret_cast<Watch*>(context)->Connected();
  }
}

class WinInetResponse final : public HttpResponse {
 public:
  explicit WinInetResponse(const HttpTimes& times) : watch_(times) {}

  bool Send(const HttpRequest& request) {
    const bool direct = request.proxy.empty();
    const HINTERNET root = watch_.Keep(
        WinInet().open(kAgent, direct ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PROXY,
                       direct ? nullptr : request.proxy.c_str(), nullptr, 0));
    if (root == nullptr) return false;
    connection_ = watch_.Keep(WinInet().connect(root, request.host.c_str(),
                                                static_cast<INTERNET_PORT>(request.port), nullptr,
                                                nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (connection_ == nullptr) return false;
    if (!direct) {
      // As the connection's own, these would go to any server that asked for a password.
      SetOption(INTERNET_OPTION_PROXY_USERNAME, request.proxyUser);
      SetOption(INTERNET_OPTION_PROXY_PASSWORD, request.proxyPassword);
    }
    const DWORD flags = kRequestFlags | (request.secure ? INTERNET_FLAG_SECURE : 0);
    request_ = watch_.Keep(WinInet().openRequest(connection_, "GET", request.path.c_str(),
                                                 "HTTP/1.1", nullptr, nullptr, flags,
                                                 reinterpret_cast<DWORD_PTR>(&watch_)));
    if (request_ == nullptr) return false;
    WinInet().setCallback(request_, Progressed);
    return watch_.Within(request_,
                         [&] { return WinInet().send(request_, nullptr, 0, nullptr, 0); });
  }

  int Status() const override { return static_cast<int>(Number(HTTP_QUERY_STATUS_CODE)); }

  std::string Location() const override {
    std::string text(INTERNET_MAX_URL_LENGTH, '\0');
    DWORD length = static_cast<DWORD>(text.size());
    if (!WinInet().query(request_, HTTP_QUERY_LOCATION, text.data(), &length, nullptr)) return {};
    text.resize(length);
    return text;
  }

  int64_t Length() const override { return Number(HTTP_QUERY_CONTENT_LENGTH); }

  // A read waits until the whole buffer is filled, so it asks only for what has arrived.
  size_t Read(ByteSpan buffer) override {
    DWORD arrived = 0;
    DWORD count = 0;
    const bool read = watch_.Within(request_, [&] {
      return WinInet().available(request_, &arrived, 0, 0) &&
             WinInet().read(request_, buffer.data(),
                            std::min(arrived, static_cast<DWORD>(buffer.size())), &count);
    });
    if (!read) throw EReadError();
    return count;
  }

 private:
  void SetOption(DWORD option, std::string text) {
    if (text.empty()) return;
    WinInet().setOption(connection_, option, text.data(), static_cast<DWORD>(text.size()));
  }

  // 0 when the answer has no such number.
  int64_t Number(DWORD field) const {
    char text[32];
    DWORD length = sizeof text;
    int64_t number = 0;
    if (WinInet().query(request_, field, text, &length, nullptr)) {
      std::from_chars(text, text + length, number);
    }
    return number;
  }

  Watch watch_;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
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
