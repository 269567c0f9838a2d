#pragma once

#include <string_view>

namespace zem {

/// Whether a host text names a DNS-SD service instance, such as "Sales._demo._tcp.local.", rather than a machine.
inline bool IsBonjour(char const* host) {
    return host && std::string_view(host).find("._tcp.") != std::string_view::npos;
}

} // namespace zem
