#pragma once
// The loopback HTTPS service of the network tests (https_test_service.py):
// started on a free port, ended with the object. Its certificates come from a
// test CA made by openssl the first time a service starts, so nothing in the
// tree expires and verification stays on.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace tk7test
{
/** Which certificate the service shows. */
enum class ServiceCertificate
{
    trusted,     // 127.0.0.1, signed by the test CA
    otherCa,     // 127.0.0.1, signed by a CA the tests do not trust
    otherHost    // another host name, signed by the test CA
};

struct LoggedRequest
{
    juce::String method, path, body;
};

class HttpsTestService
{
public:
    /** `root`: the folder of recorded pages served by path (none: only the modes).
        `bigSize`: the body size of the oversize and no-length modes. */
    explicit HttpsTestService (ServiceCertificate certificate = ServiceCertificate::trusted,
                               const juce::File& root = {}, int64_t bigSize = 9 * 1024 * 1024);
    ~HttpsTestService();

    /** False when openssl or python3 failed; Error() says why. */
    bool IsRunning() const noexcept { return m_port > 0; }
    const juce::String& Error() const noexcept { return m_error; }
    int Port() const noexcept { return m_port; }
    /** "https://127.0.0.1:<port>" followed by `path`. */
    juce::String Url (const juce::String& path) const;
    /** The test CA's certificate, the trust the fetcher is given. */
    static juce::File CaFile();
    /** Every request so far, oldest first. */
    std::vector<LoggedRequest> Requests() const;

private:
    int m_pid = -1;
    int m_stdinFd = -1;
    int m_port = 0;
    juce::String m_error;
    juce::File m_log;

    JUCE_DECLARE_NON_COPYABLE (HttpsTestService)
};
} // namespace tk7test
