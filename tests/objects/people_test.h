/*
 * Scripts a small table on the server's side and opens the client's table against it. Replies are
 * built from `people` when an expectation is queued, so a test that wants other fields or another
 * record count must change it first. Each expectation has to be queued before the call that sends
 * its request.
 */
#pragma once

#include "core/factories.h"
#include "tests/support/connected_test.h"
#include "tests/support/table_script.h"

#include <yshared/database.h>

namespace peer {

constexpr std::uint64_t kDatabaseID = 0xDB;
constexpr std::uint64_t kTableID = 0x7A;
constexpr std::uint64_t kNameID = 0x101;
constexpr std::uint64_t kAgeID = 0x102;

constexpr std::uint32_t kGetTable = 0x6185891F;
constexpr std::uint32_t kGetRecordCount = 0x1043CC09;
constexpr std::uint32_t kAdd = 0x24DE7490;
constexpr std::uint32_t kUpdate = 0xCC24267D;
constexpr std::uint32_t kDelete = 0xD304C803;

/// A table of names and ages, in which the person with RecID 7 is "p7" and 70 years old.
class PeopleTest : public ConnectedTest {
protected:
    using ConnectedTest::ConnectedTest;

    static Params Name(std::uint32_t recID) { return Cell(Str("p" + std::to_string(recID))); }
    static Params Age(std::uint32_t recID) { return Cell(U32(recID * 10)); }
    static Params Person(std::uint32_t recID) { return Fetched(recID, Name(recID) + Age(recID)); }

    void ExpectStructure(std::uint16_t protocol = 886) {
        server.Expect(kTableID, kStructure).Answer(kStructureReply, people.Structure(protocol));
    }

    void ExpectFetch(char direction, std::uint32_t position, Params const& reply) {
        server.Expect(kTableID, kFetch, Fetch(direction, position)).Answer(kFetchReply, reply);
    }

    /// The table as `people` describes it, on the record that the reply brings.
    void OpenTable(Params const& firstRecord = Person(1)) {
        // Queued before the table is created, since creating it reads the structure and then the
        // first record. An empty table asks for no record.
        ExpectStructure();
        if (people.recordCount != 0)
            ExpectFetch('f', 0, firstRecord);
        table = zem::Table_CreateInstance(kTableID, connection);
    }

    // Takes a new structure from the script, so call ExpectStructure first, and queue a fetch as
    // well if a record will be read again.
    void ReadAgain() { zem::interface_cast<zem::I_Connectable>(table)->RecvStructure(); }

    /// The user fields' values: "p7 70".
    std::string Shown() const {
        std::string text;
        // Fields count from 1, and a null value shows as "null", so a record without an age reads
        // "p7 null".
        for (unsigned short index = 1; index <= table->get_FieldCount(); ++index) {
            auto const value = table->get_Field(index)->get_Value();
            text += (index == 1 ? "" : " ") + (value->get_IsNull() ? "null" : value->get_String().toUTF8());
        }
        return text;
    }

    void Set(char const* field, char const* text) {
        table->get_Field(field)->get_Value(zem::EValueAccess::kChange)->put_String(text);
    }

    TableScript people{{{"name", 20, kNameID}, {"age", 8, kAgeID}}, 3};
    zem::smart_ptr<zem::I_Table> table;
};

} // namespace peer
