#pragma once

// What the targets that reach tables share. A cursor is a table too.

#include "tests/fuzz/conversation.h"
#include "tests/fuzz/values.h"
#include "tests/support/table_script.h"

namespace fuzz {

/// The steps on databases, tables, fields, links, types and key values.
Steps TableSteps();

// The ids of the seeds' objects. They are close together, so that a small mutation names the wrong object.
enum ERemoteID : std::uint8_t { kDatabaseID = 2, kTableID, kOtherID, kTypeID, kLinkID, kKeyValueID, kFieldIDBase = 10 };

/// Has the application make a database, and the server know what a new field asks of one.
Conversation WithDatabase(Steps const& steps, Setup const& setup = {});

/// A table with a field for each sample, and the cells of a record that holds the samples.
struct SampleTable {
    explicit SampleTable(std::vector<Sample> const& samples);

    /// The answers to the structure request and to every fetch.
    void AddTo(Conversation& conversation) const;

    peer::TableScript script;
    peer::Params cells;
};

/// The samples in a few groups, and a setup for each. Short seeds are mutated to better effect than one long one.
std::vector<std::pair<Setup, SampleTable>> SampleTables();

} // namespace fuzz
