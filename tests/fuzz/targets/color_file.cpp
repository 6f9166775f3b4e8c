// The colour-assignments file.
#include "../FuzzSupport.h"

#include "skin/ColorAssignments.h"

// Encode runs only on a table that Decode accepted, so the writer meets names and numbers taken
// from input, not just the seed's three.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    COLOR_ASSIGNMENTS colors;
    if (colors.Decode (data, size))
        (void) colors.Encode();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    COLOR_ASSIGNMENTS colors;
    colors.AddName (0, "Lead", 3);
    colors.AddName (0, "Rhythm", 5);
    colors.AddName (COLOR_ASSIGNMENTS::cabListId, "4x12 \xc3\xa9", 1);
    return { colors.Encode() };
}
