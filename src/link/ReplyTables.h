#pragma once
// The transport thread's reply tables: which received function answers which
// request function, and which headers announce how many replies follow.
#include "link/DeviceMessage.h"

/** Looks the received message up in the table of its family (newer: our
    manufacturer and model 0x10 or above; older: the rest) against the
    request's function. When its row matches, applies the row's reply-count
    rule to the request and returns true; the caller then adds the reply.
    The message is at least 6 bytes long and begins with F0; `requestFunction`
    is -1 when the request has no usable function byte. */
bool MatchReplyRow (DeviceMessage& request, int requestFunction, const juce::MidiMessage& reply);
