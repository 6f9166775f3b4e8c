#include "skin/SvgCheck.h"

#include "skin/SkinImageDecoding.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <set>
#include <vector>

namespace
{
/** The ids an attribute points at: "#id" as the whole value of a link, and every url(#id) in it. */
void linkedIds (const juce::String& name, const juce::String& value, juce::StringArray& ids)
{
    if ((name == "xlink:href" || name == "href") && value.startsWithChar ('#'))
        ids.add (value.substring (1).trim());

    for (int from = value.indexOf ("url("); from >= 0; from = value.indexOf (from + 4, "url("))
    {
        auto inside = value.substring (from + 4).upToFirstOccurrenceOf (")", false, false).trim().unquoted().trim();

        if (inside.startsWithChar ('#'))
            ids.add (inside.substring (1).trim());
    }
}

struct LinkGraph
{
    std::map<juce::String, std::vector<const juce::XmlElement*>> elementsById;
    std::map<const juce::XmlElement*, std::set<juce::String>> linksOf;   // element with an id -> ids it reaches

    void collect (const juce::XmlElement& e, std::vector<const juce::XmlElement*>& identifiedAncestors)
    {
        const bool identified = e.hasAttribute ("id");

        if (identified)
        {
            elementsById[e.getStringAttribute ("id")].push_back (&e);
            identifiedAncestors.push_back (&e);
        }

        juce::StringArray ids;
        for (int i = 0; i < e.getNumAttributes(); ++i)
            linkedIds (e.getAttributeName (i), e.getAttributeValue (i), ids);

        // A link inside an element counts as a link of every identified
        // element around it: using that element draws the link too.
        for (auto& id : ids)
            for (auto* holder : identifiedAncestors)
                linksOf[holder].insert (id);

        for (auto* child : e.getChildIterator())
            collect (*child, identifiedAncestors);

        if (identified)
            identifiedAncestors.pop_back();
    }

    bool hasLoop() const
    {
        enum class Mark { unseen, open, done };
        std::map<const juce::XmlElement*, Mark> marks;

        // Iterative depth-first search, so that a long chain cannot exhaust the stack.
        for (auto& [start, unused] : linksOf)
        {
            if (marks[start] != Mark::unseen)
                continue;

            struct Step { const juce::XmlElement* element; std::vector<const juce::XmlElement*> next; size_t index; };
            std::vector<Step> stack;
            auto push = [&] (const juce::XmlElement* e)
            {
                marks[e] = Mark::open;
                Step step { e, {}, 0 };
                if (auto links = linksOf.find (e); links != linksOf.end())
                    for (auto& id : links->second)
                        if (auto targets = elementsById.find (id); targets != elementsById.end())
                            step.next.insert (step.next.end(), targets->second.begin(), targets->second.end());
                stack.push_back (std::move (step));
            };

            push (start);

            while (! stack.empty())
            {
                auto& top = stack.back();

                if (top.index == top.next.size())
                {
                    marks[top.element] = Mark::done;
                    stack.pop_back();
                    continue;
                }

                auto* next = top.next[top.index++];
                auto mark = marks[next];

                if (mark == Mark::open)
                    return true;

                if (mark == Mark::unseen)
                    push (next);
            }
        }

        return false;
    }
};

/** The picture of an embedded image link, decoded by the guarded decoders; null when there is none. */
juce::Image embeddedPicture (const juce::String& link)
{
    if (! link.startsWith ("data:"))
        return {};

    juce::MemoryOutputStream decoded;
    auto text = link.fromFirstOccurrenceOf (",", false, false).removeCharacters ("\t\n\r ");

    if (! juce::Base64::convertFromBase64 (decoded, text))
        return {};

    auto data = decoded.getMemoryBlock();
    juce::MemoryInputStream probe (data, false);

    if (juce::PNGImageFormat().canUnderstand (probe))
        return DecodePngImage (data);

    probe.setPosition (0);
    if (juce::JPEGImageFormat().canUnderstand (probe))
        return DecodeJpegImage (data);

    probe.setPosition (0);
    if (juce::GIFImageFormat().canUnderstand (probe))
        return DecodeGifImage (data);

    return {};
}

void cleanImages (juce::XmlElement& e)
{
    for (auto* child = e.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->hasTagName ("image"))
        {
            auto picture = embeddedPicture (child->getStringAttribute ("xlink:href"));

            if (! picture.isValid())
            {
                e.removeChildElement (child, true);
                child = next;
                continue;
            }

            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (picture, png);
            child->setAttribute ("xlink:href", "data:image/png;base64," + juce::Base64::toBase64 (png.getData(), png.getDataSize()));
        }

        cleanImages (*child);
        child = next;
    }
}
} // namespace

bool IsDrawableSvg (juce::XmlElement& svg)
{
    LinkGraph graph;
    std::vector<const juce::XmlElement*> ancestors;
    graph.collect (svg, ancestors);

    if (graph.hasLoop())
        return false;

    cleanImages (svg);
    return true;
}
