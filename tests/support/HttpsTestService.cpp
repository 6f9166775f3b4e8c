/*
 * Runs a Python HTTPS server as a child process tied to the life of an object. The first use has
 * openssl make two CAs and three server certificates in a temporary folder, which later services
 * of the process share. The constructor picks a certificate, spawns the script with pipes on its
 * standard input and output, and takes the port from the first line printed. Requests come back
 * through a log file that is read afresh on each call. A failure does not throw: it leaves an
 * error text and no positive port.
 */
#include "support/HttpsTestService.h"

#include "support/TestSupport.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tk7test
{
namespace
{
bool RunOpenssl (const juce::StringArray& args, juce::String& error)
{
    juce::ChildProcess process;
    juce::StringArray command ("openssl");
    command.addArray (args);
    if (! process.start (command, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
    {
        error = "openssl did not start";
        return false;
    }
    // Reading to the end of the output comes before the exit code, so a talkative child cannot
    // block on a full pipe.
    const auto output = process.readAllProcessOutput();
    if (process.getExitCode() != 0)
    {
        error = "openssl " + args[0] + ": " + output;
        return false;
    }
    return true;
}

/** The certificates, made once per test process in a folder removed at exit. */
struct Certificates
{
    juce::File dir;
    juce::String error;

    // The steps at the end are chained with &&: each CA exists before the leaf it signs, and the
    // first failure stops the rest, leaving its message in error.
    Certificates() : dir (juce::File::createTempFile ("tk7certs"))
    {
        dir.createDirectory();
        const auto f = [this] (const char* name) { return dir.getChildFile (name).getFullPathName(); };
        // With -nodes the private keys are written unencrypted, so neither openssl nor the server
        // has to ask for a pass phrase.
        const juce::StringArray ecKey { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes" };
        const auto makeCa = [&] (const char* stem, const char* name) {
            juce::StringArray a { "req", "-x509" };
            a.addArray (ecKey);
            a.addArray ({ "-keyout", f ((juce::String (stem) + ".key").toRawUTF8()), "-out",
                          f ((juce::String (stem) + ".pem").toRawUTF8()), "-days", "2", "-subj",
                          juce::String ("/CN=") + name, "-addext", "basicConstraints=critical,CA:TRUE",
                          "-addext", "keyUsage=critical,keyCertSign,cRLSign" });
            return RunOpenssl (a, error);
        };
        // The host name goes into subjectAltName through the extension file, as the signing step
        // takes its extensions from there. The request's subject is the same for every leaf and
        // names no host.
        const auto makeLeaf = [&] (const char* stem, const char* ca, const char* altName) {
            const auto ext = dir.getChildFile (juce::String (stem) + ".ext");
            ext.replaceWithText (juce::String ("subjectAltName=") + altName
                                 + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
            juce::StringArray request { "req" };
            request.addArray (ecKey);
            request.addArray ({ "-keyout", f ((juce::String (stem) + ".key").toRawUTF8()), "-out",
                                f ((juce::String (stem) + ".csr").toRawUTF8()), "-subj", "/CN=TK7 test service" });
            juce::StringArray sign { "x509", "-req", "-in", f ((juce::String (stem) + ".csr").toRawUTF8()),
                                     "-CA", f ((juce::String (ca) + ".pem").toRawUTF8()),
                                     "-CAkey", f ((juce::String (ca) + ".key").toRawUTF8()),
                                     "-CAcreateserial", "-days", "2", "-extfile", ext.getFullPathName(),
                                     "-out", f ((juce::String (stem) + ".pem").toRawUTF8()) };
            return RunOpenssl (request, error) && RunOpenssl (sign, error);
        };
        (void) (makeCa ("ca", "TK7 Test CA") && makeCa ("otherca", "TK7 Other CA")
                && makeLeaf ("trusted", "ca", "IP:127.0.0.1") && makeLeaf ("otherca-leaf", "otherca", "IP:127.0.0.1")
                && makeLeaf ("otherhost", "ca", "DNS:other.example.invalid"));
    }
    ~Certificates() { dir.deleteRecursively(); }

    static Certificates& Get()
    {
        // Built on the first call and kept until exit. A failed build is kept too, so every later
        // service reports the same error instead of running openssl again.
        static Certificates certificates;
        return certificates;
    }

    // The names returned must match the stems given to makeLeaf, since the .pem and .key paths are
    // put together from them.
    juce::String Stem (ServiceCertificate c) const
    {
        switch (c)
        {
            case ServiceCertificate::otherCa: return "otherca-leaf";
            case ServiceCertificate::otherHost: return "otherhost";
            case ServiceCertificate::trusted: break;
        }
        return "trusted";
    }
};

/** The first line the child prints, waiting at most `timeoutMs`. */
juce::String ReadFirstLine (int fd, int timeoutMs)
{
    std::string line;
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < until)
    {
        pollfd p { fd, POLLIN, 0 };
        // Waits in slices of 100 ms so that the deadline is looked at again between them.
        if (poll (&p, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read (fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return {};
}
} // namespace

juce::File HttpsTestService::CaFile()
{
    // Asking for this file makes the certificates if no service has started yet. A leaf signed by
    // otherca does not chain to it.
    return Certificates::Get().dir.getChildFile ("ca.pem");
}

HttpsTestService::HttpsTestService (ServiceCertificate certificate, const juce::File& root, int64_t bigSize)
{
    auto& certs = Certificates::Get();
    if (certs.error.isNotEmpty())
    {
        m_error = certs.error;
        return;
    }
    m_log = certs.dir.getNonexistentChildFile ("requests", ".log");
    // Made now, not at the first request: a service started next would
    // otherwise pick the same name and share (and delete) this log.
    m_log.create();
    const auto stem = certs.Stem (certificate);
    const auto script = sourceDir().getChildFile ("tests/support/https_test_service.py");
    std::vector<std::string> args { "python3",
                                    script.getFullPathName().toStdString(),
                                    "--cert",
                                    certs.dir.getChildFile (stem + ".pem").getFullPathName().toStdString(),
                                    "--key",
                                    certs.dir.getChildFile (stem + ".key").getFullPathName().toStdString(),
                                    "--log",
                                    m_log.getFullPathName().toStdString(),
                                    "--big-size",
                                    std::to_string (bigSize) };
    if (root != juce::File())
    {
        args.push_back ("--root");
        args.push_back (root.getFullPathName().toStdString());
    }
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn has returned.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    int in[2], out[2];
    if (pipe (in) != 0 || pipe (out) != 0)
    {
        m_error = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, in[0], 0);
    posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
    posix_spawn_file_actions_addclose (&actions, in[1]);
    posix_spawn_file_actions_addclose (&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawnp (&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    close (in[0]);
    // The parent gives up its copy of the write end; otherwise a child that died early would not
    // show as end of output, and the read would wait out its full time.
    close (out[1]);
    // Held until the destructor, so the child's standard input stays open while this object lives.
    m_stdinFd = in[1];
    if (spawned != 0)
    {
        close (out[0]);
        m_error = "python3 did not start";
        return;
    }
    m_pid = pid;
    const auto line = ReadFirstLine (out[0], 10000);
    close (out[0]);
    // Text that does not start with a number, or an empty line, converts to 0, so a timeout and an
    // early exit both end in the error below. A line "45123" gives port 45123.
    m_port = line.getIntValue();
    if (m_port <= 0)
        m_error = "the service printed no port";
}

HttpsTestService::~HttpsTestService()
{
    if (m_stdinFd >= 0)
        close (m_stdinFd);
    // The test matters beyond skipping work: kill with the initial -1 would signal every process
    // the user may signal.
    if (m_pid > 0)
    {
        kill (m_pid, SIGTERM);
        int status = 0;
        // Waiting reaps the child, and it has ended before its log is deleted.
        waitpid (m_pid, &status, 0);
    }
    m_log.deleteFile();
}

juce::String HttpsTestService::Url (const juce::String& path) const
{
    return "https://127.0.0.1:" + juce::String (m_port) + path;
}

std::vector<LoggedRequest> HttpsTestService::Requests() const
{
    std::vector<LoggedRequest> requests;
    juce::StringArray lines;
    lines.addLines (m_log.loadFileAsString());
    for (const auto& line : lines)
    {
        const auto v = juce::JSON::parse (line);
        // An incomplete or blank line does not parse to an object and is passed over.
        if (v.isObject())
            requests.push_back ({ v["method"].toString(), v["path"].toString(), v["body"].toString() });
    }
    return requests;
}
} // namespace tk7test
