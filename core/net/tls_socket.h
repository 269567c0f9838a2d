#pragma once

#include "core/net/socket.h"

#include <openssl/types.h>

namespace zem {

/// A TLS client over a TCP socket. It accepts only a server whose certificate chains to the trust store, is in date
/// and names the host that was asked for. A wait that runs out or fails throws `xSSLError`.
class SSL_SOCK_Stream : public SOCK_Stream {
public:
    /// Each reply must be whole within the time-out, if there is one.
    explicit SSL_SOCK_Stream(unsigned int timeoutSeconds);
    ~SSL_SOCK_Stream() override;

    /// What one record holds, up to `size`, or -1; never 0, since the end of a session is a failure here.
    long recv_some(void* buffer, unsigned int size) override;
    /// Answers `size` or -1.
    long send_n(void const* bytes, unsigned int size) override;

    void close(bool graceful) noexcept override;

    /// Only a connection with a time-out asks for pings.
    bool get_IsPinged() const override { return get_Timeout() != nullptr; }

private:
    void OnConnect(INET_Addr const& address, Time_Value const* timeout) override;
    void VerifyServer() const;
    void EndSession(bool graceful) noexcept;

    template <class Operation>
    int Complete(Operation operation, Time_Value const* eachWait, Deadline deadline);

    SSL* mSession = nullptr;
    bool mIsEstablished = false; // From a verified handshake until the first failure.
};

} // namespace zem
