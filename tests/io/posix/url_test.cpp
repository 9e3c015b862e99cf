/*
 * Checks that a load from a URL which cannot succeed leaves the attached picture as it was, in
 * both modes.
 */
#include <gtest/gtest.h>

#include "io/image_io.h"
#include "support/images.h"

namespace kovra {
namespace {

// Here there is no internet service at all.
TEST(Url, WithoutTheServiceTheLoadAbortsAndDoesNotFinish) {
  for (const bool async : {false, true}) {
    TKvBitmap picture = TestPicture({4, 3});
    TImageIO io;
    io.AttachBitmap(&picture);
    io.AsyncMode = async;
    int finished = 0;
    io.OnFinishWork = [&](void*) { ++finished; };
    io.LoadFromURL(u"http://127.0.0.1:1/a.png");
    EXPECT_TRUE(io.Aborting) << async;
    // A worker could still report after LoadFromURL returns, so the count is read once the threads
    // have ended.
    io.WaitThreads();
    EXPECT_EQ(finished, 0) << async;
    EXPECT_TRUE(SameColors(picture, TestPicture({4, 3}))) << async;
  }
}

}  // namespace
}  // namespace kovra
