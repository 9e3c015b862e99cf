// The save dialog, with a button for the options of the format that the name stands for.
#pragma once

#include <map>

#include "host/format_options.h"
#include "host/win32/file_dialog.h"
#include "io/image_io.h"

namespace kovra {

class TSaveImageDialog : public TOpenDialog {
 public:
  explicit TSaveImageDialog(TImageIO& attachedIO);

  // A name without an extension gets the chosen filter's. Of the options that were edited, only
  // those of the format chosen in the end reach the engine: the formats share the colour depth.
  bool Execute() override;

  TImageIO& AttachedIO;

  // Replaces Filter with the formats that can be written.
  bool AutoSetFilter = true;

 private:
  void DoShow() override;
  void DoTypeChange() override;
  void DoClick(int id) override;

  FileFilter ChosenFilter() const;
  HWND NameField() const;

  std::map<TKvOptionsPages, OptionsPage> editedPages_;
};

}  // namespace kovra
