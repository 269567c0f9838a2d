#pragma once

#include "tests/support/codec.h"

#include <openssl/types.h>

#include <functional>
#include <memory>

namespace peer {

/// What a scripted peer's `secure` option takes.
using Securer = std::function<std::unique_ptr<Transport>(int descriptor)>;

/// A certificate authority with a new key, which never leaves memory.
class Authority {
public:
    Authority();

    /// Its own certificate, for a trust store, and the name that its file must have in a folder of certificates.
    std::string Pem() const;
    std::string HashedFileName() const;

    /// The server's side of TLS, with a new certificate for these names. Negative days make one that has expired.
    Securer Serve(char const* names = "DNS:localhost, IP:127.0.0.1", int daysLeft = 1) const;

private:
    std::shared_ptr<EVP_PKEY> mKey;
    std::shared_ptr<X509> mCertificate;
};

} // namespace peer
