/*
 * Keeps colour marks as lists of colour groups and turns them into checked bytes and back. Names
 * enter through AddNameToGroup, from AddName as well as from Decode; it takes a name out of its
 * old group before adding it to the new one, so lookups can stop at the first match. Encode nests
 * one length-prefixed record per list inside the file, and Decode walks the same layout with one
 * reader for the file and one for each record.
 */
#include "skin/ColorAssignments.h"

#include "skin/OrnUtilities.h"

namespace
{
// The file's check bytes follow the rule of the SysEx checksum: the XOR of
// the bytes, kept to seven bits.
juce::uint8 CheckByte (const juce::uint8* bytes, size_t count)
{
    juce::uint8 sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum ^= bytes[i];
    // Bytes 0x81 and 0x03 XOR to 0x82 and are kept as 0x02; no bytes at all give 0.
    return (juce::uint8) (sum & 0x7F);
}

/** Reads little-endian fields from [pos, end) and never past end. */
struct ByteReader
{
    const juce::uint8* data;
    size_t pos;
    size_t end;

    // Subtracting cannot wrap for a huge n, as pos + n could, but it needs pos <= end: advance pos
    // only by what Fits has granted.
    bool Fits (size_t n) const { return end - pos >= n; }

    // Makes no check itself: Fits must have granted the four bytes first.
    juce::int32 ReadInt32()
    {
        auto v = (juce::int32) juce::ByteOrder::littleEndianInt (data + pos);
        pos += 4;
        return v;
    }
};

juce::String NameFromBytes (const juce::uint8* bytes, size_t length)
{
    // A name ends at its first NUL byte.
    size_t n = 0;
    while (n < length && bytes[n] != 0)
        ++n;

    auto* text = reinterpret_cast<const char*> (bytes);
    if (juce::CharPointer_UTF8::isValidString (text, (int) n))
        return juce::String::fromUTF8 (text, (int) n);

    // Bytes that are not UTF-8 are taken as Latin-1, one character each.
    return Latin1ToString (bytes, (int) n);
}

bool RemoveName (COLOR_LIST& list, const juce::String& name)
{
    for (auto* group : list.m_groups)
    {
        auto index = group->m_names.indexOf (name, false);
        if (index >= 0)
        {
            group->m_names.remove (index);
            return true;
        }
    }
    return false;
}

COLOR_GROUP* FindOrAddGroup (COLOR_LIST& list, juce::int32 colorIndex)
{
    for (auto* group : list.m_groups)
        if (group->m_colorIndex == colorIndex)
            return group;

    auto* group = list.m_groups.add (new COLOR_GROUP());
    group->m_colorIndex = colorIndex;
    return group;
}

void WriteName (juce::MemoryOutputStream& out, const juce::String& name)
{
    // Length in bytes followed by the UTF-8 bytes, so that names beyond 7-bit
    // ASCII come back whole.
    auto bytes = name.getNumBytesAsUTF8();
    // The count leaves out the terminating NUL, so a two-letter ASCII name is written as the
    // number 2 and two bytes.
    out.writeInt ((int) bytes);
    out.write (name.toRawUTF8(), bytes);
}
} // namespace

COLOR_ASSIGNMENTS::~COLOR_ASSIGNMENTS() = default;

void COLOR_ASSIGNMENTS::AddName (juce::int32 listId, const juce::String& name, juce::int32 colorIndex)
{
    if (name.isEmpty() || (listId == cabListId && name == "EMPTY"))
        return;

    COLOR_LIST* target = nullptr;
    for (auto* list : m_lists)
    {
        if (list->m_listId == listId)
        {
            target = list;
            break;
        }
    }

    // A missing list is created even for colour 0, which then leaves it without groups.
    if (target == nullptr)
    {
        target = m_lists.add (new COLOR_LIST());
        target->m_listId = listId;
    }

    AddNameToGroup (*target, colorIndex, name);
}

void COLOR_ASSIGNMENTS::AddNameToGroup (COLOR_LIST& list, juce::int32 colorIndex, const juce::String& name)
{
    if (colorIndex == 0)
    {
        RemoveName (list, name);
        return;
    }

    // The pointer survives the removal, because RemoveName deletes names and leaves emptied groups
    // in place. Marking a name again with its present colour moves it to the end of that group.
    auto* target = FindOrAddGroup (list, colorIndex);
    RemoveName (list, name);
    target->m_names.add (name);
}

juce::int32 COLOR_ASSIGNMENTS::FindColorIndex (juce::int32 listId, const juce::String& name) const
{
    for (auto* list : m_lists)
    {
        if (list->m_listId != listId)
            continue;

        for (auto* group : list->m_groups)
            if (group->m_names.contains (name, false))
                return group->m_colorIndex;

        // The search ends at the first list with the id, even if a later one shares it; Decode
        // adds one list per record without merging equal ids.
        return 0;
    }
    return 0;
}

