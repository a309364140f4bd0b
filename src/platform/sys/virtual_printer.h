// @file The virtual printer of tests: while one exists it is the system's default printer (or there is
// none), and it records what reaches it.
#pragma once

#include "platform/sys/printer.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TVirtualPrinterSetup {
  bool present = true; // false: the system has no default printer
  int horzRes = 2400, vertRes = 3300;
  int dpiX = 300, dpiY = 300;
  int bandHeight = 0; // > 0: the printer prints in bands of this height
};

class TVirtualPrinter {
public:
  explicit TVirtualPrinter(const TVirtualPrinterSetup& setup = {});
  ~TVirtualPrinter();
  TVirtualPrinter(const TVirtualPrinter&) = delete;
  TVirtualPrinter& operator=(const TVirtualPrinter&) = delete;

  // Called while the printer works (before each band and at each NEWFRAME, before the abort
  // procedure), as a user acting meanwhile would: a test queues input here.
  std::function<void()> whileWorking;

  // How many DCs were made on it, the escapes sent to them in order with their results, and the
  // documents that reached it (each ENDDOC).
  int DCsMade() const { return dcsMade_; }
  const std::vector<std::pair<int, int>>& Escapes() const { return escapes_; }
  bool Sent(int escape) const; // the escape was sent at least once
  const std::vector<TPrintedDocument>& Printed() const { return printed_; }
  // The last page that reached the printer, as a PNG picture of the whole page (device pixels, white
  // paper). False when no page has been printed or the file cannot be written.
  bool SaveLastPage(const std::string& pngPath) const;

private:
  friend class TVirtualPrinterDevice;
  TVirtualPrinterSetup setup_;
  int dcsMade_ = 0;
  std::vector<std::pair<int, int>> escapes_;
  std::vector<TPrintedDocument> printed_;
};
