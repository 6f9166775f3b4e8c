/*
 * Builds and checks the framed messages and converts the numbers inside them. Integers travel as
 * 7-bit groups, lowest group first (PutSeptets, GetSeptets), while byte data travels as one bit
 * string, highest bit first (Pack, Unpack). Generic carries both kinds in one message, and Frame
 * closes it with the checksum that IsValidFrame recomputes.
 */
#include "sim/SimWire.h"

#include <algorithm>
#include <cstring>

namespace tk7sim
{
Bytes Frame (uint8_t model, uint8_t function, const Bytes& payload)
{
    return ForeignFrame ({ 0x00, 0x01, 0x74 }, model, function, payload);
}

Bytes ForeignFrame (const uint8_t (&maker)[3], uint8_t model, uint8_t function, const Bytes& payload)
{
    // Laid out at its full length at once: envelope, payload, checksum, end.
    constexpr size_t head = 6;
    Bytes m (head + payload.size() + 2);
    m[0] = 0xF0;
    m[1] = maker[0];
    m[2] = maker[1];
    m[3] = maker[2];
    m[4] = model;
    m[5] = function;
    std::copy (payload.begin(), payload.end(), m.begin() + (long) head);
    uint8_t x = 0;
    for (size_t i = 0; i < head + payload.size(); ++i)
        x ^= m[i];
    // The XOR runs from F0 through the last payload byte. Its top bit is dropped because a byte
    // inside the envelope must stay below 0x80.
    m[m.size() - 2] = x & 0x7F;
    m.back() = 0xF7;
    return m;
}

bool IsValidFrame (const uint8_t* m, size_t n)
{
    // Eight bytes is the envelope with an empty payload. The length test comes first, so the
    // indexed reads stay inside the message.
    if (n < 8 || m[0] != 0xF0 || m[1] != 0x00 || m[2] != 0x01 || m[3] != 0x74 || m[n - 1] != 0xF7)
        return false;
    uint8_t x = 0;
    for (size_t i = 0; i + 2 < n; ++i)
        x ^= m[i];
    return (x & 0x7F) == m[n - 2];
}

void PutSeptets (Bytes& out, uint32_t value, int count)
{
    // Bits above 7 * count are dropped. 300 in two septets goes out as 0x2C, 0x02.
    for (int i = 0; i < count; ++i)
        out.push_back ((uint8_t) ((value >> (7 * i)) & 0x7F));
}

uint32_t GetSeptets (const uint8_t* m, size_t n, size_t offset, int count)
{
    uint32_t v = 0;
    // Septets past the end of the message count as zero.
    for (int i = 0; i < count && offset + (size_t) i < n; ++i)
        v |= (uint32_t) (m[offset + (size_t) i] & 0x7F) << (7 * i);
    return v;
}

Bytes Pack (const Bytes& data)
{
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    for (auto b : data)
    {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 7)
        {
            out.push_back ((uint8_t) ((acc >> (bits - 7)) & 0x7F));
            bits -= 7;
        }
    }
    // The last bits are padded with zeros on the right: the single byte 0xFF becomes 0x7F, 0x40.
    if (bits > 0)
        out.push_back ((uint8_t) ((acc << (7 - bits)) & 0x7F));
    return out;
}

Bytes Unpack (const uint8_t* septets, size_t count, size_t byteCount)
{
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < count && out.size() < byteCount; ++i)
    {
        acc = (acc << 7) | (septets[i] & 0x7F);
        bits += 7;
        if (bits >= 8)
        {
            out.push_back ((uint8_t) ((acc >> (bits - 8)) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

bool Generic::Decode (const uint8_t* m, size_t n, Generic& g)
{
    if (n < 23 || m[5] != 0x01)
        return false;
    g.subFunction = GetSeptets (m, n, 6, 2);
    g.effect = GetSeptets (m, n, 8, 2);
    g.parameter = GetSeptets (m, n, 10, 2);
    // The fifth septet holds just the top four bits of the 32.
    g.value = GetSeptets (m, n, 12, 4) | ((uint32_t) (m[16] & 0x0F) << 28);
    g.extra = GetSeptets (m, n, 17, 2);
    const size_t length = GetSeptets (m, n, 19, 2);
    // Rounded up to whole septets: 3 bytes are 24 bits and take 4. The test below also leaves room
    // for checksum and F7.
    const size_t packed = (length * 8 + 6) / 7;
    if (length > 1024 || 21 + packed + 2 > n)
        return false;
    g.data = Unpack (m + 21, packed, length);
    return true;
}

Bytes Generic::Encode (uint8_t model) const
{
    Bytes p;
    PutSeptets (p, subFunction, 2);
    PutSeptets (p, effect, 2);
    PutSeptets (p, parameter, 2);
    PutSeptets (p, value, 5);
    PutSeptets (p, extra, 2);
    PutSeptets (p, (uint32_t) data.size(), 2);
    const auto packed = Pack (data);
    p.insert (p.end(), packed.begin(), packed.end());
    return Frame (model, 0x01, p);
}

uint32_t FloatBits (float f)
{
    uint32_t v;
    std::memcpy (&v, &f, 4);
    return v;
}

float BitsFloat (uint32_t v)
{
    float f;
    std::memcpy (&f, &v, 4);
    return f;
}

Bytes TextBlock (const std::string& text, size_t size)
{
    Bytes b (size, 0);
    for (size_t i = 0; i < text.size() && i < size; ++i)
        b[i] = (uint8_t) text[i];
    return b;
}
} // namespace tk7sim
