#pragma once

#include <yshared/export.h>

extern "C" {

/// Installs this library's string factory and text services in the kernel. The library does so itself when it is
/// loaded and when it is started, so an application need not. Any thread may call it, any number of times.
YSHARED_API void InitBackpointers();

/// A second name for `InitBackpointers`.
YSHARED_API void InitBackpointersClient();
}
