#include "tests/end_to_end/chaos.h"

#include "tests/support/fault_proxy.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in/server.h"

#include <yclient/yclient.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <execinfo.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace zem;
using namespace zem::ysql;
using Clock = std::chrono::steady_clock;

namespace chaos {
namespace {

// `Prepare` fills t with n from 0 to 7 and the workers write only to log, so a whole read of t
// must find exactly these rows, whenever it runs.
constexpr int kRecords = 8;
constexpr int kKeptEvery = 16;

// The codes that a call may end in here, as the README lists them: a closed connection or opening, the failed
// notification connection, a stream that the proxy broke, an opening that could not connect, TLS, a reply cut
// into nonsense, and a statement of a database that was closed.
constexpr unsigned int kDocumented[] = {0x8250B, 0x6050B, 0x82516, 0x60508, 0x6050A, 0x6050D,
                                        0x82000, 0x63000, 0x63501, 0x82515, 0x82514, 0x0A000};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}

// Runs as a signal handler on the thread whose stack is wanted. It writes straight to the
// descriptor, because backtrace_symbols_fd, unlike backtrace_symbols, allocates nothing, and the
// interrupted thread may hold the allocator's lock.
void PrintStackOfThisThread(int) {
    void* frames[64];
    int const count = backtrace(frames, 64);
    char header[64];
    int const length = std::snprintf(header, sizeof header, "--- thread %ld\n", static_cast<long>(syscall(SYS_gettid)));
    if (write(STDERR_FILENO, header, static_cast<std::size_t>(length)) < 0)
        return;
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

/// Every thread's stack, by the debugger where there is one, else by each thread itself.
void PrintEveryStack() {
    // The watchdog leaves by `_Exit`, which flushes no stream, so what is buffered must go out
    // here.
    std::fflush(nullptr);
    if (access("/usr/bin/gdb", X_OK) == 0) {
        // Where the kernel restricts tracing to ancestors, the debugger, a child of this process,
        // could not attach to it without this.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
        // The redirections work from left to right: the stacks go to our stderr first, and only
        // then is the debugger's own stderr dropped. The timeout keeps a stuck debugger from
        // holding up the exit; any status but 0 falls through to the signals.
        std::string const command = "timeout 60 /usr/bin/gdb -p " + std::to_string(getpid()) +
                                    " -batch -ex 'thread apply all bt' 1>&2 2>/dev/null";
        if (std::system(command.c_str()) == 0)
            return;
    }
    void* warmUp[1];
    backtrace(warmUp, 1); // Loads what it needs now, outside a handler.
    std::signal(SIGUSR2, PrintStackOfThisThread);
    if (DIR* const tasks = opendir("/proc/self/task")) {
        // Each entry is named by a thread's id, apart from "." and "..". The calling thread is
        // signalled as well.
        while (dirent const* const task = readdir(tasks))
            if (task->d_name[0] != '.')
                syscall(SYS_tgkill, getpid(), std::atoi(task->d_name), SIGUSR2);
        closedir(tasks);
    }
    // The handlers run on their own threads and nobody reports back, so this gives them time to
    // write before the caller ends the process.
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

/// What one thread is doing, for the watchdog: since when, or 0 when it waits for nothing of the library's.
struct Slot {
    // Ticks of `Clock` since its epoch.
    std::atomic<std::int64_t> since{0};
    std::atomic<char const*> what{""};
    std::atomic<std::chrono::milliseconds> bound{};
};

// Marks a slot busy for the length of a scope. The destructor clears it also when the call throws,
// so a failed call never looks like one that hangs.
class StTimed {
public:
    StTimed(Slot& slot, char const* what, std::chrono::milliseconds bound) : mSlot(slot) {
        mSlot.what = what;
        mSlot.bound = bound;
        // Set last: once the watchdog sees a time other than 0, the name and the bound that belong
        // to it are already there.
        mSlot.since = Clock::now().time_since_epoch().count();
    }
    ~StTimed() { mSlot.since = 0; }

private:
    Slot& mSlot;
};

// One run: `Go` sets the connection and the end before any thread starts and drops the connection
// after they are joined, so the threads read both without the lock.
class Run_ {
public:
    explicit Run_(Options const& options) : mOptions(options) {}

    Figures Go();

private:
    // What a worker gets from one opening of the connection. After a `Close` they are of no more
    // use, so they are replaced together.
    struct Objects {
        smart_ptr<I_SqlDatabase> sql;
        smart_ptr<I_SqlStatement> insert;
        smart_ptr<I_Table> table;
        smart_ptr<I_NotificationCenter> center;
    };

    void Work(int thread, Slot& slot);
    void CloseAndOpen(Slot& slot);
    void Watch(std::vector<Slot*> const& slots);
    void Count(std::exception const& error);
    Objects Renew();
    static void CheckKept(I_Cursor& cursor);
    void Prepare(std::uint16_t port);
    // Checked between rounds only; a call that is under way is never interrupted, so a run may
    // last a little longer than its duration.
    bool IsOver() const { return Clock::now() >= mEnd || mIsOver; }

    Options const mOptions;
    smart_ptr<I_Connection> mConnection;
    Clock::time_point mEnd;
    std::atomic<bool> mIsOver = false;
    std::atomic<unsigned long> mCalls = 0;
    std::atomic<unsigned long> mKeptReads = 0;
    std::mutex mMutex; // Guards what follows.
    std::map<unsigned int, unsigned long> mErrors;
    std::vector<std::string> mUnexpected;
    std::vector<double> mCloses;
};

// Tallies an exception by its code, and also keeps its text when it is a surprise. For example,
// 0x82516 is listed and only counted, 0x13 is small and only counted, while an unlisted 0x12345 is
// counted and kept as unexpected.
void Run_::Count(std::exception const& error) {
    auto const* const known = dynamic_cast<xException const*>(&error);
    std::scoped_lock const lock(mMutex);
    if (!known) {
        mUnexpected.push_back(std::string("not an xException: ") + error.what());
        return;
    }
    unsigned int const code = known->get_ErrorCode();
    ++mErrors[code];
    if (std::ranges::find(kDocumented, code) == std::end(kDocumented) && code > 0xFFFF)
        mUnexpected.push_back(error.what()); // The stand-in's own refusals have small codes.
}

// Any step may throw, as another thread can close the connection in between. The caller's objects
// then stay empty and its next round starts again from the top.
Run_::Objects Run_::Renew() {
    Objects made;
    made.sql = yclient::CreateSqlDatabase(mConnection); // Opens the connection again when it is closed.
    auto const database = made.sql->get_BaseDatabase();
    // The database has to be named and opened before the statement and the table, which refer to
    // its tables.
    database->put_Location(make_smart<Location>("chaos"));
    database->Open();
    made.insert = made.sql->CreateStatement("INSERT OR REPLACE INTO log VALUES (?, ?)");
    made.table = database->get_Table("t");
    made.center = mConnection->GetNotificationCenter();
    made.center->Subscribe("chaos");
    return made;
}

// Reads a client-side cursor from the first row to the last. The rows were selected in the order
// of n, so the row at position 3 must hold 3, whatever has happened to the connection since.
void Run_::CheckKept(I_Cursor& cursor) {
    int count = 0;
    // Fetched once: the loop relies on this value following the cursor from row to row.
    auto const n = cursor.get_Field("n")->get_Value();
    for (bool more = cursor.FirstRecord(); more; more = cursor.NextRecord(), ++count)
        if (n->get_Long() != count)
            throw std::runtime_error("a kept cursor reads a wrong row");
    if (count != kRecords)
        throw std::runtime_error("a kept cursor reads " + std::to_string(count) + " rows");
}

// Each round makes sure of the objects and the kept cursor, then makes one call chosen at random.
// An exception ends the round but not the thread. Only calls that return are counted, so a worker
// whose first round goes well counts three: renewing, keeping and the call itself.
void Run_::Work(int thread, Slot& slot) {
    // Gives each thread a sequence of its own that the seed repeats: with seed 7, thread 3 starts
    // from 7003. The timing between threads still differs from run to run.
    std::mt19937 random(mOptions.seed * 1000 + static_cast<unsigned int>(thread));
    // Lives outside the rounds and is never reset, so it outlasts the objects and the opening that
    // it came from.
    smart_ptr<I_Cursor> kept;
    std::optional<Objects> objects;
    smart_ptr<NotificationQueue> const queue = mConnection->GetNotificationQueue();
    for (int round = 0; !IsOver(); ++round) {
        try {
            if (!objects) {
                StTimed const timed(slot, "renewing the objects", mOptions.callBound);
                objects = Renew();
                ++mCalls;
            }
            if (!kept) {
                StTimed const timed(slot, "keeping a cursor", mOptions.callBound);
                kept = objects->sql->SqlSelect("SELECT n FROM t ORDER BY n", ECursorLocation::kClientSide);
                ++mCalls;
            }
            switch (random() % 6) {
            case 0: {
                StTimed const timed(slot, "a select read whole", mOptions.callBound);
                auto const rows = objects->sql->SqlSelect("SELECT owner, n FROM t", ECursorLocation::kClientSide);
                int count = 0;
                for (bool more = rows->FirstRecord(); more; more = rows->NextRecord())
                    ++count;
                if (count != kRecords)
                    throw std::runtime_error("a select read " + std::to_string(count) + " rows");
                break;
            }
            case 1: {
                StTimed const timed(slot, "a statement with binds", mOptions.callBound);
                objects->insert->Bind_int32(0, thread);
                // With the unique pair in log and OR REPLACE, n wraps and the table stays small:
                // round 57 writes n = 7 again, and 12 threads leave at most 600 rows.
                objects->insert->Bind_int32(1, round % 50);
                objects->insert->SqlExecute();
                break;
            }
            case 2: {
                StTimed const timed(slot, "table moves", mOptions.callBound);
                objects->table->FirstRecord();
                objects->table->NextRecord();
                objects->table->LastRecord();
                break;
            }
            case 3: {
                StTimed const timed(slot, "a notification", mOptions.callBound);
                // Outside the inner try on purpose of the tally: a failure to send goes to
                // `Count`, while one from the queue is swallowed below.
                objects->center->Notify("chaos", std::to_string(round), ENotificationPriority{0});
                try {
                    queue->WaitForNotification(std::chrono::milliseconds(0));
                } catch (xException const&) {
                    // The queue of a closed connection, or one whose listener failed, says so: as documented.
                }
                break;
            }
            case 4: {
                StTimed const timed(slot, "a server-side select", mOptions.callBound);
                auto const rows = objects->sql->SqlSelect("SELECT count(*) FROM log", ECursorLocation::kServerSide);
                rows->FirstRecord();
                break;
            }
            default: {
                StTimed const timed(slot, "an open test", mOptions.callBound);
                mConnection->get_IsConnected();
                break;
            }
            }
            ++mCalls;
            // Rounds 0, 16, 32 and so on, provided that the call of that round did not throw.
            if (round % kKeptEvery == 0) {
                CheckKept(*kept);
                ++mKeptReads;
            }
        } catch (std::runtime_error const& wrong) {
            // Raised by the checks above when a read gave wrong rows. The objects are kept, since
            // the opening itself did not fail.
            std::scoped_lock const lock(mMutex);
            mUnexpected.push_back(wrong.what());
        } catch (std::exception const& error) {
            Count(error);
            objects.reset(); // Those of a closed opening only throw: get them anew.
        }
    }
}

void Run_::CloseAndOpen(Slot& slot) {
    std::mt19937 random(mOptions.seed);
    while (!IsOver()) {
        // Between 1 and 200 ms, so that closes fall at different points of the workers' calls.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 200));
        {
            StTimed const timed(slot, "Close", mOptions.closeBound);
            auto const start = Clock::now();
            mConnection->Close();
            // Taken before the lock, so waiting for the mutex does not count as time spent
            // closing.
            double const took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::scoped_lock const lock(mMutex);
            mCloses.push_back(took);
        }
        if (random() % 2 == 0)
            continue; // A worker's factory opens it again.
        try {
            StTimed const timed(slot, "Open", mOptions.callBound);
            mConnection->Open();
        } catch (std::exception const& error) {
            // A failed opening is only tallied; the next turn closes and tries again, and a worker
            // may open it before that.
            Count(error);
        }
    }
}

// Looks at the slots every 50 ms, so an overrun is noticed slightly after its bound. It runs until
// `Go` sets `mIsOver`, not until the end time, and so still guards the calls that finish late and
// the last `Close`.
void Run_::Watch(std::vector<Slot*> const& slots) {
    while (!mIsOver) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Read before the slots: a call that starts in the meantime gives a negative time, which
        // is within its bound.
        std::int64_t const now = Clock::now().time_since_epoch().count();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            std::int64_t const since = slots[i]->since;
            std::chrono::milliseconds const bound = slots[i]->bound;
            if (since == 0 || Clock::duration(now - since) <= bound)
                continue;
            std::fprintf(
                stderr, "chaos: %s on thread %zu has run for %lld ms, past its bound of %lld ms\n",
                slots[i]->what.load(), i,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration(now - since)).count()),
                static_cast<long long>(bound.count()));
            PrintEveryStack();
            // Joining or destroying anything could wait for the very thread that hangs, so the
            // process ends without either.
            std::_Exit(3);
        }
    }
}

