/*
 * Stands in on the client for a report that lives on the server, turning method calls into the
 * commands of the table below. Simple properties go through `Call`, while replies that need
 * reading by hand use `BeginCall`, `Run` and then the exchange itself. Previews and buffer prints
 * share `FetchOutput`, whose bytes belong to the exchange and must be used or copied before it
 * ends. The one piece of state kept here is whether the server has already freed the report, which
 * decides if the destructor sends a release.
 */
#include "reports/report.h"

#include "core/wire/file_transfer.h"

#include <yshared/printing.h>

#include <climits>
#include <span>

namespace zem::ysql {
namespace {

using PrintType = Enum<ReportPrintType>;

/// A side of the paper, which the interface holds in more bits than the wire.
struct Dimension {
    using Argument = unsigned long;
    // Refuses a length that the wire cannot hold instead of cutting it. Where `unsigned long` has
    // 64 bits, 4294967296 would otherwise be sent as 0. Where it has 32 bits, the test can never
    // be true.
    static void Put(Exchange& call, Argument length) {
        if (length > UINT_MAX)
            ThrowBadArgument("A paper size must fit in 32 bits.");
        // The cast loses nothing, since the check above has limited the length to `UINT_MAX`.
        call.Put<ULong>(static_cast<unsigned int>(length));
    }
};

// clang-format off
constexpr Command<Text()>                         kDesignPaperFormat {0x01A7B9D2};
constexpr Command<Long()>                         kPageCount         {0x8206666B};
// Declared `void` although its reply carries two numbers, because `get_PaperSize` reads them from
// the exchange itself.
constexpr Command<void()>                         kPaperSize         {0xA725B4E3};
constexpr Command<void(Dimension, Dimension)>     kSetPaperSize      {0x33436E33};
constexpr Command<ULong()>                        kPreviewHeight     {0xAE5E3C87};
constexpr Command<void(ULong)>                    kSetPreviewHeight  {0x340ADE25};
constexpr Command<ULong()>                        kPreviewWidth      {0xB6B93028};
constexpr Command<void(ULong)>                    kSetPreviewWidth   {0x0FE2B9E8};
constexpr Command<ULong()>                        kPreviewZoom       {0xF68FBA65};
constexpr Command<void(ULong)>                    kSetPreviewZoom    {0xD715D38C};
constexpr Command<ULong()>                        kPrintZoom         {0xB854B3D2};
constexpr Command<void(ULong)>                    kSetPrintZoom      {0xC0B57128};
constexpr Command<void(Text, Text)>               kSetParameter      {0xECC0AB4F};
constexpr Command<void(Bool)>                     kEnableDebugInfo   {0xCE145D7D};
constexpr Command<void(Bool)>                     kEnableLogging     {0x8DFC9C56};
// This command and the two prints below, to buffer and to disk, are also declared `void`: their
// output is taken from the reply by hand.
constexpr Command<void(ULong)>                    kPreviewPage       {0xD1BC7A0F};
constexpr Command<Strings()>                      kServerPrinters    {0xE2AEA147};
constexpr Command<void(PrintType, ULong, ULong)>  kPrintToBuffer     {0x1D8C050A};
constexpr Command<void(PrintType, ULong, ULong)>  kPrintToDisk       {0x1F3FC022};
constexpr Command<void(Text, Text, ULong, ULong)> kPrintOnServer     {0xA266533E};
constexpr Command<Text(Text)>                     kRunScript         {0xE39C37B7};
constexpr Command<Bool()>                         kIsLandscape       {0x09EA0125};
constexpr Command<void(Bool)>                     kSetIsLandscape    {0xEFC6304F};
constexpr Command<ULong()>                        kTopMargin         {0xB2A024C9};
constexpr Command<void(ULong)>                    kSetTopMargin      {0x0CFBF727};
constexpr Command<ULong()>                        kBottomMargin      {0xC14B66B4};
constexpr Command<void(ULong)>                    kSetBottomMargin   {0xCF107D50};
constexpr Command<ULong()>                        kLeftMargin        {0x6DA8BB4D};
constexpr Command<void(ULong)>                    kSetLeftMargin     {0x7B9F6C13};
constexpr Command<ULong()>                        kRightMargin       {0x9F4B2472};
constexpr Command<void(ULong)>                    kSetRightMargin    {0xA234A66C};
constexpr Command<Text()>                         kLogs              {0xFED12C41};
// clang-format on

/// Runs a request whose reply is a preview or a print, and lends its bytes for as long as the exchange lives. They may
/// be many, so other threads get the connection back first.
std::span<unsigned char const> FetchOutput(Exchange& call) {
    // The request must have run before the lock is given up, and the reply is read only after
    // that, from what `call` holds.
    call.Run();
    call.ReleaseLock();
    // The reply gives the length first and the bytes after it, so this order of reads is fixed.
    unsigned long long const length = call.Get<ULLong>();
    // The span points into the reply and copies nothing. It must not be returned past the scope of
    // the caller's `call`.
    return {static_cast<unsigned char const*>(call.Reply().BorrowBinaryParam(length)), length};
}

// Its property getters keep no answers, so reading a property twice sends two requests. It derives
// from `OwnedReport` so that the project can tell it that the server's report is gone.
class YC_YReport final : public Proxy<Faces<I_YReport>, OwnedReport, YC_Connectable_Imp> {
public:
    // Releases the server's report unless the project has taken it along. After that the id may
    // belong to another object, and a release sent with it would reach the wrong one.
    ~YC_YReport() override {
        if (!mIsAlreadyFreed)
            SendReleaseIfConnected(GetRoute());
    }

