/*
 * Checks how the effect manager decodes definition replies, resolves lookups, stores parameter
 * values and serves lookups while another thread rewrites the definitions. Definition encodes a
 * set of fields as reply bytes, SetParamDefinition decodes them, and FindParamDefinition shows
 * what was kept. Value does the same job for the value store. Definitions are shared by all
 * effects of a type, so several tests store under one effect id and read under another. The last
 * test works on a single effect definition without a manager.
 */
#include "model/EffectManager.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The defaults form a definition the manager accepts, so a test sets just the fields it is about
// and a refusal can be traced to them.
struct DefinitionFields
{
    uint32_t flags = 0x10;  // display kind 1
    float minimum = 0.0f;
    float maximum = 10.0f;
    float displayScale = 1.0f;
    float fourthValue = 0.5f;
    uint32_t hasNames = 0;
    uint16_t attributes = 0;
};

// Writes the bytes lowest first whatever the host's byte order, so 0xA5 becomes A5 00 00 00.
void PutU32 (juce::MemoryBlock& block, size_t offset, uint32_t v)
{
    uint8_t b[4] = { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) };
    block.copyFrom (b, (int) offset, 4);
}

void PutF32 (juce::MemoryBlock& block, size_t offset, float v)
{
    // Copies the bit pattern instead of converting the number, so NaN and infinity reach the
    // decoder intact.
    uint32_t bits;
    std::memcpy (&bits, &v, 4);
    PutU32 (block, offset, bits);
}

/** A definition reply's data in the 32- or 36-byte layout; other sizes are padded or cut. */
juce::MemoryBlock Definition (const DefinitionFields& f, size_t size = 32, uint32_t unreadAt16 = 0)
{
    // The block is always built at 36 zeroed bytes and brought to the requested size at the end.
    // Writing the last field therefore stays in bounds even for a 31-byte reply.
    juce::MemoryBlock block (36, true);
    // Just the exact size 36 selects the longer layout, which has one more word at offset 16 and
    // moves the later fields up by four: the display scale goes from 16 to 20. Sizes 33 and 35
    // keep the short layout with zero bytes behind it.
    size_t shift = size == 36 ? 4 : 0;
    // A conspicuous first word would show up in a decoded field if the decoder read from the wrong
    // offset.
    PutU32 (block, 0, 0xDEADBEEF);
    PutU32 (block, 4, f.flags);
    PutF32 (block, 8, f.minimum);
    PutF32 (block, 12, f.maximum);
    if (shift != 0)
        PutU32 (block, 16, unreadAt16);
    PutF32 (block, 16 + shift, f.displayScale);
    PutF32 (block, 20 + shift, f.fourthValue);
    PutU32 (block, 24 + shift, f.hasNames);
    // The bits above the low 16 are set on purpose: the attributes must come out as 0x0001,
    // without any trace of 0xAB.
    PutU32 (block, 28 + shift, f.attributes | 0xAB0000u);
    block.setSize (size, true);
    return block;
}

PARAM_VALUE Value (uint16_t effectId, uint16_t paramId, float value, int32_t index = 0, const char* display = "")
{
    PARAM_VALUE v;
    v.effectId = effectId;
    v.paramId = paramId;
    v.value = value;
    v.valueIndex = index;
    v.displayText = display;
    return v;
}
} // namespace

