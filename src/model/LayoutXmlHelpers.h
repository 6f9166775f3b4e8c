#pragma once
// Readers shared by the layout loader and the control reader. Tag names of the
// layout files are matched without regard to case, attribute names exactly; an
// absent attribute reads as empty text.
#include "model/LayoutRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace LayoutXml
{
/** Whether the element's tag is the name, ignoring case. */
bool TagIs (const juce::XmlElement& element, const char* tagName);

/** The first child with the tag (ignoring case), or null. */
const juce::XmlElement* FirstChild (const juce::XmlElement& element, const char* tagName);

/** Every child with the tag (ignoring case), in document order. */
std::vector<const juce::XmlElement*> Children (const juce::XmlElement& element, const char* tagName);

/** A yes-or-no value: true when its first non-blank character is 1, t, T, y or Y. */
bool ReadYesNo (const juce::String& text);

/** A decimal integer from the text's leading digits (after blanks and a sign); 0 when none. */
int32_t ReadInt (const juce::String& text);

/** Splits at any of the break characters, trims each piece and drops empty ones. */
juce::StringArray SplitList (const juce::String& text, const char* breakCharacters);

/** A number list: split at commas, each piece read with ReadInt. */
std::vector<int32_t> ReadNumberList (const juce::String& text, const char* breakCharacters = ",");

/** Appends each number once (a number already in the list is skipped). */
template <typename T>
void AppendOnce (std::vector<T>& list, int32_t value)
{
    auto v = (T) value;
    for (auto existing : list)
        if (existing == v)
            return;
    list.push_back (v);
}

/** The controlling parameter of a control, image or field: when "controllingParamName"
    names a known parameter (lookUp gives its id, -1 when unknown), its flag, its id, the
    numbers of "controllingParamValue" (repeats kept) and the comma-separated texts of
    "controllingParamStrValue" (not trimmed). Nothing is read for an unknown parameter. */
template <typename Record, typename LookUp>
void ReadControllingParam (const juce::XmlElement& element, LookUp&& lookUp, Record& record)
{
    if (! element.hasAttribute ("controllingParamName"))
        return;

    auto id = lookUp (element.getStringAttribute ("controllingParamName"));
    if (id == -1)
        return;

    record.m_hasControllingParam = true;
    record.m_controllingParamId = (decltype (record.m_controllingParamId)) id;

    for (auto value : ReadNumberList (element.getStringAttribute ("controllingParamValue")))
        record.m_controllingValues.push_back ((int16_t) value);

    record.m_controllingTexts.addTokens (element.getStringAttribute ("controllingParamStrValue"), ",", "");
}

/** Reads "version_gtet" and "version_lt" into the record's bounds when present; a
    version text "major,minor" takes the first two numbers of the rectangle parser. */
void ReadFirmwareBounds (const juce::XmlElement& element, VersionControl& record);
} // namespace LayoutXml
