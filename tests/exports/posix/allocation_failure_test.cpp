// Makes each allocation of a call fail in turn. The address sanitizer finds what leaks on the way.
#include "kovra.h"
#include "support/files.h"
#include "support/formats.h"
#include "support/host.h"
#include "support/images.h"
#include "support/paths.h"

namespace {

// The allocation at which this reaches 0 fails.
thread_local int64_t countdown = -1;

bool FailsNow() { return countdown >= 0 && countdown-- == 0; }

}  // namespace

// The linker sends the program's calls of calloc and of operator new here.
extern "C" {
void* __real_calloc(size_t count, size_t size);
void* __real__Znwm(size_t size);

void* __wrap_calloc(size_t count, size_t size) {
  return FailsNow() ? nullptr : __real_calloc(count, size);
}

void* __wrap__Znwm(size_t size) { return FailsNow() ? throw std::bad_alloc() : __real__Znwm(size); }
}

namespace kovra {
namespace {

// Runs `call` until none of its allocations is left to fail. It may get by without one, but then
// `outcome` must be the same as ever.
void FailEachAllocation(const std::function<int()>& call, const std::function<Bytes()>& outcome) {
  ASSERT_EQ(call(), KOVRA_OK);
  const Bytes expected = outcome();
  for (int64_t failing = 0;; failing += 1 + failing / 40) {
    countdown = failing;
    const int result = call();
    const bool hasFailed = std::exchange(countdown, -1) < 0;
    if (result == KOVRA_OK) {
      ASSERT_TRUE(outcome() == expected) << "allocation " << failing;
    }
    if (!hasFailed) return;
  }
}

TEST(AllocationFailure, LeavesAConversionFailedOrRight) {
  for (const std::filesystem::path& source :
       std::filesystem::directory_iterator(FixturePath("kinds/in"))) {
    SCOPED_TRACE(source.filename());
    const GlobalBlock image = FileBlock(source);
    HGLOBAL out = nullptr;
    const auto take = [&] {
      const GlobalBlock block = GlobalBlock::Adopt(out);
      return Bytes(block.Data().begin(), block.Data().end());
    };
    FailEachAllocation([&] { return kovra4Read(source.c_str(), &out); }, take);
    FailEachAllocation([&] { return kovra4Transform(image.Handle(), &out, 30, 1, 0); }, take);
    FailEachAllocation([&] { return kovra4AdjustBrightness(image.Handle(), &out, 0); }, take);
  }
}

TEST(AllocationFailure, LeavesASaveFailedOrRight) {
  const GlobalBlock image = FileBlock(FixturePath("kinds/in/4-bit.bmp"));
  const std::filesystem::path folder = ScratchPath("short-of-memory");
  for (const std::string extension : kWritableExtensions) {
    SCOPED_TRACE(extension);
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / ("picture." + extension);
    // Some files tell the time at which they were written.
    FailEachAllocation([&] { return kovra4Save(image.Handle(), file.c_str()); },
                       [&] { return Bytes(std::filesystem::file_size(file)); });
    EXPECT_EQ(std::filesystem::remove_all(folder), 2u) << "the folder and one file";
  }
}

}  // namespace
}  // namespace kovra
