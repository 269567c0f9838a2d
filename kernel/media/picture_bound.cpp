/*
 * Holds one decoding limit, in bytes, that threads may change and read concurrently.
 */
#include <yshared/picture.h>

#include <atomic>

namespace zem {
namespace {

std::atomic<std::size_t> gMaxPictureSize{kDefaultMaxPictureSize};

} // namespace

// A decode already begun keeps the limit it read at its start.
void SetMaxPictureSize(std::size_t bytes) noexcept { gMaxPictureSize = bytes; }
std::size_t GetMaxPictureSize() noexcept { return gMaxPictureSize; }

} // namespace zem
