/*
 * Checks how COLOR_ASSIGNMENTS keeps names under colour numbers, list by list, and how its encoded
 * form is written and read back. The first tests call AddName and FindColorIndex and look into the
 * lists and groups; the later ones compare Encode with fixed bytes and feed Decode with whole and
 * damaged files. The helpers build those files byte by byte instead of through Encode, so a
 * mistake shared by Encode and Decode cannot hide. Each record and the file as a whole end in a
 * check byte, which a test must recompute after changing a byte if the reader is to get further.
 */
#include "skin/ColorAssignments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> ToBytes (const juce::MemoryBlock& block)
{
    auto* p = static_cast<const uint8_t*> (block.getData());
    return { p, p + block.getSize() };
}

// Low byte first. The cast to unsigned comes before the shift, so a negative value gives its two's
// complement bytes: -2 becomes FE FF FF FF.
void Append32 (std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((uint8_t) ((uint32_t) v >> (8 * i)));
}

// The range is half open, and an empty one gives 0. Bit 7 is dropped at the end: 0x41 ^ 0xE9 is
// 0xA8 and yields 0x28.
uint8_t Xor7 (const std::vector<uint8_t>& bytes, size_t begin, size_t end)
{
    uint8_t x = 0;
    for (auto i = begin; i < end; ++i)
        x ^= bytes[i];
    return (uint8_t) (x & 0x7F);
}

/** A data file around hand-made record bodies, with correct check bytes, so
    that the reader gets past the checks to the fields inside. */
std::vector<uint8_t> FileWithRecords (int32_t count, const std::vector<std::vector<uint8_t>>& bodies)
{
    std::vector<uint8_t> file { 1, 0 };
    // The count is written as given, whatever the number of bodies, so a case can promise more or
    // fewer records than follow.
    Append32 (file, count);
    for (auto body : bodies)
    {
        body.push_back (Xor7 (body, 0, body.size()));
        // The length includes the check byte: the 22 bytes of one list with one group and the name
        // "AB" are announced as 23.
        Append32 (file, (int32_t) body.size());
        file.insert (file.end(), body.begin(), body.end());
    }
    // Taken last, because it covers everything before it, the record checks included.
    file.push_back (Xor7 (file, 0, file.size()));
    return file;
}

std::vector<uint8_t> Ints (std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (auto v : values)
        Append32 (out, v);
    return out;
}

std::vector<uint8_t> operator+ (std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

bool Decode (COLOR_ASSIGNMENTS& colors, const std::vector<uint8_t>& bytes)
{
    // For an empty vector data() may be null, so the reader then has to go by the length of 0.
    return colors.Decode (bytes.data(), bytes.size());
}
} // namespace

TEST (ColorAssignments, NamesMoveBetweenGroupsAndColourZeroRemoves)
{
    COLOR_ASSIGNMENTS colors;
    colors.AddName (0, "Lead", 3);
    colors.AddName (0, "Crunch", 3);
    // Takes Lead out of the group for colour 3. The group for its new colour is appended, so the
    // groups stand in order of first use: 3, then 5.
    colors.AddName (0, "Lead", 5);
    EXPECT_EQ (colors.FindColorIndex (0, "Lead"), 5);
    EXPECT_EQ (colors.FindColorIndex (0, "Crunch"), 3);

    ASSERT_EQ (colors.m_lists.size(), 1);
    auto& groups = colors.m_lists[0]->m_groups;
    ASSERT_EQ (groups.size(), 2);
    EXPECT_EQ (groups[0]->m_names, juce::StringArray ("Crunch"));
    EXPECT_EQ (groups[1]->m_names, juce::StringArray ("Lead"));

    // Assigning the same colour again moves the name to the end of its group.
    colors.AddName (0, "Crunch", 5);
    // The call before left this group as Lead, Crunch; this one turns it into Crunch, Lead.
    colors.AddName (0, "Lead", 5);
    EXPECT_EQ (groups[1]->m_names, juce::StringArray ("Crunch", "Lead"));

    colors.AddName (0, "Lead", 0);
    colors.AddName (0, "Crunch", 0);
    // 0 is also the answer for a name that never had a colour.
    EXPECT_EQ (colors.FindColorIndex (0, "Lead"), 0);
    ASSERT_EQ (groups.size(), 2); // emptied groups stay
    EXPECT_TRUE (groups[0]->m_names.isEmpty());
    EXPECT_TRUE (groups[1]->m_names.isEmpty());
}

