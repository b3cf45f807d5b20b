// The look-sensitivity slider: the stored value shown (clamped) without being stored, every drag rounded in
// single precision with exact halves to the even hundredth, stored and saved at once and handed to the look,
// the step mode and its empty range, and the look's own read of the stored value.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/SensitivitySlider.h"
#include "game/player/CameraLookMobile.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace {

// Plain pointers to components that live in the fixture's world, so a rig is good only while its
// fixture is. The camera stays null unless the builder was asked for the look; tests built without
// it must not read that field.
struct SliderRig {
    game::SensitivitySlider* look = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* label = nullptr;
    game::CameraLookMobile* camera = nullptr;
};

// Puts the slider and the sensitivity component on one object and gives the label to the second by
// reference. The tune callback runs inside the build, after the label is set, so a changed range
// or step count is in place before the step that ends the setup. Values that must already be
// stored have to be written before this call.
SliderRig buildSlider(testing_support::Fixture& f, bool withLook, const std::function<void(game::SensitivitySlider&)>& tune = {}) {
    SliderRig r;
    f.build([&](engine::Context& ctx) {
        engine::Canvas* layer = testing_support::makeCanvas(ctx, "Layer");
        engine::Image* track = testing_support::makeImage(&layer->object(), "Slider", 400, 500, 1000, 60);
        r.slider = track->object().add<engine::Slider>();
        r.label = ctx.create("Value")->add<engine::Text>();
        r.look = track->object().add<game::SensitivitySlider>();
        r.look->valueText = engine::Ref<engine::Text>(r.label);
        if (tune) tune(*r.look);
        if (withLook) r.camera = ctx.create("Player")->add<game::CameraLookMobile>();
    });
    f.step();
    return r;
}

// The fallback of -1 lies outside the ranges used here, so a missing entry can't pass for a stored
// sensitivity.
float stored(testing_support::Fixture& f) { return f.ctx().system<engine::Settings>().getFloat("CameraSensitivity", -1); }

}  // namespace

TEST(SensitivitySlider, DragsRoundInSinglePrecisionWithHalvesToTheEvenHundredth) {
    struct Case {
        float dragged;
        float stored;
        const char* shown;
    };
    // The halves go both ways: 0.125 gives 12.5 and falls to the even 12, while 0.175 gives 17.5
    // in floats and rises to the even 18. 1.234 is the plain case, 123.4 to 123. The last one
    // checks that the label keeps two decimals.
    const Case cases[] = {
        {0.125f, 0.12f, "0.12"},  // an exact half: std::round would give 0.13
        {0.105f, 0.10f, "0.10"},  // the float nearest 0.105 times 100 is the half 10.5 in floats
        {0.175f, 0.18f, "0.18"},  // in double precision it lies below the half and would give 0.17
        {0.135f, 0.14f, "0.14"},
        {1.234f, 1.23f, "1.23"},
        {2.0f, 2.0f, "2.00"},
    };
    for (const Case& c : cases) {
        testing_support::Fixture f;
        SliderRig r = buildSlider(f, true);
        // Setting the value stands for a drag. No frame is stepped before the checks, so rounding,
        // storing, the label and the camera all have to be done within this call.
        r.slider->setValue(c.dragged);
        EXPECT_FLOAT_EQ(stored(f), c.stored) << c.dragged;
        EXPECT_EQ(r.label->text(), c.shown) << c.dragged;
        EXPECT_FLOAT_EQ(r.camera->currentLookSensitivity(), c.stored) << "the look takes it at once";
        EXPECT_FLOAT_EQ(r.slider->value(), c.dragged) << "the handle stays where it was dragged";
    }
}

