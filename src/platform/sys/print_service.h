// @file The print service: printer devices on CUPS queues (through Qt Print Support) or on PDF files. It
// lives in the module likoton_print, loaded on the first print.
#pragma once

#include "platform/sys/printer.h"

#include <memory>
#include <string>

struct TPrintService {
  // The queue's device (empty: the default queue); none when there is no such queue.
  std::unique_ptr<TPrinterDevice> (*queueDevice)(const std::string& queue);
  // A device that makes the PDF file `file` on A4 or US Letter paper, the whole paper printable.
  std::unique_ptr<TPrinterDevice> (*pdfDevice)(const std::string& file, bool letter, int resolution);
  std::string (*defaultPrinterName)(); // empty when there is none
};

// The service, loaded on the first call; null when its module cannot be loaded (nothing can be printed).
const TPrintService* PrintService();

// The module's entry, which PrintService() looks up.
extern "C" const TPrintService* LikotonPrintService();
