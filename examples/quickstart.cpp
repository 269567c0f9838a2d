/*
 * Connects to a server, fills a small table through SQL, corrects one record through the table
 * itself, reads the rows back and shows a refused insert. `main` frames the library's start and
 * end and the connection's opening and closing around `Tour`, which does the rest.
 */
#include <yclient/yclient.h>

#include <iostream>

using namespace zem;

void Tour(smart_ptr<ysql::I_SqlDatabase> sql) {
    auto const database = sql->get_BaseDatabase();
    database->put_Location(make_smart<Location>("sky"));
    database->get_Exists() ? database->Open() : database->Create(); // The server keeps it from one run to the next.
    // The database outlives the program, so a table left by an earlier run has to go first.
    sql->SqlExecute("DROP TABLE IF EXISTS planets");
    sql->SqlExecute("CREATE TABLE planets (name VARCHAR(20) UNIQUE, moons INTEGER)");

    auto const insert = sql->CreateStatement("INSERT INTO planets VALUES (?, ?)");
    for (auto const& [name, moons] : {std::pair("Venus", 0), {"Earth", 1}, {"Mars", 1}}) {
        // Parameters are numbered from 0, in the order of the question marks.
        insert->Bind_string(0, name);
        insert->Bind_int32(1, moons);
        insert->SqlExecute();
    }

    // Mars has two moons. Correct its record through the table, without SQL.
    auto const planets = database->get_Table("planets");
    // Counts on the last record being the row inserted last, Mars.
    planets->LastRecord();
    planets->get_Field("moons")->put_Value(CreateValueLong(2));
    // Stores the record with its new value; until then only the field was set.
    planets->UpdateRecord();

    auto const rows = sql->SqlSelect("SELECT name, moons FROM planets ORDER BY moons DESC");
    auto const name = rows->get_Field("name")->get_Value(); // A field's value follows the current record.
    auto const moons = rows->get_Field("moons")->get_Value();
    // Prints Mars with 2, Earth with 1 and Venus with 0, in that order.
    for (bool more = rows->FirstRecord(); more; more = rows->NextRecord())
        std::cout << name->get_String() << ": " << moons->get_Long() << '\n';

    try {
        // The values bound in the loop's last pass still hold, so the name breaks the UNIQUE rule.
        insert->SqlExecute(); // Mars again.
    } catch (xConnectionError const& error) {
        std::cout << "The server refused: " << error.get_Text() << '\n';
    }
}

int main(int argc, char** argv) try {
    if (argc != 3)
        throw std::invalid_argument("usage: quickstart HOST PORT");

    yclient::YestraInitC();
    auto const connection = yclient::CreateConnection(argv[1], "guest", "", "UTF-8", std::stoi(argv[2]));
    connection->Open();
    Tour(yclient::CreateSqlDatabase(connection));
    connection->Close();
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    // Errors from the arguments also end here, such as a port that `std::stoi` cannot read.
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
