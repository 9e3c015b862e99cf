// Work that runs on several threads at once.
#pragma once

#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace kovra {

// Calls work(0) to work(count - 1) side by side, and waits for them. The threads come into being
// one by one, because the 32-bit emulator mixes up those that start at the same moment.
inline void RunOnThreads(int count, const std::function<void(int)>& work) {
  std::promise<void> allExist;
  const std::shared_future<void> go = allExist.get_future();
  std::vector<std::promise<void>> exists(count);
  std::vector<std::jthread> threads;
  for (int index = 0; index < count; ++index) {
    const std::future<void> started = exists[index].get_future();
    threads.emplace_back([&, go, index] {
      exists[index].set_value();
      go.wait();
      work(index);
    });
    started.wait();
  }
  allExist.set_value();
}

}  // namespace kovra
