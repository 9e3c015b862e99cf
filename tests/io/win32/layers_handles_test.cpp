// A layers file of more layers than a process has handles of some kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "io/image_holder.h"
#include "support/images.h"
#include "support/layers_file.h"
#include "support/memory.h"
// The Windows headers come last: their macros rename methods of the model.
#include <windows.h>
#include <winternl.h>

namespace kovra {
namespace {

#ifdef _WIN64
// An entry of the table of GDI handles that the system shares with the process.
struct GdiHandleEntry {
  uint64_t object;
  uint16_t process;
  uint16_t lock;
  uint16_t unique;
  uint8_t type;
  uint8_t flags;
  uint64_t user;
};

constexpr int kGdiHandleTableSize = 1 << 16;
constexpr size_t kPebGdiHandleTable = 0xF8;

// Wine answers GetGuiResources with nothing, but keeps a table of this process's objects where
// Windows keeps that of every process. Wine's 32-bit build has no such table.
int GdiObjectCount() {
  if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); count > 0) {
    return static_cast<int>(count);
  }
  const auto* peb = reinterpret_cast<const uint8_t*>(NtCurrentTeb()->ProcessEnvironmentBlock);
  const auto* table = *reinterpret_cast<GdiHandleEntry* const*>(peb + kPebGdiHandleTable);
  if (table == nullptr) return -1;
  return static_cast<int>(
      std::count_if(table, table + kGdiHandleTableSize,
                    [](const GdiHandleEntry& entry) { return entry.type != 0; }));
}

TEST(LayersHandles, TheGdiCountSeesEveryObject) {
  const int before = GdiObjectCount();
  const HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  EXPECT_EQ(GdiObjectCount(), before + 1);
  DeleteObject(bitmap);
  EXPECT_EQ(GdiObjectCount(), before);
}
#else
int GdiObjectCount() { return 0; }
#endif

// A platform bitmap for each layer took a movable block of global memory, of which Wine gives a
// process 65,536, and a GDI object would spend the 10,000 that Windows gives it.
TEST(LayersHandles, EachLayerHoldsNone) {
  constexpr int kLayers = 66'000;
  constexpr int kFewObjects = 300;
  // A layer's settings and its six pixels, with what the heap adds to each of its blocks.
  constexpr int64_t kLayerMemory = 2048;
  const std::vector<FileLayer> layers(kLayers, {DeflatedRaw(TestPicture({3, 2}))});
  const Bytes file = LayersFile(6, kRawLayerImages, layers);

  const int before = GdiObjectCount();
  std::atomic<int> most = before;
  std::atomic<bool> done = false;
  TImageHolder holder;
  int64_t memory = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    std::jthread sampler([&] {
      while (!done) {
        most = std::max(most.load(), GdiObjectCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    memory = MemoryRise([&] { holder.GetIO().LoadFromBuffer(file, iifLYR); });
    done = true;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  ASSERT_FALSE(holder.GetIO().Aborting);
  EXPECT_EQ(holder.LayerCount(), kLayers);
  EXPECT_LT(memory, kLayers * kLayerMemory);
  EXPECT_LT(most - before, kFewObjects);
  EXPECT_LT(GdiObjectCount() - before, kFewObjects);
}

}  // namespace
}  // namespace kovra
