#include "tests/end_to_end/fixture.h"
#include "tests/support/thrown.h"

using namespace zem;
using namespace test;

namespace {

class EndToEndErrors : public StandInTest {
protected:
    // The members are initialised before this body runs, so the client is already connected to its
    // database.
    EndToEndErrors() { client.sql->SqlExecute("CREATE TABLE t (name VARCHAR(20) UNIQUE)"); }

    Client client{server, "errors"};
};

TEST_F(EndToEndErrors, SayInWordsWhatHappened) {
    client.sql->SqlExecute("INSERT INTO t VALUES ('a')");
    EXPECT_EQ(WhatOf([&] { client.sql->SqlExecute("INSERT INTO t VALUES ('a')"); }),
              "error 0x68013: The server refused the request: UNIQUE constraint failed: t.name");

    // Named without a location, the cursor is a client-side one, which is why deleting through it
    // is refused.
    auto const rows = client.sql->SqlSelect("SELECT name FROM t");
    EXPECT_EQ(WhatOf([&] { rows->DeleteRecord(); }),
              "error 0x56500: A client-side cursor cannot be edited: use a server-side cursor, a table or SQL");
}

// Objects keep the opening that they were made on, so they say the same once the connection is open again.
TEST_F(EndToEndErrors, AfterCloseEveryCallSaysThatTheConnectionWasClosed) {
    auto const table = client.database->get_Table("t");
    auto const statement = client.sql->CreateStatement("INSERT INTO t VALUES (?)");
    client.connection->Close();
    std::string const closed = "error 0x6050B: The request could not be sent: the connection that this object was "
                               "made on has been closed, by Close() or after a failure, or its socket failed. Open it "
                               "and get the object anew";
    // The first pass runs on the closed connection and opens it at its end; the second repeats the
    // same calls on the same old objects.
    for (bool const isOpenAgain : {false, true}) {
        EXPECT_EQ(WhatOf([&] { client.sql->SqlExecute("DELETE FROM t"); }), closed);
        EXPECT_EQ(WhatOf([&] { table->FirstRecord(); }), closed);
        EXPECT_EQ(WhatOf([&] { statement->SqlExecute(); }), closed);
        // Asked only while closed: the connection itself hands out this object, so unlike the old
        // ones it would work again after the opening.
        if (!isOpenAgain) {
            EXPECT_EQ(WhatOf([&] { client.connection->GetNotificationCenter()->GetChannels(); }),
                      "error 0x8250B: Not connected: the connection is not open, or was closed while the call ran. "
                      "Open it, and get the objects of an earlier opening anew");
            client.connection->Open();
        }
    }
    // Only objects made after the opening work, and the new database object has to be located and
    // opened again first.
    auto const again = yclient::CreateSqlDatabase(client.connection);
    again->get_BaseDatabase()->put_Location(make_smart<Location>("errors"));
    again->get_BaseDatabase()->Open();
    EXPECT_EQ(WhatOf([&] { again->SqlExecute("DELETE FROM t"); }), "none");
}

} // namespace
