#pragma once

#include "core/proxy.h"

#include <yshared/report.h>

namespace zem::ysql {

/// What a project needs of the reports that it made.
class OwnedReport : public I_YReport {
public:
    /// The server frees a project's reports with the project. From here on the proxy sends no release of its own, and
    /// its id may be given to another object.
    virtual void MarkProxyAlreadyFreed() noexcept = 0;
};

smart_ptr<OwnedReport> YReport_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection);

} // namespace zem::ysql
