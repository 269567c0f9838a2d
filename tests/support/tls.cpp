/*
 * Creates a certificate authority in memory and the server's end of TLS connections under it.
 * Serve signs a fresh certificate with the authority's key, puts it into a context and returns a
 * function that shakes hands on a descriptor and yields a transport. Failures during set-up throw
 * through Check, whereas a failed handshake gives null and a failed read or write gives false.
 */
#include "tests/support/tls.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace peer {
namespace {

void Check(bool succeeded) {
    if (!succeeded)
        throw std::runtime_error("OpenSSL could not set up the peer");
}

template <class Object>
std::shared_ptr<Object> Own(Object* object, void (*release)(Object*)) {
    // Runs before the pointer is wrapped, so a null result from OpenSSL throws here and never
    // reaches a caller.
    Check(object != nullptr);
    return {object, release};
}

std::shared_ptr<EVP_PKEY> NewKey() { return Own(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free); }

// Still without issuer and signature.
std::shared_ptr<X509> NewCertificate(char const* subject, EVP_PKEY* key, int daysLeft, int extension,
                                     char const* extensionText) {
    auto certificate = Own(X509_new(), X509_free);
    X509* const made = certificate.get();
    auto const extra = Own(X509V3_EXT_conf_nid(nullptr, nullptr, extension, extensionText), X509_EXTENSION_free);
    // The validity always spans two days: 1 means from yesterday to tomorrow, -1 from three days
    // ago to yesterday. The certificate keeps its own copy of the extension, so `extra` may be
    // released afterwards.
    Check(X509_set_version(made, X509_VERSION_3) && ASN1_INTEGER_set(X509_get_serialNumber(made), 1) &&
          X509_time_adj_ex(X509_getm_notBefore(made), daysLeft - 2, 0, nullptr) &&
          X509_time_adj_ex(X509_getm_notAfter(made), daysLeft, 0, nullptr) &&
          X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_ASC,
                                     reinterpret_cast<unsigned char const*>(subject), -1, -1, 0) &&
          X509_set_pubkey(made, key) && X509_add_ext(made, extra.get(), -1));
    return certificate;
}

// The issuer's name goes in first because the signature covers it. Passing a certificate as its
// own issuer makes it self-signed.
void Sign(X509* certificate, X509 const* issuer, EVP_PKEY* issuerKey) {
    Check(X509_set_issuer_name(certificate, X509_get_subject_name(issuer)) &&
          X509_sign(certificate, issuerKey, EVP_sha256()));
}

// On this thread alone, so that a SIGPIPE from the library still ends the test.
void BlockBrokenPipe() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

class TlsTransport final : public Transport {
public:
    explicit TlsTransport(SSL_CTX* context) : mSession(Own(SSL_new(context), SSL_free)) {}

    // SSL_accept can return a negative number on failure, which would count as true without the
    // comparison. The session does not close the descriptor.
    bool Accept(int descriptor) { return SSL_set_fd(mSession.get(), descriptor) && SSL_accept(mSession.get()) == 1; }

    bool Read(char* buffer, std::size_t size) override {
        // One call may deliver less than asked, so 10 bytes may come as 4 and then 6. After a
        // failure the buffer may be partly filled.
        for (std::size_t done = 0, count = 0; done < size; done += count)
            if (!SSL_read_ex(mSession.get(), buffer + done, size - done, &count))
                return false;
        return true;
    }

    bool Write(std::string_view bytes) override {
        std::size_t count = 0;
        return SSL_write_ex(mSession.get(), bytes.data(), bytes.size(), &count);
    }

private:
    std::shared_ptr<SSL> mSession;
};

} // namespace

Authority::Authority()
    : mKey(NewKey()), mCertificate(NewCertificate("Test authority", mKey.get(), 1, NID_basic_constraints, "CA:TRUE")) {
    // Needs both members; mKey is declared first, so it exists when the certificate is made.
    Sign(mCertificate.get(), mCertificate.get(), mKey.get());
}

std::string Authority::Pem() const {
    auto const memory = Own(BIO_new(BIO_s_mem()), BIO_vfree);
    Check(PEM_write_bio_X509(memory.get(), mCertificate.get()));
    char* text = nullptr;
    // The text belongs to the BIO and has no terminator, so it is copied by length before `memory`
    // goes.
    std::size_t const size = BIO_get_mem_data(memory.get(), &text);
    return {text, size};
}

std::string Authority::HashedFileName() const {
    char name[32];
    // OpenSSL looks up certificates in a folder by this hash of the subject; the suffix numbers
    // those that share a hash.
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(mCertificate.get()));
    return name;
}

Securer Authority::Serve(char const* names, int daysLeft) const {
    auto const key = NewKey();
    auto const certificate = NewCertificate("Test server", key.get(), daysLeft, NID_subject_alt_name, names);
    Sign(certificate.get(), mCertificate.get(), mKey.get());

    auto const context = Own(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    Check(SSL_CTX_use_certificate(context.get(), certificate.get()) &&
          SSL_CTX_use_PrivateKey(context.get(), key.get()));
    // The captured context outlives this call and the authority, and serves repeated connections
    // with the same certificate.
    return [context](int descriptor) {
        // Affects the calling thread, so the transport's writes belong on that thread too.
        BlockBrokenPipe();
        auto transport = std::make_unique<TlsTransport>(context.get());
        return transport->Accept(descriptor) ? std::move(transport) : nullptr;
    };
}

} // namespace peer