// Talks to the server directly, even when the run uses the proxy, so that the tables are there
// before any fault can strike. It closes its own connection, and what it throws ends the run.
void Run_::Prepare(std::uint16_t port) {
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "", nullptr, port, 5);
    if (mOptions.useTLS)
        connection->UseSSL();
    connection->Open();
    auto const sql = yclient::CreateSqlDatabase(connection);
    auto const database = sql->get_BaseDatabase();
    database->put_Location(make_smart<Location>("chaos"));
    // The database must be open before the statements below can run in it.
    database->get_Exists() ? database->Open() : database->Create();
    sql->SqlExecute("DROP TABLE IF EXISTS t");
    sql->SqlExecute("DROP TABLE IF EXISTS log");
    sql->SqlExecute("CREATE TABLE t (owner VARCHAR(9), n LONG)");
    sql->SqlExecute("CREATE TABLE log (thread LONG, n LONG, UNIQUE (thread, n))");
    for (int n = 0; n < kRecords; ++n)
        sql->SqlExecute("INSERT INTO t VALUES (?, ?)", new ValueArray{CreateValueString("x"), CreateValueLong(n)});
    connection->Close();
}

// Locals are destroyed in reverse order, so the proxy goes before the server behind it, and the
// folder with the certificate goes last.
Figures Run_::Go() {
    test::ScratchFolder folder;
    peer::Authority authority;
    stand_in::Options serving;
    if (mOptions.useTLS) {
        serving.secure = authority.Serve();
        // Must precede `Prepare`, whose connection already has to trust the authority.
        yclient::SetTrustStore(folder.Write("authority.pem", authority.Pem()));
    }
    stand_in::Server server(serving);
    Prepare(server.Port());

    Figures figures;
    // Taken after the preparation but before the proxy and the shared connection exist; the figure
    // at the end follows once both are gone, so the two can be compared.
    figures.memoryAtStartKiB = ResidentKiB();
    std::optional<peer::FaultProxy> proxy;
    if (mOptions.throughProxy)
        proxy.emplace(server.Port(), mOptions.seed);
    mConnection = yclient::CreateConnection("127.0.0.1", "user", "", nullptr, proxy ? proxy->Port() : server.Port(), 2);
    if (mOptions.useTLS)
        mConnection->UseSSL();
    mConnection->UseNotifications();
    mConnection->Open();

    // One slot for each worker and the last for the closing thread. The vector is made at its full
    // size, as atomics cannot be moved and the watchdog holds pointers into it.
    std::vector<Slot> slots(static_cast<std::size_t>(mOptions.threads) + 1);
    std::vector<Slot*> watched;
    for (auto& slot : slots)
        watched.push_back(&slot);
    mEnd = Clock::now() + mOptions.duration;
    {
        // Declared before the workers and joined at the end of this block, so it watches until
        // they have all finished.
        std::jthread watchdog([&] { Watch(watched); });
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < mOptions.threads; ++thread)
            threads.emplace_back([&, thread] { Work(thread, slots[static_cast<std::size_t>(thread)]); });
        threads.emplace_back([&] { CloseAndOpen(slots.back()); });
        // Destroying the threads joins them. Only then is the last slot free for this thread to
        // use.
        threads.clear();
        {
            StTimed const timed(slots.back(), "the last Close", mOptions.closeBound);
            mConnection->Close();
        }
        // Without this the watchdog would never return, and its join at the closing brace would
        // wait for ever.
        mIsOver = true;
    }
    mConnection = nullptr;
    if (proxy) {
        auto const counts = proxy->get_Counts();
        std::ostringstream said;
        said << counts.connections << " connections, " << counts.cuts << " cuts, " << counts.resets << " resets, "
             << counts.stalls << " stalls, " << counts.trickles << " trickles";
        figures.proxy = said.str();
        proxy.reset();
    }
    figures.memoryAtEndKiB = ResidentKiB();
    figures.calls = mCalls;
    figures.keptReads = mKeptReads;
    // The other threads are joined by now, so the lock is no longer needed.
    figures.errors = mErrors;
    figures.unexpected = mUnexpected;
    figures.closes = mCloses;
    if (mOptions.useTLS)
        yclient::SetTrustStore({});
    return figures;
}

