#pragma once

#include <yshared/enums.h>
#include <yshared/report.h>
#include <yshared/value.h>

namespace zem::ysql {

/// A file of report designs and documents on the server, made by `yclient::CreateYProject`. The texts of the document
/// operations travel as they are given; the server gives them their meaning, as it does the indexes of documents and
/// reports.
class YSHARED_API I_YProject : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_YProject;

    virtual bool get_Exists() const = 0;
    /// False as well once the connection is closed.
    virtual bool get_IsOpen() const = 0;
    virtual bool get_IsRemote() const = 0;
    virtual bool get_IsReadOnly() const = 0;

    virtual String get_Locale() const = 0;
    virtual void put_Locale(String const& locale) = 0;

    virtual void put_Location(smart_ptr<I_Disk_Location> location) = 0;

    /// Each asks the server; the text belongs to the project and lasts until the same thread asks again.
    virtual String const& get_Name() const = 0;
    virtual String const& get_Path() const = 0;

    virtual void Create() = 0;
    virtual void Create(bool option) = 0;
    virtual void Open() = 0;
    virtual void Open(bool option) = 0;
    virtual void Flush() = 0;
    /// Does nothing unless this object created or opened the project.
    virtual void Close() = 0;
    virtual void ThrowOut() = 0;

    virtual String CreateDocument(String const& first, String const& second, String const& third) = 0;
    virtual unsigned int GetDocumentCount() const = 0;
    /// A failure leaves the outputs unchanged.
    virtual void GetDocument(unsigned int index, String& first, String& second, String& third, String& fourth,
                             String& fifth, bool& flag) const = 0;

    virtual bool put_Comment(String const& document, String const& comment) = 0;
    virtual String get_Data(String const& document) const = 0;
    virtual bool put_Data(String const& document, String const& data) = 0;
    virtual bool put_IsRestore(String const& document, bool isRestore) = 0;
    virtual bool get_IsLocked(String const& document) const = 0;
    virtual String get_LockInfo(String const& document) const = 0;
    virtual bool put_LockInfo(String const& document, String const& info) = 0;
    virtual String get_Type(String const& document) const = 0;
    virtual bool Rename(String const& document, String const& name) = 0;
    virtual bool Move(String const& document, String const& destination) = 0;
    virtual bool Delete(String const& document) = 0;

    virtual unsigned int get_ReportCount() const = 0;
    virtual String ReportName(unsigned int index) const = 0;

    /// A report from the design with this number or name; null when the server makes none. The project keeps every
    /// report that it made until it is destroyed itself.
    virtual smart_ptr<I_YReport>
    MakeNewReport(unsigned int index, smart_ptr<I_SqlDatabase> database, String const& query,
                  ECursorLocation location = ECursorLocation::kServerSide, ELockType lockType = ELockType::kDefault,
                  ECursorDirection direction = ECursorDirection::kDefault, smart_ptr<ValueArray> values = nullptr) = 0;
    virtual smart_ptr<I_YReport>
    MakeNewReport(String const& name, smart_ptr<I_SqlDatabase> database, String const& query,
                  ECursorLocation location = ECursorLocation::kServerSide, ELockType lockType = ELockType::kDefault,
                  ECursorDirection direction = ECursorDirection::kDefault, smart_ptr<ValueArray> values = nullptr) = 0;
    virtual smart_ptr<I_YReport> MakeNewReport(unsigned int index, String const& first, String const& second,
                                               smart_ptr<ValueArray> values = nullptr) = 0;
    virtual smart_ptr<I_YReport> MakeNewReport(String const& name, String const& first, String const& second,
                                               smart_ptr<ValueArray> values = nullptr) = 0;
    virtual smart_ptr<I_YReport> MakeNewReport(String const& name, smart_ptr<I_Cursor> cursor) = 0;
};

} // namespace zem::ysql
