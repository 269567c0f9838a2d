#pragma once

// This machine's printers, through CUPS. A failure of the print system is `xExternalError`. In a library built without
// YCLIENT_WITH_PRINTING both functions throw `xFeatureError` with `kErrorNotSupported`.

#include <yshared/report.h>

namespace zem {

YSHARED_API smart_ptr<StringArray> GetPrintersNames();

/// Fetches the report with `PrintToBuffer`, which gets the two numbers, and submits it as one job. An empty name
/// means the default printer. Returns once the job is queued.
YSHARED_API void SendReportToPrinter(smart_ptr<ysql::I_YReport> const& report, String const& printer,
                                     String const& title, unsigned int firstNumber, unsigned int secondNumber);

} // namespace zem