    // Sets the flag that silences the destructor, then unregisters at once, because callers may
    // still hold this proxy long after its id has been given to something else.
    void MarkProxyAlreadyFreed() noexcept override {
        mIsAlreadyFreed = true;
        Unregister();
    }

    String get_DesignPaperFormat() const override { return Call(kDesignPaperFormat); }
    int get_PageCount() const override { return Call(kPageCount); }

    // Returns two values through its parameters, so it cannot use the plain `Call` of the other
    // getters.
    void get_PaperSize(unsigned long& firstSide, unsigned long& secondSide) const override {
        auto call = BeginCall(kPaperSize);
        call.Run();
        // The braces matter: they fix the evaluation from left to right, so the first number read
        // is the first side. With parentheses the compiler could read them in either order and
        // swap the sides. The parameters are assigned after both reads, so a read that throws
        // leaves them both unchanged.
        std::tie(firstSide, secondSide) = std::tuple{call.Get<ULong>(), call.Get<ULong>()};
    }
    // Either side throws when it exceeds 32 bits, through `Dimension`.
    void set_PaperSize(unsigned long firstSide, unsigned long secondSide) override {
        Call(kSetPaperSize, firstSide, secondSide);
    }

    unsigned int get_PreviewHeight() const override { return Call(kPreviewHeight); }
    void set_PreviewHeight(unsigned int height) override { Call(kSetPreviewHeight, height); }
    unsigned int get_PreviewWidth() const override { return Call(kPreviewWidth); }
    void set_PreviewWidth(unsigned int width) override { Call(kSetPreviewWidth, width); }
    unsigned int get_PreviewZoom() const override { return Call(kPreviewZoom); }
    void set_PreviewZoom(unsigned int zoom) override { Call(kSetPreviewZoom, zoom); }
    unsigned int get_PrintZoom() const override { return Call(kPrintZoom); }
    void set_PrintZoom(unsigned int zoom) override { Call(kSetPrintZoom, zoom); }

    void SetParameterValue(String const& name, String const& value) override { Call(kSetParameter, name, value); }
    void EnableDebugInfo(bool isEnabled) override { Call(kEnableDebugInfo, isEnabled); }
    void EnableLogging(bool isEnabled) override { Call(kEnableLogging, isEnabled); }

    std::unique_ptr<Picture> PreviewPage(unsigned int page) override {
        auto call = BeginCall(kPreviewPage, page);
        // `call` is declared first and so outlives `bytes`, which the decoding below still reads.
        auto const bytes = FetchOutput(call);
        // Bytes that are no picture give null. A failure is not one: a build without pictures, or one over
        // `SetMaxPictureSize`, throws, once the lock has been taken back.
        if (bytes.empty())
            return nullptr;
        return Decoding([&] { return ConvertAny2Pict(bytes.data(), static_cast<unsigned int>(bytes.size())); });
    }

