#pragma once
// A certificate authority made for one test run, and server certificates it signs, written as
// PEM files into a fresh temporary folder that is removed with the object. Nothing is cached:
// every fixture makes its own, so no key outlives the run.

#include <string>

namespace pitlune::testing {

class TestCertificates {
public:
    // Which server certificate the fixture presents.
    enum class ServerKind {
        Trusted,    // signed by this CA, for IP 127.0.0.1
        OtherCa,    // for IP 127.0.0.1, but signed by a second CA the client does not trust
        OtherName,  // signed by this CA, but for the name "other.invalid" only
    };

    explicit TestCertificates(ServerKind kind = ServerKind::Trusted);
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // The CA the client is to trust.
    const std::string& CaFile() const { return m_caFile; }
    const std::string& ServerCertFile() const { return m_certFile; }
    const std::string& ServerKeyFile() const { return m_keyFile; }

private:
    std::string m_folder;
    std::string m_caFile;
    std::string m_certFile;
    std::string m_keyFile;
};

}  // namespace pitlune::testing
