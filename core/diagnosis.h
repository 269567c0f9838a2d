#pragma once

#include "core/kinds.h"
#include "core/wire/file_transfer.h"

namespace zem {

using Level = Enum<EVerboseLevel>;

/// Runs a diagnosis whose reply is the verdict and then, when one was asked for, the report. The lock is given up
/// first, so that writing the file does not hold up other threads.
inline bool RunDiagnosis(Exchange&& call, smart_ptr<I_Location> const& report) {
    call.Run();
    call.ReleaseLock();
    bool const verdict = call.Get<Bool>();
    if (report)
        GetFile(call.Reply(), report);
    return verdict;
}

} // namespace zem
