/*
 * Lists the printers of the CUPS server and sends rendered reports to them, with failures thrown
 * as external errors that carry the text CUPS gives. A report passes through three steps: the
 * printer's name is resolved to a queue, the report is rendered into a buffer, and the buffer
 * becomes a job of one document. The queue comes first, so an unknown printer costs no rendering.
 */
#include <yshared/printing.h>

#include <yshared/exceptions.h>

#include <cups/cups.h>

#include <cerrno>

namespace zem {
namespace {

xExternalError LastError(String const& printer = {}) {
    return xExternalError(EIO, "The print system failed.", cupsLastErrorString(), printer);
}

// Only a name that the print system itself has answered goes into a request's path.
std::string QueueOf(String const& printer) {
    std::string const name = printer.toUTF8();
    // A null name asks CUPS for the default destination, so an empty printer name prints there.
    cups_dest_t* const found = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
    if (!found)
        throw xExternalError(ENODEV, "There is no such printer.", printer);
    std::shared_ptr<cups_dest_t> const owner(found, [](cups_dest_t* dest) { cupsFreeDests(1, dest); });
    return found->name;
}

void Submit(char const* queue, char const* title, std::string_view document) {
    int const job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, title, 0, nullptr);
    if (job == 0)
        throw LastError(queue);

    bool const isSent =
        cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, title, CUPS_FORMAT_AUTO, 1) == HTTP_STATUS_CONTINUE &&
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) == HTTP_STATUS_CONTINUE;
    // The finish call stands on the left of the test so that it runs even when sending has failed.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue) > IPP_STATUS_OK_CONFLICTING || !isSent) {
        // The error is taken before the cancel, which is a CUPS request too and would replace the
        // last error.
        xExternalError const error = LastError(queue);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, job, 0);
        throw xExternalError(error);
    }
}

} // namespace

smart_ptr<StringArray> GetPrintersNames() {
    constexpr char const* kName = "printer-name";
    ipp_t* const request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, kName);
    // cupsDoRequest frees the request itself, so only the reply needs an owner.
    std::unique_ptr<ipp_t, decltype(&ippDelete)> const reply(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), ippDelete);

    // A server without printers answers "not found".
    if (!reply || (cupsLastError() > IPP_STATUS_OK_CONFLICTING && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND))
        throw LastError();

    auto names = make_smart<StringArray>();
    for (ipp_attribute_t* name = ippFindAttribute(reply.get(), kName, IPP_TAG_NAME); name;
         name = ippFindNextAttribute(reply.get(), kName, IPP_TAG_NAME))
        names->AddItem(ippGetString(name, 0, nullptr));
    return names;
}

void SendReportToPrinter(smart_ptr<ysql::I_YReport> const& report, String const& printer, String const& title,
                         unsigned int firstNumber, unsigned int secondNumber) {
    Required(report, "report");
    std::string const queue = QueueOf(printer);

    void* bytes = nullptr;
    unsigned int length = 0;
    report->PrintToBuffer(bytes, length, ReportPrintType::kDefault, firstNumber, secondNumber);
    // The buffer goes back to the report that made it, also when the submission throws.
    std::shared_ptr<void> const owner(bytes, [&](void* buffer) { report->ReleaseBuffer(buffer); });

    Submit(queue.c_str(), title.isEmpty() ? "Report" : title.toUTF8().c_str(), {static_cast<char*>(bytes), length});
}

} // namespace zem