TEST(SensitivitySlider, SwitchingOnShowsTheStoredValueClampedAndStoresNothing) {
    struct Case {
        const char* what;
        std::optional<float> storedValue;
        float shownValue;
        const char* shown;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0.2f, "0.20"},
        {"in range", 1.5f, 1.5f, "1.50"},
        {"below the range", 0.01f, 0.1f, "0.10"},
        {"above the range", 9.0f, 2.0f, "2.00"},
    };
    for (const Case& c : cases) {
        testing_support::Fixture f;
        auto& settings = f.ctx().system<engine::Settings>();
        // Written before the slider exists, because the stored value is read when the component is
        // switched on.
        if (c.storedValue) settings.setFloat("CameraSensitivity", *c.storedValue);
        SliderRig r = buildSlider(f, true);
        EXPECT_FLOAT_EQ(r.slider->value(), c.shownValue) << c.what;
        EXPECT_EQ(r.label->text(), c.shown) << c.what;
        EXPECT_FLOAT_EQ(r.camera->currentLookSensitivity(), c.shownValue) << c.what << ": the look reads it clamped too";
        // Moving the handle to the shown value must not count as a drag: with 9.0 stored the
        // handle stands at 2.0, and a store at that point would overwrite the 9.0 or create an
        // entry where there was none.
        EXPECT_EQ(settings.has("CameraSensitivity"), c.storedValue.has_value()) << c.what;
        if (c.storedValue) {
            EXPECT_FLOAT_EQ(settings.getFloat("CameraSensitivity"), *c.storedValue) << c.what << ": left as stored";
        }
    }
}

TEST(SensitivitySlider, StepsSnapBetweenTheEndsAndAnEmptyRangeFallsBackToHundredths) {
    {
        testing_support::Fixture f;
        // Four steps over 0 to 1 are 0.25 wide, so 0.6 is 2.4 steps, rounds to 2 and is stored as
        // 0.5.
        SliderRig r = buildSlider(f, false, [](game::SensitivitySlider& s) {
            s.minSensitivity = 0;
            s.maxSensitivity = 1;
            s.numberOfSteps = 4;
        });
        r.slider->setValue(0.6f);
        EXPECT_FLOAT_EQ(stored(f), 0.5f);
        r.slider->setValue(0.375f);
        EXPECT_FLOAT_EQ(stored(f), 0.5f) << "1.5 steps: the half goes to the even step";
    }
    {
        testing_support::Fixture f;
        // With both ends equal a step has no width, and dividing by it would give no finite
        // number; hence the check for a finite result below.
        SliderRig r = buildSlider(f, false, [](game::SensitivitySlider& s) {
            s.minSensitivity = 0.5f;
            s.maxSensitivity = 0.5f;
            s.numberOfSteps = 3;
        });
        EXPECT_FALSE(f.ctx().system<engine::Settings>().has("CameraSensitivity"));
        EXPECT_FLOAT_EQ(r.look->RoundedValue(0.5f), 0.5f);
        EXPECT_FLOAT_EQ(r.look->RoundedValue(0.337f), 0.34f) << "no steps in an empty range: hundredths";
        EXPECT_TRUE(std::isfinite(r.look->RoundedValue(0.5f)));
    }
}

TEST(SensitivitySlider, EveryChangeIsSavedAtOnceAndSurvivesARestart) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hollowmaw_sensitivity_test";
    // Leftovers of an aborted run would otherwise be read as stored settings.
    std::filesystem::remove_all(dir);
    testing_support::FixtureOptions options;
    options.settingsDirectory = dir.string();
    {
        // The inner scope ends this fixture before the next one opens the same directory. Nothing
        // is stepped or saved by hand after the drag.
        testing_support::Fixture f(options);
        SliderRig r = buildSlider(f, false);
        r.slider->setValue(0.87f);
    }
    testing_support::Fixture restarted(options);
    SliderRig r = buildSlider(restarted, true);
    EXPECT_FLOAT_EQ(r.camera->currentLookSensitivity(), 0.87f);
    EXPECT_EQ(r.label->text(), "0.87");
    std::filesystem::remove_all(dir);
}

TEST(SensitivitySlider, SwitchedOffItHearsNoDragAndSwitchedOnAgainItReadsTheStoreAfresh) {
    testing_support::Fixture f;
    SliderRig r = buildSlider(f, false);
    // The slider sits on the same object and goes off with it, but its value can still be set from
    // code. That 1.0 has to pass unheard.
    r.look->object().setActive(false);
    r.slider->setValue(1.0f);
    EXPECT_FALSE(f.ctx().system<engine::Settings>().has("CameraSensitivity"));
    // Differs from the 1.0 just set on the slider, so the handle can reach 0.66 only by a new read
    // of the store.
    f.ctx().system<engine::Settings>().setFloat("CameraSensitivity", 0.66f);
    r.look->object().setActive(true);
    EXPECT_FLOAT_EQ(r.slider->value(), 0.66f);
    r.slider->setValue(0.7f);
    EXPECT_FLOAT_EQ(stored(f), 0.7f) << "one handler, added once";
}
