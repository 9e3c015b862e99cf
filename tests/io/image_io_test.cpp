/*
 * Drives the engine through its loads and saves by file, stream and buffer, mostly with a toy
 * format registered for the tests. An operation reports its outcome through Aborting and the
 * finish event, and some failures also raise an exception; the tests pin down which happens when.
 * Two tests call the load frame directly with readers of their own. The last ones cover
 * asynchronous mode, where operations queue up for a worker and results may be looked at only
 * after a wait.
 */
#include "io/image_io.h"

#include <future>

#include "io/built_in_codec.h"
#include "io/toy_format.h"
#include "support/files.h"
#include "support/images.h"
#include "support/paths.h"
#include "support/test_view.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The engine works on the view's bitmap and logs each finish event as a character, so one string
// shows how many operations ended, in what order and how.
class Engine : public testing::Test {
 protected:
  Engine() {
    io.SetAttachedView(&view);
    io.OnFinishWork = [this](void*) { outcomes += io.Aborting ? 'x' : '.'; };
  }

  // The finish events since the last call: a dot for a success, an x for a failure.
  std::string Outcomes() { return std::exchange(outcomes, {}); }

  static WideString FileWith(const char* name, ConstByteSpan bytes) {
    WriteFileBytes(ScratchPath(name), bytes);
    return WideName(ScratchPath(name));
  }

  // Runs a load frame around a reader of the test's own.
  void ReadWith(const BuiltInCodec& codec, TStream& stream) {
    // Calls the frame without any lookup of a format, so a test can supply a codec that no table
    // knows.
    CodecCall call{io, stream, view.bitmap, io.Params, io.NewProgressRecord()};
    io.ReadInFrame(codec, call);
  }

  const ToyFormat toy;
  const TKvBitmap picture = TestPicture({9, 6});
  const Bytes toyFile = ToyFile(picture);
  std::string outcomes;
  TestView view;
  // Declared last and so destroyed first, while the view, the log and the registered format that
  // it uses still exist.
  TImageIO io;
};

TEST_F(Engine, ARegisteredFormatLoadsByEveryRoad) {
  const WideString named = FileWith("a.PLAY", toyFile);
  // The wrong extension leaves only the content or a format named by the caller to find the
  // reader.
  const WideString misnamed = FileWith("toy.bmp", toyFile);
  TKvMemStream stream(toyFile);
  const std::pair<std::function<void()>, WideString> roads[] = {
      {[&] { io.LoadFromFile(named); }, named},
      {[&] { io.LoadFromStream(stream); }, u""},
      {[&] { io.LoadFromFileAuto(misnamed); }, misnamed},
      {[&] { io.LoadFromBuffer(toyFile); }, u""},
      {[&] { io.LoadFromFileFormat(misnamed, kToyType); }, misnamed}};
  for (const auto& [load, fileName] : roads) {
    // Without this, the picture of the previous road could pass for the result of this one.
    view.bitmap.FreeImage();
    load();
    EXPECT_EQ(Outcomes(), ".");
    EXPECT_TRUE(SameColors(view.bitmap, picture));
    EXPECT_EQ(io.Params.FileType, kToyType);
    EXPECT_EQ(io.Params.FileName, fileName);
    // Each load must notify the view exactly once; the exchange resets the count for the next
    // road.
    EXPECT_EQ(std::exchange(view.changes, 0), 1);
  }
}

