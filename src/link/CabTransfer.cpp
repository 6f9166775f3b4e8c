/*
 * Builds the requests for cabs, high-resolution cabs and NAM models, and joins the cab replies
 * into a CAB_DUMP. The two cab forms share one CabAssembler: a CabForm tells it which function
 * codes to expect, and the header's code decides which header parser runs. A header must come
 * first, then the data, then the trailer; the cab counts as whole only when the byte total and the
 * XOR checksum both agree. NAM replies are not read here, only requested.
 */
#include "link/CabTransfer.h"

#include "link/TransferReplies.h"
#include "link/TransferWords.h"

using namespace transferwords;

namespace
{
constexpr int acknowledgeFunction = 0x64;
constexpr int trailerChecksumOffset = 6;

/** Models 6, 7 and 8 send the cab number high septet first. */
bool cabNumberHighFirst (int modelId) noexcept { return modelId >= 6 && modelId <= 8; }

// Leaves both outputs alone when the function does not match. The size is a count of words, not
// bytes, and where it starts depends on how many septets the cab number takes.
bool parseCabHeader (const juce::uint8* data, int size, int& number, int& cabSize)
{
    if (! hasFunction (data, size, CabHeaderFunction))
        return false;

    const int model = data[4];
    // Tested before the family check, since models 6 to 8 would otherwise fall into the one-septet
    // layout of the other older models.
    if (cabNumberHighFirst (model))
    {
        // Bytes 0x01, 0x05 give 1 * 128 + 5 = cab 133; read low septet first they would give 641.
        number = (int) ((ReadSeptets (data, size, 6, 1) << 7) | ReadSeptets (data, size, 7, 1));
        cabSize = (int) ReadSeptets (data, size, 8, 2);
    }
    else if (! IsNewerFamilyModel (model))
    {
        // The number takes a single septet here, so the size begins one byte earlier than in the
        // other two layouts.
        number = (int) ReadSeptets (data, size, 6, 1);
        cabSize = (int) ReadSeptets (data, size, 7, 2);
    }
    else
    {
        number = (int) ReadSeptets (data, size, 6, 2);
        cabSize = (int) ReadSeptets (data, size, 8, 2);
    }
    return true;
}

bool parseHiResHeader (const juce::uint8* data, int size, int& bank, int& slot, int& cabSize)
{
    if (! hasFunction (data, size, HiResCabHeaderFunction))
        return false;

    bank = (int) ReadSeptets (data, size, 6, 1);
    slot = (int) ReadSeptets (data, size, 7, 2);
    cabSize = (int) ReadSeptets (data, size, 9, 3);
    return true;
}

bool parseWords32 (const juce::uint8* data, int size, int function, int& wordCount, juce::MemoryBlock& words,
                   bool append)
{
    // The 4 is the size in bytes of a stored word; append joins successive messages, while the
    // single-message parsers pass false to replace the content.
    return readDataWords (data, size, function, septetsPerWord32, 4, wordCount, words, append);
}

/** The functions of one of the two cab forms. */
struct CabForm
{
    int header, data, trailer;
};

constexpr CabForm standardForm { CabHeaderFunction, CabDataFunction, CabTrailerFunction };
constexpr CabForm hiResForm { HiResCabHeaderFunction, HiResCabDataFunction, HiResCabTrailerFunction };

/** Joins the replies of one cab. Whole only with a header, data agreeing with the
    header's size and a trailer whose checksum matches. */
class CabAssembler
{
public:
    // Resets the target before any reply is looked at, so a failed read does not preserve the
    // previous cab.
    CabAssembler (const CabForm& f, CAB_DUMP& target) : form (f), cab (target) { cab = CAB_DUMP(); }

    bool add (const juce::uint8* data, int size)
    {
        const int function = functionOf (data, size);
        // An acknowledgement carries no cab content: it is accepted in any position and changes no
        // state.
        if (function == acknowledgeFunction)
            return true;

        if (function == form.header)
        {
            int number = 0, slot = 0, words = 0;
            if (form.header == CabHeaderFunction)
                parseCabHeader (data, size, number, words);
            else
                parseHiResHeader (data, size, number, slot, words);

            cab.number = number;
            // A header starts the cab afresh: words gathered before it are dropped and an earlier
            // trailer no longer counts.
            cab.data.reset();
            announcedWords = words;
            haveHeader = true;
            haveTrailer = false;
            return true;
        }

        if (function == form.data)
        {
            int n = 0;
            // Data after the trailer are refused, since its checksum closes the cab. The count n
            // is not kept because isWhole compares the total size instead.
            return ! haveTrailer && parseWords32 (data, size, form.data, n, cab.data, true);
        }

        if (function == form.trailer)
        {
            // Only stored here; the comparison waits for isWhole, when all the words are in.
            checksum = ReadSeptets (data, size, trailerChecksumOffset, septetsPerWord32);
            haveTrailer = true;
            return true;
        }

        return false;
    }

