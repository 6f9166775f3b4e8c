#pragma once
// What the exchange tests share.
#include <juce_core/juce_core.h>

namespace exchangetest
{
/** One value of a URL-encoded form as the service decodes it; "<absent>" when the key is not sent. */
inline juce::String FormValue (const juce::String& form, const juce::String& key)
{
    for (const auto& field : juce::StringArray::fromTokens (form, "&", ""))
        if (field.upToFirstOccurrenceOf ("=", false, false) == key)
            return juce::URL::removeEscapeChars (field.fromFirstOccurrenceOf ("=", false, false));
    return "<absent>";
}
} // namespace exchangetest
