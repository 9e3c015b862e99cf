/*
 * Loads pictures over HTTP from a small server on the loopback address, and checks what arrives,
 * how long it takes and what was requested. `Server` takes connections one after another on its
 * own thread, records the header of each request and lets a function or a list of answers reply
 * through `Connection`. `Stop` joins that thread, and the recorded requests may be read only after
 * it. `LoadWithin` runs a load beside the test under given limits and stops the server, which
 * frees a load that hangs. `FullListener` stands in for a server that cannot be reached.
 */
#include <gmock/gmock.h>

#include <future>
#include <thread>

#include "io/image_io.h"
#include "support/host.h"
#include "support/images.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include <winsock2.h>

#include "kovra.h"

namespace kovra {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// One connection to the server, from the library.
class Connection {
 public:
  // Borrows both arguments: `Server::Run` closes the socket, and the flag belongs to the server,
  // which outlives the connection.
  Connection(SOCKET socket, const std::atomic<bool>& stopping)
      : socket_(socket), stopping_(stopping) {
    // Short waits, so that the server can be stopped at any time.
    const DWORD wait = 50;
    setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
  }

  // False once the client has gone or the server stops.
  bool Send(std::string_view bytes) {
    while (!bytes.empty() && !stopping_) {
      const int sent = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
      // A send that times out is no failure: `sent` is -1, nothing is removed or counted, and the
      // loop looks at `stopping_` before it tries again.
      if (sent < 0 && WSAGetLastError() != WSAETIMEDOUT) return false;
      // The system may take only part of the bytes, so the rest goes round again.
      bytes.remove_prefix(std::max(sent, 0));
      sentBytes += std::max(sent, 0);
    }
    return !stopping_;
  }

  // Sleeps in steps of 10 ms, so that a stopped server does not wait for the whole pause. False if
  // it was stopped.
  bool Pause(std::chrono::milliseconds time) {
    for (auto end = std::chrono::steady_clock::now() + time;
         !stopping_ && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping_;
  }

  // Holds the connection open in silence until the server stops; the hour is merely longer than a
  // test runs.
  void Idle() { Pause(std::chrono::hours(1)); }

  // What the system has accepted for sending, which can be more than the client has read.
  int64_t sentBytes = 0;

 private:
  SOCKET socket_;
  const std::atomic<bool>& stopping_;
};

// Serves each connection in turn on a free port of the loopback address, until it is stopped.
class Server {
 public:
  using Serve = std::function<void(Connection&)>;

  // These answers, one to a connection.
  explicit Server(std::vector<std::string> answers)
      : Server([answers, next = size_t{0}](Connection& client) mutable {
          // `next` lives in the function, so it carries over from one connection to the next. Once
          // the answers run out, a connection is closed without a word.
          if (next < answers.size()) client.Send(answers[next++]);
        }) {}

  explicit Server(const Serve& serve) {
    WSADATA version;
    WSAStartup(MAKEWORD(2, 2), &version);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    // The port is still 0 here, so the system picks a free one, which `getsockname` reports below.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    name_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // Started last, when the listener is ready. The thread keeps its own copy of `serve`, as the
    // argument may be gone while it runs.
    thread_ = std::jthread([this, serve] { Run(serve); });
  }
  ~Server() {
    // The sockets must be closed before Winsock is released.
    Stop();
    WSACleanup();
  }

  const std::string& Name() const { return name_; }

  // Ends the thread and returns the requests seen so far. It may be called again, as the tests do
  // to read the requests: by then there is no thread to join and no listener to close.
  const std::vector<std::string>& Stop() {
    stopping_ = true;
    // Assigning an empty thread joins the old one. After that `requests_` needs no lock, and no
    // one uses the listener that is closed next.
    thread_ = {};
    if (listener_ != INVALID_SOCKET) closesocket(std::exchange(listener_, INVALID_SOCKET));
    return requests_;
  }

  // A connection is added when its serving ends, so the total is complete once `Stop` has
  // returned.
  int64_t SentBytes() const { return sentBytes_; }