TEST (EffectManagerDefinitions, BothLayoutsGiveTheSameDefinition)
{
    DefinitionFields f;
    // The display kind is the upper half of this byte: 0xA5 shifted right by four is 10. The flags
    // themselves must be kept whole.
    f.flags = 0xA5;
    f.minimum = -12.0f;
    f.maximum = 24.0f;
    f.displayScale = 100.0f;
    f.fourthValue = 3.0f;
    f.attributes = 0x0001;

    // The third run fills the extra word with ones. Equal results in all three runs show that this
    // word has no influence on the definition.
    for (auto [size, unread] : { std::pair<size_t, uint32_t> { 32, 0 }, { 36, 0 }, { 36, 0xFFFFFFFF } })
    {
        TK7EffectManager manager;
        ASSERT_TRUE (manager.SetParamDefinition (58, 7, Definition (f, size, unread))) << size;
        auto* def = manager.FindParamDefinition (58, 7);
        ASSERT_NE (def, nullptr);
        EXPECT_EQ (def->paramId, 7);
        EXPECT_EQ (def->flags, 0xA5u);
        EXPECT_EQ (def->GetDisplayKind(), 10);
        EXPECT_FLOAT_EQ (def->minimum, -12.0f);
        EXPECT_FLOAT_EQ (def->maximum, 24.0f);
        EXPECT_FLOAT_EQ (def->displayScale, 100.0f);
        EXPECT_FLOAT_EQ (def->fourthValue, 3.0f);
        EXPECT_EQ (def->attributes, 0x0001);
        EXPECT_TRUE (def->changed);
    }
}

TEST (EffectManagerDefinitions, ValueNameBitAndModifierMaximum)
{
    TK7EffectManager manager;
    DefinitionFields f;
    f.attributes = 0x8001;
    ASSERT_TRUE (manager.SetParamDefinition (58, 1, Definition (f)));
    EXPECT_EQ (manager.FindParamDefinition (58, 1)->attributes, 0x8001);

    f.attributes = 0x0001;
    // Any nonzero word counts as having names, hence 5 and not 1. It adds the bit 0x8000 to the
    // attributes, so 0x0001 becomes 0x8001, the same result as when the unit sends the bit itself.
    f.hasNames = 5;
    ASSERT_TRUE (manager.SetParamDefinition (58, 2, Definition (f, 36)));
    EXPECT_EQ (manager.FindParamDefinition (58, 2)->attributes, 0x8001);
    EXPECT_TRUE (manager.FindParamDefinition (58, 2)->HasValueNames());

    // Modifier blocks allow four values for parameter 17 whatever the unit reports.
    f.maximum = 10.0f;
    ASSERT_TRUE (manager.SetParamDefinition (3, 17, Definition (f)));
    ASSERT_TRUE (manager.SetParamDefinition (3, 16, Definition (f)));
    EXPECT_FLOAT_EQ (manager.FindParamDefinition (3, 17)->maximum, 4.0f);
    // Effect 34 was never given a definition; it has the same type as effect 3 and so finds the
    // one stored there. Parameter 16 keeps its 10, which shows that the limit is tied to parameter
    // 17.
    EXPECT_FLOAT_EQ (manager.FindParamDefinition (34, 17)->maximum, 4.0f);
    EXPECT_FLOAT_EQ (manager.FindParamDefinition (3, 16)->maximum, 10.0f);
}

TEST (EffectManagerDefinitions, RefusedInput)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    DefinitionFields good;

    struct Case { const char* what; uint16_t effectId; juce::MemoryBlock data; };
    // Each changed case starts from a fresh copy of the good fields, so it differs from an
    // accepted reply in one field only.
    auto with = [good] (auto change) { auto f = good; change (f); return Definition (f); };
    // A wrong size, an effect without a type and an unusable minimum or maximum refuse the whole
    // reply. Being finite is not enough: 1.0e30 is refused, while the 5.0e8 of the next test is
    // accepted.
    std::vector<Case> cases {
        { "empty", 58, juce::MemoryBlock() },
        { "31 bytes", 58, Definition (good, 31) },
        { "33 bytes", 58, Definition (good, 33) },
        { "35 bytes", 58, Definition (good, 35) },
        { "effect 0", 0, Definition (good) },
        { "effect without type", 206, Definition (good) },
        { "NaN minimum", 58, with ([&] (DefinitionFields& f) { f.minimum = nan; }) },
        { "NaN maximum", 58, with ([&] (DefinitionFields& f) { f.maximum = nan; }) },
        { "infinite maximum", 58, with ([&] (DefinitionFields& f) { f.maximum = inf; }) },
        { "infinite minimum", 58, with ([&] (DefinitionFields& f) { f.minimum = -inf; }) },
        { "absurd maximum", 58, with ([&] (DefinitionFields& f) { f.maximum = 1.0e30f; }) },
    };
    for (auto& c : cases)
    {
        // A new manager for each case ties the definition count of zero to that case alone.
        TK7EffectManager manager;
        EXPECT_FALSE (manager.SetParamDefinition (c.effectId, 4, c.data)) << c.what;
        EXPECT_EQ (manager.GetDefinitionCount(), 0) << c.what;
    }
}

