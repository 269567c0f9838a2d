#pragma once

#include "core/factories.h"
#include "tests/support/connected_test.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_script.h"

#include <yshared/database.h>

namespace peer {

constexpr unsigned long long kDatabaseID = 0x10;
constexpr unsigned long long kOneID = 0x21;
constexpr unsigned long long kManyID = 0x22;

template <class Face>
unsigned long long IDOf(zem::smart_ptr<Face> const& proxy) {
    return proxy ? zem::RemoteIDOf(proxy.get()) : 0;
}

/// A connection with one database, whose tables have one field and no records unless a test says otherwise.
class SchemaTest : public ConnectedTest {
protected:
    // Wide ids, so that an id which is sent as a plain number shows.
    SchemaTest() : ConnectedTest({.wideIDs = true}) {}

    void ExpectStructure(unsigned long long tableID, TableScript table = {{{"number"}}}) {
        table.fieldIDBase = tableID << 8;
        server.Expect(tableID, kStructure).Answer(kStructureReply, table.Structure());
    }

    void ExpectDatabaseOf(unsigned long long tableID) { server.Expect(tableID, 0x952E0ABD).Reply(ID(kDatabaseID)); }

    zem::smart_ptr<zem::I_Table> MakeTable(unsigned long long tableID) {
        ExpectStructure(tableID);
        return zem::Table_CreateInstance(tableID, connection);
    }

    /// Runs a diagnosis without a report and with one.
    template <class Face>
    void CheckDiagnosis(Face& object, unsigned long long id, std::uint32_t code) {
        test::ScratchFolder const folder;
        zem::smart_ptr<zem::I_Location> const none;
        zem::smart_ptr<zem::I_Location> const report = new zem::Location(folder.Path("report").c_str());
        std::vector<Operation> const operations = {
            {code, I16(0) + Flag(false), Flag(true), [&] { EXPECT_TRUE(object.Diagnose(none)); }},
            {code, I16(2) + Flag(true), Flag(false) + One(U64(6) + Raw("broken")),
             [&] { EXPECT_FALSE(object.Diagnose(report, zem::EVerboseLevel{2})); }},
        };
        Check(id, operations);
        EXPECT_EQ(folder.Read("report"), "broken");
    }

    zem::smart_ptr<zem::I_Database> database = zem::Database_CreateInstance(kDatabaseID, connection);
};

} // namespace peer
