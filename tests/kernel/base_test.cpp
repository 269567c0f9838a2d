/*
 * Exercises the base classes through their public interface: smart pointers and reference counts,
 * arrays, exceptions, the recursive mutex, the database manager and the time stamp. Several tests
 * turn on Probe, whose destructor runs a callback, so that a counter or a list in the test's own
 * frame tells when and how often an object ended. The callbacks refer to those locals, so each
 * probe has to end before they leave scope.
 */
#include "tests/support/thrown.h"

#include <yshared/array.h>
#include <yshared/cursor.h>
#include <yshared/exceptions.h>
#include <yshared/foreign_plugin.h>
#include <yshared/location.h>
#include <yshared/managers.h>
#include <yshared/mutex.h>
#include <yshared/time_stamp.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace zem {
namespace {

/// Runs an action when it is destroyed.
struct Probe final : RefCounted<Faces<I_ForeignPlugin>, ForeignPlugin_imp> {
    // The callback receives the dying object, so that a test can still question it. In the
    // initializer the parameter hides the member of the same name, so it is the parameter that is
    // moved from.
    explicit Probe(std::function<void(Probe&)> onEnd) : onEnd(std::move(onEnd)) {}
    // Keeps only a reference to the counter, which therefore has to outlive the probe.
    explicit Probe(int& ends) : Probe([&ends](Probe&) { ++ends; }) {}
    // Runs before the members and the bases are torn down, so the callback is still whole and may
    // call the counting functions of the object.
    ~Probe() override { onEnd(*this); }

