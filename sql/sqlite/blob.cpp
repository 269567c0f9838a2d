/*
 * Reads and writes a SQLite BLOB that stays on the server, with one request for each operation.
 * The byte count and buffer are checked before a request is begun, so a bad argument throws
 * without any traffic.
 */
#include "sql/sqlite/blob.h"

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<Known<I_SqliteDatabase>()> kDatabase {0x48E85964};
constexpr Command<Long()>                    kSize     {0x3C2D1502};
constexpr Command<LLong()>                   kRowID    {0x77DDB78F};
constexpr Command<void(LLong)>               kPutRowID {0x6EEED10B};
constexpr Command<void(Long, Long)>          kRead     {0x8E6AFA3A}; // The reply is the bytes.
constexpr Command<void(Long)>                kWrite    {0x36CA13AA}; // Then the bytes, and a Long offset.
// clang-format on

unsigned int CheckedSize(void const* buffer, int count) {
    // Without this test the cast below would turn -1 into 4294967295 and the copy would run far
    // past the buffer.
    if (count < 0)
        ThrowBadArgument("The byte count must not be negative.");
    // A null buffer is accepted when the count is 0, as no byte is copied then.
    if (count > 0 && !buffer)
        ThrowBadArgument("The buffer must not be null.");
    return static_cast<unsigned int>(count);
}

} // namespace

smart_ptr<I_SqliteDatabase> YC_SqliteBLOB::get_SqliteDatabase() const { return Call(kDatabase); }
int YC_SqliteBLOB::get_Size() const { return Call(kSize); }
long long YC_SqliteBLOB::get_RowID() const { return Call(kRowID); }
void YC_SqliteBLOB::put_RowID(long long rowID) { Call(kPutRowID, rowID); }

void YC_SqliteBLOB::Read(void* buffer, int count, int offset) {
    unsigned int const size = CheckedSize(buffer, count);
    auto call = BeginCall(kRead, count, offset);
    call.Run();
    // The reply is copied straight into the caller's buffer, which must have room for count bytes.
    call.Reply().get_BinaryParam(buffer, size);
}

void YC_SqliteBLOB::Write(void const* buffer, int count, int offset) {
    unsigned int const size = CheckedSize(buffer, count);
    auto call = BeginCall(kWrite, count);
    call.Request().put_BinaryParam(buffer, size);
    call.Put<Long>(offset);
    call.Run();
}

smart_ptr<YC_SqliteBLOB> SqliteBLOB_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection) {
    return MakeProxy<YC_SqliteBLOB>(id, connection);
}

} // namespace zem::ysql
