// @file The printer layer's hook for tests: where PrintDlg finds the default printer. Internal to the
// platform layer.
#pragma once

#include "platform/sys/printer.h"

#include <functional>
#include <memory>

// While set (the virtual printer), PrintDlg takes its default printer from here instead of the print
// service; a null device means that there is no default printer.
void SetDefaultPrinterOverride(std::function<std::unique_ptr<TPrinterDevice>()> make);
