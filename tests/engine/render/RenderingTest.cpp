/*
 * Checks the state held by renderers, lights, sprites and particle systems, and by the
 * context-wide Rendering system with its quality, display and screen settings. The tests read
 * values back and draw nothing. Most follow one pattern: set a good value, try bad ones, then
 * check that the good value stands and that the log holds one warning per refusal, so the warning
 * counts depend on the exact calls made before them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// Both renderers start from the same Material, yet recolouring one leaves the other white, so each
// holds its own copy.
TEST(Renderer, EachRendererOwnsItsMaterialValues) {
    Fixture f;
    const Material skin{"Skin", Colour::white()};
    Renderer* a = f.ctx().create("A")->add<Renderer>(RendererKind::Skinned, skin);
    Renderer* b = f.ctx().create("B")->add<Renderer>(RendererKind::Mesh, skin);

    a->setColour(Colour::red());
    EXPECT_EQ(a->colour(), Colour::red());
    EXPECT_EQ(b->colour(), Colour::white());

    // Handing one renderer's material to another copies it; later changes stay apart.
    b->setMaterial(a->material());
    a->setColour(Colour::green());
    EXPECT_EQ(b->colour(), Colour::red());
    EXPECT_EQ(b->material().name, "Skin");
}

TEST(Renderer, MaterialSlots) {
    Fixture f;
    Renderer* r = f.ctx().create("R")->add<Renderer>();
    EXPECT_EQ(r->materialCount(), 1);
    r->setMaterials({{"Body", Colour::white()}, {"Eyes", Colour::black()}});
    // Calls without an index work on slot 0. Only slot 1 turns red here, which is why colour() is
    // still white at the end of the refusals below.
    r->setColour(1, Colour::red());
    EXPECT_EQ(r->material().name, "Body");
    EXPECT_EQ(r->materials()[1].colour, Colour::red());

    // With two slots the valid indices are 0 and 1. Index 2, index -1 and a colour that is not
    // finite are each refused with a warning.
    r->setColour(2, Colour::green());
    r->setColour(-1, Colour::green());
    r->setColour(Colour(NAN, 0, 0, 1));
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3) << f.logText();
    EXPECT_EQ(r->colour(), Colour::white());

    // "The material" always exists.
    r->setMaterials({});
    // An empty list is replaced by one default material, so slot 0 can be read without checking
    // the count first.
    EXPECT_EQ(r->materialCount(), 1);
    EXPECT_EQ(r->material(), Material{});
}

TEST(Renderer, MeshShapeKeepsItsNaturalSizeUnlessGivenOne) {
    Fixture f;
    Renderer* r = f.ctx().create("Wall")->add<Renderer>();
    EXPECT_EQ(r->shape(), MeshShape::Box);
    EXPECT_EQ(r->meshSize(), Vec3::one());
    // The default box has the same size as one that was asked for, so meshSet() is what tells the
    // two apart.
    EXPECT_FALSE(r->meshSet());

    r->setMesh(MeshShape::Capsule);
    EXPECT_TRUE(r->meshSet());
    EXPECT_EQ(r->meshSize(), Vec3(1, 2, 1));
    r->setMesh(MeshShape::Plane, {0, 1, 0});
    // With no size given, each shape brings its own: 1 x 2 x 1 for the capsule, 10 x 0 x 10 for
    // the plane. A centre can be given without a size.
    EXPECT_EQ(r->meshSize(), Vec3(10, 0, 10));
    EXPECT_EQ(r->meshCentre(), Vec3(0, 1, 0));
    r->setMesh(MeshShape::Box, {0, 1.5f, 0}, Vec3{4, 3, 0.2f});
    EXPECT_EQ(r->meshSize(), Vec3(4, 3, 0.2f));

    // A bad size or centre leaves the whole mesh as it was.
    r->setMesh(MeshShape::Sphere, {}, Vec3{1, -1, 1});
    r->setMesh(MeshShape::Sphere, {NAN, 0, 0});
    // The refused calls asked for a sphere, so a box here shows that the shape was not changed
    // ahead of the check on size and centre.
    EXPECT_EQ(r->shape(), MeshShape::Box);
    EXPECT_EQ(r->meshSize(), Vec3(4, 3, 0.2f));
    EXPECT_EQ(f.log().count(LogLevel::Warning), 2) << f.logText();
}

TEST(Quality, LevelsAndOutOfRange) {
    Fixture f;
    Rendering& r = f.ctx().system<Rendering>();
    EXPECT_EQ(r.qualityLevelCount(), 3);
    EXPECT_EQ(r.qualityLevel(), 0);
    r.setQualityLevel(2, false);
    EXPECT_EQ(r.qualityLevel(), 2);
    // The second argument of the last accepted change is what this returns.
    EXPECT_FALSE(r.lastQualityChangeExpensive());
    EXPECT_STREQ(Rendering::qualityLevelName(2), "Low");

    // These calls pass true on purpose: the flag stays false afterwards only if a refused level
    // leaves it alone along with the level.
    for (int bad : {3, -1, 100}) r.setQualityLevel(bad, true);
    EXPECT_EQ(r.qualityLevel(), 2);
    EXPECT_FALSE(r.lastQualityChangeExpensive());
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3) << f.logText();
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Quality level 3 is out of range 0-2; level stays 2")) << f.logText();
}

TEST(Quality, ContextWideStateSurvivesSceneLoads) {
    Fixture f;
    f.build([](Context& c) { c.create("Cam")->add<Camera>(); });
    Rendering& r = f.ctx().system<Rendering>();
    r.setQualityLevel(1);
    r.setVSyncCount(0);
    r.setTargetFrameRate(30);
    r.setScreenSize(800, 600);
    f.step();
    f.build([](Context& c) { c.create("Other"); });
    f.step();
    // The system object itself is the same after a scene change, so a reference taken earlier
    // stays good.
    EXPECT_EQ(&f.ctx().system<Rendering>(), &r);
    EXPECT_EQ(r.qualityLevel(), 1);
    EXPECT_EQ(r.vSyncCount(), 0);
    EXPECT_EQ(r.targetFrameRate(), 30);
    EXPECT_EQ(r.screenWidth(), 800);
    // The old scene's camera left with its scene.
    EXPECT_TRUE(r.cameras().empty());
}

TEST(Displays, OneHeadlessAndActivationOnlyLogs) {
    Fixture f;
    Rendering& r = f.ctx().system<Rendering>();
    EXPECT_EQ(r.displayCount(), 1);
    // Displays count from 1. Display 1 is already there, so asking for it logs nothing; 2 gives an
    // info line and 0 a warning.
    r.activateDisplay(1);
    EXPECT_TRUE(f.log().lines().empty());
    r.activateDisplay(2);
    EXPECT_TRUE(f.hasLog(LogLevel::Info, "Display 2 activation requested; only one display is present")) << f.logText();
    r.activateDisplay(0);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 1);
    f.log().clear();
    EXPECT_EQ(r.displayCount(), 1);
    r.setVSyncCount(7);
    // Width and height are taken or refused as a pair: 100 would be a fine height, but the zero
    // width keeps it at 1080.
    r.setScreenSize(0, 100);
    EXPECT_EQ(r.vSyncCount(), 1);
    EXPECT_EQ(r.screenWidth(), 1920);
    EXPECT_EQ(r.screenHeight(), 1080);
}

// The size can be set through either system and is read the same from both. The centre pixel
// rounds down: 1281 / 2 gives 640 and 721 / 2 gives 360.
TEST(Screen, OneSizeSharedWithTouchInput) {
    Fixture f;
    Rendering& r = f.ctx().system<Rendering>();
    f.ctx().system<Input>().setScreenSize(1281, 721);
    EXPECT_EQ(r.screenWidth(), 1281);
    EXPECT_EQ(r.centrePixel(), Vec2(640, 360));
    r.setScreenSize(640, 480);
    EXPECT_EQ(f.ctx().system<Input>().screenWidth(), 640);
    EXPECT_EQ(f.ctx().system<Input>().screenHeight(), 480);
}

TEST(ParticleSystem, PlayStopAndLeavingLiveStops) {
    Fixture f;
    Object* o = f.ctx().create("Rain");
    auto* p = o->add<ParticleSystem>();
    EXPECT_FALSE(p->isPlaying());
    p->play();
    EXPECT_TRUE(p->isPlaying());
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    p->play();
    o->setActive(false);
    EXPECT_FALSE(p->isPlaying());
    // Switching the object back on does not resume play; a caller has to call play() again.
    o->setActive(true);
    EXPECT_FALSE(p->isPlaying());

    // A zero side is accepted, which allows a flat box; a negative or NaN side is refused and
    // leaves all three sides as they were.
    p->setBoxSize({20, 0, 30});
    p->setBoxSize({-1, 1, 1});
    p->setBoxSize({NAN, 1, 1});
    EXPECT_EQ(p->boxSize(), Vec3(20, 0, 30));
    EXPECT_EQ(f.log().count(LogLevel::Warning), 2);
}

// The five warnings are the negative range, the infinite intensity, the spot angles 0 and 180, and
// the sprite colour with a NaN. Both ends of the angle range are thus outside it, and the range of
// 10 is the default left in place.
TEST(LightsAndSprites, HoldStateAndRefuseBadValues) {
    Fixture f;
    auto* light = f.ctx().create("Torch")->add<Light>(LightType::Spot);
    light->setIntensity(2.5f);
    light->setRange(-1);
    light->setIntensity(INFINITY);
    light->setSpotAngle(45);
    light->setSpotAngle(0);
    light->setSpotAngle(180);
    EXPECT_EQ(light->spotAngle(), 45);
    EXPECT_EQ(light->type(), LightType::Spot);
    EXPECT_EQ(light->intensity(), 2.5f);
    EXPECT_EQ(light->range(), 10);
    light->setEnabled(false);
    EXPECT_FALSE(light->enabled());

    auto* sprite = f.ctx().create("Drip")->add<SpriteRenderer>("drop");
    sprite->setSortingOrder(4);
    sprite->setColour(Colour(1, 1, 1, 0.5f));
    sprite->setColour(Colour(1, NAN, 1, 1));
    EXPECT_EQ(sprite->sprite(), "drop");
    EXPECT_EQ(sprite->colour(), Colour(1, 1, 1, 0.5f));
    EXPECT_EQ(f.log().count(LogLevel::Warning), 5) << f.logText();
}

}  // namespace
