// The older reach-trigger scripts: a key taken by its own button, a key taken with the "Interact" button and a
// box opened by one particular key object, each noticing the player's reach volume (tagged "Reach"), each used
// once and offering nothing after its use.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/world/OpenBoxScript.h"
#include "game/world/PickKey.h"
#include "game/world/PickUpKey.h"
#include "tests/support/Fixture.h"

using engine::Vec3;

namespace {

// Runs three reach-triggered scripts in a small scene where a trigger sphere carried by the player
// is moved on and off a trigger box at the origin. Reach holds that scene: a test's callback adds
// the script and links it to bare objects, and one frame runs before the checks begin. From then
// on the tests read active flags after moveTo(), pressInteract() or a direct call on the script.
// Leaving and coming back after a use gives the script a new entry, which is how a repeated offer
// would show.
constexpr double kFrame = 1.0 / 60.0;
// The reach sphere sits one metre above the player's position, so from here its centre meets the
// centre of the thing's box at (0, 1, 0).
constexpr Vec3 kInReach{0, 0, 0};
// With a radius of 0.8 the sphere ends at x = 7.2 here, well clear of the box around x = 0.
constexpr Vec3 kOutOfReach{8, 0, 0};

/// A player whose reach is a trigger sphere tagged "Reach", a thing with a trigger volume at the origin, and
/// plain objects the scripts show and hide.
struct Reach {
    // Owns the context in which the objects live; the raw pointers below are null until build()
    // and must not be used once this fixture is gone.
    testing_support::Fixture f;
    engine::Object* player = nullptr;
    engine::Object* thing = nullptr;

