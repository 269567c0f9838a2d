#pragma once

#include <yshared/fwd.h>
#include <yshared/location.h>
#include <yshared/picture.h>

namespace zem {

/// The format of a printed report. The server gives the values their meaning.
enum class ReportPrintType : short { kDefault = 0 };

} // namespace zem

namespace zem::ysql {

/// A report that the server has made from a project's design and a source of records. The server keeps it as long as
/// its project; once that is destroyed, requests to the report fail. Sizes and page numbers are in the server's terms,
/// and so is the meaning of the two numbers that each way of printing takes.
class YSHARED_API I_YReport : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_YReport;

    virtual String get_DesignPaperFormat() const = 0;
    virtual int get_PageCount() const = 0;

    virtual void get_PaperSize(unsigned long& firstSide, unsigned long& secondSide) const = 0;
    /// Each must fit in 32 bits.
    virtual void set_PaperSize(unsigned long firstSide, unsigned long secondSide) = 0;

    virtual unsigned int get_PreviewHeight() const = 0;
    virtual void set_PreviewHeight(unsigned int height) = 0;
    virtual unsigned int get_PreviewWidth() const = 0;
    virtual void set_PreviewWidth(unsigned int width) = 0;
    virtual unsigned int get_PreviewZoom() const = 0;
    virtual void set_PreviewZoom(unsigned int zoom) = 0;
    virtual unsigned int get_PrintZoom() const = 0;
    virtual void set_PrintZoom(unsigned int zoom) = 0;

    virtual void SetParameterValue(String const& name, String const& value) = 0;
    virtual void EnableDebugInfo(bool isEnabled) = 0;
    virtual void EnableLogging(bool isEnabled) = 0;

    /// Null when the server sends no picture, or one that cannot be read.
    virtual std::unique_ptr<Picture> PreviewPage(unsigned int page) = 0;

    virtual smart_ptr<StringArray> GetLocalPrinters() const = 0;
    virtual smart_ptr<StringArray> GetServerPrinters() const = 0;

    /// The caller frees the buffer, even an empty one, with `ReleaseBuffer`. A failure leaves both outputs unchanged.
    virtual void PrintToBuffer(void*& buffer, unsigned int& length, ReportPrintType type, unsigned int firstNumber,
                               unsigned int secondNumber) = 0;
    /// Writes a file on this machine.
    virtual void PrintToDisk(smart_ptr<I_Disk_Location> location, ReportPrintType type, unsigned int firstNumber,
                             unsigned int secondNumber) = 0;
    virtual void ReleaseBuffer(void* buffer) = 0;

    /// See `SendReportToPrinter`.
    virtual void PrintToLocalPrinter(String const& printer, String const& title, unsigned int firstNumber,
                                     unsigned int secondNumber) = 0;
    virtual void PrintToServerPrinter(String const& firstText, String const& secondText, unsigned int firstNumber,
                                      unsigned int secondNumber) = 0;

    virtual String RunScript(String const& script) = 0;

    virtual bool get_PaperOrientationLandscape() const = 0;
    virtual void set_PaperOrientationLandscape(bool isLandscape) = 0;

    virtual unsigned int get_TopMargin() const = 0;
    virtual void set_TopMargin(unsigned int margin) = 0;
    virtual unsigned int get_BottomMargin() const = 0;
    virtual void set_BottomMargin(unsigned int margin) = 0;
    virtual unsigned int get_LeftMargin() const = 0;
    virtual void set_LeftMargin(unsigned int margin) = 0;
    virtual unsigned int get_RightMargin() const = 0;
    virtual void set_RightMargin(unsigned int margin) = 0;

    virtual String get_Logs() const = 0;
};

} // namespace zem::ysql
