// The layering of the code: what each folder may not include. The game's ground floor (game/common/) includes
// nothing above it, the game talks to the libraries under the engine only through the engine, and the engine
// never includes the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    const char* folder;
    std::vector<std::string> forbidden;  ///< starts of included paths
};

const Layer kLayers[] = {
    {"game/common", {"game/player/", "game/world/", "game/killer/", "game/flow/", "game/frontend/", "content/"}},
    {"game", {"btBullet", "Bullet", "LinearMath/", "Detour", "Recast", "box2d/", "SDL", "content/"}},
    {"engine", {"game/", "content/"}},
};

/// The path between the include's quotes or angle brackets, or "" on a line that includes nothing.
std::string includedPath(const std::string& line) {
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) return "";
    const size_t open = line.find_first_of("\"<", hash + 8);
    if (open == std::string::npos) return "";
    const size_t close = line.find_first_of("\">", open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

}  // namespace

TEST(Layout, NoFolderIncludesWhatLiesAboveIt) {
    const fs::path root = HM_SOURCE_DIR;
    for (const Layer& layer : kLayers) {
        SCOPED_TRACE(layer.folder);
        const fs::path folder = root / layer.folder;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        int files = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string path = includedPath(line);
                for (const std::string& start : layer.forbidden)
                    if (!path.empty() && path.rfind(start, 0) == 0)
                        ADD_FAILURE() << fs::relative(entry.path(), root).string() << ":" << number << " includes " << path;
            }
        }
        EXPECT_GT(files, 0);
    }
}
