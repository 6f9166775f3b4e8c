// The outside-XML reader on any bytes.
#include "../FuzzSupport.h"

#include "skin/XmlReader.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    auto result = XmlReader::Read (data, size);

    // The root is used after a successful read only; writing it out as text walks the whole parsed
    // tree.
    if (result.ok())
        (void) result.root->toString();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    return { EmbeddedEntry ("__components.xml"), EmbeddedEntry ("__amp_layout.xml"),
             EmbeddedEntry ("__components.xml", true) };
}
