#pragma once
// The simulated unit's own handling of the wire format, written apart from
// the editor's codecs so that a fault in them cannot hide behind the same
// fault on the far end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tk7sim
{
using Bytes = std::vector<uint8_t>;

constexpr uint8_t unitModel = 0x11;
constexpr uint8_t anyModel = 0x7F;

/** F0 00 01 74 model function payload checksum F7. */
Bytes Frame (uint8_t model, uint8_t function, const Bytes& payload);
/** The same envelope with another maker's three id bytes (other gear on a
    shared port); the checksum holds by our rule. */
Bytes ForeignFrame (const uint8_t (&maker)[3], uint8_t model, uint8_t function, const Bytes& payload = {});
/** True when the message is framed as ours and its checksum holds. */
bool IsValidFrame (const uint8_t* m, size_t n);

void PutSeptets (Bytes& out, uint32_t value, int count);
uint32_t GetSeptets (const uint8_t* m, size_t n, size_t offset, int count);

/** 8-to-7 packing: one bit string, most significant bit first, 7 bits a septet. */
Bytes Pack (const Bytes& data);
Bytes Unpack (const uint8_t* septets, size_t count, size_t byteCount);

/** One generic (function 0x01) message, either direction. */
struct Generic
{
    uint32_t subFunction = 0, effect = 0, parameter = 0, value = 0, extra = 0;
    Bytes data;

    static bool Decode (const uint8_t* m, size_t n, Generic& out);
    Bytes Encode (uint8_t model) const;
};

uint32_t FloatBits (float f);
float BitsFloat (uint32_t v);
/** `text` in a zero-padded block of `size` bytes. */
Bytes TextBlock (const std::string& text, size_t size);
} // namespace tk7sim
