// Fetching an address through the system's internet service, which only Windows has.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/bytes.h"

namespace kovra {

using HttpClock = std::chrono::steady_clock;

struct HttpRequest {
  bool secure = false;  // https
  std::string host;
  int port = 80;
  std::string path;
  std::string proxy;  // Empty for a direct connection.
  std::string proxyUser;
  std::string proxyPassword;
};

// How long the parts of one fetch may take.
struct HttpTimes {
  std::chrono::milliseconds connect;
  HttpClock::time_point deadline;  // Of the whole fetch, every read included.
};

class HttpResponse {
 public:
  // False where the system has no internet service.
  static bool ServiceAvailable();

  // Sends a GET and waits for the answer, which may be a redirection: they are not followed. Null
  // when there is none in time.
  static std::unique_ptr<HttpResponse> Get(const HttpRequest& request, const HttpTimes& times);
  virtual ~HttpResponse() = default;

  virtual int Status() const = 0;
  // The address that a redirection points to, as it was sent.
  virtual std::string Location() const = 0;
  // As announced; 0 when it was not.
  virtual int64_t Length() const = 0;

  // What has arrived, as soon as there is some. 0 at the end of the body. Raises EReadError when
  // the transfer breaks or the deadline passes.
  virtual size_t Read(ByteSpan buffer) = 0;
};

}  // namespace kovra
