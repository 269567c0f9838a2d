/*
 * Gives the client a project that lives on the server: requests go out for its documents and
 * state, and new reports come back as remote IDs that are turned into proxies. The factory at the
 * end makes the object, which connects in its constructor, and then sets its location, which also
 * registers it with the project manager. The reports are kept until the project goes, so that the
 * destructor can reach them before it releases the project. Whether the project is open is
 * remembered on the client and set after a successful create, open or close.
 */
#include <yshared/project.h>

#include "reports/report.h"

#include <yclient/yclient.h>
#include <yshared/cursor.h>
#include <yshared/managers.h>
#include <yshared/sql_database.h>

namespace zem::ysql {
namespace {

/// The database that a report draws on. Null travels as 0, and so does one that this library did not make.
struct SourceDatabase {
    using Argument = smart_ptr<I_SqlDatabase> const&;
    // `dynamic_cast` of a null pointer gives null, so one test covers both a missing database and
    // a foreign one.
    static void Put(Exchange& call, Argument database) {
        auto const* const proxy = dynamic_cast<YC_Connectable_Imp const*>(database.get());
        call.Put<RemoteID>(proxy ? proxy->get_RemoteID() : 0);
    }
};

/// The cursor that a report draws on. Null travels as 0, and so does one without an `I_Connectable` face.
struct SourceCursor {
    using Argument = smart_ptr<I_Cursor> const&;
    static void Put(Exchange& call, Argument cursor) {
        auto const face = interface_cast<I_Connectable>(cursor);
        call.Put<RemoteID>(face ? face->get_RemoteID() : 0);
    }
};

// Shared by the requests by index and by name; `Design` is the type of that first argument. The
// order here is the order in which both `MakeNewReport` overloads pass their arguments.
template <class Design>
using OverQuery = RemoteID(Design, SourceDatabase, Text, Enum<ECursorLocation>, Enum<ELockType>, Enum<ECursorDirection>,
                           Values);

constexpr Command<void()> kConnect{kCommandConnectProject};

// clang-format off
constexpr Command<Bool()>                              kExists              {0xEC51D6F0};
constexpr Command<Bool()>                              kIsReadOnly          {0x1E219AE9};
constexpr Command<Text()>                              kLocale              {0xF53D5DAB};
constexpr Command<void(Text)>                          kPutLocale           {0x772FE2ED};
constexpr Command<void(Path)>                          kPutLocation         {0x308A1248};
constexpr Command<Text()>                              kName                {0xF783D293};
constexpr Command<Text()>                              kPath                {0x4BA40143};
constexpr Command<void()>                              kCreate              {0xA218B09D};
constexpr Command<void(Bool)>                          kCreateWithOption    {0xDB4E4127};
constexpr Command<void()>                              kOpen                {0xC79B9439};
constexpr Command<void(Bool)>                          kOpenWithOption      {0xE17B2AB4};
constexpr Command<void()>                              kFlush               {0x3805E23A};
constexpr Command<void()>                              kClose               {0x5FC78B48};
constexpr Command<void()>                              kThrowOut            {0xF3634A69};
constexpr Command<Text(Text, Text, Text)>              kCreateDocument      {0x9BFFE482};
constexpr Command<ULong()>                             kDocumentCount       {0xB7F04819};
// Declared without an answer although its reply holds six values: `GetDocument` reads them one by
// one.
constexpr Command<void(ULong)>                         kDocument            {0x28FCADD0};
constexpr Command<Bool(Text, Text)>                    kPutComment          {0xB870F00E};
constexpr Command<Text(Text)>                          kData                {0x1AC480C6};
constexpr Command<Bool(Text, Text)>                    kPutData             {0x86222B3D};
constexpr Command<Bool(Text, Bool)>                    kPutIsRestore        {0x4664B9A9};
constexpr Command<Bool(Text)>                          kIsLocked            {0x0707A712};
constexpr Command<Text(Text)>                          kLockInfo            {0x31DA468E};
constexpr Command<Bool(Text, Text)>                    kPutLockInfo         {0x7310EFFB};
constexpr Command<Text(Text)>                          kType                {0x9FFEAEB8};
constexpr Command<Bool(Text, Text)>                    kRename              {0x3F437C68};
constexpr Command<Bool(Text, Text)>                    kMove                {0x40FE22FA};
constexpr Command<Bool(Text)>                          kDelete              {0x96A2EC87};
constexpr Command<ULong()>                             kReportCount         {0x35FF9A37};
constexpr Command<Text(ULong)>                         kReportName          {0x154ECC9E};
constexpr Command<OverQuery<ULong>>                    kQueryReportByIndex  {0xB9C16521};
constexpr Command<OverQuery<Text>>                     kQueryReportByName   {0xF31DD9EB};
constexpr Command<RemoteID(ULong, Text, Text, Values)> kTextsReportByIndex  {0x2DEB5096};
constexpr Command<RemoteID(Text, Text, Text, Values)>  kTextsReportByName   {0x248BE73C};
constexpr Command<RemoteID(Text, SourceCursor)>        kCursorReportByName  {0x6F7369F1};
// clang-format on

class YC_YProject final : public Proxy<Faces<I_YProject>, I_YProject, YC_Connectable_Imp> {
public:
    // The connection has to be in place before `CreateRemoteObject`, since the request for the
    // project travels over it.
    explicit YC_YProject(smart_ptr<I_Connection> const& connection) {
        OpenAndPutConnection(connection);
        CreateRemoteObject(kConnect);
    }

