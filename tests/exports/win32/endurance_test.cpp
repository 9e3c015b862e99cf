// Many calls of the built DLL from many threads leave nothing behind.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/file.h"
#include "support/formats.h"
#include "support/host.h"
#include "support/paths.h"
#include "support/threads.h"
// The Windows headers come last: their macros rename methods of the model.
#include "kovra.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

constexpr int kThreads = 8;

// Wine does not keep the counts that Windows would tell, so everything is counted one by one.
struct Holdings {
  // Declaring an object takes the snapshot: the counters below get their zeros before this body
  // runs and adds to them.
  Holdings() {
    HANDLE heaps[32];
    for (HANDLE heap : std::span(heaps, GetProcessHeaps(std::size(heaps), heaps))) {
      PROCESS_HEAP_ENTRY entry{};
      // A zeroed entry makes HeapWalk start at the first block of the heap. Only busy blocks
      // count, as a heap may keep freed ones for later use.
      while (HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) heapBytes += entry.cbData;
      }
    }
    // Kernel handles are multiples of 4, so this probes 4 to 8188. The numbers themselves, 1 to
    // 2047, are probed as GDI objects.
    for (uintptr_t number = 1; number < 2048; ++number) {
      DWORD flags = 0;
      handles += GetHandleInformation(reinterpret_cast<HANDLE>(4 * number), &flags);
      gdiObjects += GetObjectType(reinterpret_cast<HGDIOBJ>(number)) != 0;
    }
    for (const fs::path& file : fs::directory_iterator(SystemTempFolder())) {
      temporaryFiles += file.extension() == ".tmp";
    }
    MEMORY_BASIC_INFORMATION region;
    // Each step goes to the end of the region just described, until VirtualQuery fails beyond the
    // last address it can describe. The lowest 64 KB are never mapped.
    for (auto* at = reinterpret_cast<const uint8_t*>(0x10000);
         VirtualQuery(at, &region, sizeof region) == sizeof region && region.RegionSize > 0;
         at = static_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize) {
      // Private memory leaves out loaded modules and mapped files, whose pages are not allocations
      // of the calls.
      if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
    }
  }

  int64_t committed = 0;
  int64_t heapBytes = 0;
  int handles = 0;
  int gdiObjects = 0;
  int temporaryFiles = 0;
};

// A fixed mix of calls, numbered from 0, that threads share. The sources are loaded once and only
// read afterwards, so the threads need no lock.
class Workload {
 public:
  Workload() {
    for (const fs::path& source : fs::directory_iterator(FixturePath("kinds/in"))) {
      names_.push_back(source.string());
      images_.push_back(FileBlock(source));
    }
    fs::create_directory(folder_);
  }

  // Returns how many of the calls gave the wrong result.
  int Run(int calls) const {
    // Each number is handed out once, and a thread takes the next as soon as it is done. The
    // counter ends above the number of calls, since every thread draws one number too many before
    // it stops.
    std::atomic<int> next = 0;
    std::atomic<int> wrong = 0;
    RunOnThreads(kThreads, [&](int thread) {
      for (int i = next++; i < calls; i = next++) wrong += !Call(i, thread);
    });
    return wrong;
  }

  int64_t FilesSaved() const { return std::distance(fs::directory_iterator(folder_), {}); }

 private:
  // The remainder picks the kind of call and the quotient its source or extension. Call 23, for
  // example, is kind 2 with turn 3. As the turn moves on only after all seven kinds, each kind
  // goes through all the sources.
  bool Call(int number, int thread) const {
    constexpr int kKinds = 7;
    const size_t turn = number / kKinds;
    const HGLOBAL image = images_[turn % images_.size()].Handle();
    const auto gives = [](auto call) { return static_cast<bool>(BlockFrom(call)); };
    switch (number % kKinds) {
      case 0:
        return gives(
            [&](HGLOBAL* out) { return kovra4Read(names_[turn % names_.size()].c_str(), out); });
      case 1:
        return gives([&](HGLOBAL* out) { return kovra4Transform(image, out, 45 * thread, 1, 0); });
      case 2: return gives([&](HGLOBAL* out) { return kovra4AdjustBrightness(image, out, 0); });
      case 3: return gives([&](HGLOBAL* out) { return kovra4Dib2PNG(image, out); });
      case 4: return gives([&](HGLOBAL* out) { return kovra4PNG2Dib(png_.Handle(), out); });
      case 5:
        // Here success is a call that fails: the block holds just the first 50 bytes of a PNG
        // file. Failing calls are thus counted for leftovers too.
        return !gives([&](HGLOBAL* out) { return kovra4Transform(junk_.Handle(), out, 0, 0, 0); });
      default: {
        const char* extension = kWritableExtensions[turn % std::size(kWritableExtensions)];
        // The thread's number in the name keeps two threads from writing the same file, and later
        // saves replace earlier ones. This bounds the number of files that the test expects at the
        // end.
        const fs::path file = folder_ / (std::to_string(thread) + "." + extension);
        return kovra4Save(image, file.string().c_str()) == KOVRA_OK;
      }
    }
  }

