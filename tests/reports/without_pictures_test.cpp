// A report in a build without picture support. This program carries the converters of such a build, which take the
// place of the library's own.

#include "tests/reports/project_fixture.h"

#include <yshared/picture.h>

using namespace zem;
using namespace peer;

namespace {

TEST_F(ProjectTest, WithoutPicturesAPreviewSaysSo) {
    smart_ptr<ysql::I_YReport> const report = MakeReport();
    server.Expect(kReport, 0xD1BC7A0F, U32(1)).Reply(Output("II*\0 any picture"));
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { report->PreviewPage(1); }), kErrorNotSupported);

    server.Expect(kReport, 0xD1BC7A0F, U32(2)).Reply(Output(""));
    EXPECT_FALSE(report->PreviewPage(2)); // No page is no picture in any build.
    server.Expect(kReport, 0x8206666B).Reply(I32(3));
    EXPECT_EQ(report->get_PageCount(), 3);
}

} // namespace