TEST (EffectManagerDefinitions, RangesThatWouldRunLoopsAwayAreMended)
{
    TK7EffectManager manager;
    DefinitionFields f;
    f.flags = 0x10;  // a list: the names are read index by index
    f.minimum = 2.0f;
    f.maximum = 5.0e8f;
    // A display scale or fourth value that is not finite does not refuse the reply, unlike a bad
    // minimum or maximum; it is stored as zero.
    f.displayScale = std::numeric_limits<float>::quiet_NaN();
    f.fourthValue = std::numeric_limits<float>::infinity();
    ASSERT_TRUE (manager.SetParamDefinition (58, 1, Definition (f)));
    auto* list = manager.FindParamDefinition (58, 1);
    EXPECT_FLOAT_EQ (list->minimum, 2.0f);
    // Both ends of a list count as entries, hence the minus one: from 2 up to this maximum there
    // are exactly kMaxListEntries indexes.
    EXPECT_FLOAT_EQ (list->maximum, 2.0f + EffectManager::kMaxListEntries - 1);
    EXPECT_EQ (list->displayScale, 0.0f);
    EXPECT_EQ (list->fourthValue, 0.0f);

    f.flags = 0x30;  // a continuous value keeps a wide but finite range
    f.minimum = -20000.0f;
    f.maximum = 5.0e8f;
    ASSERT_TRUE (manager.SetParamDefinition (58, 2, Definition (f)));
    EXPECT_FLOAT_EQ (manager.FindParamDefinition (58, 2)->maximum, 5.0e8f);
}

TEST (EffectManagerDefinitions, LookupsAndFolding)
{
    TK7EffectManager manager;
    DefinitionFields f;
    // Besides 58/7 and 1030/0, the stored parameters are the first ones of the groups onto which
    // the lookups below fold.
    for (auto [e, p] : { std::pair<int, int> { 1, 6986 }, { 1, 6979 }, { 1, 7010 }, { 199, 0 }, { 199, 972 },
                         { 200, 216 }, { 200, 0 }, { 58, 7 }, { 1030, 0 } })
        ASSERT_TRUE (manager.SetParamDefinition ((uint16_t) e, (uint16_t) p, Definition (f))) << e << "/" << p;

    // A folded lookup lands on the first parameter of its group. For effect 1, 7009 is 6986 + 23,
    // the last of 24, and 7010 already starts the next group. For effect 199 the groups hold 108,
    // so 1079 is 972 + 107. Effect 59 folds by type instead, onto the definition stored for 58.
    struct Case { int e, p, storedE, storedP; };
    for (auto c : { Case { 1, 6990, 1, 6986 }, Case { 1, 7009, 1, 6986 }, Case { 1, 6984, 1, 6979 },
                    Case { 1, 7033, 1, 7010 }, Case { 199, 50, 199, 0 }, Case { 199, 1079, 199, 972 },
                    Case { 200, 230, 200, 216 }, Case { 200, 23, 200, 0 }, Case { 59, 7, 58, 7 } })
    {
        auto* found = manager.FindParamDefinition ((uint16_t) c.e, (uint16_t) c.p);
        // Checked before the comparison, because two failed lookups would both give null and
        // compare equal.
        EXPECT_NE (found, nullptr) << c.e << "/" << c.p;
        EXPECT_EQ (found, manager.FindParamDefinition ((uint16_t) c.storedE, (uint16_t) c.storedP));
    }

    // Outside the folded ranges, at their edges, and ids without a lookup.
    for (auto [e, p] : { std::pair<int, int> { 1, 6985 }, { 1, 7034 }, { 200, 24 }, { 199, 108 }, { 0, 5 },
                         { 1030, 0 }, { 206, 0 }, { 58, 8 } })
        EXPECT_EQ (manager.FindParamDefinition ((uint16_t) e, (uint16_t) p), nullptr) << e << "/" << p;
}