    ~YC_YProject() override {
        // The reports give up their ids first, because the server may hand them out again right after the release.
        for (auto const& report : mReports)
            report->MarkProxyAlreadyFreed();
        SendReleaseIfConnected(GetRoute());
        // Passes the same `I_YProject` face as `put_Location`. With several base classes, a
        // pointer to another base could be a different address, which would not match the
        // registered one.
        ProjectManager::get_ProjectManager()->UnRegisterProject(static_cast<I_YProject*>(this));
    }

    bool get_Exists() const override { return Call(kExists); }
    // Sends no command of its own. A lost connection makes this false even while `mIsOpen` is
    // still true, and the flag knows only of the calls made through this object.
    bool get_IsOpen() const override { return Connection().get_IsConnected() && mIsOpen; }
    bool get_IsRemote() const override { return true; }
    bool get_IsReadOnly() const override { return Call(kIsReadOnly); }
    String get_Locale() const override { return Call(kLocale); }
    void put_Locale(String const& locale) override { Call(kPutLocale, locale); }

    void put_Location(smart_ptr<I_Disk_Location> location) override {
        // The server gets the location first: if the request throws, the project is not
        // registered.
        Call(kPutLocation, location);
        ProjectManager::get_ProjectManager()->RegisterProject(static_cast<I_YProject*>(this));
    }

    String const& get_Name() const override { return CallInto(mName, kName); }
    String const& get_Path() const override { return CallInto(mPath, kPath); }

    void Create() override { RunAndSetOpen(BeginCall(kCreate), true); }
    void Create(bool option) override { RunAndSetOpen(BeginCall(kCreateWithOption, option), true); }
    void Open() override { RunAndSetOpen(BeginCall(kOpen), true); }
    void Open(bool option) override { RunAndSetOpen(BeginCall(kOpenWithOption, option), true); }
    void Flush() override { Call(kFlush); }

    // The lock spans the test and the request. Of two threads that close at once, the second
    // waits, finds the flag cleared and sends nothing.
    void Close() override {
        std::scoped_lock const lock(ConnectionLock());
        if (mIsOpen)
            RunAndSetOpen(BeginCall(kClose), false);
    }

    void ThrowOut() override { Call(kThrowOut); }

    String CreateDocument(String const& first, String const& second, String const& third) override {
        return Call(kCreateDocument, first, second, third);
    }
    unsigned int GetDocumentCount() const override { return Call(kDocumentCount); }

    void GetDocument(unsigned int index, String& first, String& second, String& third, String& fourth, String& fifth,
                     bool& flag) const override {
        auto call = BeginCall(kDocument, index);
        call.Run();
        // Braces make the six reads run from left to right, which is the order of the values in
        // the reply; the arguments of a function call such as `std::make_tuple` would have no
        // fixed order. The caller's variables are assigned only after all six reads, so a failing
        // read leaves them as they were.
        std::tie(first, second, third, fourth, fifth, flag) = std::tuple{
            call.Get<Text>(), call.Get<Text>(), call.Get<Text>(), call.Get<Text>(), call.Get<Text>(), call.Get<Bool>()};
    }

