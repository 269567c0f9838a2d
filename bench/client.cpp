// The application's side of the benchmarks. One run measures one figure, so that none inherits another's heap.

#include "meters.h"
#include "workload.h"

#include <yclient/yclient.h>

#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <thread>

using namespace bench;
using namespace zem;

namespace {

struct Session {
    smart_ptr<I_Connection> connection;
    smart_ptr<ysql::I_SqlDatabase> sql = yclient::CreateSqlDatabase(connection);
    smart_ptr<I_Table> table = sql->get_BaseDatabase()->get_Table("readings");
};

// A figure is worth nothing unless the work was really done.
void Check(bool isRight, char const* failure) {
    if (!isRight)
        throw std::runtime_error(failure);
}

std::string Incompressible(std::size_t size) {
    std::string bytes(size, '\0');
    std::generate(bytes.begin(), bytes.end(), std::mt19937());
    return bytes;
}

Work Repeated(unsigned int times, auto work) {
    return [=] {
        for (unsigned int i = 0; i < times; ++i)
            work();
    };
}

auto SmallRequest(Session const& session) {
    return [&] { Check(session.table->get_RecordCount() == kRecordCount, "The record count is wrong."); };
}

/// What `SmallRequest` sends, on the same socket, and its whole reply in one receive.
auto BareRequest(Session const& session) {
    return [socket = session.connection->get_IStream()->get_Handle()] {
        constexpr char kRequest[] = "\xF2\xF2\xF2\xF2\0\0\0\x1E\x03\x76\0\0\0\x03\x10\x43\xCC\x09\0\0\0\0\0\0\0\0"
                                    "\xF4\xF4\xF4\xF4";
        Check(send(socket, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) > 0, "The bare request was not sent.");
        char reply[34];
        Check(recv(socket, reply, sizeof reply, MSG_WAITALL) == sizeof reply, "The bare reply is short.");
    };
}

double RequestTime(Session const& session) {
    return TimeRatio(2001, Repeated(20, SmallRequest(session)), Repeated(20, BareRequest(session)));
}

double RequestAllocations(Session const& session) {
    constexpr unsigned int kRequests = 1000;
    return Allocations(Repeated(kRequests, SmallRequest(session))) / kRequests;
}

// A system call that changes nothing, by which a trace of the process finds the work that it counts.
void Mark(std::string_view words) { [[maybe_unused]] auto const refused = write(-1, words.data(), words.size()); }

double TracedRequests(Session const& session) {
    constexpr unsigned int kRequests = 1000;
    Mark("counted work begins");
    Repeated(kRequests, SmallRequest(session))();
    Mark("counted work ends");
    return kRequests;
}

double CountedRequests(Session const& session) {
    constexpr unsigned int kRequests = 1000;
    Counted(Repeated(kRequests, SmallRequest(session)));
    return kRequests;
}

/// Eight threads that share the connection, by their small requests a second against one thread's.
double SharedRequests(Session const& session) {
    constexpr unsigned int kRequests = 8000;
    constexpr unsigned int kThreads = 8;
    Work const eight = [&] {
        std::vector<std::jthread> threads;
        for (unsigned int i = 0; i < kThreads; ++i)
            threads.emplace_back(Repeated(kRequests / kThreads, SmallRequest(session)));
    };
    // The rounds are many, since the yardstick alone varies by a fifth from round to round with where the system runs
    // its thread and the peer.
    return 1 / TimeRatio(11, eight, Repeated(kRequests, SmallRequest(session)));
}

double LongRequestMilliseconds(Session const& session) {
    std::string const bytes = Incompressible(2000);
    auto const bindings = make_smart<ValueArray>();
    bindings->AddItem(CreateValueFixedBinary(bytes.data(), bytes.size()));
    return 1000 * MedianSeconds(201, [&] { session.sql->SqlExecute("INSERT INTO blobs VALUES (?)", bindings); });
}

/// Takes the values' pointers, which may be the temporaries that a getter answers: they live until the row is checked.
template <class Small, class Large, class Real, class Label>
[[gnu::always_inline]] inline bool IsRow(unsigned int row, Small const& small, Large const& large, Real const& real,
                                         Label const& label) {
    return small->get_Long() == static_cast<int>(row) && large->get_LLong() == row && real->get_Double() == row &&
           label->get_String().length() == kLabelLength;
}

/// The ways in which an application reads every cell. A field's value follows the cursor, so the first takes each
/// value once; the others ask for it on every cell, through the field taken once, by index, or by name.
enum class EWay { kValuesOnce, kFieldsOnce, kFieldByIndex, kFieldByName };

/// Selects, reads every cell, and lets go of the cursor.
template <EWay kWay>
void Walk(Session const& session, unsigned int rows) {
    auto const cursor = session.sql->SqlSelect(QueryFor(rows));
    smart_ptr<I_Field> const fields[] = {cursor->get_Field("long"), cursor->get_Field("llong"),
                                         cursor->get_Field("double"), cursor->get_Field("varchar")};
    smart_ptr<I_Value const> const values[] = {fields[0]->get_Value(), fields[1]->get_Value(), fields[2]->get_Value(),
                                               fields[3]->get_Value()};

    unsigned int row = 0;
    for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) {
        ++row;
        bool isRight = false;
        if constexpr (kWay == EWay::kValuesOnce)
            isRight = IsRow(row, values[0], values[1], values[2], values[3]);
        else if constexpr (kWay == EWay::kFieldsOnce)
            isRight = IsRow(row, fields[0]->get_Value(), fields[1]->get_Value(), fields[2]->get_Value(),
                            fields[3]->get_Value());
        else if constexpr (kWay == EWay::kFieldByIndex)
            isRight = IsRow(row, cursor->get_Field(1)->get_Value(), cursor->get_Field(2)->get_Value(),
                            cursor->get_Field(3)->get_Value(), cursor->get_Field(4)->get_Value());
        else
            isRight = IsRow(row, cursor->get_Field("long")->get_Value(), cursor->get_Field("llong")->get_Value(),
                            cursor->get_Field("double")->get_Value(), cursor->get_Field("varchar")->get_Value());
        Check(isRight, "A row is wrong.");
    }
    Check(row == rows, "The number of rows is wrong.");
}

