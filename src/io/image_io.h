// The IO engine, through which every image is read and written.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "io/io_thread.h"
#include "model/attachment.h"
#include "model/dialog_settings.h"
#include "model/image_format.h"
#include "model/params.h"
#include "model/progress.h"
#include "platform/memory.h"
#include "platform/platform_bitmap.h"
#include "platform/video_file.h"

namespace kovra {

class TMetafile;
struct BuiltInCodec;
struct CodecCall;
struct TKvFileFormatEntry;
struct TPDFWriterState;
struct TPSWriterState;

enum class TKvTextFormat : uint8_t { kByteArray, kHexList, kBase64, kCharacterPicture };

// The bounds of a load from an address, as include/kovra.h gives them.
struct TUrlLimits {
  std::chrono::milliseconds connect = std::chrono::seconds(30);
  std::chrono::milliseconds total = std::chrono::seconds(120);
  int redirections = 10;
  // That of the largest image that the build can hand out.
  int64_t longestBody = std::min(kMaxBlockSize, kLargestPackedDib);
};

using TKvAcquireBitmapEvent =
    std::function<void(void* sender, const TKvBitmap& bitmap, bool& handled)>;

// Data that cannot be read or written sets Aborting; a file that cannot be opened raises. A file
// save that fails leaves an existing file as it was.
//
// With AsyncMode set, an engine that does not own its bitmap hands loads and saves to a worker
// thread, which also fires the events. Until OnFinishWork, or the end of WaitThreads, the caller
// leaves the image, Params and any stream or buffer that it passed alone.
class TImageIO : public ParamsOwner {
 public:
  // What the loads that count images return when they go to the worker thread.
  static constexpr int kCountUnknown = -1;

  TImageIO();
  TImageIO(const TImageIO&) = delete;
  TImageIO& operator=(const TImageIO&) = delete;
  virtual ~TImageIO();

  // ---- The image

  TKvBitmap* KvBitmap() const { return attachment_.Bitmap(); }
  bool OwnsKvBitmap() const { return attachment_.OwnsBitmap(); }
  TBitmap* GetBitmap() override;

  TKvView* AttachedView() const override { return attachment_.View(); }
  TImage* AttachedTImage() const { return attachment_.Image(); }
  void SetAttachedView(TKvView* view);
  void SetAttachedTImage(TImage* image);
  void AttachBitmap(TKvBitmap* bitmap);

  // An attached view's colour changes only with PassBackgroundToView.
  TColor GetBackground() const;
  void SetBackground(TColor color);

  TKvDitherMethod DefaultDitherMethod() const { return defaultDitherMethod_; }
  void SetDefaultDitherMethod(TKvDitherMethod method);

  bool NativePixelFormat() const { return Params.NativePixelFormat; }
  void SetNativePixelFormat(bool native) { Params.NativePixelFormat = native; }

  // Whether there is an image, in one of these formats if any are given.
  bool MakeConsistentBitmap(std::initializer_list<TKvPixelFormat> allowedFormats = {});
  void Update() { attachment_.Update(); }

  // A resolution below 2 becomes the default one.
  void ApplyDefaultDPI();
  // Resamples the image so that its pixels are square.
  void AdjustDPI();

  // ---- Any format

  // By the extension alone.
  virtual void LoadFromFile(const WideString& fileName);
  // By the content, and failing that by the extension.
  virtual void LoadFromFileAuto(const WideString& fileName);
  virtual void LoadFromFileFormat(const WideString& fileName, TKvImageFormat type);
  virtual void LoadFromStream(TStream& stream);
  // For these two, iifUnknown asks for detection.
  virtual void LoadFromStreamFormat(TStream& stream, TKvImageFormat type);
  virtual void LoadFromBuffer(ConstByteSpan buffer, TKvImageFormat type = iifUnknown);

  // By the extension. An empty name does nothing.
  virtual void SaveToFile(const WideString& fileName);
  virtual void SaveToStream(TStream& stream, TKvImageFormat type);

  // These leave the image alone and never raise: a failure gives Params.FileType iifUnknown.
  virtual void ParamsFromFile(const WideString& fileName);
  virtual void ParamsFromFileFormat(const WideString& fileName, TKvImageFormat type);
  virtual void ParamsFromStream(TStream& stream);
  virtual void ParamsFromStreamFormat(TStream& stream, TKvImageFormat type);