TEST (ColorAssignments, ListsAreSeparateAndNamesExact)
{
    COLOR_ASSIGNMENTS colors;
    colors.AddName (11, "EMPTY", 4); // an unused cab slot
    colors.AddName (0, "EMPTY", 4);
    colors.AddName (0, "", 4);
    colors.AddName (0, "clean", 2);
    // Differs from the name in list 0 by case as well as by list, so the lookups below catch a
    // search that ignores case and one that crosses lists.
    colors.AddName (60, "Clean", 7);

    EXPECT_EQ (colors.FindColorIndex (11, "EMPTY"), 0);
    EXPECT_EQ (colors.FindColorIndex (0, "EMPTY"), 4);
    EXPECT_EQ (colors.FindColorIndex (0, "clean"), 2);
    EXPECT_EQ (colors.FindColorIndex (0, "Clean"), 0);
    EXPECT_EQ (colors.FindColorIndex (60, "Clean"), 7);
    EXPECT_EQ (colors.FindColorIndex (60, "clean"), 0);
    EXPECT_EQ (colors.m_lists.size(), 2); // list 11 never got a record

    // List 0 got its record first and so stands at index 0; clearing it must leave list 60 alone.
    COLOR_ASSIGNMENTS::Clear (*colors.m_lists[0]);
    EXPECT_EQ (colors.FindColorIndex (0, "EMPTY"), 0);
    EXPECT_EQ (colors.FindColorIndex (60, "Clean"), 7);
}

TEST (ColorAssignments, FileBytes)
{
    COLOR_ASSIGNMENTS empty;
    EXPECT_EQ (ToBytes (empty.Encode()), tk7test::bytes ({ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 }));

    COLOR_ASSIGNMENTS one;
    one.AddName (0, "AB", 3);
    // The record check is 1 ^ 3 ^ 1 ^ 2 ^ 0x41 ^ 0x42 = 0x02. A record and its check cancel out in
    // the low seven bits, which leaves 1 ^ 1 ^ 0x17 = 0x17 for the file check.
    EXPECT_EQ (ToBytes (one.Encode()), tk7test::bytes ({
        0x01, 0x00,              // version
        0x01, 0x00, 0x00, 0x00,  // one list
        0x17, 0x00, 0x00, 0x00,  // 23 bytes follow
        0x00, 0x00, 0x00, 0x00,  // list id 0
        0x01, 0x00, 0x00, 0x00,  // one group
        0x03, 0x00, 0x00, 0x00,  // colour 3
        0x01, 0x00, 0x00, 0x00,  // one name
        0x02, 0x00, 0x00, 0x00, 0x41, 0x42,
        0x02,                    // record check
        0x17 }));                // file check
}

TEST (ColorAssignments, RoundTripKeepsOrderVersionAndNonAsciiNames)
{
    COLOR_ASSIGNMENTS colors;
    colors.m_version = 7;
    // Added against alphabetical order, so that any sorting would show in the byte comparison at
    // the end.
    colors.AddName (11, "Cab 2", 9);
    colors.AddName (11, "Cab 1", 9);
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9 Lead");
    colors.AddName (0, cafe, 0x7FFF0000);
    colors.AddName (0, "Clean", 1);
    colors.AddName (60, "Amp", 2);
    colors.AddName (60, "Amp", 0); // leaves an empty group
    auto data = colors.Encode();

    COLOR_ASSIGNMENTS loaded;
    EXPECT_TRUE (loaded.Decode (data.getData(), data.getSize()));
    EXPECT_EQ (loaded.m_version, 7);
    EXPECT_EQ (loaded.FindColorIndex (0, cafe), 0x7FFF0000);
    // Encoding again compares what the lookups cannot show: the order of lists, groups and names,
    // and the empty group in list 60.
    EXPECT_EQ (ToBytes (loaded.Encode()), ToBytes (data));
}