template <unsigned int kCount, EWay kWay = EWay::kValuesOnce>
double CountedRows(Session const& session) {
    Counted([&] { Walk<kWay>(session, kCount); });
    return kCount;
}

template <unsigned int kCount>
double RowBytes(Session const& session) {
    return PeakBytes([&] { Walk<EWay::kValuesOnce>(session, kCount); }) / kCount;
}

/// A client-side cursor of the stand-in's: row n holds n as an int32, an int64 and a double, then a text of `kLength`
/// characters. The values are taken once, and the text read with `get_String()`.
template <unsigned int kLength>
struct TextRows {
    static constexpr unsigned int kCount = 10'000;

    smart_ptr<ysql::I_SqlDatabase> sql;

    explicit TextRows(smart_ptr<I_Connection> const& connection) : sql(yclient::CreateSqlDatabase(connection)) {
        smart_ptr<I_Database> const database = sql->get_BaseDatabase();
        database->put_Location(make_smart<Location>("texts"));
        database->get_Exists() ? database->Open() : database->Create();
        std::string const table = "texts_" + std::to_string(kLength);
        sql->SqlExecute("DROP TABLE IF EXISTS " + table);
        sql->SqlExecute("CREATE TABLE " + table + " (small LONG, large LLONG, real DOUBLE, label VARCHAR)");
        sql->SqlExecute("INSERT INTO " + table + " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n " +
                        "WHERE i < " + std::to_string(kCount) + ") SELECT i, i, i, substr(replace(hex(zeroblob(" +
                        std::to_string(kLength) + ")), '0', 'x'), 1, " + std::to_string(kLength) + ") FROM n");
    }

    void Walk() const {
        auto const cursor = sql->SqlSelect("SELECT * FROM texts_" + std::to_string(kLength));
        smart_ptr<I_Value const> const values[] = {cursor->get_Field(1)->get_Value(), cursor->get_Field(2)->get_Value(),
                                                   cursor->get_Field(3)->get_Value(),
                                                   cursor->get_Field(4)->get_Value()};
        unsigned int row = 0;
        for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) {
            ++row;
            String const label = values[3]->get_String();
            Check(values[0]->get_Long() == static_cast<int>(row) && values[1]->get_LLong() == row &&
                      values[2]->get_Double() == row && label.length() == static_cast<int>(kLength),
                  "A row of texts is wrong.");
        }
        Check(row == kCount, "The number of rows of texts is wrong.");
    }
};

template <unsigned int kLength>
double CountedTextRows(smart_ptr<I_Connection> const& connection) {
    TextRows<kLength> const rows(connection);
    Counted([&] { rows.Walk(); });
    return rows.kCount;
}

template <unsigned int kLength>
double TextRowAllocations(smart_ptr<I_Connection> const& connection) {
    TextRows<kLength> const rows(connection);
    rows.Walk(); // So that what is made once, for any cursor, is not counted.
    return Allocations([&] { rows.Walk(); }) / rows.kCount;
}