  // ---- One format

  // The TIFF and GIF loads return the number of images in the file.
  int LoadFromFileTIFF(const WideString& name) { return LoadFile(name, iifTIFF); }
  int LoadFromStreamTIFF(TStream& stream) { return LoadStream(stream, iifTIFF); }
  void SaveToFileTIFF(const WideString& name) { SaveFile(name, iifTIFF); }
  void SaveToStreamTIFF(TStream& stream) { SaveStream(stream, iifTIFF); }

  int LoadFromFileGIF(const WideString& name) { return LoadFile(name, iifGIF); }
  int LoadFromStreamGIF(TStream& stream) { return LoadStream(stream, iifGIF); }
  void SaveToFileGIF(const WideString& name) { SaveFile(name, iifGIF); }
  void SaveToStreamGIF(TStream& stream) { SaveStream(stream, iifGIF); }

  void LoadFromFileJPEG(const WideString& name) { LoadFile(name, iifJPEG); }
  void LoadFromStreamJPEG(TStream& stream) { LoadStream(stream, iifJPEG); }
  void SaveToFileJPEG(const WideString& name) { SaveFile(name, iifJPEG); }
  void SaveToStreamJPEG(TStream& stream) { SaveStream(stream, iifJPEG); }

  void LoadFromFilePCX(const WideString& name) { LoadFile(name, iifPCX); }
  void LoadFromStreamPCX(TStream& stream) { LoadStream(stream, iifPCX); }
  void SaveToFilePCX(const WideString& name) { SaveFile(name, iifPCX); }
  void SaveToStreamPCX(TStream& stream) { SaveStream(stream, iifPCX); }

  void LoadFromFileDCX(const WideString& name) { LoadFile(name, iifDCX); }
  void LoadFromStreamDCX(TStream& stream) { LoadStream(stream, iifDCX); }
  void SaveToFileDCX(const WideString& name) { SaveFile(name, iifDCX); }
  void SaveToStreamDCX(TStream& stream) { SaveStream(stream, iifDCX); }

  void LoadFromFileBMP(const WideString& name) { LoadFile(name, iifBMP); }
  void LoadFromStreamBMP(TStream& stream) { LoadStream(stream, iifBMP); }
  void SaveToFileBMP(const WideString& name) { SaveFile(name, iifBMP); }
  void SaveToStreamBMP(TStream& stream) { SaveStream(stream, iifBMP); }

  void LoadFromFileICO(const WideString& name) { LoadFile(name, iifICO); }
  void LoadFromStreamICO(TStream& stream) { LoadStream(stream, iifICO); }
  void SaveToFileICO(const WideString& name) { SaveFile(name, iifICO); }
  void SaveToStreamICO(TStream& stream) { SaveStream(stream, iifICO); }

  void LoadFromFileCUR(const WideString& name) { LoadFile(name, iifCUR); }
  void LoadFromStreamCUR(TStream& stream) { LoadStream(stream, iifCUR); }

  void LoadFromFilePNG(const WideString& name) { LoadFile(name, iifPNG); }
  void LoadFromStreamPNG(TStream& stream) { LoadStream(stream, iifPNG); }
  void SaveToFilePNG(const WideString& name) { SaveFile(name, iifPNG); }
  void SaveToStreamPNG(TStream& stream) { SaveStream(stream, iifPNG); }

  void LoadFromFileTGA(const WideString& name) { LoadFile(name, iifTGA); }
  void LoadFromStreamTGA(TStream& stream) { LoadStream(stream, iifTGA); }
  void SaveToFileTGA(const WideString& name) { SaveFile(name, iifTGA); }
  void SaveToStreamTGA(TStream& stream) { SaveStream(stream, iifTGA); }

  void LoadFromFilePXM(const WideString& name) { LoadFile(name, iifPXM); }
  void LoadFromStreamPXM(TStream& stream) { LoadStream(stream, iifPXM); }
  void SaveToFilePXM(const WideString& name) { SaveFile(name, iifPXM); }
  void SaveToStreamPXM(TStream& stream) { SaveStream(stream, iifPXM); }

  void LoadFromFileWBMP(const WideString& name) { LoadFile(name, iifWBMP); }
  void LoadFromStreamWBMP(TStream& stream) { LoadStream(stream, iifWBMP); }
  void SaveToFileWBMP(const WideString& name) { SaveFile(name, iifWBMP); }
  void SaveToStreamWBMP(TStream& stream) { SaveStream(stream, iifWBMP); }

