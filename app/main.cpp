// The game's executable: opens the window and runs the game in it, or runs headless (--headless, or where
// there is no display) and prints its log.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/gameplay/ScriptedWalk.h"
#include "engine/app/Application.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"
#include "engine/window/WindowBackend.h"

namespace {

// The window where one can be had; else headless, saying so in one line.
int run(engine::Application& app, const engine::AppOptions& options) {
    if (!options.headless) {
        std::string whyNot;
        auto backend = engine::window::WindowBackend::open(app.context(), {}, whyNot);
        if (backend) {
            engine::window::RunSettings run;
            if (options.framesGiven) {
                if (options.frames == 0) return 0;
                run.frames = options.frames;
            }
            run.screenshot = options.screenshot;
            // A screenshot is of a reproducible run: the same frames give the same picture.
            if (!options.screenshot.empty()) run.fixedDelta = 1.0 / 60;
            return engine::window::runWindowed(*backend, run);
        }
        if (!options.screenshot.empty()) {
            app.context().log().error("No window for --screenshot: " + whyNot);
            return 1;
        }
        // Said once and plainly; a display that is there but gives no window says why.
        app.context().log().info(whyNot == engine::window::kNoDisplay ? std::string("No display: running headless")
                                                                       : "No window (" + whyNot + "): running headless");
    }
    // A walk cut short by the frames says where it got to.
    return app.runHeadless([&app](int frames) {
        content::ScriptedWalk* walk = content::ScriptedWalk::Find(app.context());
        if (!walk || walk->Stopped()) return std::string();
        return walk->StoppedLine(engine::format("the frames ran out after {0} frames", frames));
    });
}

}  // namespace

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
    std::optional<engine::Replay> replay;
    if (!options.replay.empty()) {
        std::string error;
        replay = engine::Replay::load(options.replay, error);
        if (!replay) {
            std::fprintf(stderr, "hollowmaw: %s\n", error.c_str());
            return 2;
        }
        options = engine::Application::replayOptions(*replay, options);
    }
    engine::Application app(options, replay ? std::string() : engine::Settings::defaultDirectory());
    auto& scenes = app.context().system<engine::Scenes>();
    content::registerScenes(scenes, options.walk ? engine::Context::SceneBuilder(content::addScriptedWalk)
                                                 : engine::Context::SceneBuilder());
    // The scripted walk is of the level: without a scene given it starts there, past the logo and the menu.
    const std::string first = !options.scene.empty() ? options.scene : options.walk ? content::kGameplayScene : content::kFirstScene;
    if (!scenes.has(first)) {
        std::fprintf(stderr, "hollowmaw: no scene named '%s'\n", first.c_str());
        return 2;
    }
    scenes.load(first);
    if (replay) return app.runReplay(*replay);
    if (!options.record.empty()) return app.runRecorded(first, [&] { return run(app, options); });
    return run(app, options);
}
