#pragma once

/// Marks what other modules may link to, catch or cast to. Everything else is hidden.
#define YSHARED_API __attribute__((visibility("default")))
