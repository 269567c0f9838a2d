/*
 * Reads and changes records through a table object, where the fields hold the current record and
 * AddRecord, UpdateRecord and DeleteRecord act on it. The fixture fills a table of four records,
 * with ids 1 to 4, by SQL, and the tests compare the object's view with Stored, which asks the
 * server anew. Several tests depend on what the record buffer still holds and on which record is
 * current after a call.
 */
#include "tests/end_to_end/fixture.h"
#include "tests/support/thrown.h"

using namespace zem;
using namespace test;

namespace {

class EndToEndTable : public StandInTest {
protected:
    EndToEndTable() {
        client.sql->SqlExecute("CREATE TABLE t (name VARCHAR(20) NOT NULL UNIQUE, size LONG, rank LONG DEFAULT 7)");
        client.sql->SqlExecute("INSERT INTO t VALUES ('a', 1, 1), ('b', NULL, 2), ('c', 3, 3), ('d', 4, 4)");
        // Finds the table created as "t", since the case of the name does not matter.
        table = client.database->get_Table("T");
    }

    void Set(char const* field, String const& text) const {
        table->get_Field(field)->put_Value(CreateValueString(text));
    }
    Records Stored() const { return RecordsOf(client.sql->SqlSelect("SELECT * FROM t")); }

    Client client{server, "tables"};
    smart_ptr<I_Table> table;
};

TEST_F(EndToEndTable, ShowsItsStructureAndFollowsChangesToIt) {
    auto const name = table->get_Field(1);
    EXPECT_EQ(table->get_Name(), "t");
    EXPECT_EQ(name->get_Type(), kVarCharType);
    EXPECT_EQ(name->get_MaxLength(), 20U);
    EXPECT_FALSE(name->get_Nullable());
    EXPECT_FALSE(client.database->get_Table("other"));
    EXPECT_FALSE(table->get_Link(1) || table->get_Link("l") || table->get_KeyValue(1) || table->get_KeyValue("k"));
    EXPECT_FALSE(client.database->get_Link(1) || client.database->get_KeyValue("k"));

    // Stands on record c before the column is added, so that the check below covers a current
    // record loaded under the old structure.
    ASSERT_TRUE(table->put_RecID(3));
    client.sql->SqlExecute("ALTER TABLE t ADD COLUMN note TEXT DEFAULT 'new'");
    EXPECT_EQ(client.database->get_Table("t"), table);
    EXPECT_EQ(table->get_Field(1), name);
    EXPECT_EQ(RecordOf(*table), "c|3|3|new");
}

TEST_F(EndToEndTable, AddsRecordsWithTheServersDefaults) {
    table->SetBlank();
    Set("name", "é");
    // The four records of the fixture have ids 1 to 4, so the new one gets 5 and becomes the
    // current record.
    EXPECT_EQ(table->AddRecord(), 5U);
    EXPECT_EQ(table->get_RecID(), 5U);
    // Just the name was set; the null size and the rank of 7 come from the table's definition.
    EXPECT_EQ(RecordOf(*table), "é|null|7");

    // The buffer still holds the record just added, so adding it again repeats the unique name.
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { table->AddRecord(); }), 0x68013U); // The name is taken.
    Set("name", "f");
    EXPECT_EQ(table->AddRecord(), 6U);
    // The failed attempt left no record and used up no id: "f" got 6. It also carries the null and
    // the 7 that were still in the buffer.
    EXPECT_EQ(Stored(), (Records{"a|1|1", "b|null|2", "c|3|3", "d|4|4", "é|null|7", "f|null|7"}));
    EXPECT_EQ(RecordsOf(table), Stored());
}

TEST_F(EndToEndTable, UpdatesOnlyTheRecordThatIsMeant) {
    ASSERT_TRUE(table->put_RecID(2));
    Set("size", "22");
    table->get_Field("rank")->put_IsNull(true);
    table->UpdateRecord();
    EXPECT_EQ(RecordOf(*table), "b|22|null");

    Set("name", "z");
    // Writes the whole buffer, loaded from record 2, over record 4. Besides the new name it
    // carries 22 and null along, so d|4|4 becomes z|22|null while record 2 keeps its name.
    table->UpdateRecord(4);
    EXPECT_EQ(table->get_RecID(), 4U);
    EXPECT_EQ(Stored(), (Records{"a|1|1", "b|22|null", "c|3|3", "z|22|null"}));
}

