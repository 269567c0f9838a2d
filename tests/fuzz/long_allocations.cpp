// For the targets that play raw bytes. A declared length is the one allocation that may pass the fuzzer's limit,
// because it is only reserved. A sanitizer would pay for all of it, so a long one is refused here, as a system that is
// short of memory would refuse it. Every other allocation meets the limit.

#include <cstddef>
#include <new>

void* operator new[](std::size_t size) {
    constexpr std::size_t kLongestGranted = 1 << 20;
    if (size > kLongestGranted)
        throw std::bad_alloc();
    return operator new(size);
}

void operator delete[](void* bytes) noexcept { operator delete(bytes); }
