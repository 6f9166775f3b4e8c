#include "app/SecondInstanceNotice.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstring>

namespace
{
constexpr juce::uint32 kMagic = 0x544b3752; // "TK7R"
constexpr int kConnectTimeoutMs = 300;
// Every notice starts with this, so that an empty command line still makes a
// message (the connection drops empty ones).
constexpr const char* kPrefix = "TK7-Raze:";
} // namespace

class SecondInstanceNotice::Listener : public juce::InterprocessConnection
{
public:
    explicit Listener (std::function<void (const juce::String&)> handler)
        : juce::InterprocessConnection (true, kMagic), received (std::move (handler))
    {
        Listen();
    }

    ~Listener() override { disconnect(); }

    void Listen()
    {
        listening = createPipe (GetPipeName(), -1, false);
    }

    void connectionMade() override {}

    void connectionLost() override
    {
        // Each copy that writes closes its end: listen again for the next one.
        juce::MessageManager::callAsync ([safe = juce::WeakReference<Listener> (this)] {
            if (auto* self = safe.get())
            {
                self->disconnect();
                self->Listen();
            }
        });
    }

    void messageReceived (const juce::MemoryBlock& message) override
    {
        const auto text = message.toString();
        if (received && text.startsWith (kPrefix))
            received (text.substring ((int) std::strlen (kPrefix)));
    }

    bool listening = false;
    std::function<void (const juce::String&)> received;
    JUCE_DECLARE_WEAK_REFERENCEABLE (Listener)
};

SecondInstanceNotice::SecondInstanceNotice (std::function<void (const juce::String&)> received)
    : listener (std::make_unique<Listener> (std::move (received)))
{
}

SecondInstanceNotice::~SecondInstanceNotice() = default;

bool SecondInstanceNotice::IsListening() const
{
    return listener != nullptr && listener->listening;
}

juce::String SecondInstanceNotice::GetPipeName()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName();
    const auto digest = juce::SHA256 (folder.toUTF8()).toHexString().substring (0, 16);
    return "TK7-Raze-" + digest;
}

bool SecondInstanceNotice::SendToRunningInstance (const juce::String& commandLine)
{
    struct Sender : juce::InterprocessConnection
    {
        Sender() : juce::InterprocessConnection (false, kMagic) {}
        ~Sender() override { disconnect(); }
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    } sender;

    if (! sender.connectToPipe (GetPipeName(), kConnectTimeoutMs))
        return false;
    const auto text = (kPrefix + commandLine).toStdString();
    return sender.sendMessage (juce::MemoryBlock (text.data(), text.size()));
}
