#pragma once
// Display case for the value names the unit reports (mostly in capitals):
// each word gets a capital first letter and lower-case further letters, while
// known abbreviations, ordinals, dimensions, possessives and a few fixed
// spellings keep or get their own form.
#include <juce_core/juce_core.h>

/** Replaces every text of the list by its tidied form; count and order stay. */
void CleanUpValueTexts (juce::StringArray& texts);

/** The tidied form of one text. */
juce::String CleanUpValueText (const juce::String& text);
