// The loading screen's bar shows how far the load has come: its filled share in pixels follows the bar's
// value, from empty at the start to full when the label reads 100 %.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "tests/support/Fixture.h"
#include "tests/support/WindowFrames.h"

namespace {

using testing_support::Rgb;

TEST(LoadingBar, ItsFilledShareInPixelsFollowsTheLoadToFull) {
    testing_support::Fixture f(testing_support::screenOf(960, 540));
    testing_support::WindowFrames window;
    ASSERT_NO_FATAL_FAILURE(window.openOrSkip(f.ctx()));
    if (testing::Test::IsSkipped()) return;
    auto& scenes = f.ctx().system<engine::Scenes>();
    content::registerScenes(scenes);
    scenes.load(content::kLoadingScene);
    auto step = [&] { f.step(1.0 / 60); };
    window.frame(step, false);  // the load happens at the end of this frame
    window.frame(step, false);
    engine::Object* barObject = f.ctx().find("ProgressBar");
    engine::Object* labelObject = f.ctx().find("ProgressText");
    engine::Object* fade = f.ctx().find("FadePanel");
    ASSERT_TRUE(barObject && labelObject && fade) << f.logText();
    engine::Slider* bar = barObject->get<engine::Slider>();
    engine::Text* label = labelObject->get<engine::Text>();

    // The share of the bar's middle row drawn in the fill's pale colour.
    auto filledShare = [&] {
        const engine::ScreenRect r = engine::screenRectOf(bar->object());
        const float y = r.centre().y;
        const int pale = window.count(engine::ScreenRect{{r.min.x, y}, {r.max.x, y + 1}}, [](Rgb c) { return c.luma() > 120; });
        return static_cast<float>(pale) / r.width();
    };
    bool sawPartway = false;
    for (int i = 0; i < 6 * 60 && label->text() != "Loading... 100%"; ++i) {
        window.frame(step);
        // Once the screen has faded in: the black panel over it is gone.
        if (fade->get<engine::Image>()->colour().a > 0.01f) continue;
        const float value = bar->normalizedValue();
        EXPECT_NEAR(filledShare(), value, 0.02f) << "at " << label->text();
        sawPartway |= value > 0.2f && value < 0.8f;
    }
    ASSERT_EQ(label->text(), "Loading... 100%");
    window.frame(step);
    window.save("loading-bar-full");
    EXPECT_TRUE(sawPartway) << "the bar was seen filling, not only empty and full";
    EXPECT_GT(filledShare(), 0.98f) << "full at 100 %";
}

}  // namespace
