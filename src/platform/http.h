// Fetching an address through the system's internet service, which only Windows has.
#pragma once

#include <memory>
#include <string>

#include "platform/bytes.h"

namespace kovra {

struct HttpRequest {
  std::string host;
  int port = 80;
  std::string path;
  std::string proxy;  // Empty for a direct connection.
  std::string proxyUser;
  std::string proxyPassword;
};

class HttpResponse {
 public:
  // Sends a GET and follows its redirections. Null unless the answer is a success.
  static std::unique_ptr<HttpResponse> Get(const HttpRequest& request);
  virtual ~HttpResponse() = default;

  // As announced; 0 when it was not.
  virtual int64_t Length() const = 0;

  // 0 at the end of the body. Raises EReadError when the transfer breaks.
  virtual size_t Read(ByteSpan buffer) = 0;
};

}  // namespace kovra
