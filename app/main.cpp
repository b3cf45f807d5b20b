// The game's executable. Until the window backend exists it runs the demo scene headless and prints its log.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"

namespace {

// Walks a lantern round a square and reports each corner, so a run shows the frame loop and sequences at work.
class LanternWalker : public engine::Behaviour {
public:
    const char* className() const override { return "LanternWalker"; }
    void onStart() override { startSequence(walk()); }

private:
    engine::Task walk() {
        const engine::Vec3 corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
        for (int lap = 0; lap < 2; ++lap)
            for (const auto& c : corners) {
                transform().setPosition(c);
                context().log().info(engine::format("Lantern at {0} after {1:F2} s", c, context().time()));
                co_await engine::seconds(0.5);
            }
        context().log().info("Lantern walk done");
        context().requestQuit();
    }
};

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
    engine::Application app(options, engine::Settings::defaultDirectory());
    auto& scenes = app.context().system<engine::Scenes>();
    scenes.add("Demo", [](engine::Context& ctx) { ctx.create("Lantern")->add<LanternWalker>(); });
    scenes.load("Demo");
    return app.runHeadless();
}
