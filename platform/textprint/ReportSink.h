// Where a closed report of the text-page printer goes. A sink receives the
// print job (the selected pages, in printing order, copies included); the
// text, PDF and printer-stream sinks are the ones the platform offers.
#pragma once

#include "platform/textprint/TextReport.h"

namespace textprint {

class TReportSink {
public:
    virtual ~TReportSink();
    virtual void Output(const TRelatorio& trabalho) = 0;
};

}  // namespace textprint