    // The Bool is the server's answer, passed on as it is; false does not become an exception
    // here, so callers have to look at it. The same goes for the document methods below that
    // return one.
    bool put_Comment(String const& document, String const& text) override { return Call(kPutComment, document, text); }
    String get_Data(String const& document) const override { return Call(kData, document); }
    bool put_Data(String const& document, String const& data) override { return Call(kPutData, document, data); }
    bool put_IsRestore(String const& document, bool flag) override { return Call(kPutIsRestore, document, flag); }
    bool get_IsLocked(String const& document) const override { return Call(kIsLocked, document); }
    String get_LockInfo(String const& document) const override { return Call(kLockInfo, document); }
    bool put_LockInfo(String const& document, String const& info) override {
        return Call(kPutLockInfo, document, info);
    }
    String get_Type(String const& document) const override { return Call(kType, document); }
    bool Rename(String const& document, String const& name) override { return Call(kRename, document, name); }
    bool Move(String const& document, String const& where) override { return Call(kMove, document, where); }
    bool Delete(String const& document) override { return Call(kDelete, document); }

    unsigned int get_ReportCount() const override { return Call(kReportCount); }
    String ReportName(unsigned int index) const override { return Call(kReportName, index); }

    smart_ptr<I_YReport> MakeNewReport(unsigned int index, smart_ptr<I_SqlDatabase> database, String const& query,
                                       ECursorLocation location, ELockType lockType, ECursorDirection direction,
                                       smart_ptr<ValueArray> values) override {
        return RunForReport(
            BeginCall(kQueryReportByIndex, index, database, query, location, lockType, direction, values));
    }
    smart_ptr<I_YReport> MakeNewReport(String const& name, smart_ptr<I_SqlDatabase> database, String const& query,
                                       ECursorLocation location, ELockType lockType, ECursorDirection direction,
                                       smart_ptr<ValueArray> values) override {
        return RunForReport(
            BeginCall(kQueryReportByName, name, database, query, location, lockType, direction, values));
    }
    smart_ptr<I_YReport> MakeNewReport(unsigned int index, String const& first, String const& second,
                                       smart_ptr<ValueArray> values) override {
        return RunForReport(BeginCall(kTextsReportByIndex, index, first, second, values));
    }
    smart_ptr<I_YReport> MakeNewReport(String const& name, String const& first, String const& second,
                                       smart_ptr<ValueArray> values) override {
        return RunForReport(BeginCall(kTextsReportByName, name, first, second, values));
    }
    smart_ptr<I_YReport> MakeNewReport(String const& name, smart_ptr<I_Cursor> cursor) override {
        return RunForReport(BeginCall(kCursorReportByName, name, cursor));
    }

private:
    // The flag changes only once `Run` has returned: an `Open` that throws leaves it as it was,
    // and a `Close` that throws leaves it true, so that a later `Close` sends the request again.
    void RunAndSetOpen(Exchange&& call, bool isOpen) {
        call.Run();
        mIsOpen = isOpen;
    }

    // Turns the ID in a reply into a report, or into null for 0. The exchange keeps the
    // connection's lock, which nothing here releases early, so no other thread can add a report
    // for the same ID between the search and the insertion.
    smart_ptr<I_YReport> RunForReport(Exchange&& call) {
        call.Run();
        unsigned long long const id = call.Get<RemoteID>();
        if (id == 0)
            return nullptr;
        // One ID must have one proxy: if the server answers 7 twice while the first report is
        // still known, the second call returns that report too.
        if (smart_ptr<I_Connectable> const known = FindProxy(Connection(), id))
            return interface_cast<I_YReport>(known);
        return mReports.emplace_back(YReport_CreateInstance(id, get_Connection()));
    }

    std::vector<smart_ptr<OwnedReport>> mReports; // Grows under the connection's lock.
    mutable KeptAnswers mName;
    mutable KeptAnswers mPath;
    // Atomic because `get_IsOpen` reads it without taking the lock itself.
    std::atomic<bool> mIsOpen = false;
};

} // namespace
} // namespace zem::ysql

// A missing location is refused before the project exists, so no remote object has been made that
// would need releasing. With a null connection that check is skipped and the constructor is left
// to deal with it.
zem::smart_ptr<zem::ysql::I_YProject> zem::yclient::CreateYProject(smart_ptr<I_Connection> connection,
                                                                   smart_ptr<I_Disk_Location> location) {
    if (connection) // A null connection is the error to tell first.
        Required(location, "The location");
    // Until `release`, the `unique_ptr` owns the project: if `put_Location` throws, the destructor
    // still runs and gives the remote object back if the connection stands.
    auto project = std::make_unique<ysql::YC_YProject>(connection);
    project->Register();
    project->put_Location(location);
    return project.release();
}
