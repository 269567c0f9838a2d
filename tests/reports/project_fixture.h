#pragma once

#include "tests/support/connected_test.h"

#include <yshared/project.h>

namespace peer {

/// A project on the scripted peer.
class ProjectTest : public ConnectedTest {
protected:
    static constexpr std::uint64_t kProject = 0x70;
    static constexpr std::uint64_t kReport = 0x71;

    static zem::smart_ptr<zem::Location> Somewhere() { return new zem::Location("sales.project"); }

    zem::smart_ptr<zem::ysql::I_YProject> MakeProject(std::uint64_t id) {
        server.Expect(server.ConnectionID(), 17).Created(id);
        server.Expect(id, 0x308A1248, Str("sales.project")).Reply();
        return zem::yclient::CreateYProject(connection, Somewhere());
    }

    /// Asks `project` for a report, and has the peer answer this id.
    zem::smart_ptr<zem::ysql::I_YReport> MakeReport(std::uint64_t id = kReport) {
        server.ExpectAny(0x2DEB5096).Reply(ID(id));
        return project->MakeNewReport(1, "source", "query");
    }

    /// The reply that carries a preview or a print.
    static Params Output(std::string_view bytes) { return U64(bytes.size()) + Raw(bytes); }

    zem::smart_ptr<zem::ysql::I_YProject> project = MakeProject(kProject);
};

} // namespace peer