  std::vector<std::string> names_;
  std::vector<GlobalBlock> images_;
  GlobalBlock png_ = FileBlock(FixturePath("kinds/in/alpha.png"));
  // Copied from png_, which must therefore be declared before it.
  GlobalBlock junk_ = GlobalBlock::CopyOf(png_.Data().first(50));
  fs::path folder_ = ScratchPath("endurance");
};

TEST(Endurance, TenThousandMixedCallsLeaveNothingBehind) {
  const Workload workload;
  EXPECT_EQ(workload.Run(500), 0);  // Tables are built on first use.
  // The workload was made before this snapshot and outlives the next, so its own blocks are in
  // both and cancel out.
  const Holdings before;
  EXPECT_EQ(workload.Run(10'000), 0);
  const Holdings after;

  // A heap walk that saw nothing would make the next check pass with a difference of zero.
  EXPECT_GT(before.heapBytes, 0);
  EXPECT_LT(after.heapBytes - before.heapBytes, 10'000) << "less than a byte for each call";
  EXPECT_LT(after.handles - before.handles, 10) << "a lock takes one when it is first contended";
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
  EXPECT_EQ(after.temporaryFiles, before.temporaryFiles);
  EXPECT_LE(workload.FilesSaved(), kThreads * std::ssize(kWritableExtensions));
}

// A metafile whose sheet has this size in pixels of the screen, a box and a line of text on it.
fs::path SheetMetafile(Size size) {
  const HDC screen = GetDC(nullptr);
  // The frame of a metafile is given in hundredths of a millimetre. On a screen 1920 pixels and
  // 508 mm wide, 10200 pixels become 10200 * 50800 / 1920 = 269875.
  const auto frame = [&](int pixels, int millimetres, int resolution) {
    return MulDiv(pixels, 100 * GetDeviceCaps(screen, millimetres),
                  GetDeviceCaps(screen, resolution));
  };
  const RECT sheet{0, 0, frame(size.width, HORZSIZE, HORZRES),
                   frame(size.height, VERTSIZE, VERTRES)};
  const fs::path path = ScratchPath("sheet.emf");
  const HDC context = CreateEnhMetaFileW(screen, path.c_str(), &sheet, nullptr);
  ReleaseDC(nullptr, screen);
  Rectangle(context, 100, 100, size.width / 2, size.height / 2);
  TextOutW(context, 200, 200, L"Label", 5);
  // Deleting the handle frees the GDI object but leaves the file on the disk for the reads.
  DeleteEnhMetaFile(CloseEnhMetaFile(context));
  return path;
}

TEST(Endurance, TheTenthLargeReadWorksAsTheFirst) {
  // A page at 1200 dpi, which takes a fifth of a 32-bit process for its pixels alone.
  constexpr Size kPage{10'200, 13'200};
  constexpr int kReads = 10;
  for (const fs::path& path : {SheetMetafile(kPage), FixturePath("large/page.jpg")}) {
    // The block goes when the lambda returns, so no two results exist at once. The size is checked
    // before the header's width and height, at bytes 4 and 8, are loaded.
    const auto read = [&] {
      const GlobalBlock dib =
          BlockFrom([&](HGLOBAL* out) { return kovra4Read(path.string().c_str(), out); });
      return dib && dib.Data().size() > sizeof(BITMAPINFOHEADER) &&
             Load<uint32_t>(&dib.Data()[4]) == kPage.width &&
             Load<uint32_t>(&dib.Data()[8]) == kPage.height;
    };
    // The first read comes before the snapshot, so that whatever is set up once does not count as
    // growth.
    ASSERT_TRUE(read()) << path;
    const Holdings before;
    for (int i = 1; i < kReads; ++i) ASSERT_TRUE(read()) << path << ", read " << i + 1;
    const Holdings after;
    // The page has 134,640,000 pixels, so even at one bit each a single picture left behind would
    // take over 16 MB, far beyond this limit of 1 MB.
    EXPECT_LT(after.committed - before.committed, 1 << 20) << path;
    EXPECT_LT(after.heapBytes - before.heapBytes, 10'000) << path;
    // Threads of other tests in the process may come and go meanwhile.
    EXPECT_LT(after.handles - before.handles, kReads - 1) << path << " takes one each time";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << path;
  }
}

}  // namespace
}  // namespace kovra
