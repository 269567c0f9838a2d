/*
 * Feeds TIFF-encoded pages through the scripted server and checks that PreviewPage gives back the
 * same pixels, or refuses a picture over the size bound and leaves the connection usable.
 */
#include "tests/reports/project_fixture.h"

using namespace zem;
using namespace peer;

namespace {

TEST_F(ProjectTest, APreviewIsThePictureThatTheServerSent) {
    Picture const page{2, 1, {255, 0, 0, 0, 0, 255}};
    std::vector<unsigned char> const tiff = ConvertPICT2TIFF(page);
    smart_ptr<ysql::I_YReport> const report = MakeReport();
    server.Expect(kReport, 0xD1BC7A0F, U32(1)).Reply(Output(std::string(tiff.begin(), tiff.end())));

    auto const preview = report->PreviewPage(1);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, 2U);
    EXPECT_EQ(preview->pixels, page.pixels);
}

TEST_F(ProjectTest, APreviewOverThePictureBoundIsRefusedAndTheConnectionServesOn) {
    Picture const page{300, 200, std::vector<unsigned char>(300 * 200 * 3, 128)};
    std::vector<unsigned char> const tiff = ConvertPICT2TIFF(page);
    smart_ptr<ysql::I_YReport> const report = MakeReport();
    // The bound is 300 * 200 * 3 = 180000, exactly the raw RGB bytes of the page, and the page is
    // already refused.
    SetMaxPictureSize(300 * 200 * 3);
    server.Expect(kReport, 0xD1BC7A0F, U32(1)).Reply(Output(std::string(tiff.begin(), tiff.end())));
    EXPECT_EQ(ErrorOf<xInsufficientError>([&] { report->PreviewPage(1); }), kErrorPictureTooLarge);
    // The bound is set by a free function, not on the report, so it must be restored for later
    // tests.
    SetMaxPictureSize(kDefaultMaxPictureSize);

    server.Expect(kReport, 0x8206666B).Reply(I32(3));
    EXPECT_EQ(report->get_PageCount(), 3);
}

} // namespace