 private:
  void Run(const Serve& serve) {
    while (!stopping_) {
      fd_set waiting;
      FD_ZERO(&waiting);
      FD_SET(listener_, &waiting);
      // Waits at most 50 ms for a connection, so that the loop soon sees `stopping_`.
      timeval wait{.tv_usec = 50'000};
      if (select(0, &waiting, nullptr, nullptr, &wait) != 1) continue;
      const SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      std::string& request = requests_.emplace_back();
      // Reads one byte at a time up to the blank line that ends the header. If the client leaves
      // earlier, what came so far is kept.
      for (char c; !request.ends_with("\r\n\r\n") && recv(client, &c, 1, 0) == 1;) request += c;
      Connection connection(client, stopping_);
      serve(connection);
      sentBytes_ += connection.sentBytes;
      // Ends the stream in order before closing, which tells the client that the body is over when
      // no length was announced.
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  SOCKET listener_;
  std::string name_;
  std::vector<std::string> requests_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int64_t> sentBytes_ = 0;
  // Declared last, and so destroyed first, before the members that `Run` uses.
  std::jthread thread_;
};

// `fields` must be empty or consist of whole lines with their line ends, since the blank line that
// closes the header follows directly. The connection serves one request, which the answer
// announces.
std::string Answer(const std::string& status, const std::string& fields,
                   std::string_view body = {}) {
  return "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + fields + "\r\n" + std::string(body);
}

std::string Length(int64_t length) { return "Content-Length: " + std::to_string(length) + "\r\n"; }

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
  // `lastRequest` is how the last request must begin. It shows that the part after # is not sent,
  // that an empty path becomes /, and that a redirection is followed to its new address.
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
    // The scheme is in capitals, which must make no difference.
    const std::string url = "HTTP://" + server.Name() + c.path;
    const auto dib = DibFrom([&](HGLOBAL* out) { return kovra4Read(url.c_str(), out); });
    ASSERT_EQ(dib.has_value(), c.loads) << url;
    // Without a picture there is nothing to compare; the line above has settled whether there
    // should be one.
    EXPECT_TRUE(!dib || SameColors(dib->image, TestPicture({300, 200})));
    EXPECT_THAT(server.Stop().back(), StartsWith(c.lastRequest));
    EXPECT_THAT(server.Stop().back(), HasSubstr("User-Agent: Mozilla/4.*"));
  }
}

TEST(WinInet, GoesThroughAProxyAndTellsOnlyItThePassword) {
  const std::string bmp = Picture();
  // Lacks the start of its name: "Proxy-" makes it the challenge of a proxy, "WWW-" that of a
  // server.
  const std::string challenge = "Authenticate: Basic realm=\"r\"\r\n" + Length(0);
  const auto load = [](Server& proxy) {
    TImageIO engine;
    engine.ProxyAddress = Widen(proxy.Name());
    engine.ProxyUser = u"me";
    engine.ProxyPassword = u"secret";
    // Names under .invalid never resolve, so the load can succeed only through the proxy.
    engine.LoadFromURL(u"http://pictures.invalid:8080/a.bmp");
    return !engine.Aborting;
  };

  Server asking({Answer("407 Who", "Proxy-" + challenge), Answer("200 OK", "", bmp)});
  EXPECT_TRUE(load(asking));
  EXPECT_THAT(asking.Stop().back(), StartsWith("GET http://pictures.invalid:8080/a.bmp "));
  EXPECT_THAT(asking.Stop().back(), HasSubstr("Proxy-Authorization: Basic bWU6c2VjcmV0"));

  // The same challenge, now in the name of the server behind the proxy. The password was given for
  // the proxy alone, so the load must fail without sending it.
  Server prying({Answer("401 Who", "WWW-" + challenge), Answer("200 OK", "", bmp)});
  EXPECT_FALSE(load(prying));
  // The line break ties the match to the start of a field, so that "Proxy-Authorization" would not
  // count.
  EXPECT_THAT(prying.Stop().back(), Not(HasSubstr("\nAuthorization")));
}

TEST(WinInet, ReportsProgressAndStopsWhenAsked) {
  const std::string bmp = Picture();
  Server server({Answer("200 OK", Length(bmp.size()), bmp)});
  TImageIO engine;
  std::vector<int> reports;
  engine.OnProgress = [&](void*, int percent) {
    reports.push_back(percent);
    // Asks to stop at the first report, in the middle of the load.
    engine.Aborting = true;
  };
  engine.LoadFromURL(Widen("http://" + server.Name()));
  // One report comes early in the body, and then the closing 100, which is sent although the load
  // was stopped. No picture may remain.
  EXPECT_THAT(reports, testing::ElementsAre(testing::Lt(40), 100));
  EXPECT_TRUE(engine.KvBitmap()->IsEmpty());
}

TEST(WinInet, KeepsTheLibraryLoadedForTheServiceThatCallsBackIntoIt) {
  // A copy under another name, since this program holds the library through its imports.
  const std::filesystem::path path = ScratchPath("Fetcher.dll");
  std::filesystem::copy_file(BinaryPath("Kovra.dll"), path);
  const HMODULE library = LoadLibraryW(path.c_str());
  ASSERT_NE(library, nullptr);
  const auto read = reinterpret_cast<decltype(&kovra4Read)>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "kovra4Read")));

