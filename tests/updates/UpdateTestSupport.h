#pragma once
// What the update tests share: the loopback service with a folder of served
// files, endpoints pointing at it, and the shipped skins.
#include "skin/OrnUtilities.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/HttpsTestService.h"
#include "support/MessageLoop.h"
#include "updates/UpdateFetch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace updatetest
{
/** A new, empty folder in the temporary folder. It is made in the one step
    that picks its name, so test processes running side by side never share
    one: a shared folder hands a process the other's feeds (whose addresses
    name a service it does not trust) and loses its files when the other
    ends. */
inline juce::File FreshFolder (const char* prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "no temporary folder " << pattern << ": " << std::strerror (errno);
        return {};
    }
    return juce::File (pattern);
}

/** A folder of served files and the service over it. */
struct Served
{
    juce::File root;
    std::unique_ptr<tk7test::HttpsTestService> service;

    explicit Served (tk7test::ServiceCertificate certificate = tk7test::ServiceCertificate::trusted)
        : root (FreshFolder ("tk7-served"))
    {
        service = std::make_unique<tk7test::HttpsTestService> (certificate, root);
    }
    ~Served()
    {
        service.reset();
        root.deleteRecursively();
    }

    ::testing::AssertionResult Started() const
    {
        if (service->IsRunning())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << service->Error();
    }

    /** Replaced in one step (the editor's own safe write: a file beside it
        renamed over it), so a request meanwhile gets the old bytes or the
        new, never a 404 (no bytes: an empty file). */
    void Put (const juce::String& path, const juce::MemoryBlock& data) const
    {
        const auto file = root.getChildFile (path);
        EXPECT_EQ (WriteFileData (file, data), juce::String()) << file.getFullPathName();
    }
    void Put (const juce::String& path, const juce::String& text) const
    {
        Put (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    juce::String Url (const juce::String& path) const { return service->Url (path); }

    UpdateEndpoints Endpoints() const
    {
        return { Url ("/rss/access/"), Url ("/rss/firmware/firmware.xml"), "https://support.example.invalid/",
                 tk7test::HttpsTestService::CaFile().getFullPathName() };
    }

    /** How many requests asked for the path (query ignored). */
    int Count (const juce::String& path) const
    {
        int n = 0;
        for (auto& r : service->Requests())
            n += r.path.upToFirstOccurrenceOf ("?", false, false) == path ? 1 : 0;
        return n;
    }
};

/** Bytes 0, 1, 2 ... of the given length. */
inline juce::MemoryBlock Pattern (size_t size)
{
    juce::MemoryBlock data (size);
    for (size_t i = 0; i < size; ++i)
        static_cast<uint8_t*> (data.getData())[i] = (uint8_t) (i * 7 + 3);
    return data;
}

/** A fresh folder of its own, deleted with the object. */
struct Folder
{
    juce::File dir { FreshFolder ("tk7-updates") };
    ~Folder() { dir.deleteRecursively(); }
};

/** A shipped skin with its archive loaded. */
inline std::unique_ptr<SkinManager> LoadSkin (bool tool)
{
    auto skin = std::make_unique<SkinManager>();
    auto zip = tool ? ResourceArchive::OpenToolArchive() : ResourceArchive::OpenEditorArchive();
    EXPECT_EQ (ResourceArchive::LoadSkin (skin.get(), *zip), "");
    return skin;
}
} // namespace updatetest
