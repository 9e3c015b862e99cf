/*
 * Saves states of the image, the selection or the layers on an undo and a redo stack, and puts
 * them back. SaveOn serves both stacks and turns a source into content: a bitmap for kvuImage,
 * stream bytes for the other two. Restore picks its reader by the same source, so the two
 * functions must agree on what each one holds. Selection and layer entries need a layered view,
 * and without one they are neither saved nor restored.
 */
#include "model/layer.h"
#include "platform/stream.h"
#include "proc/image_proc.h"

namespace kovra {
namespace {

constexpr int kNoLayer = -1;

bool IsWorthSaving(const TKvBitmap& image) {
  return image.GetWidth() >= 2 && image.GetHeight() >= 2;
}

Bytes LayerRecords(TKvLayeredView& view) {
  TMemoryStream records;
  for (int i = 0; i < view.LayerCount(); ++i) view.GetLayer(i).SaveToStream(records);
  return records.Release();
}

// Layers may have moved since, and the record of one that is gone is passed over.
void RestoreLayers(TKvLayeredView& view, ConstByteSpan saved) {
  TKvMemStream records(saved);
  for (TKvLayer recorded; records.Remaining() > 0;) {
    // Each matching record is read twice: once into a spare layer to learn its GUID, then again
    // from its start into the layer that bears it. Either read leaves the stream at the next
    // record.
    const int64_t start = records.Position();
    recorded.LoadFromStream(records);
    for (int i = 0; i < view.LayerCount(); ++i) {
      if (!SameGUID(view.GetLayer(i).GUID, recorded.GUID)) continue;
      records.SetPosition(start);
      view.GetLayer(i).LoadFromStream(records);
    }
  }
  view.Update();
}

}  // namespace

TKvBitmap TImageProc::Snapshot() const {
  TKvBitmap snapshot;
  snapshot.FileThreshold = 0;
  snapshot.SetLocation(UndoLocation);
  snapshot.Assign(*WorkBitmap());
  // Remembers which layer was current, so that Restore can find it even when another one has been
  // chosen since.
  snapshot.UndoLayerIndex =
      LayeredView() != nullptr ? LayeredView()->CurrentLayerIndex() : kNoLayer;
  return snapshot;
}

// False when saving is turned off or there is no image; true even when there was nothing to keep.
bool TImageProc::SaveOn(UndoStack& stack, TKvUndoSource source, std::string caption) {
  if (UndoLimit == 0) return false;
  if (source == kvuImage) {
    if (!PrepareBitmap({})) return false;
    if (IsWorthSaving(*WorkBitmap()))
      stack.Push({source, Snapshot(), std::move(caption)}, UndoLimit);
  } else if (source == kvuSelection && LayeredView() != nullptr) {
    TMemoryStream stream;
    LayeredView()->SaveSelectionToStream(stream);
    stack.Push({source, stream.Release(), std::move(caption)}, UndoLimit);
  } else if (source == kvuLayer && LayeredView() != nullptr) {
    stack.Push({source, LayerRecords(*LayeredView()), std::move(caption)}, UndoLimit);
  }
  return true;
}

void TImageProc::Restore(const UndoEntry& entry) {
  TKvLayeredView* view = LayeredView();
  if (entry.source == kvuImage) {
    const auto& snapshot = std::get<TKvBitmap>(entry.content);
    // The image goes back to the layer it came from, or to the last one if there are fewer now:
    // index 4 among 3 layers gives min(4, 2) = 2.
    TKvBitmap& target =
        view != nullptr && snapshot.UndoLayerIndex != kNoLayer
            ? view->GetLayer(std::min(snapshot.UndoLayerIndex, view->LayerCount() - 1)).Bitmap
            : *WorkBitmap();
    target.Assign(snapshot);
    Update();
  } else if (entry.source == kvuSelection && view != nullptr) {
    TKvMemStream stream(std::get<Bytes>(entry.content));
    view->LoadSelectionFromStream(stream, SelectionFit::kMoveInside);
  } else if (entry.source == kvuLayer && view != nullptr) {
    RestoreLayers(*view, std::get<Bytes>(entry.content));
  }
}

void TImageProc::SaveUndoAs(std::string caption, TKvUndoSource source) {
  if (SaveOn(undo_, source, std::move(caption)) && OnSaveUndo) OnSaveUndo(this, source);
}

// Asks for an image worth saving whatever the source is, so a smaller one brings neither an entry
// nor the event. SaveUndo makes no such demand.
void TImageProc::SaveUndoCaption(std::string caption, TKvUndoSource source) {
  if (PrepareBitmap({}) && IsWorthSaving(*WorkBitmap())) SaveUndoAs(std::move(caption), source);
}

void TImageProc::UndoAt(int position, bool redoIt) {
  const UndoEntry* entry = undo_.AtPosition(position);
  if (entry == nullptr || !PrepareBitmap({})) return;
  // The present state has to be saved before Restore overwrites it. SaveRedo here pushes onto the
  // other stack, so `entry` still points to a live entry of undo_.
  if (redoIt) SaveRedo(entry->source);
  Restore(*entry);
}

TKvUndoSource TImageProc::GetUndoSource(int index) const {
  const UndoEntry* entry = undo_.AtIndex(index);
  return entry != nullptr ? entry->source : kvuUnknown;
}

std::string TImageProc::GetUndoCaption(int index) const {
  const UndoEntry* entry = undo_.AtIndex(index);
  return entry != nullptr ? entry->caption : std::string();
}

// Redo entries carry no caption, and saving one does not fire OnSaveUndo.
void TImageProc::SaveRedo(TKvUndoSource source) { SaveOn(redo_, source, {}); }

// Restores without saving the present state on either stack.
void TImageProc::RedoAt(int position) {
  const UndoEntry* entry = redo_.AtPosition(position);
  if (entry != nullptr && PrepareBitmap({})) Restore(*entry);
}

}  // namespace kovra
