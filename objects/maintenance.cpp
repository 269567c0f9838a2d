// The operations of databases and tables whose input or output is a file on this machine.

#include "core/diagnosis.h"
#include "core/kinds.h"
#include "core/wire/file_transfer.h"
#include "objects/database_operations.h"
#include "objects/table.h"

namespace zem {
namespace {

/// The file that is uploaded, for a server too old to take it in chunks.
struct InlineFile {
    using Argument = smart_ptr<I_Location> const&;
    // The null check stands before the test of the transfer form, so a missing file is refused
    // even when this argument writes nothing and the contents follow in chunks.
    static void Put(Exchange& call, Argument file) {
        Required(file, "The file");
        if (call.TransferForm() == ETransfer::kInline)
            PutFile(call.Request(), file);
    }
};

/// Its path, for a server new enough to want it.
struct FilePath {
    using Argument = smart_ptr<I_Location> const&;
    // A request that has no `InlineFile` argument, such as `kImportWithResult`, gets its null
    // check from here, so it must not move behind the protocol test.
    static void Put(Exchange& call, Argument file) {
        Required(file, "The file");
        if (call.ServerProtocol() >= kProtocolWithUploadPath)
            Path::Put(call, file);
    }
};

using Level = Enum<EVerboseLevel>;
using Dumped = Enum<EDumpData>;
using System = Enum<OS_Type>;

// clang-format off
constexpr Command<void(Bool)>                                                  kCloneToFile      {0x9DEE4E51};
constexpr Command<Bool(Level)>                                                 kDiagnose         {0x7D98FF85};
constexpr Command<Bool(Level, Bool)>                                           kDiagnoseToFile   {0x43D5764B};
constexpr Command<void(UChar, Dumped, Bool, System, Text8)>                    kDump             {0xF7009DF9};
// The two file arguments are given the same location, and either may write nothing: the contents
// go in only for an inline transfer, the path only from `kProtocolWithUploadPath` on.
constexpr Command<void(InlineFile, Path, UChar, Text8, FilePath)>              kLoadDump         {0xE6C574B5};
constexpr Command<DumpReport(ULong, InlineFile, Path, UChar, Text8, FilePath)> kLoadWithResult   {0xCAC15456};

constexpr Command<Bool(Level, Bool)>                                           kDiagnoseTable    {0xE9C7E055};
constexpr Command<void(UChar, Dumped, Bool, System, Text8)>                    kDumpTable        {0x4D852E8A};
constexpr Command<void(InlineFile, UChar, Text8, FilePath)>                    kLoadTable        {0xB0218492};
constexpr Command<ULong(ULong, Properties)>                                    kExport           {0xCB8C3922};
constexpr Command<ULong(ULong, InlineFile, Properties, ULong, FilePath)>       kImport           {0x9F589489};
constexpr Command<ImportReport(UShort, ULong, Properties, ULong, FilePath)>    kImportWithResult {0xD9FBFE73};
// clang-format on

void RunDownload(Exchange& call, smart_ptr<I_Location> const& file, ETransfer form) {
    // Checked ahead of `Send`, so the server is not set to work on a file that has nowhere to go.
    Required(file, "The file");
    call.Send();
    call.Download(file, form);
    call.Receive();
    // What is left to do needs the reply and the local file but not the connection, so the lock is
    // given up before an inline file is written out.
    call.ReleaseLock();
    if (form == ETransfer::kInline)
        GetFile(call.Reply(), file);
}

// Checks no pointer itself, because the file arguments of the request do that. The lock is still
// held on return, and a caller that wants it free before decoding the reply releases it.
void RunUpload(Exchange& call, smart_ptr<I_Location> const& file, ETransfer form) {
    call.Send();
    call.Upload(file, form);
    call.Receive();
}

} // namespace

void YC_Gen_Database::CloneDB(smart_ptr<I_Location> file, bool flag) {
    auto call = BeginCall(kCloneToFile, flag);
    // This command has one form only: the file arrives within the reply, whatever `TransferForm`
    // would answer.
    RunDownload(call, file, ETransfer::kInline);
}

bool YC_Gen_Database::Diagnose(smart_ptr<I_OStream>, EVerboseLevel level) { return Call(kDiagnose, level); }

bool YC_Gen_Database::Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) {
    // A null report is allowed here: the flag then tells the server that no file is wanted, and
    // `RunDiagnosis` gets the null pointer as well.
    return RunDiagnosis(BeginCall(kDiagnoseToFile, level, report != nullptr), report);
}