double Percentile(std::vector<double> sorted, double share) {
    if (sorted.empty())
        return 0;
    std::ranges::sort(sorted);
    auto const at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

} // namespace

Figures Run(Options const& options) { return Run_(options).Go(); }

// Codes come out in ascending order, as the map holds them. The last `Close` of a run is not among
// the closes, because `Go` does not record it.
void Print(Figures const& figures, std::ostream& out) {
    out << "calls: " << figures.calls << '\n';
    out << "errors:";
    if (figures.errors.empty())
        out << " none";
    for (auto const& [code, count] : figures.errors) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", code);
        out << ' ' << hex << " x" << count;
    }
    out << '\n';
    out << "kept cursors read: " << figures.keptReads << " times\n";
    char closes[160];
    std::snprintf(closes, sizeof closes, "close: %zu, median %.1f ms, p99 %.1f ms, worst %.1f ms\n",
                  figures.closes.size(), Percentile(figures.closes, 0.5), Percentile(figures.closes, 0.99),
                  Percentile(figures.closes, 1));
    out << closes;
    out << "memory: " << figures.memoryAtStartKiB << " KiB at start, " << figures.memoryAtEndKiB << " KiB at end\n";
    if (!figures.proxy.empty())
        out << "proxy: " << figures.proxy << '\n';
    out << "unexpected: " << figures.unexpected.size() << '\n';
    for (auto const& what : figures.unexpected)
        out << "  " << what << '\n';
}

} // namespace chaos