    bool isWhole() const
    {
        // Sizes are compared in bytes: a header announcing 1024 words needs exactly 4096 bytes,
        // neither fewer nor more.
        return haveHeader && haveTrailer
            && cab.data.getSize() == 4 * (size_t) announcedWords
            && xorWords32 (cab.data.getData(), cab.data.getSize()) == checksum;
    }

private:
    CabForm form;
    CAB_DUMP& cab;
    int announcedWords = 0;
    bool haveHeader = false;
    bool haveTrailer = false;
    juce::uint32 checksum = 0;
};

bool parseCabReplies (const DeviceMessage* request, int requestFunction, const CabForm& form, CAB_DUMP& cab)
{
    // Both request codes are admitted because an IR transfer is answered with the same reply
    // forms.
    return assembleReplies (request, { requestFunction, IrTransferRequestFunction }, CabAssembler (form, cab));
}

/** Payload of the 0x1A and 0x1C requests: bank one septet, slot two septets low first. */
void buildBankSlotRequest (DeviceMessage* request, int function, int bank, int slot, int modelId)
{
    if (request == nullptr)
        return;

    juce::uint8 payload[3];
    WriteSeptets (payload, (juce::uint32) bank, 1);
    // Slot 200 is 1 * 128 + 72 and travels as 0x48, 0x01 after the bank byte.
    WriteSeptets (payload + 1, (juce::uint32) slot, 2);
    buildRequest (*request, function, payload, 3, modelId, 3);
}
} // namespace

//==============================================================================
int GetCabDumpReplyCount (int modelId) noexcept { return modelId >= 0x10 && modelId <= 0x12 ? 10 : 66; }

int GetCabWordsPerMessage (int modelId) noexcept { return IsNewerFamilyModel (modelId) ? 256 : 32; }

void BuildCabDumpRequest (DeviceMessage* request, int cabNumber, int modelId)
{
    if (request == nullptr)
        return;

    juce::uint8 payload[2];
    int length = 2;
    // Must choose the same layout per model as parseCabHeader. Cab 300 goes out as 0x02, 0x2C on
    // models 6 to 8 and as 0x2C, 0x02 on the newer family.
    if (cabNumberHighFirst (modelId))
    {
        payload[0] = (juce::uint8) ((cabNumber >> 7) & 0x7F);
        payload[1] = (juce::uint8) (cabNumber & 0x7F);
    }
    else if (! IsNewerFamilyModel (modelId))
    {
        payload[0] = (juce::uint8) (cabNumber & 0x7F);
        // Shortens the payload to the single septet these models use; the second byte of the
        // buffer stays unset and is not part of the request.
        length = 1;
    }
    else
    {
        WriteSeptets (payload, (juce::uint32) cabNumber, 2);
    }
    buildRequest (*request, CabDumpRequestFunction, payload, length, modelId, GetCabDumpReplyCount (modelId));
}

bool ParseCabHeader (const juce::MidiMessage& message, int& cabNumber, int& size)
{
    return parseCabHeader (message.getRawData(), message.getRawDataSize(), cabNumber, size);
}

bool ParseCabData (const juce::MidiMessage& message, int& wordCount, juce::MemoryBlock& words)
{
    return parseWords32 (message.getRawData(), message.getRawDataSize(), CabDataFunction, wordCount, words, false);
}

bool ParseCabDumpReplies (const DeviceMessage* request, CAB_DUMP& cab)
{
    // The standard form makes the assembler read 0x7A headers; high-resolution replies are not
    // taken as cab data here.
    return parseCabReplies (request, CabDumpRequestFunction, standardForm, cab);
}

void BuildHiResCabRequest (DeviceMessage* request, int bank, int slot, int modelId)
{
    buildBankSlotRequest (request, HiResCabRequestFunction, bank, slot, modelId);
}

bool ParseHiResCabHeader (const juce::MidiMessage& message, int& bank, int& slot, int& size)
{
    return parseHiResHeader (message.getRawData(), message.getRawDataSize(), bank, slot, size);
}

bool ParseHiResCabData (const juce::MidiMessage& message, juce::MemoryBlock& words)
{
    // Needed only to satisfy parseWords32; callers can take the word count from the block's size
    // divided by 4.
    int n = 0;
    return parseWords32 (message.getRawData(), message.getRawDataSize(), HiResCabDataFunction, n, words, false);
}

bool ParseHiResCabReplies (const DeviceMessage* request, CAB_DUMP& cab)
{
    // The slot in the header is parsed but not kept, so a caller who needs it must remember what
    // it asked for.
    return parseCabReplies (request, HiResCabRequestFunction, hiResForm, cab);
}

void BuildNamReadRequest (DeviceMessage* request, int bank, int slot, int modelId)
{
    // The payload is the same as for a high-resolution cab; the function code alone tells the two
    // requests apart.
    buildBankSlotRequest (request, NamReadRequestFunction, bank, slot, modelId);
}
