// Progress reports and the abort flag, which is also how a codec tells of failure.
#pragma once

#include <atomic>
#include <functional>
#include <new>

#include "platform/exceptions.h"

namespace kovra {

using TKvProgressEvent = std::function<void(void* sender, int percent)>;
using TNotifyEvent = std::function<void(void* sender)>;

struct TKvProgressRecord {
  TKvProgressEvent ProgressHandler;
  void* Sender = nullptr;
  int RowsDone = 0;
  double PercentPerRow = 0;
  std::atomic<bool>* AbortFlag = nullptr;  // Null for work that can neither fail nor be stopped.

  void Report(int percent) const {
    if (ProgressHandler) ProgressHandler(Sender, percent);
  }
  bool Aborted() const { return AbortFlag != nullptr && *AbortFlag; }
  void Abort() const {
    if (AbortFlag != nullptr) *AbortFlag = true;
  }

  // For inner work that shares the abort flag and reports nothing.
  TKvProgressRecord Silent() const { return {.AbortFlag = AbortFlag}; }
};

// For inner work whose failure is its own, such as a thumbnail that does not decode.
class LocalProgress : public TKvProgressRecord {
 public:
  LocalProgress() { AbortFlag = &aborted_; }

 private:
  std::atomic<bool> aborted_ = false;
};

// Reports the rows of one loop, and leaves it with EAbort once the abort flag is set.
class RowProgress {
 public:
  RowProgress(TKvProgressRecord& progress, double rowsToDo) : progress_(progress) {
    progress_.RowsDone = 0;
    progress_.PercentPerRow = rowsToDo > 0 ? 100 / rowsToDo : 0;
  }

  void Report(int rowsDone);
  void Next() { Report(progress_.RowsDone + 1); }

 private:
  TKvProgressRecord& progress_;
};

// The guard at a codec's entry: bad or missing data, a short write and a failed allocation set the
// abort flag. Errors that a stream or an event handler raises of its own reach the caller.
template <class Work>
void AbortOnBadData(const TKvProgressRecord& progress, Work work) {
  try {
    work();
    return;
  } catch (const EAbort&) {
  } catch (const EBadData&) {
  } catch (const EOverBudget&) {
  } catch (const EReadError&) {
  } catch (const EWriteError&) {
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  progress.Abort();
}

}  // namespace kovra