void YC_Gen_Database::Dump(smart_ptr<I_Location> file, unsigned char option, EDumpData data, bool flag, OS_Type system,
                           char const* encoding) {
    auto call = BeginCall(kDump, option, data, flag, system, encoding);
    RunDownload(call, file, call.TransferForm());
}

void YC_Gen_Database::LoadDump(smart_ptr<I_Location> file, smart_ptr<I_Location> target, unsigned char option,
                               char const* encoding) {
    auto call = BeginCall(kLoadDump, file, target, option, encoding, file);
    RunUpload(call, file, call.TransferForm());
}

smart_ptr<DumpResult> YC_Gen_Database::LoadDump(unsigned short kind, smart_ptr<I_Location> file,
                                                smart_ptr<I_Location> target, unsigned char option,
                                                char const* encoding) {
    auto call = BeginCall(kLoadWithResult, kind, file, target, option, encoding, file);
    RunUpload(call, file, call.TransferForm());
    call.ReleaseLock();
    return call.Get<DumpReport>();
}

bool YC_Table_imp::Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) {
    return RunDiagnosis(BeginCall(kDiagnoseTable, level, report != nullptr), report);
}

void YC_Table_imp::Dump(smart_ptr<I_Location> file, unsigned char option, EDumpData data, bool flag, OS_Type system,
                        char const* encoding) {
    auto call = BeginCall(kDumpTable, option, data, flag, system, encoding);
    RunDownload(call, file, call.TransferForm());
}

void YC_Table_imp::LoadDump(smart_ptr<I_Location> file, unsigned char option, char const* encoding) {
    auto call = BeginCall(kLoadTable, file, option, encoding, file);
    RunUpload(call, file, call.TransferForm());
}

unsigned int YC_Table_imp::Export(unsigned int option, smart_ptr<I_Location> file,
                                  smart_ptr<I_PropertyContainer const> properties) {
    auto call = BeginCall(kExport, option, properties);
    RunDownload(call, file, call.TransferForm());
    // For an inline transfer `RunDownload` has by now taken the file out of the reply, so the next
    // value is the number to return; reading it earlier would take file bytes for it.
    return call.Get<ULong>();
}

unsigned int YC_Table_imp::Import(unsigned int option, smart_ptr<I_Location> file,
                                  smart_ptr<I_PropertyContainer const> properties, unsigned int lastOption) {
    auto call = BeginCall(kImport, option, file, properties, lastOption, file);
    RunUpload(call, file, call.TransferForm());
    unsigned int const recordCount = call.Get<ULong>();
    // The buffer must learn the new count: while it holds 0, `DynamicBuffer::FetchN` refuses a
    // move without asking the server, so a table that was empty would still seem so after the
    // import.
    Records().put_RecordCount(recordCount);
    return recordCount;
}

smart_ptr<ImportResult> YC_Table_imp::Import(unsigned short firstOption, unsigned int option,
                                             smart_ptr<I_Location> file,
                                             smart_ptr<I_PropertyContainer const> properties, unsigned int lastOption) {
    auto call = BeginCall(kImportWithResult, firstOption, option, properties, lastOption, file);
    // `std::max` raises `kInline` to `kChunks` and leaves a higher form as it is, which holds only
    // while the enumerators keep that order.
    RunUpload(call, file, std::max(call.TransferForm(), ETransfer::kChunks)); // It has no inline form.
    call.ReleaseLock();
    smart_ptr<ImportResult> result = call.Get<ImportReport>();
    // The report may be null, in which case the count becomes 0 and the null is still returned to
    // the caller.
    Records().put_RecordCount(result ? result->get_AsULong() : 0);
    return result;
}

} // namespace zem
