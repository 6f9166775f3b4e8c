#pragma once
// What an update file (unit firmware, a data update, Variobox data, foot-
// controller firmware) must be before a byte of it goes to the unit: a half
// image programmed into flash can leave the unit unable to start.
#include <juce_core/juce_core.h>

/** The function ids an update stream is made of: a header first, data
    messages, an end message last. The foot-controller firmware uses one id
    throughout and is readdressed to the unit, so any model byte is taken. */
struct UPDATE_STREAM_SHAPE
{
    int header = 0, data = 0, end = 0;
    bool anyModel = false;

    static const UPDATE_STREAM_SHAPE firmware, dataUpdate, variobox, footController;
};

/** Every message framed (F0 00 01 74 ... F7 with only data bytes between),
    its checksum right, its model byte `modelByte` (unless the shape takes any)
    and the stream whole: the header first, the end last, nothing else in
    between. Empty when the stream may be sent, else a text naming the fault. */
juce::String CheckUpdateStream (const void* data, size_t size, const UPDATE_STREAM_SHAPE& shape, int modelByte);
