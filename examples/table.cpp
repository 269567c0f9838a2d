// Making a table and its fields, browsing it record by record, and adding, changing and deleting records through its
// fields, without SQL.

#include <yclient/yclient.h>

#include <iostream>

using namespace zem;

namespace {

void Show(I_Table& table) {
    // Fields count from 1, and each shows the current record.
    for (bool more = table.FirstRecord(); more; more = table.NextRecord()) {
        std::cout << "  " << table.get_RecID() << ':';
        for (unsigned short i = 1; i <= table.get_FieldCount(); ++i) {
            auto const value = table.get_Field(i)->get_Value();
            std::cout << ' ' << (value->get_IsNull() ? String("null") : value->get_String());
        }
        std::cout << '\n';
    }
}

} // namespace

int main(int argc, char** argv) try {
    if (argc != 3)
        throw std::invalid_argument("usage: table HOST PORT");

    yclient::YestraInitC();
    auto const connection = yclient::CreateConnection(argv[1], "guest", "", "UTF-8", std::stoi(argv[2]));
    connection->Open();
    {
        auto const sql = yclient::CreateSqlDatabase(connection);
        auto const database = sql->get_BaseDatabase();
        database->put_Location(make_smart<Location>("shelf"));
        database->get_Exists() ? database->Open() : database->Create(); // The server keeps it from one run to the next.

        // Making a table and its fields. The table of an earlier run goes first.
        if (auto const earlier = database->get_Table("books"))
            database->DropTable(earlier);
        auto const books = database->CreateTable("books");
        auto const title = books->CreateField("title", kTextType);
        auto const year = books->CreateField("year", kLongType);
        books->CreateField("lent", kBooleanType);
        std::cout << "No such table: " << (database->get_Table("magazines") ? "found" : "null") << '\n';

        // Adding: blank the fields, fill them, and add. The new record becomes the current one.
        for (auto const& [name, published] : {std::pair("Walden", 1854), {"Emma", 1815}, {"Dracula", 1897}}) {
            books->SetBlank();
            title->put_Value(CreateValueString(name));
            year->put_Value(CreateValueLong(published));
            books->AddRecord();
        }
        std::cout << books->get_RecordCount() << " books:\n";
        Show(*books);

        // Changing: move to the record, change its fields, and update.
        books->put_RecID(2);
        books->get_Field("lent")->put_Value(CreateValueBoolean(true));
        books->UpdateRecord();

        // Deleting: by RecID, from wherever the table stands.
        books->DeleteRecord(1);

        std::cout << "After lending Emma and removing Walden:\n";
        Show(*books);

        // Browsing backwards.
        std::cout << "Backwards:";
        for (bool more = books->LastRecord(); more; more = books->PrevRecord())
            std::cout << ' ' << title->get_Value()->get_String();
        std::cout << '\n';
    }
    connection->Close();
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
