#pragma once

#include "tests/support/stand_in/server.h"

#include <yclient/yclient.h>

#include <gtest/gtest.h>

namespace test {

/// A connection of its own to a new database.
struct Client {
    Client(stand_in::Server const& server, char const* location, char const* encoding = nullptr)
        : connection(zem::yclient::CreateConnection("127.0.0.1", "user", "", encoding, server.Port())) {
        database->put_Location(zem::make_smart<zem::Location>(location));
        database->get_Exists() ? database->Open() : database->Create();
    }
    ~Client() { connection->Close(); }

    zem::smart_ptr<zem::I_Connection> connection;
    zem::smart_ptr<zem::ysql::I_SqlDatabase> sql = zem::yclient::CreateSqlDatabase(connection);
    zem::smart_ptr<zem::I_Database> database = sql->get_BaseDatabase();
};

/// A started library with a record cache, and a stand-in server.
class StandInTest : public testing::Test {
protected:
    explicit StandInTest(stand_in::Options options = {}, unsigned int cacheSize = 1 << 20) : server(options) {
        zem::yclient::YestraInitC(cacheSize);
    }
    ~StandInTest() override { zem::yclient::YestraShutDownC(); }

    stand_in::Server server;
};

/// The user fields of the current record, as "1|one|null".
inline std::string RecordOf(zem::I_Table const& table) {
    std::string record;
    for (unsigned short i = 1; i <= table.get_FieldCount(); ++i) {
        auto const value = table.get_Field(i)->get_Value();
        record += (i == 1 ? "" : "|") + (value->get_IsNull() ? "null" : value->get_String().toUTF8());
    }
    return record;
}

using Records = std::vector<std::string>;

inline Records RecordsOf(zem::I_Table& table) {
    Records records;
    for (bool more = table.FirstRecord(); more; more = table.NextRecord())
        records.push_back(RecordOf(table));
    return records;
}

/// The same of a cursor that a call answers, which lives until the records are read.
template <class Table>
Records RecordsOf(zem::smart_ptr<Table> const& table) {
    return RecordsOf(*table);
}

} // namespace test
