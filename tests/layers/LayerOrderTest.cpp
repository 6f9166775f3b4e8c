// The source folders form layers, lowest first; a folder may include its own
// headers and those of the folders below it, never one above it. A folder
// under src/ that has no place in the order fails too, so that a new layer is
// placed before anything can depend on it the wrong way. A layer with
// sub-folders orders them the same way (a file at its top may include any).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::vector<std::string> kLayerOrder = { "skin",   "net",    "link",     "model",  "device", "media",
                                               "widgets", "controls", "files",  "grid",   "editor",
                                               "commands", "panels",  "manager", "footctl", "prefs", "songs",
                                               "updates", "exchange", "app", "tool" };

/** The sub-folders of a layer that has them, lowest first. */
const std::map<std::string, std::vector<std::string>> kSubLayerOrder = {
    { "tool", { "core", "panels", "transfer", "window" } },
};

int IndexIn (const std::vector<std::string>& order, const std::string& folder)
{
    const auto it = std::find (order.begin(), order.end(), folder);
    return it == order.end() ? -1 : (int) (it - order.begin());
}

int LayerOf (const std::string& folder)
{
    return IndexIn (kLayerOrder, folder);
}

/** Where a sub-folder stands in its layer's order: -1 outside it, and the
    top of the layer (a file not in a sub-folder) above every sub-folder. */
int SubLayerOf (const std::string& layer, const std::string& sub)
{
    const auto& order = kSubLayerOrder.at (layer);
    return sub.empty() ? (int) order.size() : IndexIn (order, sub);
}

/** Every wrong include below `root` (the src folder), as "file:line: text". */
std::vector<std::string> FindLayerViolations (const fs::path& root)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator (root))
        if (entry.is_directory() && LayerOf (entry.path().filename().string()) < 0)
            found.push_back (entry.path().filename().string() + "/: folder has no place in the layer order");
    for (const auto& [layer, order] : kSubLayerOrder)
        if (fs::is_directory (root / layer))
            for (const auto& entry : fs::directory_iterator (root / layer))
                if (entry.is_directory() && IndexIn (order, entry.path().filename().string()) < 0)
                    found.push_back (layer + "/" + entry.path().filename().string()
                                     + "/: folder has no place in its layer's order");

    // The first path part of a quoted or angled include: only layer names
    // count (a folder outside the order is reported above); system and
    // framework headers do not.
    static const std::regex include (R"(^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/(?:([A-Za-z0-9_]+)/)?)");
    for (const auto& entry : fs::recursive_directory_iterator (root))
    {
        if (! entry.is_regular_file())
            continue;
        const auto relative = fs::relative (entry.path(), root);
        const auto owner = relative.begin()->string();
        const int ownerLayer = LayerOf (owner);
        if (ownerLayer < 0)
            continue; // reported above
        // The owner's sub-folder, when its layer has them and it is in one.
        std::string ownerSub;
        if (kSubLayerOrder.count (owner) > 0 && std::distance (relative.begin(), relative.end()) > 2)
            ownerSub = std::next (relative.begin())->string();

        std::ifstream in (entry.path());
        std::string line;
        for (int number = 1; std::getline (in, line); ++number)
        {
            std::smatch m;
            if (! std::regex_search (line, m, include))
                continue;
            const auto target = m[1].str();
            const int targetLayer = LayerOf (target);
            const bool upward = targetLayer > ownerLayer
                                || (targetLayer == ownerLayer && kSubLayerOrder.count (owner) > 0
                                    && SubLayerOf (owner, m[2].str()) > SubLayerOf (owner, ownerSub));
            if (upward)
                found.push_back (relative.string() + ":" + std::to_string (number) + ": " + line);
        }
    }
    return found;
}

/** A throw-away source tree: folder/file -> content. */
class Tree
{
public:
    Tree()
    {
        root = fs::temp_directory_path() / ("tk7-layers-" + std::to_string (::getpid()) + "-" + std::to_string (counter++));
        fs::create_directories (root);
    }
    ~Tree() { fs::remove_all (root); }

    void Add (const std::string& path, const std::string& content)
    {
        fs::create_directories ((root / path).parent_path());
        std::ofstream (root / path) << content;
    }

    fs::path root;
    static inline int counter = 0;
};
} // namespace

TEST (LayerOrder, NoSourceFolderIncludesOneAboveIt)
{
    const char* source = std::getenv ("TK7_SOURCE_DIR");
    ASSERT_NE (source, nullptr) << "TK7_SOURCE_DIR is not set";
    const auto violations = FindLayerViolations (fs::path (source) / "src");
    std::string listing;
    for (const auto& v : violations)
        listing += "\n  " + v;
    EXPECT_TRUE (violations.empty()) << "includes against the layer order:" << listing;
}

TEST (LayerOrder, CheckerFlagsUpwardIncludesAndUnplacedFolders)
{
    struct Case
    {
        const char* file;
        const char* content;
        bool flagged;
    };
    const Case cases[] = {
        { "link/A.cpp", "#include \"link/B.h\"\n", false },                 // own folder
        { "device/A.cpp", "#include \"skin/X.h\"\n#include \"model/Y.h\"\n", false }, // below
        { "link/A.h", "#include <juce_core/juce_core.h>\n#include <sys/ioctl.h>\n", false },
        { "link/A.cpp", "#include \"device/Jobs.h\"\n", true },             // one layer up
        { "skin/A.cpp", "  #  include <app/Main.h>\n", true },              // spaced, angled
        { "model/sub/A.cpp", "#include \"widgets/W.h\"\n", true },          // nested file
        { "scratch/A.cpp", "#include \"skin/X.h\"\n", true },               // folder not in the order
        // Inside a layer with sub-folders, the same rule between them.
        { "tool/window/A.cpp", "#include \"tool/core/C.h\"\n#include \"tool/window/W.h\"\n", false },
        { "tool/core/A.cpp", "#include \"tool/panels/P.h\"\n", true },
        { "tool/panels/A.h", "#include \"tool/transfer/T.h\"\n", true },
        { "tool/Main.cpp", "#include \"tool/window/L.h\"\n", false },      // the layer's top
        { "tool/core/A.cpp", "#include \"tool/Top.h\"\n", true },          // its top is above all
        { "tool/scratch/A.cpp", "#include \"skin/X.h\"\n", true },         // sub-folder not in the order
    };
    for (const auto& c : cases)
    {
        Tree tree;
        tree.Add (c.file, c.content);
        const auto violations = FindLayerViolations (tree.root);
        EXPECT_EQ (! violations.empty(), c.flagged) << c.file << ": " << c.content;
    }
}
