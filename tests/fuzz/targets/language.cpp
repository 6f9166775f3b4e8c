// The language file beside the executable.
#include "../FuzzSupport.h"

#include "skin/LocalizedText.h"

// Stores the input as default.laxml in a scratch folder, loads it through LocalizedText and then
// asks for the text of each id below messageCount.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    auto folder = ScratchFolder().getChildFile ("languages");
    folder.createDirectory();
    folder.getChildFile ("default.laxml").replaceWithData (data, size);

    LocalizedText catalogue;
    catalogue.SetLanguageFolder (folder);
    catalogue.SetTables (kMessageKeyTable, kMessageTextTable);
    catalogue.SetLanguage (2);
    for (int id = 0; id < LocalizedText::messageCount; ++id)
        (void) catalogue.GetText (id);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    juce::XmlElement root ("PROPERTIES");
    // Takes the first eight keys of the real table, so those entries reach GetText under ids it
    // looks up.
    for (int id = 0; id < 8; ++id)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", juce::String (kMessageKeyTable[id].text));
        // The line break, angle brackets, ampersand and quotes make the writer escape the value
        // and the reader undo it.
        e->setAttribute ("val", "Text " + juce::String (id) + "\n<line> & \"more\"");
    }
    auto text = root.toString();
    return { juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) };
}