TEST (EffectManagerDefinitions, NamesAndCabinetIntegers)
{
    TK7EffectManager manager;
    // Adding a name to an unknown parameter creates its definition, with a maximum of 0. The name
    // for effect 206 is dropped, since that id has no type, and so the count below stays 1.
    manager.AddParamValueName (58, 6, "Clean");
    manager.AddParamValueName (59, 6, "Crunch");  // the second amp shares the type's definition
    manager.AddParamValueName (206, 0, "nowhere");
    auto* def = manager.FindParamDefinition (58, 6);
    ASSERT_NE (def, nullptr);
    EXPECT_EQ (def->GetValueNames(), juce::StringArray ({ "Clean", "Crunch" }));
    EXPECT_EQ (def->maximum, 0.0f);
    EXPECT_EQ (manager.GetDefinitionCount(), 1);

    // Index 2 is one past the last name. A failed read must leave the caller's text as it was.
    juce::String name = "keep";
    EXPECT_FALSE (def->GetValueName (2, name));
    EXPECT_FALSE (def->GetValueName (-1, name));
    EXPECT_EQ (name, "keep");
    // Creating the definition had set the flag. Clearing it by hand shows that a write outside the
    // list neither extends it nor marks a change, while a write inside it does.
    def->changed = false;
    def->SetValueName (5, "x");
    EXPECT_FALSE (def->changed);
    def->SetValueName (1, "Lead");
    EXPECT_TRUE (def->changed);
    EXPECT_TRUE (def->GetValueName (1, name));
    EXPECT_EQ (name, "Lead");

    // No effect id is passed here; the value ends up in the definition that cabinet ids such as 62
    // share.
    manager.AddCabinetParamValue (0xFFF0, 17);
    auto* bank = manager.FindParamDefinition (62, 0xFFF0);
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->GetIntegers(), juce::Array<int32_t> ({ 17 }));
    EXPECT_TRUE (bank->changed);

    EXPECT_TRUE (manager.HasChangedDefinitions());
    manager.ClearChangedFlags();
    EXPECT_FALSE (manager.HasChangedDefinitions());
    manager.ClearDefinitions();
    EXPECT_EQ (manager.GetDefinitionCount(), 0);
    EXPECT_EQ (manager.FindParamDefinition (58, 6), nullptr);
}

TEST (EffectManagerValues, StoreAndLookUp)
{
    TK7EffectManager manager;
    // Shunt ids and effect 0 have no value store, and trying to set a value must not create one.
    manager.SetParamValue (0, Value (1040, 1, 0.5f));
    manager.SetParamValue (0, Value (0, 1, 0.5f));
    EXPECT_EQ (manager.GetValueStoreCount(), 0);

    // Slot 5 still creates the store for effect 70, but no value can be read back, neither from
    // slot 5 nor from slot 0.
    manager.SetParamValue (5, Value (70, 1, 0.5f));
    EXPECT_EQ (manager.GetValueStoreCount(), 1);
    PARAM_VALUE out;
    EXPECT_FALSE (manager.GetParamValue (70, 1, 5, out));
    EXPECT_FALSE (manager.GetParamValue (70, 1, 0, out));

    auto first = Value (58, 7, 0.25f, 0, "first");
    // Fills the text to its last byte without a terminator. The check at the end of this test
    // expects the stored copy to end in zero at index 31.
    std::memset (first.text, 'x', sizeof (first.text));
    manager.SetParamValue (2, first);
    // The same effect, parameter and slot replace the earlier value instead of adding a second
    // one.
    manager.SetParamValue (2, Value (58, 7, 0.75f, 1, "second"));
    manager.SetParamValue (2, Value (58, 8, 0.1f));
    ASSERT_TRUE (manager.GetParamValue (58, 7, 2, out));
    EXPECT_FLOAT_EQ (out.value, 0.75f);
    EXPECT_EQ (out.displayText, "second");
    EXPECT_FALSE (manager.GetParamValue (58, 7, 1, out));
    // One store serves an effect with all its parameters and slots: effect 70 has the first,
    // effect 58 the second.
    EXPECT_EQ (manager.GetValueStoreCount(), 2);

    manager.SetParamValue (0, first);
    ASSERT_TRUE (manager.GetParamValue (58, 7, 0, out));
    EXPECT_EQ (out.text[31], 0);
}