  void LoadFromFileJP2(const WideString& name) { LoadFile(name, iifJP2); }
  void LoadFromStreamJP2(TStream& stream) { LoadStream(stream, iifJP2); }
  void SaveToFileJP2(const WideString& name) { SaveFile(name, iifJP2); }
  void SaveToStreamJP2(TStream& stream) { SaveStream(stream, iifJP2); }

  void LoadFromFileJ2K(const WideString& name) { LoadFile(name, iifJ2K); }
  void LoadFromStreamJ2K(TStream& stream) { LoadStream(stream, iifJ2K); }
  void SaveToFileJ2K(const WideString& name) { SaveFile(name, iifJ2K); }
  void SaveToStreamJ2K(TStream& stream) { SaveStream(stream, iifJ2K); }

  void LoadFromFilePSD(const WideString& name) { LoadFile(name, iifPSD); }
  void LoadFromStreamPSD(TStream& stream) { LoadStream(stream, iifPSD); }
  void SaveToFilePSD(const WideString& name) { SaveFile(name, iifPSD); }
  void SaveToStreamPSD(TStream& stream) { SaveStream(stream, iifPSD); }

  void LoadFromFileDICOM(const WideString& name) { LoadFile(name, iifDICOM); }
  void LoadFromStreamDICOM(TStream& stream) { LoadStream(stream, iifDICOM); }

  void LoadFromFileCameraRAW(const WideString& name) { LoadFile(name, iifCameraRAW); }
  void LoadFromStreamCameraRAW(TStream& stream) { LoadStream(stream, iifCameraRAW); }

  void SaveToFilePS(const WideString& name) { SaveFile(name, iifPS); }
  void SaveToStreamPS(TStream& stream) { SaveStream(stream, iifPS); }

  void SaveToFilePDF(const WideString& name) { SaveFile(name, iifPDF); }
  void SaveToStreamPDF(TStream& stream) { SaveStream(stream, iifPDF); }

  // Each ends the pending document, if there is one, and lets go of its stream.
  void ClosePSFile();
  void ClosePDFFile();

  // Never asynchronous. The character picture is of a kv24RGB image, and empty for any other.
  void SaveToText(const WideString& fileName, TKvImageFormat imageFormat, TKvTextFormat textFormat);

  // Into the image as the caller has sized and formatted it. An empty name does nothing.
  void LoadFromFileRawPixels(const WideString& name);
  void LoadFromStreamRawPixels(TStream& stream) { LoadStream(stream, iifRawPixels); }

  // For iifKVV, iifLYR and iifALL.
  void LoadLayersOrObjectsFromFile(const WideString& name, TKvImageFormat type) {
    LoadFile(name, type);
  }
  void LoadLayersOrObjectsFromStream(TStream& stream, TKvImageFormat type) {
    LoadStream(stream, type);
  }

  // ---- Sources that the system decodes. Outside Windows each of them fails.

  // The content decides the format.
  void LoadFromURL(const WideString& url);

  // Returns the number of frames. The file stays open until it is closed or another is opened.
  int OpenAVIFile(const WideString& fileName);
  void LoadFromAVI(int frameIndex);
  void CloseAVIFile();

  // A negative side follows from the other, or is the metafile's own. With alpha, what the metafile
  // leaves unpainted is transparent.
  void ImportMetafile(const WideString& fileName, int width, int height, bool withAlpha);
  void ReadMetafile(const TMetafile& metafile, int width, int height, bool withAlpha);

  // ---- Images from a scanner or a camera

  // Returns the record that describes the copy taken, or null when none was taken.
  virtual TIOParamsVals* TakeAcquiredBitmap(const TKvBitmap& bitmap);
  virtual void DoAcquireBitmap(const TKvBitmap& bitmap, bool& handled);
  virtual void ResetAcquireCounter() { AcquireCounter = 0; }

  // ---- Asynchronous mode

  bool IsInsideAsyncThread() const { return thread_.IsCurrent(); }
  // Returns when every load and save has ended; `abort` cuts them short.
  void WaitThreads(bool abort = false);

  // ---- The steps of an operation, for sources and formats that have some of their own