Work UploadOf(Session const& session, std::string const& piece, std::size_t times) {
    std::ofstream file("upload", std::ios::binary);
    Repeated(times, [&] { file << piece; })();
    Check(file.flush().good(), "The file to upload cannot be written.");
    return [&] { session.connection->SendFileToServer(make_smart<Location>("upload"), YServerLocation::kDefault); };
}

double UploadMiB(Session const& session) {
    constexpr std::size_t kPieceSize = 65536;
    return PeakBytes(UploadOf(session, Incompressible(kPieceSize), kFileSize / kPieceSize)) / kMiB;
}

void CompressChunks(z_stream& stream, std::string_view bytes) {
    static Bytef compressed[2 * kChunkSize];
    for (; !bytes.empty(); bytes.remove_prefix(stream.total_in)) {
        deflateReset(&stream);
        stream.next_in = reinterpret_cast<Bytef const*>(bytes.data());
        stream.avail_in = std::min(bytes.size(), kChunkSize);
        stream.next_out = compressed;
        stream.avail_out = sizeof compressed;
        Check(deflate(&stream, Z_FINISH) == Z_STREAM_END, "A chunk was not compressed.");
    }
}

// The bytes go as many short files. One long upload would be timed under another load than its yardstick.
double UploadTime(Session const& session) {
    std::string const bytes = Incompressible(kMiB);
    z_stream stream{};
    Check(deflateInit(&stream, Z_BEST_COMPRESSION) == Z_OK, "There is no memory for zlib.");
    double const ratio =
        TimeRatio(kFileSize / kMiB, UploadOf(session, bytes, 1), [&] { CompressChunks(stream, bytes); });
    deflateEnd(&stream);
    return ratio;
}

double DownloadMiB(Session const& session) {
    double const bytes = PeakBytes([&] { session.sql->get_BaseDatabase()->Dump(make_smart<Location>("download")); });
    Check(std::filesystem::file_size("download") == kFileSize, "The downloaded file has the wrong size.");
    return bytes / kMiB;
}

// Those that are "counted" are for callgrind and those that are "traced" for strace: they answer the number by which
// the count is to be divided.
std::map<std::string_view, double (*)(Session const&)> const kFigures{
    {"request-time", RequestTime},
    {"request-allocations", RequestAllocations},
    {"counted-requests", CountedRequests},
    {"traced-requests", TracedRequests},
    {"shared-requests", SharedRequests},
    {"long-request-ms", LongRequestMilliseconds},
    {"counted-rows", CountedRows<kRows>},
    {"counted-rows-fields", CountedRows<kRows, EWay::kFieldsOnce>},
    {"counted-rows-by-index", CountedRows<kRows, EWay::kFieldByIndex>},
    {"counted-rows-by-name", CountedRows<kRows, EWay::kFieldByName>},
    {"counted-many-rows", CountedRows<kManyRows>},
    {"row-bytes", RowBytes<kRows>},
    {"many-row-bytes", RowBytes<kManyRows>},
    {"upload-mib", UploadMiB},
    {"upload-time", UploadTime},
    {"download-mib", DownloadMiB},
};

// These run against the stand-in server, which keeps the rows in a database of its own.
// clang-format off
std::map<std::string_view, double (*)(smart_ptr<I_Connection> const&)> const kStandInFigures{
    {"counted-text-rows-20",      CountedTextRows<20>},
    {"counted-text-rows-200",     CountedTextRows<200>},
    {"counted-text-rows-5000",    CountedTextRows<5000>},
    {"text-row-allocations-20",   TextRowAllocations<20>},
    {"text-row-allocations-200",  TextRowAllocations<200>},
    {"text-row-allocations-5000", TextRowAllocations<5000>},
};
// clang-format on

} // namespace

int main(int argc, char** argv) try {
    Check(argc == 3 && (kFigures.contains(argv[2]) || kStandInFigures.contains(argv[2])),
          "usage: bench_client PORT FIGURE (it leaves files where it runs)");

    yclient::YestraInitC();
    auto const connection = yclient::CreateConnection("127.0.0.1", "guest", "", "UTF-8", std::stoi(argv[1]));
    connection->Open();
    if (auto const standIn = kStandInFigures.find(argv[2]); standIn != kStandInFigures.end())
        std::cout << std::fixed << standIn->second(connection) << '\n';
    else
        std::cout << std::fixed << kFigures.at(argv[2])(Session{connection}) << '\n';
    connection->Close();
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
