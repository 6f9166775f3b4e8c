/*
 * Turns JSON bytes into a juce::var tree, or into an error text with an empty value. Read checks
 * the size, parses the whole document with simdjson under the depth limit, then lets ToVar copy
 * the parsed tree recursively. The first error inside ToVar travels up through every level and
 * ends the conversion.
 */
#include "skin/JsonReader.h"

#include <simdjson.h>

#include <limits>

namespace
{
juce::String Utf8 (std::string_view s)
{
    // The view carries its own length, which is passed on; under the default 64 MiB limit it fits
    // an int.
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}

/** The parser bounds the depth, so this recursion is bounded too. */
bool ToVar (simdjson::dom::element element, juce::var& out, juce::String& error)
{
    using Type = simdjson::dom::element_type;
    // value_unsafe skips the error check, so each case must read exactly the type it is listed
    // for.
    switch (element.type())
    {
        case Type::ARRAY:
        {
            juce::Array<juce::var> items;
            const simdjson::dom::array array = element.get_array().value_unsafe(); // a copy: the result is a temporary
            for (auto child : array)
            {
                juce::var value;
                if (! ToVar (child, value, error))
                    return false;
                items.add (std::move (value));
            }
            out = std::move (items);
            return true;
        }
        case Type::OBJECT:
        {
            juce::DynamicObject::Ptr object (new juce::DynamicObject());
            const simdjson::dom::object fields = element.get_object().value_unsafe();
            for (auto field : fields)
            {
                // A juce::Identifier must not be empty, so this has to be refused before one is
                // made.
                if (field.key.empty())
                {
                    error = "an object key is empty";
                    return false;
                }
                juce::var value;
                if (! ToVar (field.value, value, error))
                    return false;
                // Setting a name again overwrites it: {"a":1,"a":2} ends with a = 2.
                object->setProperty (juce::Identifier (Utf8 (field.key)), std::move (value));
            }
            // The var takes its own reference, so the object outlives the local Ptr; on the early
            // returns the Ptr frees it.
            out = juce::var (object.get());
            return true;
        }
        case Type::INT64:
        {
            const int64_t v = element.get_int64().value_unsafe();
            // 2147483647 stays an int, while 2147483648 becomes an int64.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                out = (int) v;
            else
                out = (juce::int64) v;
            return true;
        }
        // A var has no unsigned 64-bit type. As a double, a value this large may lose its last
        // digits: 18446744073709551615 becomes 18446744073709551616.
        case Type::UINT64: out = (double) element.get_uint64().value_unsafe(); return true;
        case Type::DOUBLE: out = element.get_double().value_unsafe(); return true;
        case Type::STRING: out = Utf8 (element.get_string().value_unsafe()); return true;
        case Type::BOOL: out = element.get_bool().value_unsafe(); return true;
        case Type::NULL_VALUE: out = juce::var(); return true;
    }
    error = "an unknown value";
    return false;
}
} // namespace

namespace JsonReader
{
Result Read (const void* data, size_t size, const Limits& limits)
{
    Result result;
    // Tested before the parser allocates, so an oversized document costs no buffer.
    if (size > limits.maxDocumentBytes)
    {
        result.error = "the document is larger than " + juce::String ((juce::int64) limits.maxDocumentBytes) + " bytes";
        return result;
    }
    if (size == 0 || data == nullptr)
    {
        result.error = "the document is empty";
        return result;
    }
    simdjson::dom::parser parser;
    // The depth set here is what bounds ToVar's recursion; a limit of 0 or less counts as 1.
    if (const auto e = parser.allocate (juce::jmax (size, (size_t) 64), (size_t) juce::jmax (1, limits.maxDepth)))
    {
        result.error = simdjson::error_message (e);
        return result;
    }
    // Copied into a padded buffer: the parser reads a little past the end.
    simdjson::dom::element root;
    if (const auto e = parser.parse (static_cast<const char*> (data), size, true).get (root))
    {
        result.error = e == simdjson::DEPTH_ERROR ? juce::String ("objects and arrays nest deeper than ")
                                                        + juce::String (limits.maxDepth) + " levels"
                                                  : juce::String (simdjson::error_message (e));
        return result;
    }
    // The parsed elements point into the parser's memory, so the conversion must finish while it
    // lives. ToVar copies the strings, which lets the result outlast it.
    if (! ToVar (root, result.value, result.error))
        result.value = juce::var();
    return result;
}

Result Read (const juce::String& text, const Limits& limits)
{
    // The byte count leaves out the terminator, so empty text has size 0 and is refused as an
    // empty document.
    return Read (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}
} // namespace JsonReader