std::unordered_map<juce::String, juce::int32> COLOR_ASSIGNMENTS::ColorsOfList (juce::int32 listId) const
{
    std::unordered_map<juce::String, juce::int32> colours;
    for (auto* list : m_lists)
    {
        if (list->m_listId != listId)
            continue;

        // The first group holding a name gives its colour, as in FindColorIndex.
        for (auto* group : list->m_groups)
            for (auto& name : group->m_names)
                colours.emplace (name, group->m_colorIndex);
        break;
    }
    return colours;
}

void COLOR_ASSIGNMENTS::Clear (COLOR_LIST& list)
{
    list.m_groups.clear();
}

juce::MemoryBlock COLOR_ASSIGNMENTS::Encode() const
{
    juce::MemoryOutputStream out;
    out.writeShort (m_version);
    out.writeInt (m_lists.size());

    for (auto* list : m_lists)
    {
        // The record is built apart because its length goes before it. One group with the name
        // "AB" takes 4 + 4 + 4 + 4 + 4 + 2 = 22 bytes, and the length written is 23, since it
        // counts the record's check byte.
        juce::MemoryOutputStream body;
        body.writeInt (list->m_listId);
        body.writeInt (list->m_groups.size());

        for (auto* group : list->m_groups)
        {
            body.writeInt (group->m_colorIndex);
            body.writeInt (group->m_names.size());
            for (auto& name : group->m_names)
                WriteName (body, name);
        }

        body.writeByte ((char) CheckByte (static_cast<const juce::uint8*> (body.getData()), body.getDataSize()));
        out.writeInt ((int) body.getDataSize());
        out.write (body.getData(), body.getDataSize());
    }

    // Covers everything before it, including the records' own check bytes.
    out.writeByte ((char) CheckByte (static_cast<const juce::uint8*> (out.getData()), out.getDataSize()));
    return out.getMemoryBlock();
}

bool COLOR_ASSIGNMENTS::Decode (const void* data, size_t size)
{
    m_lists.clear();

    auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes == nullptr || size == 0)
        return false;

    const size_t checkPos = size - 1;
    if (CheckByte (bytes, checkPos) != bytes[checkPos])
        return false;

    ByteReader file { bytes, 0, checkPos };
    // Below three bytes there is no room for a version ahead of the check byte; pos then stays 0,
    // so it cannot pass end, and the count fails to fit.
    if (size >= 3)
    {
        m_version = (juce::int16) juce::ByteOrder::littleEndianShort (bytes);
        file.pos = 2;
    }

    if (! file.Fits (4))
        return false;

    auto count = file.ReadInt32();
    if (count < 0)
        return false;

    // Every count and length is bounded by the bytes present: a loop ends at
    // the first field that does not fit, so a damaged file cannot make reading
    // run on or reach past the data.
    bool clean = true;
    for (juce::int32 r = 0; r < count; ++r)
    {
        if (! file.Fits (4))
            return false;

        auto length = file.ReadInt32();
        auto* list = m_lists.add (new COLOR_LIST());

        // Order matters: a length of 0 or less must be refused before length - 1 is used as a
        // size, and the fit must be known before the check byte is read.
        if (length <= 0 || ! file.Fits ((size_t) length)
            || CheckByte (bytes + file.pos, (size_t) length - 1) != bytes[file.pos + (size_t) length - 1])
            return false;

        ByteReader body { bytes, file.pos, file.pos + (size_t) length - 1 };
        // The file reader steps over the whole record before its body is parsed, so a malformed
        // body can be abandoned and the next record still starts at the right place.
        file.pos += (size_t) length;

        if (! body.Fits (4))
        {
            clean = false;
            continue;
        }
        list->m_listId = body.ReadInt32();

        if (! body.Fits (4))
        {
            clean = false;
            continue;
        }

        auto groups = body.ReadInt32();
        bool recordOk = groups >= 0;
        for (juce::int32 g = 0; recordOk && g < groups; ++g)
        {
            if (! body.Fits (8))
            {
                recordOk = false;
                break;
            }
            auto colorIndex = body.ReadInt32();
            auto names = body.ReadInt32();
            if (names < 0)
            {
                recordOk = false;
                break;
            }

            // A group that has lost all its names stays, as it did before saving.
            if (colorIndex != 0)
                FindOrAddGroup (*list, colorIndex);

            for (juce::int32 n = 0; n < names; ++n)
            {
                if (! body.Fits (4))
                {
                    recordOk = false;
                    break;
                }
                auto nameLength = body.ReadInt32();
                if (nameLength < 0 || ! body.Fits ((size_t) nameLength))
                {
                    recordOk = false;
                    break;
                }
                // A name repeated within the record ends up in the group read last, or in none if
                // that colour is 0.
                AddNameToGroup (*list, colorIndex, NameFromBytes (bytes + body.pos, (size_t) nameLength));
                body.pos += (size_t) nameLength;
            }
        }

        // Bytes left over in a record also count as damage, though its names are kept and reading
        // goes on.
        if (! recordOk || body.pos != body.end)
            clean = false;
    }

    return clean && file.pos == file.end;
}
