// The logo scene: the logo clip on a black screen, then the main menu.
#include "content/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/DifficultyManager.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/FPSLimiter.h"
#include "game/frontend/LogoToMenu.h"

namespace content {

void buildLogoScene(engine::Context& ctx) {
    // The run's difficulty holder: the first scene that holds one keeps it for the whole run.
    ctx.create("DifficultyManager")->add<game::DifficultyManager>();
    // The run's frame pacing: no vertical sync, at most 60 frames a second.
    ctx.create("FrameRate")->add<game::FPSLimiter>();
    // The run's advert service, kept the same way.
    ctx.create("AdManager")->add<game::AdManager>();
    engine::Object* cameraObject = ctx.create("LogoCamera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->add<engine::Camera>();
    camera->setClearMode(engine::ClearMode::SolidColour);
    camera->setClearColour(engine::Colour::black());
    cameraObject->add<engine::AudioListener>();

    engine::Object* logo = ctx.create(kLogoVideoName);
    auto* video = logo->add<engine::VideoPlayer>(engine::VideoClip::make("HollowmawLogo", kLogoClipLength));
    logo->add<game::LogoToMenu>()->video = engine::Ref<engine::VideoPlayer>(video);
}

}  // namespace content