TEST_F(Engine, BuiltInFormatsGoByExtensionInFilesAndByContentInStreams) {
  for (const auto& [extension, type] : {std::pair{".DIB", iifBMP}, std::pair{".png", iifPNG}}) {
    const fs::path path = ScratchPath(std::string("built-in") + extension);
    TMemoryStream stream;
    view.bitmap.Assign(picture);
    io.Params.SetDpi(200, 100);
    io.SaveToFile(WideName(path));
    io.SaveToStream(stream, type);
    // A file and a stream must receive the same bytes.
    EXPECT_EQ(ReadFileBytes(path), Bytes(stream.Memory().begin(), stream.Memory().end()));

    TImageIO reader;
    reader.ParamsFromFile(WideName(path));
    EXPECT_EQ(reader.Params.FileType, type);
    EXPECT_EQ(reader.Params.Height, 6);
    reader.LoadFromFile(WideName(path));
    EXPECT_TRUE(SameColors(*reader.KvBitmap(), picture));
    EXPECT_EQ(reader.Params.FileName, WideName(path));

    view.bitmap.FreeImage();
    // Makes sure that the 100 found below comes from the loaded data.
    view.SetDpi(1, 1);
    io.LoadFromBuffer(stream.Memory());
    EXPECT_TRUE(SameColors(view.bitmap, picture));
    EXPECT_EQ(view.DpiY(), 100);
    EXPECT_EQ(io.Params.FileName, u"");

    FullDiskStream full(40);
    io.SaveToStream(full, type);
    // The content sits under the other format's extension, and LoadFromFile goes by the extension,
    // so it must fail.
    io.LoadFromFile(FileWith(type == iifBMP ? "bmp.png" : "png.bmp", stream.Memory()));
    // Two saves and one load succeed, then the save to the full stream and the misnamed load fail.
    // The separate reader doesn't log here.
    EXPECT_EQ(Outcomes(), "...xx");
  }
}

TEST_F(Engine, APngWithoutABackgroundKeepsTheEnginesOnlyWhenItComesFromAFile) {
  // One gray pixel.
  const auto png = std::string_view(
      "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\0\0\0\0\x3A\x7E\x9B\x55"
      "\0\0\0\nIDAT\x78\x9C\x63\x60\0\0\0\2\0\1\x48\xAF\xA4\x71"
      "\0\0\0\0IEND\xAE\x42\x60\x82",
      67);
  TImageIO own;
  // Neither black nor the default to be expected from a file, so a kept colour can be told from a
  // replaced one.
  own.SetBackground(0x123456);
  own.LoadFromBuffer(AsBytes(png));
  EXPECT_FALSE(own.Aborting);
  EXPECT_EQ(own.GetBackground(), clBlack);

  own.SetBackground(0x123456);
  own.LoadFromFilePNG(FileWith("plain.png", AsBytes(png)));
  EXPECT_EQ(own.GetBackground(), 0x123456);
}

TEST_F(Engine, WhatNoReaderTakesAbortsAndFinishesOnce) {
  view.bitmap.Assign(picture);
  TKvMemStream text(AsBytes("Neither this nor that format."));
  TKvMemStream video(AsBytes("RIFF1234AVI LIST"));
  const std::function<void()> loads[] = {
      [&] { io.LoadFromFile(u""); },
      [&] { io.LoadFromFile(u"a.xyz"); },
      [&] { io.LoadFromFile(u"a.pdf"); },
      [&] { io.LoadFromFileFormat(u"a.toy", TKvImageFormat{77}); },
      [&] { io.LoadFromStream(text); },
      [&] { io.LoadFromStream(video); },
      [&] { io.LoadFromStreamFormat(text, iifWMF); }};
  for (const auto& load : loads) {
    io.Aborting = false;
    load();
    EXPECT_EQ(Outcomes(), "x");
  }
  // None of the failed loads may have damaged the image that was there.
  EXPECT_TRUE(SameColors(view.bitmap, picture));
}

TEST_F(Engine, AReadersExceptionBecomesTheFlagOnlyInALoadByExtension) {
  const WideString name = FileWith("bad.toy", AsBytes("no toy"));
  // The same bad file sets the flag here, while a load with a named format lets the exception
  // through; both still finish once.
  io.LoadFromFile(name);
  EXPECT_EQ(Outcomes(), "x");
  EXPECT_THROW(io.LoadFromFileFormat(name, kToyType), EBadData);
  EXPECT_EQ(Outcomes().size(), 1U);
  EXPECT_THROW(io.LoadFromFile(WideName(ScratchPath("missing.toy"))), EFOpenError);
  EXPECT_TRUE(io.Aborting);
  // The file couldn't be opened, so no operation began and none is reported as finished.
  EXPECT_EQ(Outcomes(), "");
}

TEST_F(Engine, AMissingFileRaisesAndSetsTheFlagOnlyForSomeFormats) {
  const std::pair<const char*, bool> cases[] = {
      {"missing.png", true}, {"missing.tif", false}, {"missing.nef", false}};
  for (const auto& [name, aborts] : cases) {
    // Cleared each time, as the flag of the PNG case would otherwise carry over to the next two.
    io.Aborting = false;
    EXPECT_THROW(io.LoadFromFile(WideName(ScratchPath(name))), EFOpenError);
    EXPECT_EQ(io.Aborting, aborts) << name;
  }
}