  const std::string bmp = Picture();
  Server server({Answer("200 OK", Length(bmp.size()), bmp)});
  const std::string url = "http://" + server.Name() + "/a.bmp";
  EXPECT_TRUE(DibFrom([&](HGLOBAL* out) { return read(url.c_str(), out); }).has_value());
  // The host frees it at once, while the service may still be letting the request go.
  EXPECT_TRUE(FreeLibrary(library));
  server.Stop();
  // Gives an unloading that is still under way the time to finish, so that the check below does
  // not pass merely by being early.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Asking for the handle adds no reference, so finding the same one shows that the library is
  // still loaded after the host has let go of it.
  EXPECT_EQ(GetModuleHandleW(path.c_str()), library);
}

// ---- Bounds

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr TUrlLimits kShortLimits{.connect = milliseconds(500), .total = milliseconds(2000)};
// What a slow machine may add to a bound: a load limited to 2000 ms has to end within 3500 ms.
constexpr milliseconds kSlack(1500);

// `loaded` means that a picture came and the load was not aborted; `took` is the time until it
// ended or the test gave up.
struct Outcome {
  bool loaded = false;
  milliseconds took{};
};

// The test gives up on a load that overruns its bound, and stops the server, which ends it.
template <class Host>
Outcome LoadWithin(Host& server, const std::string& path, const TUrlLimits& limits) {
  // The load's thread uses this engine by reference, so the function must not return before the
  // load has ended.
  TImageIO engine;
  engine.UrlLimits = limits;
  const Clock::time_point start = Clock::now();
  std::future<void> load = std::async(
      std::launch::async, [&] { engine.LoadFromURL(Widen("http://" + server.Name() + path)); });
  EXPECT_EQ(load.wait_for(limits.total + kSlack), std::future_status::ready) << path;
  // Taken before the server is stopped, as joining its thread would add to the time.
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  // Stopping comes before the wait: a load that overran its bound may be hanging on the
  // connection, and the wait would then not end. The server cannot serve another load afterwards.
  server.Stop();
  load.wait();
  return {!engine.Aborting && !engine.KvBitmap()->IsEmpty(), took};
}

std::string Header(const std::string& fields) { return Answer("200 OK", fields); }

TEST(WinInet, WaitsForAnAnswerThatComesInPieces) {
  const std::string bmp = Picture();
  const std::string whole = Answer("200 OK", Length(bmp.size()), bmp);
  constexpr size_t kPieces = 6;
  Server server([&](Connection& client) {
    // The first piece ends inside the header.
    for (size_t at = 0; at < whole.size(); at += whole.size() / kPieces + 1) {
      client.Send(std::string_view(whole).substr(at, whole.size() / kPieces + 1));
      client.Pause(milliseconds(100));
    }
  });
  EXPECT_TRUE(LoadWithin(server, "/a.bmp", kShortLimits).loaded);
}