TEST_F(EndToEndTable, DeletesRecordsAndWalksOverTheGaps) {
    table->DeleteRecord(2);
    // After a deletion the table stands on the next record that exists, here 3.
    EXPECT_EQ(RecordOf(*table), "c|3|3");
    EXPECT_FALSE(table->put_RecID(2));
    EXPECT_EQ(RecordsOf(table), (Records{"a|1|1", "c|3|3", "d|4|4"}));
    // The walk left the table on its last record, 4. Two steps back lead to 3 and then, over the
    // gap, to 1.
    ASSERT_TRUE(table->PrevRecord() && table->PrevRecord());
    EXPECT_EQ(table->get_RecID(), 1U);

    // Starts on record 1 and relies on each deletion moving on to the next record, so 1, 3 and 4
    // go in turn.
    for (int left = 3; left != 0; --left)
        table->DeleteRecord();
    EXPECT_EQ(Stored(), Records());
    EXPECT_FALSE(table->FirstRecord());
}

TEST_F(EndToEndTable, KnowsWhetherItStandsOnTheFirstOrTheLastRecord) {
    auto const ends = [&] { return std::pair(table->get_BOF(), table->get_EOF()); };
    ASSERT_TRUE(table->FirstRecord());
    EXPECT_EQ(ends(), std::pair(true, false));
    ASSERT_TRUE(table->NextRecord());
    EXPECT_EQ(ends(), std::pair(false, false));
    ASSERT_TRUE(table->LastRecord());
    EXPECT_EQ(ends(), std::pair(false, true));

    client.sql->SqlExecute("DELETE FROM t");
    // An empty table counts as standing on both ends at once. The rows went by SQL behind the
    // object's back, and it still notices.
    EXPECT_EQ(ends(), std::pair(true, true));
}

TEST_F(EndToEndTable, EachKindOfFieldStoresWhatItIsGiven) {
    client.sql->SqlExecute("CREATE TABLE kinds (a BYTE, b SHORT, c MEDIUM, d UMEDIUM, e ULLONG, f FLOAT, g DOUBLE, "
                           "h MONEY, i DATE, j TIME, k DATETIME, l CHAR(9), m TEXT, n FIXEDBINARY(9), o VARBINARY(9))");
    auto const kinds = client.database->get_Table("kinds");
    EXPECT_EQ(kinds->get_Database(), client.database);
    for (unsigned short i = 1; i <= 15; ++i)
        kinds->get_Field(i)->put_Value(i <= 11 ? CreateValueLong(i) : CreateValueString(std::to_string(i)));
    std::string const added = RecordOf(*kinds);
    kinds->AddRecord();
    // The second record stays blank, and a null in a sum or a concatenation makes the whole result
    // null.
    kinds->SetBlank();
    kinds->AddRecord();

    auto const stored = client.sql->SqlSelect("SELECT a + b + c + d + e + f + g + h + i + j + k = 66, l || m || n || o "
                                              "FROM kinds");
    EXPECT_EQ(RecordsOf(stored), (Records{"1|12131415", "null|null"}));
    EXPECT_EQ(RecordsOf(kinds).at(0), added);
}

TEST_F(EndToEndTable, AnotherConnectionReadsTheBytesOfABlob) {
    client.sql->SqlExecute("CREATE TABLE files (content BLOB)");
    std::string written(100'000, '\0');
    // The bytes run 1, 2 and so on to 250, then 0, and repeat. A period of 251 divides no power of
    // two, so a block of 4096 bytes, say, that landed in the wrong place would not match.
    std::generate(written.begin(), written.end(), [n = 0]() mutable { return static_cast<char>(++n % 251); });
    auto const files = client.database->get_Table("files");
    files->SetBlank();
    interface_cast<I_FldBlob>(files->get_Field(1))->WriteData(written.data(), written.size());
    files->AddRecord();

    // A second connection to the same location finds the database there and opens it, so the bytes
    // have to come from the server.
    Client const other(server, "tables");
    auto const blob = interface_cast<I_FldBlob>(other.database->get_Table("files")->get_Field(1));
    std::string read(blob->get_DataSize(), '?');
    blob->ReadData(read.data(), read.size());
    // Compared inside EXPECT_TRUE so that a failure does not print 100,000 bytes twice.
    EXPECT_TRUE(read == written);
}

} // namespace
