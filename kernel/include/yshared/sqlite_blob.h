#pragma once

#include <yshared/fwd.h>

namespace zem::ysql {

/// One cell of a SQLite table, opened with `I_SqliteDatabase::OpenBLOB` to be read and written in pieces. Every
/// operation asks the server.
class YSHARED_API I_SqliteBLOB : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_SqliteBLOB;

    /// Null once the application has let go of the database.
    virtual smart_ptr<I_SqliteDatabase> get_SqliteDatabase() const = 0;

    virtual int get_Size() const = 0;

    virtual long long get_RowID() const = 0;
    virtual void put_RowID(long long rowID) = 0;

    /// Fills the buffer with exactly `count` bytes, or throws and leaves it untouched.
    virtual void Read(void* buffer, int count, int offset = 0) = 0;
    virtual void Write(void const* buffer, int count, int offset = 0) = 0;
};

} // namespace zem::ysql
