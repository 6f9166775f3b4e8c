// The exchange's replies on any bytes: the search reply read for both kinds,
// every property of its results shown as each kind of table cell, and a
// downloaded file checked as a preset and as a cab.
#include "../FuzzSupport.h"

#include "exchange/KorChangeProtocol.h"
#include "exchange/KorChangeTableListBox.h"
#include "sim/ExchangeCorpus.h"

// Reads the same bytes as a search reply and as a downloaded file, once for each kind. Only the
// search reply has a rule to keep, enforced by a trap; the cell texts and the download check just
// have to return.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    using namespace KorChangeProtocol;
    for (const auto kind : { kindPresets, kindCabs })
    {
        const auto reply = ReadSearchReply (data, size, kind);
        // A reply that was not read must leave a total of 0 and no rows. The trap turns a breach
        // into a crash, so libFuzzer keeps the input.
        if (! reply.read && (reply.total != 0 || ! reply.rows.empty()))
            __builtin_trap();
        // Results that are no array, and elements that are no object, give null here and are
        // skipped. Each property is shown as all three cell types whatever its JSON type, so a
        // "downloads" of 3 is also asked for as a bool and as a string.
        if (const auto* results = reply.results.getArray(); results != nullptr && kind == kindPresets)
            for (const auto& result : *results)
                if (auto* object = result.getDynamicObject())
                    for (const auto& property : object->getProperties())
                        for (const char* type : { "int", "bool", "string" })
                            (void) KorChangeTableListBoxModel::CellText (result, { property.name, type });
        const juce::MemoryBlock file (data, size);
        (void) IsUsableDownload (kind, file);
    }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    const auto text = [] (const char* t) { return juce::MemoryBlock (t, strlen (t)); };
    // The id is a number in the first text and a string in the second, so the corpus starts with
    // both forms; the third is a reply with no results.
    std::vector<juce::MemoryBlock> seeds {
        text (R"({"totalPages":2,"totalResults":23,"results":[{"id":5000,"author":"a","name":"n","date":"2026-01-01",)"
              R"("downloads":3,"cabtype":"4x12","finepoint":true,"echoprint":false,"live":1,"description":"d","filename":"c.syx"}]})"),
        text (R"({"totalResults":1,"results":[{"id":"7","fw":"12.1","genre":"Jazz","artist":"x","song":"y","instrument":"z"}]})"),
        text (R"({"totalResults":0,"results":[]})"),
    };
    const auto root = ScratchFolder().getChildFile ("exchange");
    // If the corpus cannot be written, the three JSON texts are the only seeds.
    if (tk7sim::WriteExchangeCorpus (root))
        for (const auto& f : { root.getChildFile ("presets").getChildFile (tk7sim::ExchangePresetFileName (0)),
                               root.getChildFile ("cabs").getChildFile (tk7sim::ExchangeCabFileName (0)) })
        {
            juce::MemoryBlock block;
            f.loadFileAsData (block);
            seeds.push_back (block);
        }
    return seeds;
}
