// The game's executable. Until the window backend exists it runs headless and prints its log.
#include <cstdio>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/gameplay/ScriptedWalk.h"
#include "engine/app/Application.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"

int main(int argc, char** argv) {
    engine::AppOptions options = engine::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.ok) {
        std::fprintf(stderr, "hollowmaw: %s\n%s", options.error.c_str(), engine::usageText("hollowmaw").c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::usageText("hollowmaw").c_str(), stdout);
        return 0;
    }
    engine::Application app(options, engine::Settings::defaultDirectory());
    auto& scenes = app.context().system<engine::Scenes>();
    content::registerScenes(scenes, options.walk ? engine::Context::SceneBuilder(content::addScriptedWalk)
                                                 : engine::Context::SceneBuilder());
    const std::string first = options.scene.empty() ? content::kFirstScene : options.scene;
    if (!scenes.has(first)) {
        std::fprintf(stderr, "hollowmaw: no scene named '%s'\n", first.c_str());
        return 2;
    }
    scenes.load(first);
    return app.runHeadless();
}
