// The application's side of the benchmarks. One run measures one figure, so that none inherits another's heap.

#include "meters.h"
#include "workload.h"

#include <yclient/yclient.h>

#include <sys/socket.h>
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

/// The system calls of `SmallRequest` and nothing else, on the same socket.
auto BareRequest(Session const& session) {
    return [socket = session.connection->get_IStream()->get_Handle()] {
        constexpr char kRequest[] = "\xF2\xF2\xF2\xF2\0\0\0\x1E\x03\x76\0\0\0\x03\x10\x43\xCC\x09\0\0\0\0\0\0\0\0"
                                    "\xF4\xF4\xF4\xF4";
        Check(send(socket, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) > 0, "The bare request was not sent.");
        char reply[24];
        for (ssize_t const size : {4, 4, 2, 24})
            Check(recv(socket, reply, size, 0) == size, "The bare reply is short.");
    };
}

double RequestTime(Session const& session) {
    return TimeRatio(2001, Repeated(20, SmallRequest(session)), Repeated(20, BareRequest(session)));
}

double RequestAllocations(Session const& session) {
    constexpr unsigned int kRequests = 1000;
    return Allocations(Repeated(kRequests, SmallRequest(session))) / kRequests;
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
    return 1 / TimeRatio(5, eight, Repeated(kRequests, SmallRequest(session)));
}

double LongRequestMilliseconds(Session const& session) {
    std::string const bytes = Incompressible(2000);
    auto const bindings = make_smart<ValueArray>();
    bindings->AddItem(CreateValueFixedBinary(bytes.data(), bytes.size()));
    return 1000 * MedianSeconds(201, [&] { session.sql->SqlExecute("INSERT INTO blobs VALUES (?)", bindings); });
}

[[gnu::always_inline]] inline bool IsRow(unsigned int row, I_Value const& small, I_Value const& large,
                                         I_Value const& real, I_Value const& label) {
    return small.get_Long() == static_cast<int>(row) && large.get_LLong() == row && real.get_Double() == row &&
           label.get_String().length() == kLabelLength;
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
            isRight = IsRow(row, *values[0], *values[1], *values[2], *values[3]);
        else if constexpr (kWay == EWay::kFieldsOnce)
            isRight = IsRow(row, *fields[0]->get_Value(), *fields[1]->get_Value(), *fields[2]->get_Value(),
                            *fields[3]->get_Value());
        else if constexpr (kWay == EWay::kFieldByIndex)
            isRight = IsRow(row, *cursor->get_Field(1)->get_Value(), *cursor->get_Field(2)->get_Value(),
                            *cursor->get_Field(3)->get_Value(), *cursor->get_Field(4)->get_Value());
        else
            isRight = IsRow(row, *cursor->get_Field("long")->get_Value(), *cursor->get_Field("llong")->get_Value(),
                            *cursor->get_Field("double")->get_Value(), *cursor->get_Field("varchar")->get_Value());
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

// Those that are "counted" are for callgrind, and answer the number by which its count is to be divided.
std::map<std::string_view, double (*)(Session const&)> const kFigures{
    {"request-time", RequestTime},
    {"request-allocations", RequestAllocations},
    {"counted-requests", CountedRequests},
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

} // namespace

int main(int argc, char** argv) try {
    Check(argc == 3 && kFigures.contains(argv[2]), "usage: bench_client PORT FIGURE (it leaves files where it runs)");

    yclient::YestraInitC();
    auto const connection = yclient::CreateConnection("127.0.0.1", "guest", "", "UTF-8", std::stoi(argv[1]));
    connection->Open();
    std::cout << std::fixed << kFigures.at(argv[2])(Session{connection}) << '\n';
    connection->Close();
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
