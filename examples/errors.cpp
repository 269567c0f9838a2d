// What failures look like, and how a program goes on after each kind.

#include <yclient/yclient.h>

#include <iostream>

using namespace zem;

namespace {

void Report(char const* kind, xException const& error) { std::cout << kind << ": " << error.what() << '\n'; }

smart_ptr<ysql::I_SqlDatabase> OpenDatabase(smart_ptr<I_Connection> const& connection) {
    auto const sql = yclient::CreateSqlDatabase(connection);
    auto const database = sql->get_BaseDatabase();
    database->put_Location(make_smart<Location>("errors"));
    database->get_Exists() ? database->Open() : database->Create(); // The server keeps it from one run to the next.
    return sql;
}

} // namespace

int main(int argc, char** argv) try {
    if (argc != 3)
        throw std::invalid_argument("usage: errors HOST PORT");

    yclient::YestraInitC();

    // Nothing listens on port 1: the connection stays closed, and the error names the host, the port and the reason.
    try {
        yclient::CreateConnection(argv[1], "guest", "", "UTF-8", 1)->Open();
    } catch (xConnectionError const& error) {
        Report("Cannot connect", error);
    }

    auto const connection = yclient::CreateConnection(argv[1], "guest", "", "UTF-8", std::stoi(argv[2]));
    connection->Open();
    auto sql = OpenDatabase(connection);
    sql->SqlExecute("DROP TABLE IF EXISTS notes");
    sql->SqlExecute("CREATE TABLE notes (text VARCHAR(40))");

    // The server refuses: the request had no effect, and the connection goes on working.
    try {
        sql->SqlExecute("INSERT INTO nowhere VALUES (1)");
    } catch (xConnectionError const& error) {
        Report("Refused by the server", error);
    }
    sql->SqlExecute("INSERT INTO notes VALUES ('still working')");

    // The server does not do this at all. The stand-in server names what it does not serve.
    auto const notes = sql->get_BaseDatabase()->get_Table("notes");
    try {
        notes->Compact();
    } catch (xConnectionError const& error) {
        Report("Not served", error);
    }

    // The library refuses before anything is sent: a client-side cursor is read-only.
    auto const cursor = sql->SqlSelect("SELECT text FROM notes");
    try {
        cursor->get_Field(1)->put_Value(CreateValueString("changed"));
        cursor->UpdateRecord();
    } catch (ysql::xCursorError const& error) {
        Report("Refused by the library", error);
    }
    cursor->FirstRecord(); // Reading the record again drops the refused change.
    std::cout << "The cursor still reads: " << cursor->get_Field(1)->get_Value()->get_String() << '\n';

    // A closed connection refuses every request. So does one whose socket failed, which closes it.
    connection->Close();
    try {
        sql->SqlExecute("INSERT INTO notes VALUES ('lost')");
    } catch (xStreamError const& error) {
        Report("Closed", error);
    }
    std::cout << "Connected: " << std::boolalpha << connection->get_IsConnected() << '\n';

    // To recover, open the connection again and make its objects anew: those of the earlier opening only throw. The
    // server kept the database.
    connection->Open();
    try {
        notes->FirstRecord();
    } catch (xStreamError const& error) {
        Report("Made by the earlier opening", error);
    }
    sql = OpenDatabase(connection);
    sql->SqlExecute("INSERT INTO notes VALUES ('recovered')");
    auto const all = sql->SqlSelect("SELECT text FROM notes");
    auto const text = all->get_Field(1)->get_Value();
    for (bool more = all->FirstRecord(); more; more = all->NextRecord())
        std::cout << "Note: " << text->get_String() << '\n';

    connection->Close();
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
