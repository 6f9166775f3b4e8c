#pragma once
// The block library of the edited device (model 17): which saved blocks may
// be loaded into the connected unit, and the conversion of blocks whose
// parameters come from a sibling model or an older firmware.
#include "model/BlockLibraryManager.h"
#include "model/FamilyTranslator.h"

class TK7BlockLibraryManager : public OstraBlockLibraryManager
{
public:
    /** The edited device's model id. */
    static constexpr int32_t kModelId = 17;

    /** Blocks of the device's own model: 8 when saved on a newer firmware than
        the device runs, else 0, with conversion for the types whose parameters
        changed at majors 5, 8 and 12 when the block predates the change and
        the device does not. Other models: the compatibility rows. */
    int32_t CheckCompatibility (const BLOCK_ORIGIN* origin, int32_t effectType, bool& convert) override;

    /** Rebuilds a block-data message set of another model or firmware as the
        device's, channel by channel through the family translator. 0, or 9
        when the data is not a block-data set or cannot be translated. */
    int32_t ConvertBlock (const BLOCK_ORIGIN* origin, juce::MemoryBlock& data) override;

    /** How a translator is made for each conversion (none: nothing converts). */
    void SetTranslatorFactory (FamilyTranslatorFactory factory) { m_translatorFactory = std::move (factory); }

private:
    FamilyTranslatorFactory m_translatorFactory;
};
