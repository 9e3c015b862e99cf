#include "platform/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win32/api.h"

namespace kovra {
namespace {

using EnhancedMetafile = Owned<HENHMETAFILE, DeleteEnhMetaFile>;

UINT SizeOf(ConstByteSpan records) { return static_cast<UINT>(records.size()); }

// What the context holds, asked only for what a record's cost needs.
class ContextState final : public PlaybackState {
 public:
  explicit ContextState(HDC context) : context_(context) {}

  // The world transform, then the page's (which playing an enhanced metafile may fold into it).
  Affine ToSheet() const override {
    XFORM world{1, 0, 0, 1, 0, 0};
    GetWorldTransform(context_, &world);
    POINT windowOrigin{}, viewportOrigin{};
    SIZE window{1, 1}, viewport{1, 1};
    GetWindowOrgEx(context_, &windowOrigin);
    GetWindowExtEx(context_, &window);
    GetViewportOrgEx(context_, &viewportOrigin);
    GetViewportExtEx(context_, &viewport);
    const double sx = window.cx != 0 ? static_cast<double>(viewport.cx) / window.cx : 1;
    const double sy = window.cy != 0 ? static_cast<double>(viewport.cy) / window.cy : 1;
    return {.xx = world.eM11 * sx,
            .yx = world.eM12 * sy,
            .xy = world.eM21 * sx,
            .yy = world.eM22 * sy,
            .dx = (world.eDx - windowOrigin.x) * sx + viewportOrigin.x,
            .dy = (world.eDy - windowOrigin.y) * sy + viewportOrigin.y};
  }

  double PenWidth() const override {
    const HGDIOBJ pen = GetCurrentObject(context_, OBJ_PEN);
    if (GetObjectType(pen) == OBJ_EXTPEN) {
      std::vector<char> bytes(std::max(GetObjectW(pen, 0, nullptr), int{sizeof(EXTLOGPEN)}));
      if (GetObjectW(pen, static_cast<int>(bytes.size()), bytes.data()) == 0) return 1;
      const auto* extended = reinterpret_cast<const EXTLOGPEN*>(bytes.data());
      if ((extended->elpPenStyle & PS_STYLE_MASK) == PS_NULL) return 0;
      return (extended->elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC ? extended->elpWidth : 1;
    }
    LOGPEN logical{};
    if (GetObjectW(pen, sizeof logical, &logical) == 0) return 1;
    if (logical.lopnStyle == PS_NULL) return 0;
    return std::max<double>(logical.lopnWidth.x, 1);
  }

  double FontHeight() const override {
    LOGFONTW font{};
    GetObjectW(GetCurrentObject(context_, OBJ_FONT), sizeof font, &font);
    return std::abs(static_cast<double>(font.lfHeight));
  }

  Point CurrentPosition() const override {
    POINT position{};
    GetCurrentPositionEx(context_, &position);
    return {position.x, position.y};
  }

 private:
  HDC context_;
};

// Asks the gate before each record, and tells it after each the pixels of the sheet that the
// record painted in, as the system keeps count of them for the context.
class Player {
 public:
  Player(HDC context, Size size, RecordGate& gate)
      : context_(context), size_(size), gate_(gate), state_(context) {
    SetBoundsRect(context_, nullptr, DCB_RESET | DCB_ENABLE);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  ~Player() { SetBoundsRect(context_, nullptr, DCB_DISABLE); }

  // Real files often have a record that fails, which the system reports as a failure of the
  // whole. So the result of playing a record is not looked at.
  template <class Play>
  bool Record(ConstByteSpan record, Play play) {
    if (!gate_.Admit(record, state_)) return Stop();
    play();
    RECT painted;
    if (GetBoundsRect(context_, &painted, DCB_RESET) != DCB_SET) return true;
    return gate_.Painted(Pixels(painted)) || Stop();
  }

  bool Stopped() const { return stopped_; }

 private:
  bool Stop() {
    stopped_ = true;
    return false;
  }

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
  RecordGate& gate_;
  ContextState state_;
  bool stopped_ = false;
};

int CALLBACK PlayEnhancedRecord(HDC context, HANDLETABLE* objects, const ENHMETARECORD* record,
                                int objectCount, LPARAM player) {
  const ConstByteSpan bytes(reinterpret_cast<const uint8_t*>(record), record->nSize);
  return reinterpret_cast<Player*>(player)->Record(bytes, [&] {
    PlayEnhMetaFileRecord(context, objects, record, static_cast<UINT>(objectCount));
  });
}

int CALLBACK PlayWindowsRecord(HDC context, HANDLETABLE* objects, METARECORD* record,
                               int objectCount, LPARAM player) {
  const ConstByteSpan bytes(reinterpret_cast<const uint8_t*>(record), size_t{2} * record->rdSize);
  return reinterpret_cast<Player*>(player)->Record(
      bytes, [&] { PlayMetaFileRecord(context, objects, record, static_cast<UINT>(objectCount)); });
}

}  // namespace

Played PlayEnhancedRecords(ConstByteSpan records, DeviceContext canvas, Size size,
                           RecordGate& gate) {
  const EnhancedMetafile metafile(SetEnhMetaFileBits(SizeOf(records), records.data()));
  if (!metafile) return Played::kRefused;
  const auto context = static_cast<HDC>(canvas);
  Player player(context, size, gate);
  const RECT area{0, 0, size.width, size.height};
  EnumEnhMetaFile(context, metafile.get(), PlayEnhancedRecord, &player, &area);
  GdiFlush();
  return player.Stopped() ? Played::kStopped : Played::kDone;
}

Played PlayWindowsRecords(ConstByteSpan records, Rect window, DeviceContext canvas, Size size,
                          RecordGate& gate) {
  const Owned<HMETAFILE, DeleteMetaFile> metafile(
      SetMetaFileBitsEx(SizeOf(records), records.data()));
  if (!metafile) return Played::kRefused;
  const auto context = static_cast<HDC>(canvas);
  const int saved = SaveDC(context);
  SetMapMode(context, MM_ANISOTROPIC);
  SetWindowOrgEx(context, window.left, window.top, nullptr);
  SetWindowExtEx(context, window.Width(), window.Height(), nullptr);
  SetViewportExtEx(context, size.width, size.height, nullptr);
  bool stopped = false;
  {
    Player player(context, size, gate);
    EnumMetaFile(context, metafile.get(), PlayWindowsRecord, reinterpret_cast<LPARAM>(&player));
    stopped = player.Stopped();
  }
  RestoreDC(context, saved);
  GdiFlush();
  return stopped ? Played::kStopped : Played::kDone;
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
