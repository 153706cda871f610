/*
 * Makes a key and a certificate signed with that same key, then writes both as PEM files into a
 * new temporary folder. The OpenSSL objects live only during Make; the returned struct carries
 * just paths. Nothing deletes the folder by itself, so the caller has to call Remove.
 */
#include "testing/logserver/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace pitlune::testing {

namespace {

// The lambda's type serves as the deleter, so the pointer frees its object on every way out,
// including a throw from Check.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void WritePem(const std::string& path, const auto& write) {
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "cannot open a PEM file");
    // The result is kept until the file is closed, since Check may throw.
    const bool ok = write(file);
    std::fclose(file);
    Check(ok, "cannot write a PEM file");
}

}  // namespace

TestCertificate TestCertificate::Make(const std::string& commonName, const std::vector<std::string>& dnsNames,
                                      const std::vector<std::string>& ipAddresses) {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation failed");
    Owned<X509, X509_free> cert(X509_new());
    Check(cert != nullptr, "X509_new failed");
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    // Counts up across calls, so certificates made in one process under the same name still differ
    // in serial number.
    static int serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Valid from an hour ago, which allows for slightly differing clocks, until 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);

    std::string san;
    for (const auto& dns : dnsNames) san += (san.empty() ? "" : ",") + std::string("DNS:") + dns;
    for (const auto& ip : ipAddresses) san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    const std::pair<int, std::string> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"}, {NID_subject_alt_name, san}};
    for (const auto& [nid, value] : extensions) {
        if (value.empty()) continue;
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        Check(ext != nullptr, "bad extension");
        // X509_add_ext stores a copy, so the extension is still ours to free.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers every field set above. Success returns the
    // signature's length, hence the comparison with zero.
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing failed");

    TestCertificate made;
    std::string pattern = (std::filesystem::temp_directory_path() / "pitlune-cert-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the folder name can be read from the pattern
    // only afterwards.
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    made.folder = pattern;
    made.certFile = made.folder + "/cert.pem";
    made.keyFile = made.folder + "/key.pem";
    WritePem(made.certFile, [&](FILE* f) { return PEM_write_X509(f, cert.get()) == 1; });
    WritePem(made.keyFile,
             [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1; });
    return made;
}

// The error code overload keeps a failed or repeated removal from throwing.
void TestCertificate::Remove() const {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace pitlune::testing
