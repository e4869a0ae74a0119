/*
 * Makes one self-signed certificate and key in memory, with the certificate's PEM text, and writes
 * text to temporary files. The first call of testCertificate() builds the Holder, and later calls
 * return the same value until the process ends. A failed step that goes through check() becomes an
 * exception naming that step.
 */
#include "gameserver/TestCertificate.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {
namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

// The certificate is both issuer and subject in the context, as it signs itself. X509_add_ext
// stores a copy, so `ext` is freed here.
void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "X509V3_EXT_conf_nid");
    check(X509_add_ext(cert, ext, -1) == 1, "X509_add_ext");
    X509_EXTENSION_free(ext);
}

struct Holder {
    TestCertificate value;
    Holder() {
        // P-256 keeps generation quick, also under the sanitizers.
        value.key = EVP_EC_gen("P-256");
        check(value.key != nullptr, "EVP_EC_gen");
        X509* x = X509_new();
        check(x != nullptr, "X509_new");
        value.cert = x;
        // The value 2 stands for X.509 version 3, which extensions require.
        check(X509_set_version(x, 2) == 1, "X509_set_version");

        // A random serial: a client that met an earlier run's certificate must not mistake this one
        // for it.
        BIGNUM* serial = BN_new();
        check(serial && BN_rand(serial, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "BN_rand");
        check(BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(x)) != nullptr, "BN_to_ASN1_INTEGER");
        BN_free(serial);

        // Valid from an hour ago, which tolerates a client clock that runs a little behind, until
        // seven days from now.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 7L * 24 * 3600);
        check(X509_set_pubkey(x, value.key) == 1, "X509_set_pubkey");
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("petwatch loopback test server"),
                                   -1, -1, 0);
        check(X509_set_issuer_name(x, name) == 1, "X509_set_issuer_name");
        addExtension(x, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, NID_key_usage, "critical,digitalSignature,keyCertSign");
        addExtension(x, NID_ext_key_usage, "serverAuth");
        // Hashes the public key, which must already be set.
        addExtension(x, NID_subject_key_identifier, "hash");
        addExtension(x, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        // Comes after the last change to the certificate, because the signature covers the fields
        // set above.
        check(X509_sign(x, value.key, EVP_sha256()) > 0, "X509_sign");

        BIO* mem = BIO_new(BIO_s_mem());
        check(mem && PEM_write_bio_X509(mem, x) == 1, "PEM_write_bio_X509");
        char* data = nullptr;
        long len = BIO_get_mem_data(mem, &data);
        // `data` points into the BIO and has no terminating zero, so it is copied by length before
        // the BIO is freed.
        value.certPem.assign(data, static_cast<size_t>(len));
        BIO_free(mem);
    }
    ~Holder() {
        X509_free(value.cert);
        EVP_PKEY_free(value.key);
    }
};
}  // namespace

// The holder owns the certificate and key and frees them at exit, so callers must not.
const TestCertificate& testCertificate() {
    static Holder holder;
    return holder.value;
}

// Returns the path of a new file that the caller has to remove, as FakeGameServer::stop() does. An
// unset or empty TMPDIR means /tmp.
std::string writeTempFile(const std::string& prefix, const std::string& text) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    // Fills in the six X's in place, so `pattern` is the real name afterwards.
    int fd = ::mkstemp(pattern.data());
    check(fd >= 0, "mkstemp");
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // Closes and removes the file before check() throws, so that no half-written one is left
        // behind.
        if (n <= 0) {
            ::close(fd);
            ::unlink(pattern.c_str());
            check(false, "write");
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return pattern;
}

}  // namespace testsupport
