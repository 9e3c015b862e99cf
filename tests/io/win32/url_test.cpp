#include <gmock/gmock.h>

#include <thread>

#include "io/image_io.h"
#include "support/host.h"
#include "support/images.h"
// The Windows headers come last: their macros rename methods of the model.
#include <winsock2.h>

#include "kovra.h"

namespace kovra {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Gives these answers, one to a connection, on a free port of the loopback address.
class Server {
 public:
  explicit Server(std::vector<std::string> answers) {
    WSADATA version;
    WSAStartup(MAKEWORD(2, 2), &version);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    name_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    thread_ = std::jthread([this, answers] {
      for (const std::string& answer : answers) Serve(answer);
    });
  }
  ~Server() {
    Stop();
    WSACleanup();
  }

  const std::string& Name() const { return name_; }

  const std::vector<std::string>& Stop() {
    closesocket(std::exchange(listener_, INVALID_SOCKET));
    thread_ = {};
    return requests_;
  }

 private:
  void Serve(const std::string& answer) {
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    std::string& request = requests_.emplace_back();
    for (char c; !request.ends_with("\r\n\r\n") && recv(client, &c, 1, 0) == 1;) request += c;
    send(client, answer.data(), static_cast<int>(answer.size()), 0);
    shutdown(client, SD_SEND);
    closesocket(client);
  }

  SOCKET listener_;
  std::string name_;
  std::vector<std::string> requests_;
  std::jthread thread_;
};

std::string Answer(const std::string& status, const std::string& fields,
                   std::string_view body = {}) {
  return "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + fields + "\r\n" + std::string(body);
}

std::string Length(size_t length) { return "Content-Length: " + std::to_string(length) + "\r\n"; }

// Larger than one read.
std::string Picture() {
  TKvBitmap picture = TestPicture({300, 200});
  TImageIO engine;
  engine.AttachBitmap(&picture);
  TMemoryStream file;
  engine.SaveToStreamBMP(file);
  return std::string(AsText(file.Memory()));
}

TEST(WinInet, LoadsOnlyAWholeAndSuccessfulAnswer) {
  const std::string bmp = Picture();
  const std::string whole = Answer("200 OK", Length(bmp.size()), bmp);
  const struct {
    const char* path;
    std::vector<std::string> answers;
    const char* lastRequest;
    bool loads;
  } kCases[] = {
      {"/a.png?x=1#top", {whole}, "GET /a.png?x=1 HTTP/1.1", true},
      {"", {Answer("200 OK", "", bmp)}, "GET / ", true},
      {"/old", {Answer("302 Found", "Location: /new\r\n" + Length(0)), whole}, "GET /new ", true},
      {"/gone", {Answer("404 Not Found", Length(bmp.size()), bmp)}, "GET /gone ", false},
      {"/cut", {whole.substr(0, whole.size() - 1000)}, "GET /cut ", false},
      {"/text", {Answer("200 OK", "", "No image at all.")}, "GET /text ", false},
      {"/silent", {""}, "GET /silent ", false}};
  for (const auto& c : kCases) {
    Server server(c.answers);
    const std::string url = "HTTP://" + server.Name() + c.path;
    const auto dib = DibFrom([&](HGLOBAL* out) { return kovra4Read(url.c_str(), out); });
    ASSERT_EQ(dib.has_value(), c.loads) << url;
    EXPECT_TRUE(!dib || SameColors(dib->image, TestPicture({300, 200})));
    EXPECT_THAT(server.Stop().back(), StartsWith(c.lastRequest));
    EXPECT_THAT(server.Stop().back(), HasSubstr("User-Agent: Mozilla/4.*"));
  }
}

TEST(WinInet, GoesThroughAProxyAndTellsOnlyItThePassword) {
  const std::string bmp = Picture();
  const std::string challenge = "Authenticate: Basic realm=\"r\"\r\n" + Length(0);
  const auto load = [](Server& proxy) {
    TImageIO engine;
    engine.ProxyAddress = Widen(proxy.Name());
    engine.ProxyUser = u"me";
    engine.ProxyPassword = u"secret";
    engine.LoadFromURL(u"http://pictures.invalid:8080/a.bmp");
    return !engine.Aborting;
  };

  Server asking({Answer("407 Who", "Proxy-" + challenge), Answer("200 OK", "", bmp)});
  EXPECT_TRUE(load(asking));
  EXPECT_THAT(asking.Stop().back(), StartsWith("GET http://pictures.invalid:8080/a.bmp "));
  EXPECT_THAT(asking.Stop().back(), HasSubstr("Proxy-Authorization: Basic bWU6c2VjcmV0"));

  Server prying({Answer("401 Who", "WWW-" + challenge), Answer("200 OK", "", bmp)});
  EXPECT_FALSE(load(prying));
  EXPECT_THAT(prying.Stop().back(), Not(HasSubstr("\nAuthorization")));
}

TEST(WinInet, ReportsProgressAndStopsWhenAsked) {
  const std::string bmp = Picture();
  Server server({Answer("200 OK", Length(bmp.size()), bmp)});
  TImageIO engine;
  std::vector<int> reports;
  engine.OnProgress = [&](void*, int percent) {
    reports.push_back(percent);
    engine.Aborting = true;
  };
  engine.LoadFromURL(Widen("http://" + server.Name()));
  EXPECT_THAT(reports, testing::ElementsAre(testing::Lt(40), 100));
  EXPECT_TRUE(engine.KvBitmap()->IsEmpty());
}

}  // namespace
}  // namespace kovra