    // Takes the names from the printing library and sends no command of this report, unlike the
    // server's printers below.
    smart_ptr<StringArray> GetLocalPrinters() const override { return GetPrintersNames(); }
    smart_ptr<StringArray> GetServerPrinters() const override { return Call(kServerPrinters); }

    // Hands the caller a buffer of its own, which must go back through `ReleaseBuffer`.
    void PrintToBuffer(void*& buffer, unsigned int& length, ReportPrintType type, unsigned int firstNumber,
                       unsigned int secondNumber) override {
        auto call = BeginCall(kPrintToBuffer, type, firstNumber, secondNumber);
        auto const bytes = FetchOutput(call);
        // The copy is needed because the reply's bytes end with `call`. An empty print still gives
        // a pointer that is not null, with a length of 0, and it must be released like any other.
        auto* const copy = new unsigned char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), copy);
        // The results are set last, so a failed request or allocation leaves the caller's
        // variables as they were.
        buffer = copy;
        length = static_cast<unsigned int>(bytes.size());
    }

    void PrintToDisk(smart_ptr<I_Disk_Location> location, ReportPrintType type, unsigned int firstNumber,
                     unsigned int secondNumber) override {
        // Checked before the request is begun, so that a missing location does not cost a print on
        // the server.
        Required(location, "The location");
        auto call = BeginCall(kPrintToDisk, type, firstNumber, secondNumber);
        call.Run();
        // The file is received through the reply while `call` is still alive. The lock is not
        // released early here, as `FetchOutput` does.
        GetFile(call.Reply(), location);
    }

    // Takes only what `PrintToBuffer` gave. The cast restores the type that the array was
    // allocated with, which `delete[]` needs. Null does nothing.
    void ReleaseBuffer(void* buffer) override { delete[] static_cast<unsigned char*>(buffer); }

    void PrintToLocalPrinter(String const& printer, String const& title, unsigned int firstNumber,
                             unsigned int secondNumber) override {
        // No command is sent from here directly: the helper gets this report and does the printing
        // through it.
        SendReportToPrinter(this, printer, title, firstNumber, secondNumber);
    }
    void PrintToServerPrinter(String const& firstText, String const& secondText, unsigned int firstNumber,
                              unsigned int secondNumber) override {
        Call(kPrintOnServer, firstText, secondText, firstNumber, secondNumber);
    }

    String RunScript(String const& script) override { return Call(kRunScript, script); }

    bool get_PaperOrientationLandscape() const override { return Call(kIsLandscape); }
    void set_PaperOrientationLandscape(bool isLandscape) override { Call(kSetIsLandscape, isLandscape); }

    unsigned int get_TopMargin() const override { return Call(kTopMargin); }
    void set_TopMargin(unsigned int margin) override { Call(kSetTopMargin, margin); }
    unsigned int get_BottomMargin() const override { return Call(kBottomMargin); }
    void set_BottomMargin(unsigned int margin) override { Call(kSetBottomMargin, margin); }
    unsigned int get_LeftMargin() const override { return Call(kLeftMargin); }
    void set_LeftMargin(unsigned int margin) override { Call(kSetLeftMargin, margin); }
    unsigned int get_RightMargin() const override { return Call(kRightMargin); }
    void set_RightMargin(unsigned int margin) override { Call(kSetRightMargin, margin); }

    String get_Logs() const override { return Call(kLogs); }

private:
    // Set by `MarkProxyAlreadyFreed` and never cleared, since a freed report does not come back.
    bool mIsAlreadyFreed = false;
};

} // namespace

// Returns the wider `OwnedReport` and not `I_YReport`, so that the caller can later mark the proxy
// as freed.
smart_ptr<OwnedReport> YReport_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection) {
    return MakeProxy<YC_YReport>(id, connection);
}

} // namespace zem::ysql
