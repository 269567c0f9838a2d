/*
 * Stands in for printing where there is none: both functions throw an unsupported-feature error
 * and never look at their arguments.
 */
#include <yshared/printing.h>

#include <yshared/exceptions.h>

namespace zem {
namespace {

[[noreturn]] void Refuse() { throw xFeatureError(kErrorNotSupported, "Local printing"); }

} // namespace

smart_ptr<StringArray> GetPrintersNames() { Refuse(); }

void SendReportToPrinter(smart_ptr<ysql::I_YReport> const&, String const&, String const&, unsigned int, unsigned int) {
    Refuse();
}

} // namespace zem
