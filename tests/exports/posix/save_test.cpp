// What kovra4Save leaves on the disk.
#include <sys/resource.h>

#include <csignal>

#include "kovra.h"
#include "model/rgb_rows.h"
#include "support/files.h"
#include "support/formats.h"
#include "support/host.h"
#include "support/paths.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// A command that prints the colours of a saved file as a PPM, whatever its transparency.
std::string ReaderOf(const fs::path& file) {
  const std::string name = Quoted(file);
  const fs::path type = file.extension();
  if (type == ".ps" || type == ".pdf") {
    // The image fills the page's width. Sampling skips the blank rest and the rim of each pixel.
    return "gs -q -sDEVICE=ppmraw -r36 -o - " + name +
           " | convert-im6 ppm:- -gravity north -crop 297x297+0+0 -sample 64x64! -depth 8 ppm:-";
  }
  if (type == ".jp2" || type == ".j2k") {
    return "opj_decompress -i " + name + " -o " + name + ".png >/dev/null && pngtopam -quiet " +
           name + ".png | ppmtoppm | pamdepth 255";
  }
  if (type == ".wbmp") return "wbmptopbm " + name + " | ppmtoppm";
  // ImageMagick shows every 1-bit PaintBrush file as a negative. The only page follows its table.
  if (type == ".pcx") return "pcxtoppm " + name;
  if (type == ".dcx")
    return "tail -c +13 " + name + " >" + name + ".pcx; pcxtoppm " + name + ".pcx";
  return "convert-im6 -quiet " + name + "'[0]' -alpha off -colorspace sRGB -depth 8 ppm:-";
}

class SavedFile : public testing::TestWithParam<const char*> {
 protected:
  const std::string extension_ = GetParam();
  const fs::path folder_ = ScratchPath("saved-" + extension_);
  const fs::path file_ = folder_ / ("picture." + extension_);

  SavedFile() { fs::create_directories(folder_); }
  ~SavedFile() override { fs::remove_all(folder_); }
};

TEST_P(SavedFile, ShowsEveryKindOfSourceToAnIndependentProgram) {
  for (const fs::path& source : fs::directory_iterator(FixturePath("kinds/in"))) {
    SCOPED_TRACE(source.filename());
    ASSERT_EQ(kovra4Save(FileBlock(source).Handle(), file_.c_str()), KOVRA_OK);

    // Targa is the one format whose variants of 1 and 4 bits no program here reads.
    const bool onlyWeKnow = extension_ == "tga" && ReadFileBytes(file_)[16] < 8;
    const TKvBitmap theirs =
        onlyWeKnow ? HostRead(file_) : ParseNetpbm(AsBytes(RunTool(ReaderOf(file_))));
    TKvBitmap expected = ReadNetpbm(FixturePath("kinds/" + source.filename().string() + ".ppm"));
    if (extension_ == "wbmp") expected.SetPixelFormat(kv1g);

    // Palettes, JPEG and the 5 bits of a 16-bit source cost a few levels; a wrong picture, dozens.
    EXPECT_LT(MeanDifference(theirs, expected), 10);
  }
}

TEST_P(SavedFile, StaysAsItWasWhenTheDiskRunsFull) {
  const GlobalBlock image = FileBlock(FixturePath("kinds/in/24-bit.bmp"));
  ASSERT_EQ(kovra4Save(image.Handle(), file_.c_str()), KOVRA_OK);
  const auto size = static_cast<rlim_t>(fs::file_size(file_));
  WriteFileBytes(file_, AsBytes("the old file"));

  rlimit usual{};
  getrlimit(RLIMIT_FSIZE, &usual);
  std::signal(SIGXFSZ, SIG_IGN);
  for (const rlim_t room : {rlim_t{0}, rlim_t{9}, size / 2, size - 1}) {
    const rlimit tight{room, usual.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tight);
    const int result = kovra4Save(image.Handle(), file_.c_str());
    setrlimit(RLIMIT_FSIZE, &usual);

    EXPECT_EQ(result, KOVRA_FAILED) << room;
    EXPECT_EQ(AsText(ReadFileBytes(file_)), "the old file");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, SavedFile, testing::ValuesIn(kWritableExtensions),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
}  // namespace kovra
