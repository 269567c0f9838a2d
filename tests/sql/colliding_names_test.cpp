// Names that a server chooses to collide in whatever a lookup by name may hash or compare first: they open and are
// found in about the time of names as different as a digest makes them.

#include "core/factories.h"
#include "tests/sql/sql_test.h"

#include <yshared/table.h>

#include <chrono>
#include <functional>
#include <iostream>

using namespace zem;
using namespace peer;

namespace {

// Under the sanitizers a quarter of the fields makes the same point: a quadratic road takes sixteen times longer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr unsigned int kFieldCount = 16'384;
#else
constexpr unsigned int kFieldCount = 65'535;
#endif

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using Names = std::vector<std::string>;

/// The name of each field, from its number.
using Naming = std::function<std::string(unsigned int)>;

/// Seven letters that count to 26 to the 7th.
std::string Letters(unsigned int number) {
    std::string letters(7, 'a');
    for (char& letter : letters) {
        letter = static_cast<char>('a' + number % 26);
        number /= 26;
    }
    return letters;
}

/// As a digest makes them: the first 16 of the hexadecimal digits differ for each number, since the mix is one to one.
std::string Digested(unsigned int number, std::size_t length) {
    std::string name;
    for (std::uint64_t word = number; name.size() < length;) {
        word += 0x9E3779B97F4A7C15U;
        std::uint64_t mixed = word;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9U;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBU;
        mixed ^= mixed >> 31;
        for (int digit = 0; digit < 16; ++digit)
            name += "0123456789abcdef"[(mixed >> (4 * digit)) & 15];
    }
    name.resize(length);
    return name;
}

struct Case {
    char const* what;
    Naming name;
    bool isTable = false;
    unsigned int count = kFieldCount;
};

Case const kCases[] = {
    // The first 8 bytes, the last 8 and the middle one alike.
    {"24 bytes, alike at both ends and in the middle",
     [](unsigned int i) {
         std::string const varying = Letters(i);
         return "fieldnam" + varying.substr(0, 4) + "_" + varying.substr(4) + "_trailer";
     }},
    {"ordinary", [](unsigned int i) { return "col_" + std::to_string(1'000'000 + i) + "_value_x"; }},
    {"a table's, alike at both ends and in the middle",
     [](unsigned int i) {
         std::string const varying = Letters(i);
         return "fieldnam" + varying.substr(0, 4) + "_" + varying.substr(4) + "_trailer";
     },
     true, kFieldCount / 2 + 1},
    {"200 bytes, alike but for 7 before the last 8",
     [](unsigned int i) { return std::string(185, 'n') + Letters(i) + std::string(8, 't'); }},
};

class CollidingNames : public SqlTest {
protected:
    static constexpr std::uint64_t kTableID = 0x7A;

    struct Times {
        Seconds open;
        Seconds lookups;
    };

    /// Opens a cursor or a table with these names, and looks each up in turn, in both cases.
    Times Measure(Names const& names, bool isTable) {
        Params fields;
        for (std::string const& name : names)
            fields += FieldScript{name}.Description();
        Clock::time_point const start = Clock::now();
        smart_ptr<I_Table> table;
        if (isTable) {
            TableScript script{{}, 0, false};
            script.fields.reserve(names.size());
            for (std::string const& name : names)
                script.fields.push_back({name});
            server.Expect(kTableID, kStructure).Answer(kStructureReply, script.Structure());
            table = Table_CreateInstance(kTableID, connection);
        } else {
            auto const count = static_cast<std::uint16_t>(names.size());
            server.ExpectAny(kSelect).Reply(Flag(true) + ID(0) + U16(count) + U32(0) + fields + Str("q"));
            table = database->SqlSelect("q");
        }
        // The first lookup builds what the others use.
        EXPECT_EQ(table->get_Field(String(names.front())), table->get_Field(1));
        Clock::time_point const opened = Clock::now();
        std::string upper;
        for (std::size_t at = 0; at < names.size(); ++at) {
            upper = names[at];
            for (char& unit : upper)
                unit = static_cast<char>(std::toupper(static_cast<unsigned char>(unit)));
            if (table->get_Field(String(upper)) != table->get_Field(static_cast<unsigned short>(at + 1))) {
                ADD_FAILURE() << names[at] << " is not found";
                break;
            }
        }
        return {opened - start, Clock::now() - opened};
    }
};

TEST_F(CollidingNames, OpenAndAreFoundInAboutTheTimeOfNamesMadeFromADigest) {
    for (Case const& test : kCases) {
        SCOPED_TRACE(test.what);
        Names colliding;
        Names digested;
        for (unsigned int i = 0; i < test.count; ++i) {
            colliding.push_back(test.name(i));
            digested.push_back(Digested(i, colliding.back().size()));
        }
        Times const control = Measure(digested, test.isTable);
        Times const measured = Measure(colliding, test.isTable);
        auto const perLookup = [&](Times const& times) { return 1e6 * times.lookups.count() / test.count; };
        std::cout << test.count << " names, " << test.what << ": open in " << measured.open.count() << " s against "
                  << control.open.count() << " s; a lookup in " << perLookup(measured) << " us against "
                  << perLookup(control) << " us\n";
        // Three times, and a little more for a machine that is busy with other work.
        EXPECT_LT(measured.open.count(), 3 * control.open.count() + 0.2);
        EXPECT_LT(measured.lookups.count(), 3 * control.lookups.count() + 0.2);
    }
}

} // namespace
