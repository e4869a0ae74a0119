#pragma once
#include <openssl/types.h>

#include <string>

namespace testsupport {

// A key and a self-signed certificate for 127.0.0.1 and localhost, valid for a week from now. Made
// once per process, on first use, so HTTPS tests do not pay for key generation each time.
struct TestCertificate {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    std::string certPem;
};

const TestCertificate& testCertificate();

// Writes text to a new file in the temporary folder (TMPDIR or /tmp) and returns its path.
std::string writeTempFile(const std::string& prefix, const std::string& text);

}  // namespace testsupport