TEST (EffectManagerValues, EmptyDisplayTextComesFromValueNames)
{
    TK7EffectManager manager;
    for (auto* name : { "Off", "Slow", "Fast" })
        manager.AddParamValueName (58, 3, name);
    // This name belongs to the exact parameter 6986, so the last two cases can tell an exact match
    // from a folded one.
    manager.AddParamValueName (1, 6986, "unfolded");

    // The value index picks the name, counted from zero: index 2 gives Fast, and effect 59 gets it
    // through the type it shares with 58. Indexes 5 and -1 lie outside the three names and leave
    // the text empty. A text that came with the value wins over the names.
    struct Case { uint16_t effectId, paramId; int index; const char* display; const char* expected; };
    for (auto c : { Case { 59, 3, 2, "", "Fast" }, Case { 58, 3, 5, "", "" }, Case { 58, 3, -1, "", "" },
                    Case { 58, 3, 1, "typed", "typed" }, Case { 1, 6986, 0, "", "unfolded" },
                    Case { 1, 6990, 0, "", "" } })  // the fallback does not fold
    {
        manager.SetParamValue (0, Value (c.effectId, c.paramId, 0.0f, c.index, c.display));
        PARAM_VALUE out;
        ASSERT_TRUE (manager.GetParamValue (c.effectId, c.paramId, 0, out));
        EXPECT_EQ (out.displayText, c.expected) << c.effectId << "/" << c.paramId << " index " << c.index;
    }
}

TEST (EffectManagerModifiers, ThirtyTwoRecords)
{
    TK7EffectManager manager;
    auto& modifiers = manager.GetModifiers();
    // The ids run from 3 to 34 without a gap, which makes 32 records and matches the effect ids of
    // the modifier type.
    ASSERT_EQ (modifiers.size(), 32u);
    EXPECT_EQ (modifiers.front()->modifierId, 3);
    EXPECT_EQ (modifiers.back()->modifierId, 34);
    EXPECT_EQ (manager.GetModifierBaseId(), 3);
    EXPECT_FALSE (manager.QueryFeature());
    // The directory does not exist, so the export has to report the failure and leaves no file
    // behind.
    EXPECT_FALSE (manager.ExportModifiersCsv ("/nonexistent/never-written.csv"));
}

