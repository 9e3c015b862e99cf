#include "platform/metafile_player.h"

#include "platform/win32/api.h"

namespace kovra {
namespace {

using EnhancedMetafile = Owned<HENHMETAFILE, DeleteEnhMetaFile>;

UINT SizeOf(ConstByteSpan records) { return static_cast<UINT>(records.size()); }

}  // namespace

// Real files often have a record that fails, which the system reports as a failure of the whole.
// So the result of playing is not looked at.

bool PlayEnhancedRecords(ConstByteSpan records, DeviceContext canvas, Size size) {
  const EnhancedMetafile metafile(SetEnhMetaFileBits(SizeOf(records), records.data()));
  if (!metafile) return false;
  const RECT area{0, 0, size.width, size.height};
  PlayEnhMetaFile(static_cast<HDC>(canvas), metafile.get(), &area);
  GdiFlush();
  return true;
}

bool PlayWindowsRecords(ConstByteSpan records, Rect window, DeviceContext canvas, Size size) {
  const Owned<HMETAFILE, DeleteMetaFile> metafile(
      SetMetaFileBitsEx(SizeOf(records), records.data()));
  if (!metafile) return false;
  const auto context = static_cast<HDC>(canvas);
  const int saved = SaveDC(context);
  SetMapMode(context, MM_ANISOTROPIC);
  SetWindowOrgEx(context, window.left, window.top, nullptr);
  SetWindowExtEx(context, window.Width(), window.Height(), nullptr);
  SetViewportExtEx(context, size.width, size.height, nullptr);
  PlayMetaFile(context, metafile.get());
  RestoreDC(context, saved);
  GdiFlush();
  return true;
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
