#pragma once
// Makes an SVG tree from outside safe to hand to the framework's SVG drawer,
// which follows links between elements without a depth limit, reads any file
// an image element names, and decodes embedded pictures with decoders that
// crash on damaged data.
#include <juce_core/juce_core.h>

/** False when the picture's links (href to "#id", url(#id)) form a loop (the
    framework would recurse on it without end), or when its numbers, carried
    through its transforms, view boxes and links, could reach coordinates near
    the integer range (the framework turns them into integer bounds without a
    check). Otherwise true, after a trailing line command without its number
    was dropped from path data (the framework's path reader would step past
    the end of the text), after every
    image element that names anything but an embedded picture, or whose
    embedded picture does not decode, was removed, and every embedded picture
    left was written afresh as PNG by the framework's own encoder. */
bool IsDrawableSvg (juce::XmlElement& svg);
