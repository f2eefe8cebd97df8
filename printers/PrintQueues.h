#pragma once

#include "PrinterNames.h"

#include <string>
#include <vector>

// The queues of the print server libcups talks to (CUPS_SERVER, the user's client.conf or the
// local server), without instances.
std::vector<CQueueInfo> ListPrintQueues();

// The queue of the printer that users call strName, found as ResolvePrinter finds it: the
// queue whose description is exactly the name, else the queue named like it with blanks made
// underscores. Empty when the server has no such printer (or cannot be reached).
std::string FindPrinterQueue(const std::string& strName);
