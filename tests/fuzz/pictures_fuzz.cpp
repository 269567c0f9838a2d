// Pictures from the server: the bytes of a picture field's record and a report's preview, read as an application
// reads them and written back in both formats.

#include "tests/fuzz/table_steps.h"
#include "tests/fuzz/target.h"
#include "tests/support/scratch_folder.h"

#include <yclient/yclient.h>
#include <yshared/field_faces.h>
#include <yshared/picture.h>
#include <yshared/project.h>

#include <cstdio>

#include <jpeglib.h>

namespace fuzz {
namespace {

using namespace zem;
using namespace zem::ysql;
using namespace peer;

// The pixels are copied so that every byte the picture claims to hold is read, not just the
// object's header. A null result means there is nothing to copy and ends the step quietly.
void ReadPicture(I_FldPicture& field, Turn) {
    if (std::unique_ptr<Picture> const picture = field.ReadPicture())
        std::vector<unsigned char> const copy = picture->pixels;
}

/// What the application read, written back as JPEG at the step's quality or as TIFF.
void WritePicture(I_FldPicture& field, Turn turn) {
    // The field is read again, so this step does not depend on an earlier read step. The local
    // pointer owns the picture until the write has returned, and a null one is handed on as it is.
    std::unique_ptr<Picture> const picture = field.ReadPicture();
    // An odd number chooses TIFF and an even one JPEG, while the remainder by 101 keeps the
    // quality from passing 100. So 1 writes TIFF, 2 writes JPEG at quality 2, and 202 writes JPEG
    // at quality 0.
    field.WritePictureAs(picture.get(), turn.number % 2 ? PictType::kTIFF : PictType::kJPEG, turn.number % 101, 0);
}

smart_ptr<I_YReport> MakeReport(I_Connection& connection, Turn turn) {
    // Both statics are made on the first call and serve every later input of the process, so the
    // disk is written once. The folder has to be declared before the path that is built in it.
    static test::ScratchFolder const folder;
    static std::string const path = folder.Write("project", "content");
    smart_ptr<I_YProject> const project = yclient::CreateYProject(&connection, make_smart<Location>(path));
    // Only the report is returned, so the holdings keep the project after this function's own
    // pointer is gone.
    turn.holdings.Keep(project);
    return project->MakeNewReport("report", "source", "q");
}

// The page number comes from the step. The TIFF is thrown away, as the conversion is run only for
// its pass over the pixels that the server sent; a null page skips it.
void Preview(I_YReport& report, Turn turn) {
    if (std::unique_ptr<Picture> const page = report.PreviewPage(turn.number))
        ConvertPICT2TIFF(*page);
}

// clang-format off
Steps const kSteps = TableSteps() + Steps{
    On<I_FldPicture>("read picture",  ReadPicture),
    On<I_FldPicture>("write picture", WritePicture),
    On<I_Connection>("report",        MakeReport),
    On<I_YReport>("preview",          Preview),
};
// clang-format on

constexpr std::uint32_t kTableByName = 0x6185891F;
constexpr std::uint32_t kPreviewPage = 0xD1BC7A0F;
constexpr std::uint32_t kPictureType = 25;

// Gradient multiplies x by 10 and y by 15 and stores each in one byte. The largest values here are
// 23 * 10 = 230 and 15 * 15 = 225. A width above 26 or a height above 18 would wrap round.
constexpr int kWidth = 24;
constexpr int kHeight = 16;

// Pixels are three bytes each, row after row without padding, 24 * 16 * 3 = 1152 bytes in all.
// OtherJpeg finds its rows by this layout.
Picture Gradient() {
    Picture picture{.width = kWidth, .height = kHeight, .pixels = {}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.pixels.insert(picture.pixels.end(),
                                  {static_cast<unsigned char>(x * 10), static_cast<unsigned char>(y * 15), 128});
    return picture;
}

/// A progressive or a grey JPEG, which the library's own writer does not make.
std::string OtherJpeg(bool isProgressive) {
    Picture const picture = Gradient();
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the compressor is created, because creation
    // itself may report an error through it.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // The library allocates this buffer and may replace it as it grows, but the caller owns the
    // result. Destroying the compressor does not free it.
    jpeg_mem_dest(&jpeg, &bytes, &size);
    jpeg.image_width = kWidth;
    jpeg.image_height = kHeight;
    jpeg.input_components = isProgressive ? 3 : 1;
    jpeg.in_color_space = isProgressive ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // scan script, so progression has to be asked for afterwards.
    jpeg_set_defaults(&jpeg);
    if (isProgressive)
        jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<unsigned char> row(kWidth * 3);
    while (jpeg.next_scanline < kHeight) {
        // A row is 72 bytes for either kind, and the last one starts at 15 * 72 = 1080. With one
        // component the library reads only the first 24 bytes of a row, so the grey picture takes
        // colour bytes as its grey samples.
        std::copy_n(&picture.pixels[jpeg.next_scanline * row.size()], row.size(), row.begin());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    // Finishing flushes the last bytes and sets the final size, so the string can be made only
    // after it, and before the buffer is freed.
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string const made(reinterpret_cast<char const*>(bytes), size);
    std::free(bytes);
    return made;
}

// The order matters to Seeds, which takes the first image, the plain colour JPEG, for its seed
// with wide IDs.
std::vector<std::string> Images() {
    Picture const picture = Gradient();
    auto const text = [](std::vector<unsigned char> const& bytes) { return std::string(bytes.begin(), bytes.end()); };
    return {text(ConvertPICT2JPEG(picture, 75)), text(ConvertPICT2TIFF(picture)), OtherJpeg(true), OtherJpeg(false)};
}

// The table has a single picture field, whose cell is a 32-bit length and then the image. After
// the read, the numbers 1 and 2 make the write step produce a TIFF and then a JPEG.
std::string InField(std::string const& image, Setup const& setup) {
    SampleTable const table({{kPictureType, U32(image.size()) + Raw(image)}});
    Conversation conversation = WithDatabase(kSteps, setup).Do("table").Answer(kTableByName, ID(kTableID));
    table.AddTo(conversation);
    return conversation.Do("field", 1).Do("read picture").Do("write picture", 1).Do("write picture", 2).Input();
}

// The image follows a 64-bit length here, unlike the 32-bit one of a field's cell. The report has
// to be made before the preview step has anything to work on.
std::string Previewed(std::string const& image) {
    return Conversation(kSteps)
        .Do("report")
        .AnswerWithID(17, 2)
        .Answer(0x248BE73C, ID(3))
        .Do("preview", 1)
        .Answer(kPreviewPage, U64(image.size()) + Raw(image))
        .Input();
}

} // namespace

bool Run(std::string_view input) {
    // The seeds' pictures fit in 1 MiB; a header that claims a larger one reaches the refusal, and costs little.
    SetMaxPictureSize(1 << 20);
    return Play(kSteps, input);
}

// Four images, each in a field and in a preview, give eight seeds. The ninth repeats the first
// image with wide IDs, which change the conversation around the picture and not its bytes.
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (std::string const& image : Images()) {
        seeds.push_back(InField(image, {}));
        seeds.push_back(Previewed(image));
    }
    seeds.push_back(InField(Images()[0], {.wideIDs = true}));
    return seeds;
}

} // namespace fuzz
