/*
 * Builds a small certificate chain with OpenSSL and leaves it on disk as PEM files. The
 * constructor makes the CA first, then picks the issuer and the alternative name from the server
 * kind, and signs the server certificate last. The helpers share one certificate routine for CAs
 * and servers, and report failures of the checked steps by throwing through Check.
 */
#include "testing/backend/TestCertificates.h"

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

struct KeyDeleter { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertDeleter { void operator()(X509* c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key MakeKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context hands OpenSSL both certificates: "hash" is computed from the subject's public
    // key and "keyid:always" copies the issuer's key identifier. The public key must therefore be
    // set before extensions are added.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores its own copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A null issuer makes the certificate self-signed, in which case issuerKey must be the key itself.
// A null subjectAltName selects the CA extensions, any other value the server ones.
Cert MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
              const char* subjectAltName) {
    Cert cert(X509_new());
    Check(cert != nullptr, "certificate");
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Validity starts an hour in the past, so a slightly slow clock still accepts the certificate,
    // and ends 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24L * 3600L);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    // For a self-signed certificate the signer is the certificate itself, so its subject must be
    // filled in before it is copied here.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (subjectAltName == nullptr) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, subjectAltName);
        // Names its CA's key: a client trusting several test CAs (one per fixture, all of one
        // name) then finds the one that signed it.
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // The signature covers all the fields above, so it comes last; a later change would invalidate
    // it. X509_sign returns the signature's size, or 0 on failure.
    Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing");
    return cert;
}

void WriteCert(const std::string& path, X509* cert) {
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "open");
    PEM_write_X509(file, cert);
    std::fclose(file);
}

void WriteKey(const std::string& path, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "open");
    PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
}

}  // namespace

TestCertificates::TestCertificates(ServerKind kind) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pitlune-ca-XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique suffix and creates the folder, hence the
    // mutable string.
    Check(mkdtemp(pattern.data()) != nullptr, "temporary folder");
    m_folder = pattern;
    m_caFile = m_folder + "/ca.pem";
    m_certFile = m_folder + "/server.pem";
    m_keyFile = m_folder + "/server.key";

    Key caKey = MakeKey();
    Cert ca = MakeCert(caKey.get(), "Pitlune test CA", nullptr, caKey.get(), 1, nullptr);
    WriteCert(m_caFile, ca.get());

    // Both stay empty unless the kind is OtherCa. The second CA is not written to disk, so ca.pem
    // holds the first one for every kind.
    Key signerKey;
    Cert signer;
    if (kind == ServerKind::OtherCa) {
        signerKey = MakeKey();
        signer = MakeCert(signerKey.get(), "Pitlune other CA", nullptr, signerKey.get(), 2, nullptr);
    }
    X509* issuer = signer ? signer.get() : ca.get();
    EVP_PKEY* issuerKey = signer ? signerKey.get() : caKey.get();
    const char* altName = kind == ServerKind::OtherName ? "DNS:other.invalid" : "IP:127.0.0.1";
    Key serverKey = MakeKey();
    Cert server = MakeCert(serverKey.get(), "127.0.0.1", issuer, issuerKey, 3, altName);
    WriteCert(m_certFile, server.get());
    // The key is written without a cipher, so it can be loaded without a passphrase.
    WriteKey(m_keyFile, serverKey.get());
}

TestCertificates::~TestCertificates() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace pitlune::testing