TEST_F(Engine, ReadsParametersWithoutTouchingTheImage) {
  io.ParamsFromFile(FileWith("a.toy", toyFile));
  EXPECT_EQ(io.Params.FileType, kToyType);
  EXPECT_EQ(io.Params.Width, 9);
  EXPECT_TRUE(view.bitmap.IsEmpty());

  const WideString missing = WideName(ScratchPath("missing.toy"));
  // Unlike a load, this raises nothing for a missing file: the type becomes unknown, but the name
  // is kept.
  io.ParamsFromFile(missing);
  EXPECT_EQ(io.Params.FileType, iifUnknown);
  EXPECT_EQ(io.Params.FileName, missing);

  // Only the signature, so there are no parameters behind it to read.
  TKvMemStream cut(AsBytes("TOY!"));
  io.ParamsFromStream(cut);
  EXPECT_EQ(io.Params.FileType, iifUnknown);
  EXPECT_EQ(Outcomes(), ".xx");
}

TEST_F(Engine, SavesByExtensionAndRefusesWhatItCannotWrite) {
  view.bitmap = TestPicture({9, 6}, kv8p);
  const fs::path path = ScratchPath("saved.toy");
  // The file must already exist under its final name when the finish event arrives.
  io.OnFinishWork = [&](void*) { outcomes += fs::exists(path) ? '.' : '?'; };
  io.SaveToFile(WideName(path));
  // The palette image is expected in the file as 24-bit RGB.
  EXPECT_EQ(ReadFileBytes(path), ToyFile(TestPicture({9, 6}, kv8p).ConvertedCopy(kv24RGB)));
  EXPECT_EQ(io.Params.FileName, WideName(path));
  io.SaveToFile(u"");
  EXPECT_FALSE(io.Aborting);

  for (const char* name : {"saved.cur", "saved.lyr", "saved.xyz", "saved"}) {
    io.Aborting = false;
    io.SaveToFile(WideName(ScratchPath(name)));
    EXPECT_TRUE(io.Aborting) << name;
    EXPECT_FALSE(fs::exists(ScratchPath(name)));
  }
  EXPECT_THROW(io.SaveToFile(WideName(ScratchPath("no folder/a.toy"))), EFCreateError);
  // Only the first save counts as finished: the empty name, the refused extensions and the folder
  // that doesn't exist raise no event.
  EXPECT_EQ(Outcomes(), ".");
}

