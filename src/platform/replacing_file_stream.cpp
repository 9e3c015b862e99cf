/*
 * Gathers small writes in a buffer, sends them to a draft file, and lets Commit turn the draft
 * into the target. The constructor checks that the target can be written and chooses the draft's
 * folder, which decides whether Commit may rename the draft or must copy it. Read, SetSize and
 * Commit flush the buffer before they touch the draft. Once a write to the draft has failed,
 * failed_ stays set, so that Commit raises before it touches the target.
 */
#include "platform/replacing_file_stream.h"

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/file_replacement.h"
#include "platform/file_stream.h"

namespace kovra {
namespace {

constexpr size_t kBufferSize = size_t{64} << 10;
constexpr int kNamesToTry = 8;

}  // namespace

// Delegating makes the destructor run, and take the draft away, should the rest of this raise.
ReplacingFileStream::ReplacingFileStream(WideStringView fileName) : ReplacingFileStream() {
  target_ = FollowLinks(ExpandFileName(fileName));
  buffer_.reserve(kBufferSize);

  // Renaming would get round the protection of a file that is read-only or in use.
  const FileKind kind = KindOfFile(target_);
  const bool isNew = kind == FileKind::kMissing && !target_.empty();
  // The handle is dropped at once, as opening is just the test. An empty name does not count as
  // new and so has to pass it too.
  if (!isNew && !WideFileOpen(target_, fmOpenWrite | fmShareExclusive)) FailToCreate();

  // What is neither missing nor an ordinary file, such as a device, must not be replaced by a
  // rename, so its draft goes to the temporary folder and is copied in.
  besideTarget_ = kind != FileKind::kOther && CreateDraftIn(FolderOf(target_));
  // A new file gets no second chance, since a folder that refuses the draft would refuse the file
  // as well.
  if (!besideTarget_ && (isNew || !CreateDraftIn(Widen(SystemTempFolder())))) FailToCreate();
  if (kind == FileKind::kOrdinary) InheritRights(draft_, target_);
}

ReplacingFileStream::~ReplacingFileStream() { DiscardDraft(); }

size_t ReplacingFileStream::Read(ByteSpan buffer) {
  // Bytes still in the buffer must reach the draft first, or the read would miss them.
  const size_t count = Flush() ? draft_.ReadAt(position_, buffer) : 0;
  position_ += static_cast<int64_t>(count);
  return count;
}

size_t ReplacingFileStream::Write(ConstByteSpan bytes) {
  // Bytes join the buffer when they continue it and fit. With 60000 bytes held there is room for
  // 5536, so a write of 6000 flushes first and starts a new buffer.
  const bool joinsBuffer = position_ == bufferPosition_ + std::ssize(buffer_) &&
                           bytes.size() <= kBufferSize - buffer_.size();
  if (failed_ || (!joinsBuffer && !Flush())) return 0;

  size_t count = bytes.size();
  if (count >= kBufferSize) {
    count = draft_.WriteAt(position_, bytes);
    failed_ = count < bytes.size();
  } else {
    if (buffer_.empty()) bufferPosition_ = position_;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
  position_ += static_cast<int64_t>(count);
  return count;
}

int64_t ReplacingFileStream::Size() {
  // Buffered bytes may reach beyond the end of the draft, or overwrite its middle, hence the
  // larger of the two ends.
  return std::max(draft_.Size(), buffer_.empty() ? 0 : bufferPosition_ + std::ssize(buffer_));
}

void ReplacingFileStream::SetSize(int64_t size) {
  failed_ = !Flush() || !draft_.SetSize(size);
  if (failed_) throw EWriteError();
  position_ = std::min(position_, size);
}

void ReplacingFileStream::Commit() {
  if (!Flush()) throw EWriteError();
  if (besideTarget_) {
    // The draft is closed before the rename, as an open file may refuse it.
    draft_ = {};
    // Clearing the name keeps the destructor from removing whatever bears it later.
    if (PutFileInPlace(draftName_, target_)) return draftName_.clear();
    draft_ = WideFileOpen(draftName_, fmOpenRead | fmShareDenyWrite);
    if (!draft_) FailToCreate();
  }
  OverwriteTarget();
  DiscardDraft();
}

bool ReplacingFileStream::CreateDraftIn(const WideString& folder) {
  for (int attempt = 0; attempt < kNamesToTry; ++attempt) {
    // The folder's name need not fit the code page, so only the file's own is made up in 8 bits.
    WideString name = folder + Widen(MakeTempFileName("~kv", ""));
    // Creating fails on a name already taken, so another file is not overwritten and the next name
    // is tried.
    draft_ = WideCreateFile(name, kReadAndWrite, {}, FileDisposition::kCreateNew);
    if (draft_) {
      draftName_ = std::move(name);
      return true;
    }
  }
  return false;
}

// May run twice, as it does when Commit has overwritten the target and the destructor follows: the
// empty name then removes nothing.
void ReplacingFileStream::DiscardDraft() {
  draft_ = {};
  if (!draftName_.empty()) RemoveFile(draftName_);
  draftName_.clear();
}

bool ReplacingFileStream::Flush() {
  if (!buffer_.empty() && draft_.WriteAt(bufferPosition_, buffer_) < buffer_.size()) failed_ = true;
  buffer_.clear();
  return !failed_;
}

void ReplacingFileStream::OverwriteTarget() {
  // A file that exists is opened rather than made anew, which would cost it its attributes.
  FileHandle handle = KindOfFile(target_) == FileKind::kMissing
                          ? WideFileCreate(target_)
                          : WideFileOpen(target_, fmOpenWrite | fmShareExclusive);
  if (!handle) FailToCreate();

  // The size is read before the handle moves out of draft_.
  const int64_t size = draft_.Size();
  THandleStream draft(std::move(draft_));
  THandleStream target(std::move(handle));
  target.CopyFrom(draft, size);
  // Cuts off the tail of a target that was longer than the draft.
  if (target.Size() > size) target.SetSize(size);
}

void ReplacingFileStream::FailToCreate() const {
  // The reason is fetched first, since building the message could change the system's last error.
  const std::string reason = LastErrorText();
  throw EFCreateError("Cannot create file \"" + Narrow(target_) + "\". " + reason);
}

}  // namespace kovra
