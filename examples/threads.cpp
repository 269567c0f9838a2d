// Threads that share one connection and one database. Their requests take turns; each thread makes its own
// statements and cursors, which belong to it alone.

#include <yclient/yclient.h>

#include <iostream>
#include <thread>
#include <vector>

using namespace zem;

namespace {

constexpr int kThreads = 4;
constexpr int kReadingsEach = 25;

void Measure(ysql::I_SqlDatabase& sql, int sensor) {
    auto const insert = sql.CreateStatement("INSERT INTO readings VALUES (?, ?)");
    for (int i = 1; i <= kReadingsEach; ++i) {
        insert->Bind_int32(0, sensor); // Bindings count from 0.
        insert->Bind_int32(1, sensor * 1000 + i);
        insert->SqlExecute();
    }
}

} // namespace

int main(int argc, char** argv) try {
    if (argc != 3)
        throw std::invalid_argument("usage: threads HOST PORT");

    yclient::YestraInitC();
    auto const connection = yclient::CreateConnection(argv[1], "guest", "", "UTF-8", std::stoi(argv[2]));
    connection->Open();
    {
        auto const sql = yclient::CreateSqlDatabase(connection);
        auto const database = sql->get_BaseDatabase();
        database->put_Location(make_smart<Location>("sensors"));
        database->get_Exists() ? database->Open() : database->Create(); // The server keeps it from one run to the next.
        sql->SqlExecute("DROP TABLE IF EXISTS readings");
        sql->SqlExecute("CREATE TABLE readings (sensor LONG, value LONG)");

        std::vector<std::jthread> threads;
        for (int sensor = 1; sensor <= kThreads; ++sensor)
            threads.emplace_back(Measure, std::ref(*sql), sensor);
        threads.clear(); // Waits for each.

        auto const rows = sql->SqlSelect("SELECT sensor, count(*), max(value) FROM readings GROUP BY sensor");
        auto const sensor = rows->get_Field(1)->get_Value();
        auto const count = rows->get_Field(2)->get_Value();
        auto const highest = rows->get_Field(3)->get_Value();
        for (bool more = rows->FirstRecord(); more; more = rows->NextRecord())
            std::cout << "Sensor " << sensor->get_Long() << ": " << count->get_Long() << " readings, up to "
                      << highest->get_Long() << '\n';
    }
    connection->Close();
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
