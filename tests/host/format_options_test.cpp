#include "host/format_options.h"

#include <set>

#include "io/image_io.h"
#include "support/images.h"

namespace kovra {
namespace {

Bytes Saved(TKvImageFormat type, const OptionsPage& page) {
  TImageIO io;
  io.KvBitmap()->TakeImage(TestPicture({48, 32}));
  page.ApplyTo(io.Params);
  TMemoryStream file;
  io.SaveToStream(file, type);
  EXPECT_FALSE(io.Aborting);
  return {file.Memory().begin(), file.Memory().end()};
}

// Every entry of a list, and the two ends of a range.
std::vector<int> ValuesOf(const FormatOption& option) {
  if (option.choices.empty()) return {option.lowest, option.highest};
  std::vector<int> values;
  for (int value = option.lowest; value <= option.highest; ++value) values.push_back(value);
  return values;
}

// The page as it starts, or with the one other choice that enables the option.
std::optional<OptionsPage> WithEnabled(const OptionsPage& start, size_t option) {
  if (start.States()[option].enabled) return start;
  for (size_t other = 0; other < start.Options().size(); ++other) {
    for (const int value : ValuesOf(start.Options()[other])) {
      OptionsPage page = start;
      page.Choose(other, value);
      if (page.States()[option].enabled) return page;
    }
  }
  return std::nullopt;
}

TEST(FormatOptions, EachValueOfEachOptionGivesAnotherFile) {
  const TKvBitmap image = TestPicture({1, 1});
  for (const TKvFileFormatEntry& format : FileFormatTable()) {
    const OptionsPage start(format.OptionsPages, TIOParamsVals(), image);
    EXPECT_EQ(start.Options().empty(), format.OptionsPages == 0) << format.FullName;

    for (size_t i = 0; i < start.Options().size(); ++i) {
      SCOPED_TRACE(format.FullName + ": " + start.Options()[i].label);
      OptionsPage page = WithEnabled(start, i).value();
      std::set<Bytes> files;
      for (const int value : ValuesOf(page.Options()[i])) {
        page.Choose(i, value);
        EXPECT_EQ(page.States()[i].value, value);
        EXPECT_TRUE(files.insert(Saved(format.FileType, page)).second) << "value " << value;
      }
    }
  }
}

TEST(FormatOptions, FaxCompressionOverrulesTheColorsOnlyWhileItIsChosen) {
  constexpr size_t kColors = 0;
  constexpr size_t kCompression = 1;
  const TKvBitmap image = TestPicture({1, 1});
  OptionsPage page(kTiffOptionsPage, TIOParamsVals(), image);
  const auto colors = [&] { return page.Options()[kColors].choices[page.States()[kColors].value]; };

  page.Choose(kCompression, page.Options()[kCompression].highest);
  EXPECT_EQ(colors(), "Black and white");
  EXPECT_FALSE(page.States()[kColors].enabled);
  page.Choose(kCompression, 0);
  EXPECT_EQ(colors(), "True color");
}

}  // namespace
}  // namespace kovra
