#include "platform/metafile_player.h"

#include <algorithm>

#include "platform/win32/api.h"

namespace kovra {
namespace {

using EnhancedMetafile = Owned<HENHMETAFILE, DeleteEnhMetaFile>;

UINT SizeOf(ConstByteSpan records) { return static_cast<UINT>(records.size()); }

// Charges each record that has been played with the pixels of the sheet that it painted in, as
// the system keeps count of them for the context.
class Meter {
 public:
  Meter(HDC context, Size size, int64_t& budget) : context_(context), size_(size), budget_(budget) {
    SetBoundsRect(context_, nullptr, DCB_RESET | DCB_ENABLE);
  }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  ~Meter() { SetBoundsRect(context_, nullptr, DCB_DISABLE); }

  // False once the budget is spent.
  bool Charge() {
    RECT painted;
    if (GetBoundsRect(context_, &painted, DCB_RESET) == DCB_SET) budget_ -= Pixels(painted);
    return budget_ >= 0;
  }

  bool Spent() const { return budget_ < 0; }

 private:
  // The count is in the present coordinates of the drawing, which may be turned.
  int64_t Pixels(const RECT& area) const {
    POINT corners[] = {{area.left, area.top},
                       {area.right, area.top},
                       {area.left, area.bottom},
                       {area.right, area.bottom}};
    LPtoDP(context_, corners, std::ssize(corners));
    int64_t left = size_.width, top = size_.height, right = 0, bottom = 0;
    for (const POINT& corner : corners) {
      left = std::min<int64_t>(left, std::max<int64_t>(corner.x, 0));
      top = std::min<int64_t>(top, std::max<int64_t>(corner.y, 0));
      right = std::max<int64_t>(right, std::min<int64_t>(corner.x, size_.width));
      bottom = std::max<int64_t>(bottom, std::min<int64_t>(corner.y, size_.height));
    }
    // A record that paints in one pixel row or column has bounds of no width.
    return std::max<int64_t>(right - left, 1) * std::max<int64_t>(bottom - top, 1);
  }

  HDC context_;
  Size size_;
  int64_t& budget_;
};

// Real files often have a record that fails, which the system reports as a failure of the whole.
// So the result of playing a record is not looked at.

int CALLBACK PlayEnhancedRecord(HDC context, HANDLETABLE* objects, const ENHMETARECORD* record,
                                int objectCount, LPARAM meter) {
  PlayEnhMetaFileRecord(context, objects, record, static_cast<UINT>(objectCount));
  return reinterpret_cast<Meter*>(meter)->Charge();
}

int CALLBACK PlayWindowsRecord(HDC context, HANDLETABLE* objects, METARECORD* record,
                               int objectCount, LPARAM meter) {
  PlayMetaFileRecord(context, objects, record, static_cast<UINT>(objectCount));
  return reinterpret_cast<Meter*>(meter)->Charge();
}

}  // namespace

Played PlayEnhancedRecords(ConstByteSpan records, DeviceContext canvas, Size size,
                           int64_t& budget) {
  const EnhancedMetafile metafile(SetEnhMetaFileBits(SizeOf(records), records.data()));
  if (!metafile) return Played::kRefused;
  const auto context = static_cast<HDC>(canvas);
  Meter meter(context, size, budget);
  const RECT area{0, 0, size.width, size.height};
  EnumEnhMetaFile(context, metafile.get(), PlayEnhancedRecord, &meter, &area);
  GdiFlush();
  return meter.Spent() ? Played::kOverBudget : Played::kDone;
}

Played PlayWindowsRecords(ConstByteSpan records, Rect window, DeviceContext canvas, Size size,
                          int64_t& budget) {
  const Owned<HMETAFILE, DeleteMetaFile> metafile(
      SetMetaFileBitsEx(SizeOf(records), records.data()));
  if (!metafile) return Played::kRefused;
  const auto context = static_cast<HDC>(canvas);
  const int saved = SaveDC(context);
  SetMapMode(context, MM_ANISOTROPIC);
  SetWindowOrgEx(context, window.left, window.top, nullptr);
  SetWindowExtEx(context, window.Width(), window.Height(), nullptr);
  SetViewportExtEx(context, size.width, size.height, nullptr);
  bool spent = false;
  {
    Meter meter(context, size, budget);
    EnumMetaFile(context, metafile.get(), PlayWindowsRecord, reinterpret_cast<LPARAM>(&meter));
    spent = meter.Spent();
  }
  RestoreDC(context, saved);
  GdiFlush();
  return spent ? Played::kOverBudget : Played::kDone;
}

Rect MeasureWindowsRecords(ConstByteSpan records) {
  const METAFILEPICT unscaled{.mm = MM_TEXT};
  const EnhancedMetafile metafile(
      SetWinMetaFileBits(SizeOf(records), records.data(), nullptr, &unscaled));
  ENHMETAHEADER header{};
  if (!metafile || GetEnhMetaFileHeader(metafile.get(), sizeof header, &header) == 0) return {};
  return {0, 0, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
}

}  // namespace kovra
