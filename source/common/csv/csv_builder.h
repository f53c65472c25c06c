// Writes CSV text field by field into a stream, quoting where needed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "csv/csv_handler.h"

namespace tabulon {

class TStream;
class TMemoryStream;

class TCSVBuilder : public TCSVHandler {
 public:
  TCSVBuilder();
  ~TCSVBuilder() override;

  // Writes into AStream (not owned); nullptr selects the builder's own
  // memory stream, which is then emptied.
  void SetOutput(TStream* AStream);
  TStream* GetOutput() const { return FOutput; }
  // The builder's own memory stream (the output unless another was set).
  // Call Flush before reading it.
  TMemoryStream* DefaultOutput() const { return FDefaultOutput.get(); }

  // Empties the own memory stream when it is the output; no delimiter due.
  void ResetBuilder();
  // Appends one field: the delimiter first when one is due, line breaks
  // normalised to LineEnding, quotes where the value needs them.
  void AppendCell(std::string_view AValue);
  // Ends the row with LineEnding.
  void AppendRow();
  // Writes the buffered text to the output. Raises what the stream raises.
  void Flush();

 private:
  bool NeedsQuotes(std::string_view AValue) const;

  std::unique_ptr<TMemoryStream> FDefaultOutput;
  TStream* FOutput = nullptr;
  bool FNeedDelimiter = false;
  std::string FBuffer;  // written to the output in large pieces
};

}  // namespace tabulon