TEST_F(Engine, ASaveThatFailsLeavesTheFolderAsItWas) {
  const fs::path folder = ScratchPath("failed saves");
  fs::create_directory(folder);
  const WideString old = FileWith("failed saves/old.toy", toyFile);
  view.bitmap = TestPicture({200, 200});

  // Aborts late, after 80 percent, when output has already been produced; once over an existing
  // file and once for a new one.
  io.OnProgress = [&](void*, int percent) { io.Aborting = percent > 80; };
  io.SaveToFile(old);
  io.SaveToFile(WideName(folder / "new.toy"));
  EXPECT_EQ(Outcomes(), "xx");

  io.OnProgress = [](void*, int percent) {
    // An exception from the host's handler must reach the caller and still leave the old file
    // intact.
    if (percent > 80 && percent < 100) throw std::logic_error("from the host");
  };
  EXPECT_THROW(io.SaveToFile(old), std::logic_error);

  io.SetAttachedView(nullptr);
  io.AttachBitmap(nullptr);
  // With neither a view nor a bitmap there is nothing to save, which must not empty the old file.
  io.SaveToFile(old);

  EXPECT_EQ(ReadFileBytes(old), toyFile);
  // Just old.toy remains: no new.toy and no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

TEST_F(Engine, TheLoadFrameSettlesTheResolutionButResamplesNoFailure) {
  // Static, so that the reader's lambda can use it without a capture.
  static bool fails = false;
  BuiltInCodec codec{.type = iifTGA, .read = [](CodecCall& call) {
                       call.bitmap.AllocateFresh({20, 10}, kv24RGB);
                       // On failure the claimed width is enormous; a frame that resampled by it
                       // would try to build a giant image.
                       call.params.Width = fails ? 2'000'000'000 : 20;
                       call.params.Height = 10;
                       call.params.SetDpi(1, 150);
                       if (fails) call.progress.Abort();
                     }};
  // A horizontal resolution of 1 is replaced by the default 300. With 300 x 150 the adjustment
  // then doubles the height from 10 to 20 to make both 300. A failed read gets the default but no
  // resampling, and kNone leaves 1 x 150 untouched.
  const struct {
    ResolutionSteps steps;
    bool fails;
    int height, dpiX, dpiY;
  } cases[] = {{ResolutionSteps::kAll, false, 20, 300, 300},
               {ResolutionSteps::kAll, true, 10, 300, 150},
               {ResolutionSteps::kNoAdjustment, false, 10, 300, 150},
               {ResolutionSteps::kNone, false, 10, 1, 150}};
  io.AutoAdjustDPI = true;
  for (const auto& c : cases) {
    TMemoryStream stream;
    codec.resolution = c.steps;
    fails = c.fails;
    // Must be gone after the read, though the reader never touches it.
    io.Params.XmpInfo = "of the last image";
    ReadWith(codec, stream);
    EXPECT_EQ(view.bitmap.GetHeight(), c.height);
    EXPECT_EQ(view.DpiX(), c.dpiX);
    EXPECT_EQ(view.DpiY(), c.dpiY);
    EXPECT_EQ(io.Params.XmpInfo, "");
  }
  EXPECT_EQ(Outcomes(), ".x..");
}

TEST_F(Engine, TheLoadFrameStepsOverStreamHeaders) {
  using namespace std::literals;
  TMemoryStream written;
  const int64_t header = ReserveStreamHeader(written);
  written.WriteText("D123");
  CompleteStreamHeader(written, header, "PCX2");
  written.WriteText("next");
  // The header takes 12 bytes: the signature with its zero, padding up to 8, then the data's
  // length, 4, lowest byte first.
  ASSERT_EQ(AsText(written.Memory()), "PCX2\0\0\0\0\4\0\0\0D123next"sv);

  // The reader takes one byte, and the frame moves to the end that the header states: 12 + 4 = 16,
  // or 12 + 2 = 14. The short PCX header has no length, so the stream stays at 5, just behind the
  // D. A missing header fails for TIFF when headers are on, but not for JPEG, which also accepts
  // one when they are off.
  const struct {
    StreamHeaderRule rule;
    bool streamHeaders;
    std::string_view data;
    const char* outcome;
    int64_t end;
  } cases[] = {{kPcxStreamHeader, true, AsText(written.Memory()), ".", 16},
               {kPcxStreamHeader, true, "PCX\0D1234567890"sv, ".", 5},
               {kTiffStreamHeader, true, "D1234567890123", "x", 0},
               {kTiffStreamHeader, false, "D1234567890123", ".", 1},
               {kJpegStreamHeader, true, "D1234567890123", ".", 1},
               {kJpegStreamHeader, false, "JFIF\0\0\0\0\2\0\0\0D123"sv, ".", 14}};
  for (const auto& c : cases) {
    TKvMemStream stream(AsBytes(c.data));
    io.StreamHeaders = c.streamHeaders;
    ReadWith({.read = [](CodecCall& call) { EXPECT_EQ(ByteReader(call.stream).U8(), 'D'); },
              .streamHeader = c.rule},
             stream);
    EXPECT_EQ(Outcomes(), c.outcome);
    EXPECT_EQ(stream.Position(), c.end);
  }
}

TEST_F(Engine, FollowsTheViewsResolutionAndChangesItsBackgroundOnlyWhenAsked) {
  view.SetDpi(72, 96);
  view.CallBitmapChangeHandlers();
  EXPECT_EQ(io.Params.DpiY, 96);

  io.SetBackground(clWhite);
  // With a view attached, the view's colour counts, and the engine's setter has no effect until it
  // may pass the colour on.
  EXPECT_EQ(io.GetBackground(), clBtnFace);
  io.PassBackgroundToView = true;
  io.SetBackground(clWhite);
  EXPECT_EQ(view.Background(), clWhite);
}

TEST_F(Engine, TakesAnAcquiredBitmapUnlessTheHandlerDid) {
  io.OnAcquireBitmap = [](void*, const TKvBitmap&, bool& handled) { handled = true; };
  // A handler that claims the bitmap leaves the engine nothing to take, hence null and an
  // untouched view.
  EXPECT_EQ(io.TakeAcquiredBitmap(picture), nullptr);
  EXPECT_TRUE(view.bitmap.IsEmpty());
  io.OnAcquireBitmap = nullptr;
  EXPECT_EQ(io.TakeAcquiredBitmap(picture), &io.Params);
  EXPECT_TRUE(SameColors(view.bitmap, picture));
}

TEST_F(Engine, AsyncOperationsReturnAtOnceAndRunInOrder) {
  std::promise<void> go;
  const std::shared_future<void> started = go.get_future();
  io.OnProgress = [&](void*, int) {
    // Holds the first operation until all calls are made. If one of them waited for its work,
    // set_value would never be reached and the test would hang.
    started.wait();
    EXPECT_TRUE(io.IsInsideAsyncThread());
  };
  io.AsyncMode = true;
  const WideString name = WideName(ScratchPath("async.toy"));
  TMemoryStream copy;
  TMemoryStream empty;

  io.LoadFromBuffer(toyFile);
  io.SaveToFile(name);
  // The number of frames can't be known before the worker has run.
  EXPECT_EQ(io.LoadFromStreamGIF(empty), TImageIO::kCountUnknown);
  io.LoadFromBuffer(AsBytes("no toy"), kToyType);
  // Reads the file that the second operation writes, so it succeeds only if the order is kept.
  io.LoadFromFile(name);
  io.SaveToStream(copy, kToyType);
  EXPECT_FALSE(io.IsInsideAsyncThread());
  go.set_value();
  // The log, the copy and the streams belong to the worker until this returns.
  io.WaitThreads();

  EXPECT_EQ(Outcomes(), "..xx..");
  EXPECT_EQ(copy.Release(), toyFile);
}

TEST_F(Engine, AsyncWorkEndsBeforeASynchronousCallAndBeforeTheEngine) {
  // Repeated, because a missing wait would show only under some timings.
  for (int round = 0; round < 20; ++round) {
    TMemoryStream copy;
    io.AsyncMode = true;
    io.LoadFromBuffer(toyFile);
    io.AsyncMode = false;
    // The load may still be running; this synchronous save has to wait for it, or it would write
    // an older image.
    io.SaveToStream(copy, kToyType);
    ASSERT_EQ(copy.Release(), toyFile);

    TKvBitmap target;
    {
      TImageIO brief;
      brief.AttachBitmap(&target);
      brief.AsyncMode = true;
      // Runs on the worker itself, so the wait must return instead of waiting for its own
      // operation.
      brief.OnFinishWork = [&](void*) { brief.WaitThreads(); };
      // Nothing waits here explicitly: the destructor at the end of the block has to let the load
      // finish, and target outlives it.
      brief.LoadFromBuffer(toyFile);
    }
    ASSERT_TRUE(SameColors(target, picture));
  }
}

TEST_F(Engine, WaitThreadsCutsShortRunningAndWaitingOperations) {
  io.OnProgress = [&](void*, int) {
    while (!io.Aborting) std::this_thread::yield();
  };
  io.AsyncMode = true;
  io.LoadFromBuffer(toyFile);
  io.LoadFromBuffer(toyFile);
  // The handler spins until Aborting is set, so the wait ends only if the argument makes it raise
  // the flag. The queued load must end as aborted too.
  io.WaitThreads(true);
  EXPECT_EQ(Outcomes(), "xx");

  io.OnProgress = nullptr;
  io.LoadFromBuffer(toyFile);
  io.WaitThreads();
  // The abort must not stick: an operation started afterwards succeeds.
  EXPECT_EQ(Outcomes(), ".");
}

TEST_F(Engine, AsyncModeDoesNotApplyToAnEnginesOwnBitmap) {
  io.SetAttachedView(nullptr);
  io.AsyncMode = true;
  io.OnProgress = [&](void*, int) { EXPECT_FALSE(io.IsInsideAsyncThread()); };
  io.LoadFromBuffer(toyFile);
  // Read without a wait, since the load has run on the calling thread.
  EXPECT_TRUE(SameColors(*io.KvBitmap(), picture));
}

}  // namespace
}  // namespace kovra
