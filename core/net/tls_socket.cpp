#include "core/net/tls_socket.h"

#include "kernel/text/held_bytes.h"

#include <yclient/yclient.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

namespace zem {
namespace {

// Held around calls into OpenSSL, which never wait. Holding it through a wait would deadlock two connections as soon
// as one waited for a lock on the server that the other had to release.
std::recursive_mutex gSSLMutex;

// Guarded by `gSSLMutex`; empty for the platform's. It is never destroyed, since a connection may be opened at exit.
std::string& TrustStore() {
    static auto* const location = new std::string;
    return *location;
}

int HandleOf(BIO* channel) { return static_cast<SOCK_Stream const*>(BIO_get_data(channel))->get_handle(); }

int Outcome(BIO* channel, ssize_t moved, int direction) {
    BIO_clear_retry_flags(channel);
    if (moved < 0 && (errno == EAGAIN || errno == EINTR))
        BIO_set_flags(channel, direction | BIO_FLAGS_SHOULD_RETRY);
    return static_cast<int>(moved);
}

// OpenSSL's own way to a socket raises SIGPIPE when the peer is gone. This one does not, and it never blocks.
BIO_METHOD const* QuietSocketMethod() {
    static BIO_METHOD const* const method = [] {
        BIO_METHOD* const made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "quiet socket");
        if (!made)
            throw std::bad_alloc();
        BIO_meth_set_read(made, [](BIO* channel, char* buffer, int size) {
            return Outcome(channel, ::recv(HandleOf(channel), buffer, size, MSG_DONTWAIT), BIO_FLAGS_READ);
        });
        BIO_meth_set_write(made, [](BIO* channel, char const* bytes, int size) {
            return Outcome(channel, ::send(HandleOf(channel), bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL),
                           BIO_FLAGS_WRITE);
        });
        BIO_meth_set_ctrl(made, [](BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1L : 0L; });
        return made;
    }();
    return method;
}

bool LoadTrustStore(SSL_CTX* context) {
    std::string const& location = TrustStore();
    if (location.empty())
        return SSL_CTX_set_default_verify_paths(context) == 1;
    if (location.find('\0') != std::string::npos)
        return false;
    std::error_code ignored;
    return (std::filesystem::is_directory(location, ignored)
                ? SSL_CTX_load_verify_dir(context, location.c_str())
                : SSL_CTX_load_verify_file(context, location.c_str())) == 1;
}

// The session is the only owner of its context.
SSL* NewSession(SOCK_Stream& socket, std::string const& host) {
    std::lock_guard const lock(gSSLMutex);
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> const context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (context && !LoadTrustStore(context.get()))
        throw xSSLError(kErrorTls, "The trust store could not be loaded.", TrustStore());

    std::unique_ptr<SSL, decltype(&SSL_free)> session(context ? SSL_new(context.get()) : nullptr, SSL_free);
    // `SSL_set1_host` matches an address as an address and anything else as a name.
    bool const isNamed = session && SSL_set1_host(session.get(), host.c_str()) == 1;
    BIO* const channel = isNamed ? BIO_new(QuietSocketMethod()) : nullptr;
    if (!channel)
        throw xSSLError(kErrorTls, "The TLS session could not be made.");
    BIO_set_data(channel, &socket);
    BIO_set_init(channel, 1);
    SSL_set_bio(session.get(), channel, channel);
    // Otherwise a server could keep one call, and the mutex, busy for ever with records that carry no data.
    SSL_clear_mode(session.get(), SSL_MODE_AUTO_RETRY);
    return session.release();
}

} // namespace

void yclient::SetTrustStore(String const& fileOrFolder) {
    std::lock_guard const lock(gSSLMutex);
    TrustStore() = HeldBytes(fileOrFolder);
}

SSL_SOCK_Stream::SSL_SOCK_Stream(unsigned int timeoutSeconds) : SOCK_Stream(timeoutSeconds) {
    if (Time_Value const* const timeout = get_Timeout())
        put_ReplyLimit(*timeout);
}

SSL_SOCK_Stream::~SSL_SOCK_Stream() { EndSession(true); }