TEST(WinInet, EachBoundEndsTheLoadInTime) {
  // A longest body of 1 MiB, which the endless sender passes after 16 of its 64 KiB pieces, so
  // that the size ends the load and not the time.
  const TUrlLimits smallBodies{
      .connect = kShortLimits.connect, .total = kShortLimits.total, .longestBody = 1 << 20};
  const struct {
    const char* what;
    Server::Serve serve;
    TUrlLimits limits = kShortLimits;
    bool timed = true;  // Else it ends at once.
  } kCases[] = {
      {"never answers", [](Connection& client) { client.Idle(); }},
      {"drips its header",
       [](Connection& client) {
         // More than 100 characters at 100 ms each take over 10 s, so the limit of 2 s falls
         // inside the header. Data keeps coming, so a limit on silence alone would not end this.
         for (const char c : Header("X-Padding: " + std::string(100, 'x') + "\r\n")) {
           if (!client.Send(std::string(1, c)) || !client.Pause(milliseconds(100))) return;
         }
       }},
      {"drips its body",
       [](Connection& client) {
         // The 1000 bytes would need 100 s at this pace.
         client.Send(Header(Length(1000)));
         while (client.Send("x") && client.Pause(milliseconds(100))) {
         }
       }},
      {"announces the longest body allowed and idles",
       [](Connection& client) {
         client.Send(Header(Length(TUrlLimits{}.longestBody)));
         client.Idle();
       }},
      {"announces more than a packed bitmap can hold",
       [](Connection& client) {
         // One byte too many must be refused on the header alone. The server then idles, so a load
         // that waited for the body would run into the time limit and fail the case.
         client.Send(Header(Length(kLargestPackedDib + 1)));
         client.Idle();
       },
       kShortLimits, false},
      {"sends without end",
       [](Connection& client) {
         client.Send(Header(""));
         const std::string piece(64 << 10, 'x');
         while (client.Send(piece)) {
         }
       },
       smallBodies, false},
  };
  for (const auto& c : kCases) {
    Server server(c.serve);
    const Outcome outcome = LoadWithin(server, "/a.bmp", c.limits);
    EXPECT_FALSE(outcome.loaded) << c.what;
    // A timed case that ends early ended for some other reason.
    EXPECT_GE(outcome.took, c.timed ? c.limits.total : milliseconds(0)) << c.what;
    // A timed case must end between 2000 and 3500 ms, any other within 1500 ms.
    EXPECT_LT(outcome.took, (c.timed ? c.limits.total : milliseconds(0)) + kSlack) << c.what;
    // What the system buffers on its way, and no more.
    EXPECT_LT(server.SentBytes(), 2 * c.limits.longestBody + (16 << 20)) << c.what;
  }
}