    std::function<void(Probe&)> onEnd;
};

TEST(SmartPtr, DestroysWithTheLastReferenceOfAnyThread) {
    int ends = 0;
    smart_ptr<Probe> first = new Probe(ends);
    smart_ptr<I_Unknown> second = first;
    // Each turn takes and drops one temporary reference, 40,000 pairs over the two threads. The
    // count has to come back to where it was: an update lost between the threads would show below
    // as an early end or as a wrong answer of AddRef or Release.
    auto const churn = [&first] {
        for (int i = 0; i < 20000; ++i)
            smart_ptr<Probe>(first).get();
    };
    std::thread other(churn);
    churn();
    other.join();

    auto const& same = first;
    // Assigning a pointer to itself must neither lose nor gain a reference, or the counts below
    // would be off by one.
    first = same;
    first = nullptr;
    // detach gives up the reference without releasing it, and adopt takes it over without adding
    // one. One reference is left, so AddRef answers 2 and Release 1.
    auto const adopted = smart_ptr<I_Unknown>::adopt(second.detach());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(adopted->AddRef(), 2U);
    EXPECT_EQ(adopted->Release(), 1U);
}

TEST(SmartPtr, UsedWhileNullThrowsAndNamesItsType) {
    smart_ptr<I_Unknown> const none;
    smart_ptr<ysql::I_Cursor> const noCursor;
    std::function<void()> const uses[] = {
        [&] { none->AddRef(); },
        [&] { (*none).AddRef(); },
        [&] { noCursor->get_FieldCount(); },
    };
    for (auto const& use : uses)
        EXPECT_EQ(test::ErrorOf<xFeatureError>(use), 0x0A502U);
    // There is no object to ask for its name, so the text can only come from the type that the
    // pointer was declared with.
    EXPECT_STREQ(test::WhatOf(uses[1]).c_str(),
                 "error 0x0A502: A null I_Unknown was used: a lookup found nothing, or the pointer was never set. "
                 "Test what a lookup answers before using it");
    EXPECT_TRUE(test::WhatOf(uses[2]).starts_with("error 0x0A502: A null ysql::I_Cursor was used: "));
    // Asking a null pointer for its raw value is no use of it, and does not throw.
    EXPECT_FALSE(none.get());
}

TEST(RefCounted, IsDestroyedOnceEvenIfItsDestructorTakesAReference) {
    int ends = 0;
    // The temporary pointer holds the only reference and goes at the end of this statement, so the
    // destructor runs here.
    make_smart<Probe>([&](Probe& dying) {
        ++ends;
        EXPECT_FALSE(dying.AddRefIfAlive());
        // This raises the count again during the destruction, and letting go brings it back down.
        // That must not start a second destruction, which would make the count of ends 2.
        smart_ptr<Probe> const again = &dying;
    });
    EXPECT_EQ(ends, 1);
}

TEST(RefCounted, AnswersOnlyItsOwnFaces) {
    int ends = 0;
    smart_ptr<I_Unknown> const object = new Probe(ends);
    EXPECT_EQ(interface_cast<I_ForeignPlugin>(object), object);
    EXPECT_EQ(interface_cast<I_Location>(object), nullptr);
    EXPECT_EQ(object->QueryInterface(0), nullptr);
    // Casting a null pointer gives null, where using it would throw.
    EXPECT_EQ(interface_cast<I_Location>(smart_ptr<I_Unknown>()), nullptr);
}

TEST(ForeignPlugin, TellsTheBindingThatTheObjectIsGone) {
    int ends = 0;
    bool isFinalized = false;
    auto object = make_smart<Probe>(ends);
    void* handle = object.get();
    // The object is given the address of the variable, not its value, and clears the variable
    // through it when it ends.
    object->put_BackRef(&handle);
    object->put_Xtra(&isFinalized);
    // The callback captures nothing and reaches the flag through get_Xtra, which therefore still
    // has to answer while the object is being finalized.
    object->put_Finalize([](I_ForeignPlugin* dying) { *static_cast<bool*>(dying->get_Xtra()) = true; });
    object = nullptr;
    EXPECT_TRUE(isFinalized);
    EXPECT_EQ(handle, nullptr);
}

TEST(Array, CountsFromOneAndIgnoresOtherPositions) {
    Array<int> numbers{10, 20};
    // 20 is there already, so nothing is added, while AddItem below does not look and makes the
    // list 10, 20, 10.
    numbers.AddUniqueItem(20);
    numbers.AddItem(10);
    EXPECT_TRUE(numbers.put_ItemAt(2, 21));
    // Three items have the positions 1 to 3. The positions just outside refuse a write, and a read
    // there gives the zero value of the item type.
    for (unsigned int const outside : {0U, 4U}) {
        EXPECT_FALSE(numbers.put_ItemAt(outside, 99));
        EXPECT_EQ(numbers.get_ItemAt(outside), 0);
    }
    // Only the first 10 goes: 10, 21, 10 becomes 21, 10.
    numbers.RemoveItem(10);
    EXPECT_EQ(std::vector(numbers.begin(), numbers.end()), (std::vector{21, 10}));
}

TEST(Array, IsWholeWhenAnItemThatItDropsIsDestroyed) {
    Array<smart_ptr<Probe>> probes;
    std::vector<unsigned int> seen;
    // Called from the destructor of an item, this looks at the array in the middle of its own
    // change.
    auto const look = [&](Probe&) { seen.push_back(probes.get_Count()); };
    auto* const first = new Probe(look);
    probes.AddItem(first);
    probes.AddItem(new Probe(look));
    probes.RemoveItem(first);
    probes.Clear();
    // The array lets go of an item only after taking it out: 1 is left while the first probe ends,
    // and 0 while Clear ends the second. Destroying first would show 2 and 1.
    EXPECT_EQ(seen, (std::vector{1U, 0U}));
}

TEST(Array, OfPointersDeletesOnlyWhatItOwns) {
    int ends = 0;
    auto* const probe = new Probe(ends);
    // The array is a temporary and is gone after this statement. By default it leaves its items
    // alone, so the probe can go into a second one.
    ArrayOfPtrs<Probe*>().AddItem(probe);
    EXPECT_EQ(ends, 0);
    ArrayOfPtrs<Probe*>(1, EOwnership::kOwnsItems).AddItem(probe);
    EXPECT_EQ(ends, 1);
}

TEST(Exceptions, CarryTheirCodeAndTextsOutOfTheLibrary) {
    EXPECT_EQ(test::ErrorOf<xConnectionError>(ThrowMalformedReply), 0x82515U);
    EXPECT_EQ(test::ErrorOf<xFeatureError>([] { Required(smart_ptr<I_Unknown>(), "It"); }), 0x0A501U);

    // What is kept is a plain xException, so the code and the texts have to survive there. The
    // UTF-16 text comes back equal to the UTF-8 one.
    xException const copy = ysql::xSqliteError(0x68500, u"Größe", "", "third");
    EXPECT_EQ(copy.get_Text(), "Größe");
    EXPECT_EQ(copy.get_Text(3), "third");
    // Texts count from 1, so 0 and 5 are outside and give an empty text. The empty second one is
    // also left out of what(), without a separator of its own.
    EXPECT_TRUE(copy.get_Text(0).isEmpty() && copy.get_Text(5).isEmpty());
    EXPECT_STREQ(copy.what(), "error 0x68500: SQLite failed: Größe: third");
}

TEST(Exceptions, SayInWordsWhatEachCodeOfTheLibraryMeans) {
    for (unsigned int const code :
         {0x0A000U, 0x0A501U, 0x0A502U, 0x0A503U, 0x2C000U, 0x51501U, 0x53503U, 0x53504U, 0x56500U, 0x59000U,
          0x59502U, 0x59503U, 0x60508U, 0x6050AU, 0x6050BU, 0x6050DU, 0x63000U, 0x63501U, 0x64501U, 0x64502U,
          0x68500U, 0x69000U, 0x70504U, 0x82000U, 0x82502U, 0x8250BU, 0x82514U, 0x82515U, 0x82516U, 0x99514U}) {
        char const* const words = DescribeError(code);
        ASSERT_TRUE(words) << std::hex << code;
        xException const error(code);
        std::string_view const what = error.what();
        EXPECT_TRUE(what.ends_with(std::string(": ") + words)) << what;
    }

    // A server's code has no words of the library's: its message says what happened.
    EXPECT_FALSE(DescribeError(0x68013));
    // 77 is 0x4D, padded to five digits.
    EXPECT_STREQ(xConnectionError(77, "no more").what(), "error 0x0004D: no more");
    EXPECT_STREQ(xConnectionError(77).what(), "error 0x0004D");

    xException summarized = xFeatureError(0x0A000, "first");
    // The summary replaces both the library's words and the texts in what(), while get_Text still
    // gives the original text.
    summarized.put_Summary("In other words");
    EXPECT_STREQ(summarized.what(), "error 0x0A000: In other words");
    EXPECT_EQ(summarized.get_Text(), "first");

    EXPECT_STREQ(xExternalError(ENOENT, "/nowhere").what(), "error 0x00002: No such file or directory: /nowhere");
}

TEST(Exceptions, ReadAsOneSentenceWithTheFailureThatCausedThem) {
    std::string const dropped = "error 0x82000: Connection error: A malformed notification was dropped";
    struct Case {
        std::function<void()> cause;
        std::string what;
        std::string words;
    };
    // The cause adds its words and then its code in brackets. An error without words adds the code
    // alone, and std::bad_alloc, which has no code, adds only words.
    for (auto const& [cause, what, words] : {
             Case{ThrowMalformedReply, dropped + ": the server's reply makes no sense (error 0x82515)",
                  "the server's reply makes no sense"},
             Case{[] { throw xSSLError(0x63000, "timeout error."); },
                  dropped + ": TLS failed: timeout error (error 0x63000)", "TLS failed: timeout error"},
             Case{[] { throw xConnectionError(77); }, dropped + " (error 0x0004D)", ""},
             Case{[] { throw std::bad_alloc(); }, dropped + ": there was no memory for it",
                  "there was no memory for it"},
         }) {
        xConnectionError outer(0x82000, "A malformed notification was dropped.");
        try {
            cause();
        } catch (std::exception const& error) {
            outer.put_Cause(error);
        }
        EXPECT_EQ(outer.what(), what);
        EXPECT_EQ(outer.get_Text(1), "A malformed notification was dropped.");
        EXPECT_EQ(outer.get_Text(2), words);
    }

    // Texts that end in a stop do not double it where the next one follows.
    EXPECT_STREQ(xConnectionError(77, "first. \n", "second.").what(), "error 0x0004D: first: second.");
}

TEST(RecursiveMutex, CountsOnlyTheLevelsOfTheThreadThatAsks) {
    Thread_Mutex_Recursive_Posix mutex;
    {
        std::lock_guard const outer(mutex);
        std::lock_guard const inner(mutex);
        EXPECT_EQ(mutex.get_RecursionCount(), 2U);
        // The thread is joined while both guards still hold the mutex, so its 0 means that the
        // levels belong to another thread, not that the mutex is free.
        std::thread([&] { EXPECT_EQ(mutex.get_RecursionCount(), 0U); }).join();
    }
    EXPECT_EQ(mutex.get_RecursionCount(), 0U);
}

TEST(Managers, DestroyOnlyWhatNobodyHolds) {
    DatabaseManager& manager = *DatabaseManager::get_DatabaseManager();
    int ends = 0;
    auto const registered = [&](smart_ptr<Probe> const& owned = nullptr) {
        // The callback holds the other probe by value, so that one stays referenced until this
        // probe and its callback are destroyed.
        auto* const probe = new Probe([&, owned](Probe& dying) {
            manager.UnRegisterDatabase(&dying);
            ++ends;
        });
        manager.RegisterDatabase(probe);
        // Registering twice must not make the manager end the probe twice, nor keep it after
        // UnRegisterDatabase.
        manager.RegisterDatabase(probe);
        return probe;
    };
    smart_ptr<Probe> held = registered();
    // The inner probe is held by the outer one, and the outer one by nobody.
    registered(registered());

    ysql::ProjectManager::get_ProjectManager()->Destroy_Projects(true);
    EXPECT_EQ(ends, 0);
    // Ending the outer probe also ends the inner one, and both take themselves off the manager's
    // list while it is at work on it. The probe in held stays, which makes 2 ends.
    manager.Destroy_Databases(true);
    EXPECT_EQ(ends, 2);
    held = nullptr;
    EXPECT_EQ(ends, 3);
}

TEST(TimeStamp, CountsInHundredsOfNanoseconds) {
    using namespace std::chrono_literals;
    auto const start = std::chrono::steady_clock::now();
    unsigned long long const first = GetTimeStamp_2();
    std::this_thread::sleep_for(5ms);
    unsigned long long const ticks = GetTimeStamp_2() - first;
    // The sleep lasts at least 5 ms, which is 50,000 units of 100 ns.
    EXPECT_GE(ticks, 50'000U);
    // The clock readings enclose both stamps, so they bound the ticks from above. The 1 is for
    // rounding: stamps at 1.9 and 3.0 units read as 1 and 3, a difference of 2 where only 1.1 went
    // by.
    EXPECT_LE(static_cast<long long>(ticks), (std::chrono::steady_clock::now() - start) / 100ns + 1);
}

} // namespace
} // namespace zem
