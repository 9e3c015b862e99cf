/*
 * Checks how ReplacingFileStream treats links, access rights and devices. Save writes and commits
 * in one go, and Unprivileged makes the rights count during part of a test. The old content has to
 * stay until Commit, even where the folder does not allow new files.
 */
#include "platform/replacing_file_stream.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>

#include "platform/exceptions.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

void Save(const fs::path& path, std::string_view text) {
  ReplacingFileStream file(WideName(path));
  file.WriteText(text);
  file.Commit();
}

// Makes rights count for a test that runs as root, and changes nothing for anyone else.
class Unprivileged {
 public:
  Unprivileged() {
    // The other user must be able to pass through the scratch folder, and this has to be granted
    // before the switch takes the right to do so away.
    fs::permissions(ScratchPath("x").parent_path(), fs::perms::others_exec, fs::perm_options::add);
    // setfsuid reports the previous id whether or not it succeeds, so the destructor can restore
    // it either way.
    previous_ = setfsuid(kNobody);
  }
  ~Unprivileged() { setfsuid(previous_); }

 private:
  static constexpr uid_t kNobody = 65534;
  uid_t previous_;
};

TEST(ReplacingFileStream, WritesThroughLinksAndKeepsTheMode) {
  const fs::path link = ScratchPath("link");
  const fs::path target = ScratchPath("linked");
  fs::create_symlink("linked", link);
  // The link points to a file that does not exist yet, so this save has to create the target.
  Save(link, "first");
  fs::permissions(target, fs::perms{0640});
  Save(link, "second");

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(AsText(ReadFileBytes(target)), "second");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms{0640});
}

TEST(ReplacingFileStream, OverwritesInAClosedFolderButNeverAReadOnlyFile) {
  const fs::path closed = ScratchPath("closed");
  const fs::path open = ScratchPath("open");
  for (const fs::path& folder : {closed, open}) {
    fs::create_directory(folder);
    Save(folder / "file", "the old text");
    // The rights are narrowed only after the file was saved, or the setup itself would be refused.
    fs::permissions(folder / "file", fs::perms(folder == open ? 0444 : 0666));
    fs::permissions(folder, fs::perms(folder == open ? 0777 : 0555));
  }
  {
    const Unprivileged user;
    ReplacingFileStream(WideName(closed / "file")).WriteText("abandoned");
    EXPECT_EQ(AsText(ReadFileBytes(closed / "file")), "the old text");
    Save(closed / "file", "new");
    EXPECT_EQ(AsText(ReadFileBytes(closed / "file")), "new");
    EXPECT_THROW(Save(closed / "other", "new"), EFCreateError);
    // The folder would allow a new file to take this one's place, so the refusal has to come from
    // the file's own mode.
    EXPECT_THROW(Save(open / "file", "new"), EFCreateError);
  }
  // An ordinary user cannot delete the file inside while the folder is closed to writing.
  fs::permissions(closed, fs::perms::owner_all);
}

TEST(ReplacingFileStream, ADeviceIsWrittenToAndNotReplaced) {
  EXPECT_THROW(Save("/dev/full", "no room"), EWriteError);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace kovra
