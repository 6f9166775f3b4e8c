/*
 * Cuts a text into runs of letters, digits, spaces and punctuation, rewrites each run with a look
 * at its two neighbours, and joins the runs again. Separators are runs too, so spacing and
 * punctuation come through unchanged. The functions share no state beyond a constant word list,
 * and case changes touch ASCII letters only.
 */
#include "controls/ValueTextCleanUp.h"

#include "skin/OrnUtilities.h"

namespace
{
// Words left exactly as they are (case-sensitive).
const char* const kKeptWords[] = {
    "AA", "AB", "AC", "ACB", "ACE", "ADSR", "AES", "AFS", "AQ", "AT", "PL", "BAT", "BB", "BBD", "BE", "BF", "BG", "BS",
    "BQ", "CA", "CC", "CCV", "CE", "CJ", "CS", "CV", "dB", "dBu", "dBV", "DC", "DSL", "EC", "ECC", "EF", "EL", "EJ",
    "EV", "EQ", "ORN", "FB", "PB", "FF", "FET", "FO", "FR", "FRFR", "FT", "FW", "FX", "GB", "HBE", "HRM", "HV", "II",
    "IIC", "III", "IV", "JFET", "JJ", "JM", "JP", "JS", "JVM", "KSM", "KT", "LB", "LED", "LD", "LFO", "LV", "MA", "MC",
    "ML", "NR", "OD", "ODS", "OH", "PAB", "PC", "pF", "PI", "PR", "PVH", "RCA", "RCB", "RI", "RMS", "RNR", "RV", "RW",
    "SDD", "SE", "SF", "SLP", "SM", "SPDIF", "SS", "SSB", "SV", "TAF", "TB", "TV", "TX", "UK", "UR", "US", "USA",
    "USB", "VCA", "VI", "VII", "VIII", "IX", "XTC",
};

// Character classes as the "C" locale has them. Code points above 127 belong
// to none, so text from the unit in any encoding is classified safely.
enum CharClass { kNone = 0, kLetter, kDigit, kSpace, kPunct };

CharClass ClassOf (juce::juce_wchar c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return kLetter;
    if (c >= '0' && c <= '9')
        return kDigit;
    if (c == ' ' || (c >= 9 && c <= 13))
        return kSpace;
    // Letters and digits have already returned, so what is left in this range is punctuation.
    // Control characters, 127 included, fall through to kNone.
    if (c > 32 && c < 127)
        return kPunct;
    return kNone;
}

juce::juce_wchar AsciiUpper (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
juce::juce_wchar AsciiLower (juce::juce_wchar c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool EqualsIgnoringCase (const juce::String& a, const char* b)
{
    auto p = a.getCharPointer();
    for (const char* q = b;; ++q)
    {
        const juce::juce_wchar x = p.getAndAdvance();
        // The terminators are compared as well, so "S" against "ST" fails at the end of the
        // shorter one. The cast through unsigned char keeps bytes above 127 from turning into huge
        // values.
        if (AsciiUpper (x) != AsciiUpper ((juce::juce_wchar) (unsigned char) *q))
            return false;
        if (x == 0)
            return true;
    }
}

bool IsKept (const juce::String& w)
{
    for (const char* k : kKeptWords)
        if (w == k)
            return true;
    return false;
}

juce::StringArray SplitWords (const juce::String& text)
{
    juce::StringArray words;
    juce::String current;
    CharClass prevClass = kNone;
    bool first = true;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        const CharClass cls = ClassOf (c);
        // A word ends where the class changes: "2ND HALL" gives "2", "ND", " ", "HALL". After a
        // kNone character no cut is made, so the character that follows stays in its word.
        if (! first && prevClass != kNone && cls != prevClass)
        {
            words.add (current);
            current.clear();
        }
        current += juce::String::charToString (c);
        prevClass = cls;
        first = false;
    }
    words.add (current);  // an empty text gives one empty word
    return words;
}

juce::String Capitalise (const juce::String& w)
{
    // The first character upper case, every later one lower case (ASCII letters only).
    juce::String out;
    bool first = true;
    for (auto p = w.getCharPointer(); ! p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        out += juce::String::charToString (first ? AsciiUpper (c) : AsciiLower (c));
        first = false;
    }
    return out;
}

juce::String Lower (const juce::String& w)
{
    juce::String out;
    for (auto p = w.getCharPointer(); ! p.isEmpty();)
        out += juce::String::charToString (AsciiLower (p.getAndAdvance()));
    return out;
}

// The first matching rule wins, so kept words must come first and Capitalise last. The neighbours
// decide the special cases: "W/" becomes "w/", "PLAYER'S" becomes "Player's", "4X12" becomes
// "4x12" and "2ND" becomes "2nd".
juce::String TidyWord (const juce::String& w, const juce::String& prev, const juce::String& next)
{
    if (IsKept (w))
        return w;
    if (w == "W" && next == "/")
        return "w";
    if (prev == "'" && EqualsIgnoringCase (w, "S"))
        return "s";
    if (EqualsIgnoringCase (w, "X") && IsNumericString (next, false, false) && IsNumericString (prev, false, false))
        return "x";
    if ((EqualsIgnoringCase (w, "ST") || EqualsIgnoringCase (w, "ND") || EqualsIgnoringCase (w, "RD")
         || EqualsIgnoringCase (w, "TH") || EqualsIgnoringCase (w, "US"))
        && IsNumericString (prev, false, false))
        return Lower (w);
    if (w == "DB")
        return "dB";
    // Repairs a zero typed for the letter: "STERE0" is split into "STERE" and "0", and joins again
    // as "Stereo".
    if (w == "0" && EqualsIgnoringCase (prev, "stere"))
        return "o";
    if (EqualsIgnoringCase (w, "eigth"))
        return "Eighth";
    if (EqualsIgnoringCase (w, "finepoint"))
        return "Finepoint";
    if (EqualsIgnoringCase (w, "jmpre"))
        return "JMPre";
    return Capitalise (w);
}
} // namespace

juce::String CleanUpValueText (const juce::String& text)
{
    const juce::StringArray words = SplitWords (text);
    juce::String out;
    // Neighbours come from the original words, not the tidied ones, so no rule depends on an
    // earlier result. At either end the missing neighbour is an empty string.
    for (int i = 0; i < words.size(); ++i)
        out += TidyWord (words[i], i > 0 ? words[i - 1] : juce::String(), i + 1 < words.size() ? words[i + 1] : juce::String());
    return out;
}

void CleanUpValueTexts (juce::StringArray& texts)
{
    for (auto& t : texts)
        t = CleanUpValueText (t);
}
