/*
 * Opens the log anew for each message it records and writes one dated line at its end.
 */
#include "model/debug_log.h"

#include <mutex>

#include "model/settings.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/system_info.h"

namespace kovra {

void WriteDebugLog(std::string_view message) {
  if (DebugLogFileName.empty()) return;
  const std::string line = CurrentDateTimeText() + " : " + std::string(message) + "\r\n";

  static std::mutex appending;
  // Finding the end and writing there are two steps, so without the lock two threads could pick
  // the same offset.
  const std::lock_guard lock(appending);
  const FileHandle file = WideFileOpen(Widen(DebugLogFileName), fmOpenWrite | fmShareDenyNone);
  if (!file || file.WriteAt(file.Size(), AsBytes(line)) != line.size()) {
    throw EInOutError(LastErrorText());
  }
}

}  // namespace kovra
