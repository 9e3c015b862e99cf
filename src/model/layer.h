// One layer of an image: a bitmap, and where and how it is drawn over those beneath it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/blend_operation.h"
#include "model/resample_filter.h"
#include "platform/guid.h"

namespace kovra {

class TKvLayeredView;

enum class MagnifierShape : uint8_t { kRectangle, kEllipse };
enum class MagnifierSource : uint8_t { kFirstLayer, kAllBeneath };

// What one layer can take over from another.
struct LayerSettings {
  std::string Name;
  Bytes UserData;

  int PosX = 0;
  int PosY = 0;
  int Width = 0;  // As shown; 0 stands for the bitmap's own.
  int Height = 0;

  bool Visible = true;
  int Transparency = 255;  // Opaque.
  TKvBlendOperation BlendOperation = TKvBlendOperation::kNormal;
  bool Cropped = false;  // Shown only within the area of layer 0.
  bool IsMask = false;   // Its gray values limit the opacity of the layer before it.
  bool UseResampleFilter = false;
  TResampleFilter ResampleFilter = rfNone;

  // A magnifier's bitmap is filled anew whenever it is drawn.
  bool Magnify = false;
  double MagnifyRate = 2;
  MagnifierShape MagnifyShape = MagnifierShape::kRectangle;
  MagnifierSource MagnifySource = MagnifierSource::kAllBeneath;

  // For whoever shows the layers and lets a user edit them.
  bool Selectable = true;
  bool BoxVisible = true;
  bool Locked = false;
  bool DimOutsideWhenCurrent = false;
  Rect DrawRect;
};

// Where a layer went when it was last drawn.
struct LayerGeometry {
  Rect dest;
  Rect source;
  std::array<Point, 4> corners{};  // After the rotation, clockwise from the top left one.
};

class TKvLayer : public LayerSettings {
 public:
  explicit TKvLayer(TKvLayeredView* owner = nullptr, TKvBitmap bitmap = {});

  int GetWidth() const { return Width != 0 ? Width : Bitmap.GetWidth(); }
  int GetHeight() const { return Height != 0 ? Height : Bitmap.GetHeight(); }
  Size ShownSize() const { return {GetWidth(), GetHeight()}; }
  Point Position() const { return {PosX, PosY}; }

  // Whole turns are stored as 0.
  void SetRotation(double angle);

  // The name, the bitmap and the identity stay.
  void ResetDefaults();

  // The settings, and with Assign the bitmap's content. The rotation is not among them.
  void AssignSettings(const LayerSettings& source) { LayerSettings::operator=(source); }
  void Assign(const TKvLayer& source);

  // The layer record, which holds neither pixels nor user data. A short one raises EBadData.
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);

  TKvLayeredView* Owner;
  TKvBitmap Bitmap;
  TGUID GUID = CreateGUID();

  // In degrees, counter-clockwise, about a point that is given in fractions of the shown size.
  double Rotation = 0;
  double RotationCenterX = 0.5;
  double RotationCenterY = 0.5;

  LayerGeometry DrawGeometry;
};

// From the bottom up. Layers keep their addresses while the list changes.
using TKvLayerList = std::vector<std::unique_ptr<TKvLayer>>;

// The mask of the layer at `index`; null when it has none or is one itself.
const TKvLayer* MaskOf(const TKvLayerList& layers, size_t index);

}  // namespace kovra
