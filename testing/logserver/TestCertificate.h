#pragma once
// A self-signed certificate made at test start: an EC P-256 key and a certificate naming
// the given DNS names and IP addresses, written as PEM files into a fresh folder. The
// certificate is its own authority, so a client trusts it through a CA-file setting.

#include <string>
#include <vector>

namespace pitlune::testing {

struct TestCertificate {
    std::string folder;
    std::string certFile;  // also the CA file a client trusts
    std::string keyFile;

    // Throws std::runtime_error when OpenSSL cannot make it.
    static TestCertificate Make(const std::string& commonName, const std::vector<std::string>& dnsNames,
                                const std::vector<std::string>& ipAddresses);
    // Removes the folder.
    void Remove() const;
};

}  // namespace pitlune::testing
