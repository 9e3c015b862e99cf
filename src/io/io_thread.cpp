/*
 * Runs operations one by one on a worker thread that Add starts when none is running and that ends
 * when TakeNext finds the queue empty; mutex_ guards the queue and running_.
 */
#include "io/io_thread.h"

#include "platform/debug_output.h"

namespace kovra {

void TKvIOThread::Add(std::function<void()> operation) {
  const std::lock_guard lock(mutex_);
  if (!running_) {
    // Assigning to a thread that is still joinable would end the program.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread(&TKvIOThread::Execute, this);
    running_ = true;
  }
  operations_.push_back(std::move(operation));
}

bool TKvIOThread::IsCurrent() const {
  const std::lock_guard lock(mutex_);
  return running_ && thread_.get_id() == std::this_thread::get_id();
}

void TKvIOThread::Wait() {
  if (IsCurrent()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !running_; });
  if (thread_.joinable()) thread_.join();
}

void TKvIOThread::Execute() {
  while (const std::function<void()> operation = TakeNext()) {
    try {
      operation();
    } catch (...) {
      // An exception must not leave the thread's function, which would end the program; the next
      // operations still run.
      WriteDebugOutput("Exception in TKvIOThread.Execute");
      aborting_ = true;
    }
  }
}

// After an empty result the thread takes the lock no more, so it can be joined under the lock.
std::function<void()> TKvIOThread::TakeNext() {
  const std::lock_guard lock(mutex_);
  if (operations_.empty()) {
    running_ = false;
    idle_.notify_all();
    return {};
  }
  std::function<void()> next = std::move(operations_.front());
  operations_.pop_front();
  return next;
}

}  // namespace kovra
