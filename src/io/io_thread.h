// The worker thread that carries one engine's asynchronous loads and saves.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kovra {

// Operations run one after another, in the order given. The thread lives only while there are any.
class TKvIOThread {
 public:
  // An exception that leaves an operation sets `aborting`.
  explicit TKvIOThread(std::atomic<bool>& aborting) : aborting_(aborting) {}
  TKvIOThread(const TKvIOThread&) = delete;
  TKvIOThread& operator=(const TKvIOThread&) = delete;
  ~TKvIOThread() { Wait(); }

  void Add(std::function<void()> operation);
  bool IsCurrent() const;

  // Returns at once on the worker thread, which cannot wait for itself.
  void Wait();

 private:
  void Execute();
  std::function<void()> TakeNext();

  std::atomic<bool>& aborting_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> operations_;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace kovra
