// The pages of the format-options dialog: what can be chosen, and what it does to the parameters.
#pragma once

#include <functional>
#include <vector>

#include "io/file_formats.h"

namespace kovra {

struct FormatOption {
  enum class Kind : uint8_t {
    kChoice,  // The value is an index into `choices`.
    kNumber,
    kCheck,
  };

  Kind kind;
  std::string label;  // An ampersand marks the mnemonic.
  std::vector<std::string> choices;
  int lowest = 0;
  int highest = 1;
  std::function<int(const TIOParamsVals&)> get;
  std::function<void(TIOParamsVals&, int)> set;

  // Whether the writer heeds it, given the other options. Empty when it always does.
  std::function<bool(const TIOParamsVals&, const TKvBitmap&)> applies;
};

// The options of one page, with the values chosen for an image. One option can overrule another,
// as fax compression does the colours; the overruled value comes back when that ends.
class OptionsPage {
 public:
  // An option as it will be written.
  struct State {
    int value;
    bool enabled;
  };

  // Starts from the parameters. A format without a page has no options.
  OptionsPage(TKvOptionsPages page, const TIOParamsVals& params, const TKvBitmap& image);

  const std::vector<FormatOption>& Options() const { return options_; }
  std::vector<State> States() const;

  // A value outside the option's range becomes the nearest one inside.
  void Choose(size_t option, int value);
  void ApplyTo(TIOParamsVals& params) const;

 private:
  std::vector<FormatOption> options_;
  std::vector<int> values_;
  const TKvBitmap* image_;
};

}  // namespace kovra