TEST (ColorAssignments, ReadingStopsAtDamageWithoutReadingPastTheData)
{
    const auto oneGroupAB = Ints ({ 5, 1, 3, 1, 2 }) + tk7test::bytes ({ 'A', 'B' }); // list 5, colour 3, "AB"
    auto emptyFile = tk7test::bytes ({ 1, 0, 0, 0, 0, 0, 1 });
    auto badCheck = emptyFile;
    badCheck.back() ^= 1;
    auto badRecordCheck = FileWithRecords (2, { oneGroupAB, oneGroupAB });
    // The first body starts at 10, after version (2), count (4) and length (4). Four bytes on is
    // the low byte of its group count, which goes from 1 to 0x11.
    badRecordCheck[10 + 4] ^= 0x10; // inside the first body: its check no longer matches
    // Makes the file check right again, so that the reader gets as far as the broken record.
    badRecordCheck.back() = Xor7 (badRecordCheck, 0, badRecordCheck.size() - 1);
    auto lengthBeyondEnd = FileWithRecords (1, { oneGroupAB });
    // The low byte of the record length: 23 becomes 64, while 24 bytes follow the length field.
    lengthBeyondEnd[6] = 0x40;
    lengthBeyondEnd.back() = Xor7 (lengthBeyondEnd, 0, lengthBeyondEnd.size() - 1);
    auto truncated = FileWithRecords (1, { oneGroupAB });
    // Cuts off the B and both check bytes. The last byte is now A, 0x41, where the check over the
    // bytes before it would be 0x13.
    truncated.resize (truncated.size() - 3);
    auto zeroLength = tk7test::bytes ({ 1, 0, 1, 0, 0, 0, 0, 0, 0, 0 });
    zeroLength.push_back (Xor7 (zeroLength, 0, zeroLength.size()));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        bool clean;
        // A record that fails at its length or its check still counts as a list here, with id 0
        // and no names.
        int lists;        // records read
        int firstListId;  // when there is one
        juce::StringArray firstNames; // names of the first record, all groups
    };
    // A wrong file check leaves no list at all. Damage inside a record keeps what was read before
    // it: with the huge group count the one real group stays, with the negative name length just
    // the id 5.
    const Case cases[] = {
        { "no lists", emptyFile, true, 0, 0, {} },
        { "one list", FileWithRecords (1, { oneGroupAB }), true, 1, 5, { "AB" } },
        { "empty file", {}, false, 0, 0, {} },
        { "file check wrong", badCheck, false, 0, 0, {} },
        { "truncated file", truncated, false, 0, 0, {} },
        { "record check wrong", badRecordCheck, false, 1, 0, {} },
        { "record longer than the file", lengthBeyondEnd, false, 1, 0, {} },
        { "record of length 0", zeroLength, false, 1, 0, {} },
        { "record of its check byte alone", FileWithRecords (1, { {} }), false, 1, 0, {} },
        { "more records counted than present", FileWithRecords (0x7FFFFFFF, { oneGroupAB }), false, 1, 5, { "AB" } },
        { "huge group count", FileWithRecords (1, { Ints ({ 5, 0x7FFFFFFF, 3, 1, 2 }) + tk7test::bytes ({ 'A', 'B' }) }), false, 1, 5, { "AB" } },
        { "huge name count", FileWithRecords (1, { Ints ({ 5, 1, 3, 0x7FFFFFFF, 2 }) + tk7test::bytes ({ 'A', 'B' }) }), false, 1, 5, { "AB" } },
        { "negative group count", FileWithRecords (1, { Ints ({ 5, -1 }) }), false, 1, 5, {} },
        { "negative name length", FileWithRecords (1, { Ints ({ 5, 1, 3, 1, -2 }) }), false, 1, 5, {} },
        { "name longer than its record", FileWithRecords (1, { Ints ({ 5, 1, 3, 1, 50 }) + tk7test::bytes ({ 'A', 'B' }) }), false, 1, 5, {} },
        { "record without group count", FileWithRecords (1, { Ints ({ 5 }) }), false, 1, 5, {} },
        { "name ends at a zero byte", FileWithRecords (1, { Ints ({ 5, 1, 3, 1, 3 }) + tk7test::bytes ({ 'A', 0, 'B' }) }), true, 1, 5, { "A" } },
        { "Latin-1 name", FileWithRecords (1, { Ints ({ 5, 1, 3, 1, 2 }) + tk7test::bytes ({ 'A', 0xE9 }) }), true, 1, 5, { juce::String::fromUTF8 ("A\xc3\xa9") } },
        { "colour 0 drops the name", FileWithRecords (1, { Ints ({ 5, 1, 0, 1, 2 }) + tk7test::bytes ({ 'A', 'B' }) }), true, 1, 5, {} },
        { "bytes after the last record", FileWithRecords (0, { oneGroupAB }), false, 0, 0, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        COLOR_ASSIGNMENTS colors;
        colors.AddName (1, "before", 2); // always replaced
        EXPECT_EQ (Decode (colors, c.file), c.clean);
        ASSERT_EQ (colors.m_lists.size(), c.lists);
        if (c.lists == 0)
            continue;
        EXPECT_EQ (colors.m_lists[0]->m_listId, c.firstListId);
        juce::StringArray names;
        for (auto* group : colors.m_lists[0]->m_groups)
            names.addArray (group->m_names);
        EXPECT_EQ (names, c.firstNames);
    }
}
