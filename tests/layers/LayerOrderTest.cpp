// The source folders form layers, lowest first; a folder may include its own
// headers and those of the folders below it, never one above it. A folder
// under src/ that has no place in the order fails too, so that a new layer is
// placed before anything can depend on it the wrong way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

int LayerOf (const std::string& folder)
{
    const auto it = std::find (kLayerOrder.begin(), kLayerOrder.end(), folder);
    return it == kLayerOrder.end() ? -1 : (int) (it - kLayerOrder.begin());
}

/** Every wrong include below `root` (the src folder), as "file:line: text". */
std::vector<std::string> FindLayerViolations (const fs::path& root)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator (root))
        if (entry.is_directory() && LayerOf (entry.path().filename().string()) < 0)
            found.push_back (entry.path().filename().string() + "/: folder has no place in the layer order");

    // The first path part of a quoted or angled include: only layer names
    // count (a folder outside the order is reported above); system and
    // framework headers do not.
    static const std::regex include (R"(^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/)");
    for (const auto& entry : fs::recursive_directory_iterator (root))
    {
        if (! entry.is_regular_file())
            continue;
        const auto relative = fs::relative (entry.path(), root);
        const auto owner = relative.begin()->string();
        const int ownerLayer = LayerOf (owner);
        if (ownerLayer < 0)
            continue; // reported above

        std::ifstream in (entry.path());
        std::string line;
        for (int number = 1; std::getline (in, line); ++number)
        {
            std::smatch m;
            if (! std::regex_search (line, m, include))
                continue;
            const auto target = m[1].str();
            const int targetLayer = LayerOf (target);
            if (targetLayer > ownerLayer)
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
    };
    for (const auto& c : cases)
    {
        Tree tree;
        tree.Add (c.file, c.content);
        const auto violations = FindLayerViolations (tree.root);
        EXPECT_EQ (! violations.empty(), c.flagged) << c.file << ": " << c.content;
    }
}
