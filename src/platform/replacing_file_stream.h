// A stream that becomes a file only when it is complete.
#pragma once

#include "platform/file.h"
#include "platform/stream.h"

namespace kovra {

// The bytes go to a new file beside the target. Until Commit the target stays as it was, and a
// stream that ends without it leaves nothing behind.
class ReplacingFileStream final : public TPositionedStream {
 public:
  // Raises EFCreateError when a file of that name could not be written.
  explicit ReplacingFileStream(WideStringView fileName);
  ~ReplacingFileStream() override;

  size_t Read(ByteSpan buffer) override;
  size_t Write(ConstByteSpan bytes) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;

  // The stream's last call. An existing target keeps its rights and attributes; where its folder
  // will not have it replaced, it is overwritten. Raises EWriteError and EFCreateError.
  void Commit();

 private:
  ReplacingFileStream() = default;

  bool CreateDraftIn(const WideString& folder);
  void DiscardDraft();
  bool Flush();
  void OverwriteTarget();
  [[noreturn]] void FailToCreate() const;

  WideString target_;
  WideString draftName_;
  FileHandle draft_;
  bool besideTarget_ = false;

  Bytes buffer_;
  int64_t bufferPosition_ = 0;
  bool failed_ = false;  // Bytes that Write had accepted did not reach the draft.
};

}  // namespace kovra
