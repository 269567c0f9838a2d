/*
 * Answers each request to convert a picture with the same unsupported-feature error, whatever the
 * arguments; the shared helper never returns, so the functions need no return value of their own.
 */
#include <yshared/picture.h>

#include <yshared/exceptions.h>

namespace zem {
namespace {

[[noreturn]] void Refuse() { throw xFeatureError(kErrorNotSupported, "Picture conversion"); }

} // namespace

std::unique_ptr<Picture> ConvertAny2Pict(unsigned char const*, unsigned int) { Refuse(); }
std::vector<unsigned char> ConvertPICT2JPEG(Picture const&, unsigned short, unsigned int) { Refuse(); }
std::vector<unsigned char> ConvertPICT2TIFF(Picture const&, unsigned short, unsigned int) { Refuse(); }
std::vector<unsigned char> ConvertPixMap2JPEG(void const*, int, int, int, unsigned short) { Refuse(); }

} // namespace zem