    engine::Object* plain(engine::Context& ctx, const char* name) { return ctx.create(name); }
    // The callback runs inside the scene builder, after player and thing are set, so the script's
    // references are in place before the first frame.
    void build(const std::function<void(engine::Context&, engine::Object&)>& dress) {
        f.build([&](engine::Context& ctx) {
            player = ctx.create("Player");
            player->setTag("Player");
            player->transform().setPosition(kOutOfReach);
            engine::Object* reach = ctx.create("Reach", player);
            reach->setTag("Reach");
            reach->transform().setLocalPosition({0, 1, 0});
            reach->add<engine::SphereCollider>(Vec3::zero(), 0.8f)->setTrigger(true);
            thing = ctx.create("Thing");
            thing->add<engine::BoxCollider>(Vec3{0, 1, 0}, Vec3{1, 1, 1})->setTrigger(true);
            dress(ctx, *thing);
        });
        f.step(kFrame);
    }
    // The sync comes between the move and the step because the checks that follow allow a single
    // frame for the change of reach to show.
    void moveTo(Vec3 at) {
        player->transform().setPosition(at);
        f.ctx().system<engine::Physics>().sync();
        f.step(kFrame);
    }
    // Down for one frame and up for the next, so the button is released on return and a second
    // call is a new press.
    void pressInteract() {
        auto& input = f.ctx().system<engine::Input>();
        input.pressButton(engine::Input::kInteract);
        f.step(kFrame);
        input.releaseButton(engine::Input::kInteract);
        f.step(kFrame);
    }
};

TEST(PickKeyTest, TheTakeButtonShowsInReachTakesTheKeyOnceAndIsNotOfferedAgain) {
    Reach r;
    game::PickKey* pick = nullptr;
    engine::Object *key = nullptr, *inventory = nullptr, *button = nullptr, *text = nullptr;
    r.build([&](engine::Context& ctx, engine::Object& thing) {
        key = r.plain(ctx, "Key");
        inventory = r.plain(ctx, "KeyInInventory");
        button = r.plain(ctx, "TakeButton");
        text = r.plain(ctx, "TakePrompt");
        // Button and text are hidden by the test, so their appearance in reach must come from the
        // script. The inventory object is left active, so finding it hidden is the script's work
        // too.
        button->setActive(false);
        text->setActive(false);
        pick = thing.add<game::PickKey>();
        pick->keyObject = key->ref();
        pick->keyInventory = inventory->ref();
        pick->keyButton = button->ref();
        pick->keyText = text->ref();
    });
    EXPECT_FALSE(inventory->activeSelf()) << "hidden before the first frame";
    r.moveTo(kInReach);
    EXPECT_TRUE(pick->isReach);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(text->activeSelf());
    r.moveTo(kOutOfReach);
    EXPECT_FALSE(button->activeSelf()) << "leaving hides the prompt; nothing is taken";
    EXPECT_TRUE(key->activeSelf());

    r.moveTo(kInReach);
    pick->PickTheKey();
    EXPECT_FALSE(key->activeSelf());
    EXPECT_TRUE(inventory->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(text->activeSelf());
    r.moveTo(kOutOfReach);
    r.moveTo(kInReach);
    EXPECT_FALSE(button->activeSelf()) << "a taken key is not offered again";
    EXPECT_FALSE(text->activeSelf());
}

TEST(PickUpKeyTest, TheInteractButtonTakesTheKeyInReachOnceWithItsSound) {
    Reach r;
    game::PickUpKey* pick = nullptr;
    engine::Object *key = nullptr, *inventory = nullptr, *text = nullptr;
    engine::AudioSource* sound = nullptr;
    r.build([&](engine::Context& ctx, engine::Object& thing) {
        key = r.plain(ctx, "Key");
        inventory = r.plain(ctx, "KeyInInventory");
        text = r.plain(ctx, "PickUpPrompt");
        sound = thing.add<engine::AudioSource>();
        // Half a second outlasts the two frames of pressInteract(), so the clip can still be seen
        // playing after the take, yet it ends within the one-second wait before the second press.
        sound->setClip(engine::AudioClip::make("KeyJingle", 0.5f));
        pick = thing.add<game::PickUpKey>();
        pick->keyOB = key->ref();
        pick->invOB = inventory->ref();
        pick->pickUpText = text->ref();
        pick->keySound = engine::Ref<engine::AudioSource>(sound);
    });
    EXPECT_FALSE(text->activeSelf());
    EXPECT_FALSE(inventory->activeSelf());
    r.pressInteract();
    EXPECT_TRUE(key->activeSelf()) << "out of reach the button does nothing";

    r.moveTo(kInReach);
    EXPECT_TRUE(text->activeSelf());
    r.pressInteract();
    EXPECT_TRUE(pick->IsTaken());
    EXPECT_FALSE(key->activeSelf());
    EXPECT_TRUE(inventory->activeSelf());
    EXPECT_FALSE(text->activeSelf());
    EXPECT_TRUE(sound->clipPlaying());
    r.f.runFor(1, kFrame);
    // The player is still in reach, so the refusal comes from the key being taken and not from
    // distance.
    r.pressInteract();
    EXPECT_FALSE(sound->clipPlaying()) << "a second press takes nothing and plays nothing";
    r.moveTo(kOutOfReach);
    r.moveTo(kInReach);
    EXPECT_FALSE(text->activeSelf());
}

// One kind of offer to TryOpen() and whether the box should open; opens also gives the expected
// lid parameter and, inverted, the missing-key text.
struct BoxCase {
    const char* name;
    enum Offer { Nothing, LookAlike, RightKeySwitchedOff, RightKey } offer;
    bool opens;
};

TEST(OpenBoxScriptTest, OpensOnlyWithItsOwnKeyObjectWhileItIsActiveAndOnlyOnce) {
    const BoxCase cases[] = {
        {"nothing offered", BoxCase::Nothing, false},
        {"a key that looks the same", BoxCase::LookAlike, false},
        {"its key, switched off", BoxCase::RightKeySwitchedOff, false},
        {"its key", BoxCase::RightKey, true},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reach r;
        game::OpenBoxScript* box = nullptr;
        engine::Object *key = nullptr, *lookAlike = nullptr, *openText = nullptr, *missingText = nullptr;
        engine::Animator* lid = nullptr;
        r.build([&](engine::Context& ctx, engine::Object& thing) {
            key = r.plain(ctx, "BoxKey");
            // Shares the name of the real key, so a comparison by name would accept it and fail
            // the second case.
            lookAlike = r.plain(ctx, "BoxKey");
            openText = r.plain(ctx, "OpenPrompt");
            missingText = r.plain(ctx, "KeyMissing");
            engine::Object* lidObject = ctx.create("Lid");
            lidObject->add<engine::BoxCollider>(Vec3::zero(), Vec3{1, 0.1f, 1});
            auto machine = std::make_shared<engine::AnimatorController>("Box");
            machine->addBool(game::OpenBoxScript::kOpenParameter, false);
            lid = lidObject->add<engine::Animator>(machine);
            box = thing.add<game::OpenBoxScript>();
            box->boxOB = engine::Ref<engine::Animator>(lid);
            box->keyOBNeeded = key->ref();
            box->openText = openText->ref();
            box->keyMissingText = missingText->ref();
            box->openSound = engine::Ref<engine::AudioSource>(thing.add<engine::AudioSource>());
        });
        EXPECT_FALSE(openText->activeSelf());
        r.moveTo(kInReach);
        EXPECT_TRUE(openText->activeSelf());
        if (c.offer == BoxCase::RightKeySwitchedOff) key->setActive(false);
        const engine::Ref<engine::Object> offered = c.offer == BoxCase::Nothing ? engine::Ref<engine::Object>()
                                                    : c.offer == BoxCase::LookAlike ? lookAlike->ref()
                                                                                    : key->ref();
        box->TryOpen(offered);
        EXPECT_EQ(box->isOpen, c.opens);
        EXPECT_EQ(lid->getBool(game::OpenBoxScript::kOpenParameter), c.opens);
        EXPECT_EQ(missingText->activeSelf(), !c.opens);
        EXPECT_FALSE(openText->activeSelf());
        if (!c.opens) continue;
        EXPECT_FALSE(key->activeSelf()) << "the key is used up";
        EXPECT_FALSE(lid->object().get<engine::BoxCollider>()->enabled());
        EXPECT_FALSE(box->enabled());
        // The used key is inactive now, which a closed box answers with the missing-key text, as
        // the third case shows. The text staying hidden therefore means that the open box stops
        // earlier.
        box->TryOpen(key->ref());
        EXPECT_FALSE(missingText->activeSelf()) << "an open box answers nothing";
        r.moveTo(kOutOfReach);
        r.moveTo(kInReach);
        EXPECT_FALSE(openText->activeSelf()) << "and offers nothing";
    }
}

TEST(OpenBoxScriptTest, WithoutAKeySetTheBoxRefusesWithAWarning) {
    Reach r;
    game::OpenBoxScript* box = nullptr;
    r.build([&](engine::Context&, engine::Object& thing) { box = thing.add<game::OpenBoxScript>(); });
    r.moveTo(kInReach);
    // The player is a valid, active object, so the refusal comes from the unset key and not from
    // an empty offer. The prompts, sound and lid are unset too, and the refusal has to manage
    // without them.
    box->TryOpen(r.player->ref());
    EXPECT_FALSE(box->isOpen);
    EXPECT_TRUE(r.f.hasLog(engine::LogLevel::Warning, "OpenBoxScript: no key object is set for this box; it cannot be opened"));
}

}  // namespace