// A listener whose queue of connections is full and never taken from, so that a further connection
// waits in vain.
class FullListener {
 public:
  FullListener() {
    WSADATA version;
    WSAStartup(MAKEWORD(2, 2), &version);
    sockaddr_in address{.sin_family = AF_INET};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    // Even with the shortest queue the system may complete a few connections, so the loop below
    // adds callers until one is left waiting.
    listen(listener_, 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    name_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    for (int i = 0; i < kMostCallers && !full_; ++i) full_ = Waits(address);
  }
  ~FullListener() {
    Stop();
    WSACleanup();
  }

  const std::string& Name() const { return name_; }
  bool Full() const { return full_; }

  // Ends every connection that waits.
  void Stop() {
    // The callers hold their places in the queue until here; closing one earlier could let another
    // connection in.
    for (const SOCKET caller : callers_) closesocket(caller);
    callers_.clear();
    if (listener_ != INVALID_SOCKET) closesocket(std::exchange(listener_, INVALID_SOCKET));
  }

 private:
  static constexpr int kMostCallers = 16;
  static constexpr long kConnectWaitUs = 300'000;

  // Whether a connection neither completes nor fails for a while.
  bool Waits(const sockaddr_in& address) {
    const SOCKET caller = callers_.emplace_back(socket(AF_INET, SOCK_STREAM, 0));
    u_long nonBlocking = 1;
    // Makes `connect` return at once, so that `select` can bound the wait.
    ioctlsocket(caller, FIONBIO, &nonBlocking);
    connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    fd_set connected;
    fd_set failed;
    FD_ZERO(&connected);
    FD_SET(caller, &connected);
    failed = connected;
    timeval wait{.tv_usec = kConnectWaitUs};
    // A connection made shows in the first set and one refused in the second, so 0 means that
    // neither happened within 0.3 s.
    return select(0, nullptr, &connected, &failed, &wait) == 0;
  }

  SOCKET listener_;
  std::string name_;
  std::vector<SOCKET> callers_;
  bool full_ = false;
};

TEST(WinInet, GivesUpOnAServerThatTakesNoConnection) {
  FullListener listener;
  // If no caller was left waiting, the load might connect, and the test would say nothing of the
  // limit.
  ASSERT_TRUE(listener.Full());
  // A whole load longer than the test would wait, so that only the connection's limit can end it.
  const TUrlLimits limits{.connect = kShortLimits.connect, .total = std::chrono::seconds(10)};
  const Outcome outcome = LoadWithin(listener, "/a.bmp", limits);
  EXPECT_FALSE(outcome.loaded);
  EXPECT_GE(outcome.took, limits.connect);
  // Between 500 and 2000 ms, far below the 10 s allowed for the whole load.
  EXPECT_LT(outcome.took, limits.connect + kSlack);
}

TEST(WinInet, FollowsAFewRedirectionsToTheWeb) {
  const std::string whole = Answer("200 OK", "", Picture());
  const auto redirect = [](const std::string& to) {
    return Answer("302 Found", "Location: " + to + "\r\n" + Length(0));
  };

  std::vector<std::string> chain;
  // /r0 is answered with /r1, and so on up to /r10, which gets the picture: ten redirections and
  // eleven requests.
  for (int i = 1; i <= 10; ++i) chain.push_back(redirect("/r" + std::to_string(i)));
  Server tenTimes([&, answers = chain, next = size_t{0}](Connection& client) mutable {
    client.Send(next < answers.size() ? answers[next++] : whole);
  });
  EXPECT_TRUE(LoadWithin(tenTimes, "/r0", kShortLimits).loaded);
  EXPECT_EQ(tenTimes.Stop().size(), 11u);
  EXPECT_THAT(tenTimes.Stop().back(), StartsWith("GET /r10 "));

  Server endless([&](Connection& client) { client.Send(redirect("/again")); });
  const Outcome loop = LoadWithin(endless, "/again", kShortLimits);
  EXPECT_FALSE(loop.loaded);
  // Sooner than the total limit of 2000 ms, so it was the number of redirections that ended the
  // load.
  EXPECT_LT(loop.took, kSlack);
  // The first request and ten that follow redirections; the eleventh redirection is not followed.
  EXPECT_EQ(endless.Stop().size(), 11u);

  const struct {
    std::string location;  // HOST stands for the server
    const char* next;      // The request that follows, if any.
  } kCases[] = {{"b/c.bmp?x", "GET /a/b/c.bmp?x "},
                {"/d.bmp", "GET /d.bmp "},
                {"HTTP://HOST/e.bmp", "GET /e.bmp "},
                {"//HOST/f.bmp", "GET /f.bmp "},
                {"ftp://HOST/g.bmp", nullptr},
                {"file:///C:/h.bmp", nullptr},
                {"", nullptr}};
  for (const auto& c : kCases) {
    // Filled in below, since it may need the port, which is known only once the server runs. The
    // server reads it when a connection comes, and the first comes from `LoadWithin`.
    std::string location;
    Server server([&, first = true](Connection& client) mutable {
      // The first connection is redirected, and a later one gets the picture.
      client.Send(std::exchange(first, false) ? redirect(location) : whole);
    });
    location = c.location;
    if (const size_t at = location.find("HOST"); at != std::string::npos) {
      location.replace(at, 4, server.Name());
    }
    // Relative addresses are resolved against /a/x.bmp, so b/c.bmp?x leads to /a/b/c.bmp?x. Other
    // schemes and an empty address must fail after the one request.
    EXPECT_EQ(LoadWithin(server, "/a/x.bmp", kShortLimits).loaded, c.next != nullptr) << c.location;
    EXPECT_EQ(server.Stop().size(), c.next != nullptr ? 2u : 1u) << c.location;
    if (c.next != nullptr) {
      EXPECT_THAT(server.Stop().back(), StartsWith(c.next));
    }
  }
}

}  // namespace
}  // namespace kovra
