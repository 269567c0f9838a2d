// What a program meets in its first steps, which the guide answers.

#include "tests/end_to_end/fixture.h"

#include <chrono>

using namespace zem;
using namespace test;

namespace {

// Each test starts with an empty table t and reads it back through `Stored`, where a row is its
// fields joined by "|".
class EndToEndFirstSteps : public StandInTest {
protected:
    EndToEndFirstSteps() { sql.SqlExecute("CREATE TABLE t (name VARCHAR(9), size LONG)"); }

    Records Stored() const { return RecordsOf(sql.SqlSelect("SELECT * FROM t")); }

    Client client{server, "first steps"};
    // Refers into `client`, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    ysql::I_SqlDatabase& sql = *client.sql;
};

// Days since 1 January 1970, the number that a date value gives as its long: 2 March 2024 is
// 19784.
int DaysOf(std::chrono::year_month_day date) { return std::chrono::sys_days(date).time_since_epoch().count(); }

// The same text, "03.02.2024", is read as 2 March while the month comes first and as 3 February
// once the day does. Dots are accepted on reading, but slashes are written.
TEST_F(EndToEndFirstSteps, ADateReadsAndWritesItsTextInTheDatabasesOrder) {
    using namespace std::chrono;
    I_Database& database = *client.database;

    // A program starts in the "C" locale, whose dates are month first.
    auto const date = database.CreateValue(kDateType);
    date->put_String("03.02.2024");
    EXPECT_EQ(date->get_Long(), DaysOf(2024y / March / 2));
    EXPECT_EQ(date->get_String(), "03/02/2024");
    date->put_String("2024-02-03"); // A year first is read as such in every order.
    EXPECT_EQ(date->get_Long(), DaysOf(2024y / February / 3));

    database.put_DateFormat(EDateFormat::kDayMonthYear);
    EXPECT_EQ(database.get_DateFormat(), EDateFormat::kDayMonthYear);
    auto const dayFirst = database.CreateValue(kDateType);
    dayFirst->put_String("03.02.2024");
    EXPECT_EQ(dayFirst->get_Long(), DaysOf(2024y / February / 3));
    EXPECT_EQ(dayFirst->get_String(), "03/02/2024");
    EXPECT_EQ(date->get_String(), "02/03/2024"); // A value keeps the order that it was made with.

    // So do the fields of a table.
    sql.SqlExecute("CREATE TABLE days (day DATE)");
    // Got after the change of format, so its field writes the day first, and so does the select
    // below.
    auto const days = database.get_Table("days");
    days->get_Field(1)->put_Value(dayFirst);
    days->AddRecord();
    EXPECT_EQ(RecordsOf(days), Records{"03/02/2024"});
    EXPECT_EQ(RecordsOf(sql.SqlSelect("SELECT day FROM days")), Records{"03/02/2024"});
}

// The third row shows which row is copied: it gets "a" from the first one, where a copy of the row
// before it would give "b|3".
TEST_F(EndToEndFirstSteps, AnotherRowOfBindingsStartsAsACopyOfTheFirst) {
    auto const insert = sql.CreateStatement("INSERT INTO t VALUES (?, ?)");
    insert->Bind_string(0, "a");
    insert->Bind_int32(1, 1);
    insert->AddBindRow();
    insert->Bind_string(0, "b");
    insert->AddBindRow();
    insert->Bind_int32(1, 3);
    // One execution inserts all the rows of bindings and returns how many there were.
    EXPECT_EQ(insert->SqlExecute(), 3U);
    EXPECT_EQ(Stored(), (Records{"a|1", "b|1", "a|3"}));
}

// The record added through the table and the row inserted by SQL are both visible inside the
// transaction, and the rollback removes both.
TEST_F(EndToEndFirstSteps, TransactionsAreSqlAndHoldTheTablesEditsToo) {
    auto const table = client.database->get_Table("t");
    sql.SqlExecute("BEGIN");
    sql.SqlExecute("INSERT INTO t VALUES ('a', 1)");
    // Adds a record with no values set; only the number of rows matters here.
    table->SetBlank();
    table->AddRecord();
    EXPECT_EQ(Stored().size(), 2U);
    sql.SqlExecute("ROLLBACK");
    EXPECT_EQ(Stored(), Records());

    sql.SqlExecute("BEGIN");
    sql.SqlExecute("INSERT INTO t VALUES ('b', 2)");
    sql.SqlExecute("COMMIT");
    EXPECT_EQ(Stored(), Records{"b|2"});
}

TEST_F(EndToEndFirstSteps, ATableStartsOnItsFirstRecord) {
    sql.SqlExecute("INSERT INTO t VALUES ('a', 1), ('b', 2)");
    auto const table = client.database->get_Table("t");
    // No move was made before this, so the table must have placed itself on a record, and the
    // update below changes that one alone.
    EXPECT_EQ(table->get_RecID(), 1U);
    table->get_Field("size")->put_Value(CreateValueLong(10));
    table->UpdateRecord();
    EXPECT_EQ(Stored(), (Records{"a|10", "b|2"}));
}

} // namespace