// Repeats an OpenSSL call, waiting for the socket in between, until it has an answer: `SSL_ERROR_NONE` or the failure.
template <class Operation>
int SSL_SOCK_Stream::Complete(Operation operation, Time_Value const* eachWait, Deadline deadline) {
    while (Deadline::clock::now() < deadline) {
        int error = SSL_ERROR_NONE;
        {
            std::lock_guard const lock(gSSLMutex);
            ERR_clear_error();
            error = SSL_get_error(mSession, operation());
        }
        if (error == SSL_ERROR_NONE)
            return error;
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            mIsEstablished = false;
            return error;
        }

        short const events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        EWait const outcome = WaitFor(get_handle(), events, std::min(deadline, DeadlineAfter(eachWait)));
        if (outcome == EWait::kFailed)
            throw xSSLError(kErrorTls, "select error");
        if (outcome == EWait::kTimedOut)
            break;
    }
    NoteTimeOut();
    throw xSSLError(kErrorTls, "timeout error");
}

void SSL_SOCK_Stream::OnConnect(INET_Addr const& address, Time_Value const* timeout) {
    EndSession(false);
    mSession = NewSession(*this, address.host);
    int const error = Complete([this] { return SSL_connect(mSession); }, nullptr, DeadlineAfter(timeout));
    if (error != SSL_ERROR_NONE) {
        // The queue of OpenSSL's errors belongs to this thread, and still holds the reason.
        unsigned long const detail = ERR_peek_last_error();
        char const* const reason = detail != 0 ? ERR_reason_error_string(detail) : nullptr;
        xSSLError failure(kErrorTls, std::to_string(error));
        failure.put_Summary("The TLS handshake failed: " +
                            std::string(reason                       ? reason
                                        : error == SSL_ERROR_SYSCALL ? "the connection ended"
                                                                     : "no reason given") +
                            " (SSL error " + std::to_string(error) + ")");
        throw failure;
    }
    VerifyServer();
    mIsEstablished = true;
}

void SSL_SOCK_Stream::VerifyServer() const {
    std::lock_guard const lock(gSSLMutex);
    if (!SSL_get0_peer_certificate(mSession))
        throw xSSLError(kErrorTlsCertificate, "Certificate could not be obtained.");
    if (long const result = SSL_get_verify_result(mSession); result != X509_V_OK)
        throw xSSLError(kErrorTlsCertificate, X509_verify_cert_error_string(result));
}

long SSL_SOCK_Stream::recv_some(void* buffer, unsigned int size) {
    std::size_t received = 0;
    auto const read = [&] { return SSL_read_ex(mSession, buffer, size, &received); };
    if (!mIsEstablished || Complete(read, get_Timeout(), get_ReadDeadline()) != SSL_ERROR_NONE)
        return -1;
    return static_cast<long>(received);
}

long SSL_SOCK_Stream::send_n(void const* bytes, unsigned int size) {
    // One call would encrypt a long request whole, with the mutex held.
    constexpr std::size_t kMostAtOnce = 4 * std::size_t{SSL3_RT_MAX_PLAIN_LENGTH};

    for (std::size_t total = 0; total < size;) {
        std::size_t sent = 0;
        auto const write = [&] {
            return SSL_write_ex(mSession, static_cast<char const*>(bytes) + total, std::min(size - total, kMostAtOnce),
                                &sent);
        };
        if (!mIsEstablished || Complete(write, get_Timeout(), kNever) != SSL_ERROR_NONE)
            return -1;
        total += sent;
    }
    return size;
}

void SSL_SOCK_Stream::close(bool graceful) noexcept {
    EndSession(graceful);
    SOCK_Stream::close(graceful);
}

void SSL_SOCK_Stream::EndSession(bool graceful) noexcept {
    if (!mSession)
        return;
    std::lock_guard const lock(gSSLMutex);
    if (std::exchange(mIsEstablished, false) && graceful)
        SSL_shutdown(mSession); // The server's own goodbye is not waited for.
    SSL_free(std::exchange(mSession, nullptr));
    ERR_clear_error(); // The application may use OpenSSL on this thread too.
}

} // namespace zem