// A worker fills and clears definitions while the message thread looks them
// up; the sanitizers catch any lookup that touches freed or moving storage.
TEST (EffectManagerThreads, LookupsWhileAWorkerFills)
{
    TK7EffectManager manager;
    // The manager and this flag are declared before the thread that refers to them, so they are
    // destroyed after it.
    std::atomic<bool> done { false };

    struct Filler : juce::Thread
    {
        Filler (TK7EffectManager& m, std::atomic<bool>& d) : juce::Thread ("filler"), manager (m), finished (d) {}
        void run() override
        {
            DefinitionFields f;
            f.hasNames = 1;
            for (int round = 0; round < 100; ++round)
            {
                manager.ClearDefinitions();
                // The ids 46, 50 and so on up to 118 are 19 effects, each given 12 parameters.
                for (uint16_t id = 46; id < 120; id += 4)
                    for (uint16_t p = 0; p < 12; ++p)
                    {
                        // The definition becomes visible before its name is added, so the other
                        // thread can meet it while its name list is still empty.
                        manager.SetParamDefinition (id, p, Definition (f));
                        manager.AddParamValueName (id, p, "name");
                    }
            }
            // Set after the last refill, so once the main loop sees it the definitions are
            // complete.
            finished = true;
        }
        TK7EffectManager& manager;
        std::atomic<bool>& finished;
    } filler (manager, done);

    filler.startThread();
    int found = 0;
    while (! done)
    {
        for (uint16_t id = 46; id < 120; id += 4)
        {
            // A miss is legal, because the worker may just have cleared everything. The pointer is
            // used only until the message loop runs again below and is looked up anew on the next
            // pass; keep that order when changing this loop.
            if (auto* def = manager.FindParamDefinition (id, 5))
            {
                // Keep using the pointer for a while, as a control refreshing itself would.
                for (int i = 0; i < 200; ++i)
                {
                    juce::String name;
                    // The result is ignored on purpose, as the name may not have been added yet.
                    def->GetValueName (0, name);
                    found += def->paramId == 5 && def->maximum == 10.0f ? 1 : 0;
                }
            }
            PARAM_DEFINITION_SNAPSHOT copy;
            // The copying lookup runs against the same worker, and a miss is allowed here too.
            if (manager.CopyParamDefinition (id, 11, copy))
            {
                EXPECT_EQ (copy.paramId, 11);
            }
        }
        // Lets messages posted by the worker run on this thread between two passes, when no
        // definition pointer is in use.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    filler.stopThread (10000);
    // The remaining posted messages are delivered while the manager still exists.
    EXPECT_TRUE (tk7test::DeliverPostedMessages());
    // The count is of effect types, not parameters: 19, and not 19 times 12.
    EXPECT_EQ (manager.GetDefinitionCount(), 19);
    SUCCEED() << found << " lookups found a definition";
}

// A definition remembers where it last found a few parameters; each answer
// must still be the parameter the list holds now.
TEST (EffectManager, AParameterFoundBeforeIsFoundWhereTheListHoldsItNow)
{
    EFFECT_DEFINITION def (58);
    for (uint16_t id = 0; id < 5; ++id)
        def.AddParam (id);
    auto* three = def.FindParam (3);
    ASSERT_NE (three, nullptr);
    EXPECT_EQ (def.FindParam (3), three);

    // Appended to, past the list's capacity too.
    for (uint16_t id = 5; id < 300; ++id)
        def.AddParam (id);
    EXPECT_EQ (def.FindParam (3), three);
    EXPECT_EQ (def.FindParam (299)->paramId, 299);

    // Replaced in its place.
    def.params[3] = std::make_unique<PARAM_DEFINITION> ((uint16_t) 900);
    EXPECT_EQ (def.FindParam (3), nullptr);
    EXPECT_EQ (def.FindParam (900), def.params[3].get());

    // Another list moved in, which holds the parameter elsewhere.
    EFFECT_DEFINITION other (58);
    other.AddParam (7);
    auto* moved = other.AddParam (3);
    // Makes the definition remember position 299 just before a list of two entries takes over,
    // where that position would be far past the end.
    def.FindParam (299);
    def.params = std::move (other.params);
    EXPECT_EQ (def.FindParam (3), moved);
    EXPECT_EQ (def.FindParam (299), nullptr);

    // Cleared and filled again in another order.
    def.Clear();
    EXPECT_EQ (def.FindParam (3), nullptr);
    // Adds 9 down to 0, so parameter 3 lands at position 9 - 3 = 6.
    for (uint16_t id = 10; id-- > 0;)
        def.AddParam (id);
    ASSERT_NE (def.FindParam (3), nullptr);
    EXPECT_EQ (def.FindParam (3), def.params[6].get());
}
