/*
 * Saves pictures of few colours in each of four paletted formats and reads them back, expecting
 * the colours that a direct read of the source gives.
 */
#include "support/codec.h"
#include "support/host.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include "kovra.h"

namespace kovra {
namespace {

TEST(PalettedExports, ASourceOfFewColorsIsSavedAsTheHostReadsIt) {
  for (const char* name : {"gif/bilevel.gif", "gif/transparent.gif", "gif/animation.gif",
                           "pcx/8.planes.pcx", "pcx/2.planes.pcx", "ico/1.cur", "ico/4.ico"}) {
    const std::filesystem::path source = FixturePath(name);
    const TKvBitmap picture = HostRead(source);
    ASSERT_FALSE(picture.IsEmpty()) << name;
    for (const char* target : {"saved.gif", "saved.pcx", "saved.dcx", "saved.ico"}) {
      SCOPED_TRACE(std::string(name) + " as " + target);
      const std::filesystem::path saved = ScratchPath(target);
      ASSERT_EQ(kovra4Save(FileBlock(source).Handle(), saved.string().c_str()), KOVRA_OK);
      // An icon made from another kind of file comes out at 64 x 64, so only its size is compared.
      // That includes the .cur source; only 4.ico is compared by colour here.
      if (saved.extension() == ".ico" && source.extension() != ".ico") {
        EXPECT_EQ(HostRead(saved).GetSize(), (Size{64, 64}));
      } else {
        EXPECT_TRUE(SameColors(HostRead(saved), picture));
      }
    }
  }
}

}  // namespace
}  // namespace kovra
