#include "skin/SvgCheck.h"

#include "skin/SkinImageDecoding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

#include <cmath>
#include <limits>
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

    /** The document element holds every link (chains start there); the
        framework never finds it as the target of one. */
    void collect (const juce::XmlElement& e, std::vector<const juce::XmlElement*>& identifiedAncestors, bool isRoot = true)
    {
        const bool identified = isRoot || e.hasAttribute ("id");

        if (identified)
        {
            if (! isRoot)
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
            collect (*child, identifiedAncestors, false);

        if (identified)
            identifiedAncestors.pop_back();
    }

    /** The most links one after another (the graph has no loop). */
    int longestChain() const
    {
        std::map<const juce::XmlElement*, int> depth;   // links that follow, at most
        int longest = 0;

        for (auto& [start, unused] : linksOf)
        {
            std::vector<std::pair<const juce::XmlElement*, bool>> stack { { start, false } };

            while (! stack.empty())
            {
                auto [e, expanded] = stack.back();
                stack.pop_back();

                if (depth.count (e) != 0)
                    continue;

                auto targets = targetsOf (e);

                if (! expanded)
                {
                    stack.push_back ({ e, true });
                    for (auto* t : targets)
                        if (depth.count (t) == 0)
                            stack.push_back ({ t, false });
                    continue;
                }

                int d = 0;
                for (auto* t : targets)
                    d = juce::jmax (d, 1 + depth[t]);
                depth[e] = d;
                longest = juce::jmax (longest, d);
            }
        }

        return longest;
    }

    std::vector<const juce::XmlElement*> targetsOf (const juce::XmlElement* e) const
    {
        std::vector<const juce::XmlElement*> result;
        if (auto links = linksOf.find (e); links != linksOf.end())
            for (auto& id : links->second)
                if (auto targets = elementsById.find (id); targets != elementsById.end())
                    result.insert (result.end(), targets->second.begin(), targets->second.end());
        return result;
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

/** Every number written in a text (SVG lists, units and functions alike);
    not the digits of a name or of a "#" colour or link. */
std::vector<double> numbersIn (const juce::String& text)
{
    std::vector<double> numbers;
    auto p = text.getCharPointer();
    juce::juce_wchar previous = 0;

    while (! p.isEmpty())
    {
        auto c = *p;
        auto next = p + 1;

        if (c == '#' || juce::CharacterFunctions::isLetter (previous) || previous == '_')
        {
            // Skip the rest of the word.
            while (! p.isEmpty() && (juce::CharacterFunctions::isLetterOrDigit (*p) || *p == '#' || *p == '_'))
                ++p;
            previous = 0;
            continue;
        }

        const bool starts = juce::CharacterFunctions::isDigit (c)
                            || ((c == '-' || c == '+' || c == '.')
                                && (juce::CharacterFunctions::isDigit (*next) || (*next == '.' && juce::CharacterFunctions::isDigit (*(next + 1)))));

        if (! starts)
        {
            previous = c;
            ++p;
            continue;
        }

        auto before = p;
        numbers.push_back (juce::CharacterFunctions::readDoubleValue (p));

        if (p == before)
            ++p;

        previous = '0';
    }

    return numbers;
}

double largest (const std::vector<double>& numbers, size_t from = 0)
{
    double m = 0;
    for (size_t i = from; i < numbers.size(); ++i)
        m = std::isfinite (numbers[i]) ? juce::jmax (m, std::abs (numbers[i])) : std::numeric_limits<double>::infinity();
    return m;
}

/** How far an element's own transform and view box can stretch (scale) and
    move (shift) what it holds. Overestimates; never underestimates. */
struct Stretch
{
    double scale = 1, shift = 0;

    void then (double s, double t) { shift += scale * t; scale *= s; }
};

Stretch ownStretch (const juce::XmlElement& e)
{
    Stretch stretch;

    for (auto& f : juce::StringArray::fromTokens (e.getStringAttribute ("transform"), ")", ""))
    {
        auto name = f.upToFirstOccurrenceOf ("(", false, false).trim().toLowerCase();
        auto n = numbersIn (f.fromFirstOccurrenceOf ("(", false, false));
        auto at = [&n] (size_t i) { return i < n.size() ? std::abs (n[i]) : 0.0; };

        if (name.endsWith ("matrix"))
            stretch.then (juce::jmax (at (0) + at (2), at (1) + at (3)), at (4) + at (5));
        else if (name.endsWith ("translate"))
            stretch.then (1, at (0) + at (1));
        else if (name.endsWith ("scale"))
            stretch.then (juce::jmax (at (0), at (1)), 0);
        else if (name.endsWith ("rotate"))
            stretch.then (2, 2 * (at (1) + at (2)));
        else if (name.endsWith ("skewx") || name.endsWith ("skewy"))
            stretch.then (1 + std::abs (std::tan (juce::degreesToRadians (n.empty() ? 0.0 : n[0]))), 0);
        else if (! n.empty())
            stretch.then (1 + largest (n), largest (n));
    }

    if (e.hasAttribute ("viewBox"))
    {
        auto box = numbersIn (e.getStringAttribute ("viewBox"));

        if (box.size() >= 4 && box[2] > 0 && box[3] > 0)
        {
            const double size = std::max ({ 1.0, largest (numbersIn (e.getStringAttribute ("width"))),
                                            largest (numbersIn (e.getStringAttribute ("height"))), box[2], box[3] });
            const double k = size / juce::jmin (box[2], box[3]);
            stretch.then (k, k * (std::abs (box[0]) + std::abs (box[1])));
        }
    }

    return stretch;
}

/** Whether every coordinate the framework's drawer can reach stays far inside
    the integer range it turns bounds into: the largest number the picture
    writes (path extents included), carried through the largest stretch along
    any chain of elements and of use links. */
class GeometryBound
{
public:
    // Lengths may carry units (up to 96 px each) or be per cent of a box: a
    // hundredfold margin on top, and the result still far from 2^31.
    static constexpr double limit = 1.0e5;

    bool holds (const juce::XmlElement& svg, int longestUseChain)
    {
        walk (svg, {}, false);

        if (! std::isfinite (largestNumber) || ! std::isfinite (worst.scale) || ! std::isfinite (worst.shift))
            return false;

        double reach = worst.shift + worst.scale * (1 + largestNumber) * (1 + longestText);
        for (int i = 0; i < longestUseChain && reach <= limit; ++i)
            reach = worst.shift + worst.scale * (1 + reach);

        return reach <= limit;
    }

private:
    void walk (const juce::XmlElement& e, Stretch around, bool inStyle)
    {
        if (e.isTextElement())
        {
            // Style sheets set widths and sizes too; other text is drawn,
            // as wide as its length times its size.
            if (inStyle)
                largestNumber = juce::jmax (largestNumber, largest (numbersIn (e.getText())));
            else
                longestText = juce::jmax (longestText, (double) e.getText().length());
            return;
        }

        for (int i = 0; i < e.getNumAttributes(); ++i)
        {
            const auto name = e.getAttributeName (i);

            if (name == "d")
            {
                auto bounds = juce::Drawable::parseSVGPath (e.getAttributeValue (i)).getBounds();
                largestNumber = juce::jmax (largestNumber, largest (std::vector<double> { bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getBottom() }));
            }
            else if (name != "id" && ! name.endsWith ("href") && ! name.startsWith ("xmlns") && name != "transform" && name != "viewBox")
            {
                largestNumber = juce::jmax (largestNumber, largest (numbersIn (e.getAttributeValue (i))));
            }
        }

        auto own = ownStretch (e);
        around.then (own.scale, own.shift);
        worst.scale = juce::jmax (worst.scale, around.scale);
        worst.shift = juce::jmax (worst.shift, around.shift);

        for (auto* child : e.getChildIterator())
            walk (*child, around, inStyle || e.hasTagName ("style"));
    }

    double largestNumber = 0, longestText = 0;
    Stretch worst;
};

/** Path data whose last command is a horizontal or vertical line without its
    number makes the framework's path reader step past the end of the text;
    such a command draws nothing, so it is dropped. */
void cleanPathData (juce::XmlElement& e)
{
    if (e.hasAttribute ("d"))
    {
        auto d = e.getStringAttribute ("d");
        auto end = d.length();

        for (;;)
        {
            while (end > 0 && (juce::CharacterFunctions::isWhitespace (d[end - 1]) || d[end - 1] == ','))
                --end;

            if (end > 0 && juce::String ("HhVv").containsChar (d[end - 1]))
                --end;
            else
                break;
        }

        if (end < d.length())
            e.setAttribute ("d", d.substring (0, end));
    }

    for (auto* child : e.getChildIterator())
        cleanPathData (*child);
}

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
    cleanPathData (svg);

    LinkGraph graph;
    std::vector<const juce::XmlElement*> ancestors;
    graph.collect (svg, ancestors);

    if (graph.hasLoop() || ! GeometryBound().holds (svg, graph.longestChain()))
        return false;

    cleanImages (svg);
    return true;
}
