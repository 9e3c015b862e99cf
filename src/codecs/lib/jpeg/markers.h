// Keeps the metadata of a parameter record in step with the JPEG segments that carry it.
#pragma once

namespace kovra {

class TIOParamsVals;

// Loads IPTC, EXIF and XMP from JpegMarkers, and tells whether there was an EXIF block.
bool LoadJpegMetadata(TIOParamsVals& params);

// The other way, before a save.
void StoreJpegMetadata(TIOParamsVals& params);

// Writes the resolution into the resolution resource of a saved APP13 segment, if there is one.
void UpdateAPP13Resolution(TIOParamsVals& params);

}  // namespace kovra