  // Hands the operation to the worker thread, or else runs it here once earlier ones have ended. It
  // must hold copies of its arguments.
  void Start(std::function<void()> operation);

  // Clears Aborting, does the work, and calls DoFinishWork however it ends.
  void RunAndFinish(const std::function<void()>& work);

  // The frame of every built-in load.
  void ReadInFrame(const BuiltInCodec& codec, CodecCall& call);

  TKvProgressRecord NewProgressRecord();
  void AbortAndFinish();
  virtual void DoProgress(void* sender, int percent);
  virtual void DoFinishWork();

 private:
  // The constructor of Params asks for the attachment.
  Attachment attachment_;

 public:
  // ---- State and settings

  TIOParamsVals Params;

  // Tells after an operation that it failed. Setting it, from any thread, stops the running one.
  std::atomic<bool> Aborting = false;

  bool AsyncMode = false;
  bool PassBackgroundToView = false;

  // TIFF, PCX and JPEG data in streams has a short header that gives its length.
  bool StreamHeaders = false;

  // Loads end with AdjustDPI, which takes the nearest pixel unless it is filtered.
  bool AutoAdjustDPI = false;
  bool FilteredAdjustDPI = false;

  WideString ProxyAddress;
  WideString ProxyUser;
  WideString ProxyPassword;
  TUrlLimits UrlLimits;

  // Kept for the host's dialogs and devices.
  TMsgLanguage MsgLanguage = msSystem;
  TKvDialogsMeasureUnit DialogsMeasureUnit = kvduInches;
  TIOPreviewsParams PreviewsParams = 0;
  bool SimplifiedParamsDialogs = true;
  int AcquireCounter = 0;

  // Documents that still await pages.
  std::unique_ptr<TPSWriterState> PendingPS;
  std::unique_ptr<TStream> PendingPSStream;
  std::unique_ptr<TPDFWriterState> PendingPDF;
  std::unique_ptr<TStream> PendingPDFStream;

  TKvProgressEvent OnProgress;
  TNotifyEvent OnFinishWork;
  TKvAcquireBitmapEvent OnAcquireBitmap;

 private:
  int LoadFile(const WideString& fileName, TKvImageFormat type);
  int LoadStream(TStream& stream, TKvImageFormat type);
  void SaveFile(const WideString& fileName, TKvImageFormat type);
  void SaveStream(TStream& stream, TKvImageFormat type);

  int StartCounting(const std::function<int()>& load);
  int LoadBuiltIn(const BuiltInCodec& codec, TStream& stream, WideStringView fileName);
  void LoadRegisteredFile(const TKvFileFormatEntry& entry, const WideString& fileName,
                          bool exceptionAborts);
  void LoadRegistered(const TKvFileFormatEntry& entry, TStream& stream, WideStringView fileName,
                      bool exceptionAborts);
  static bool IsURL(WideStringView name);
  void LoadFromAVIFile(const WideString& fileName);
  void ReadAVIFrame(int frameIndex);
  void ForgetLastFile();
  void TryReadParams(TKvImageFormat type, const std::function<void()>& read);
  void ReadParams(TStream& stream, WideStringView fileName);

  using Writer = std::function<void(CodecCall&)>;
  void WriteToFile(const WideString& fileName, TKvImageFormat type, const Writer& write);
  void WriteToStream(TStream& stream, const Writer& write);
  bool WriteInFrame(TStream& stream, WideStringView fileName, const Writer& write);

  bool GoesAsync() const { return !IsInsideAsyncThread() && AsyncMode && !OwnsKvBitmap(); }
  void ClearAborting();
  void PassResolutionToView();
  void FollowViewResolution();

  std::unique_ptr<VideoFile> video_;
  TColor ownBackground_ = clBlack;
  TKvDitherMethod defaultDitherMethod_ = TKvDitherMethod::kThreshold;
  std::atomic<bool> stopping_ = false;  // While WaitThreads cuts operations short.
  TKvIOThread thread_{Aborting};
};

// The built-in format that SaveToFile writes to a file of this extension, whatever rows were
// registered after the built-in ones: iifUnknown where none is named. It may have no writer.
TKvImageFormat BuiltInSaveFormat(std::string_view extension);

// The extensions, with their dots, that name a save's format before the table of formats does.
std::vector<std::string_view> FixedSaveExtensions();

}  // namespace kovra
