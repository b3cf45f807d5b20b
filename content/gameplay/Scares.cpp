// The level's gravity, its falling scare and knocked-about prop, the older reach-trigger keys and chest,
// and the killer's head tracking and voice.
#include <memory>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerHeadTracking.h"
#include "game/killer/KillerVoiceLines.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/CustomGravity.h"
#include "game/world/InteractableItem.h"
#include "game/world/InteractablePainting.h"
#include "game/world/OpenBoxScript.h"
#include "game/world/PickKey.h"
#include "game/world/PickUpKey.h"
#include "game/world/ResetIfMoved.h"

namespace content {

using engine::Vec2;
using engine::Vec3;
using namespace level;
using namespace level::scares;

namespace {

constexpr greybox::Look kCanvasLook{"Painting", {0.55f, 0.42f, 0.25f}};
constexpr greybox::Look kChestLook{"Chest", {0.40f, 0.26f, 0.14f}};
constexpr greybox::Look kOldKeyLook{"OldKey", {0.80f, 0.65f, 0.30f}};

/// A trigger volume of this size around centre under parent, on the default layer so that the player's
/// reach (on "Ignore Raycast") and body pair with it.
engine::Object* volume(engine::Context& ctx, const std::string& name, Vec3 centre, Vec3 size, engine::Object* parent = nullptr) {
    engine::Object* o = ctx.create(name, parent);
    // This is a world position, so the centre is given in level coordinates even when the volume
    // hangs under a parent, as the painting's does.
    o->transform().setPosition(centre);
    o->add<engine::BoxCollider>(Vec3::zero(), size)->setTrigger(true);
    return o;
}

/// The chest lid's machine: "Shut", and "Opened" once the bool "open" is set, which swings the lid up about
/// its back edge in 0.8 s.
std::shared_ptr<const engine::AnimatorController> chestLidMachine(Vec3 shutAt) {
    constexpr float kSwing = 0.8f;
    constexpr int kKeys = 5;
    // The lid is 0.6 m deep and shutAt is its centre, so the hinge line lies half that depth, 0.3
    // m, behind it. A change to the lid's depth in buildKeys must be matched here and in the arm
    // of the keys below.
    const Vec3 hinge = shutAt + Vec3{0, 0, 0.3f};  // the back edge, by the wall
    engine::AnimState shut;
    shut.name = "Shut";
    shut.length = 1;
    shut.loop = true;
    engine::AnimState opened;
    opened.name = "Opened";
    opened.clip = "ChestOpen";
    opened.length = kSwing;
    engine::TransformTrack track;
    for (int i = 0; i < kKeys; ++i) {
        const float t = static_cast<float>(i) / (kKeys - 1);
        const engine::Quat turn = engine::Quat::euler(100 * t, 0, 0);
        // The arm from hinge to centre is turned and added back to the hinge, so the centre
        // travels on an arc instead of the lid spinning in place. With five keys t goes 0, 0.25,
        // 0.5, 0.75, 1, which gives 0, 25, 50, 75 and 100 degrees at 0, 0.2, 0.4, 0.6 and 0.8 s.
        // The first key equals shutAt, so the lid does not jump as it starts. The rotation is the
        // turn alone, so the lid has to rest unrotated under its parent.
        track.keys.push_back({t * kSwing, hinge + turn * Vec3{0, 0, -0.3f}, turn});
    }
    opened.tracks.push_back(track);
    auto machine = std::make_shared<engine::AnimatorController>("OldChest");
    machine->addClip("ChestOpen", kSwing);
    machine->addState(shut).addState(opened);
    machine->setDefaultState("Shut");
    machine->addBool(game::OpenBoxScript::kOpenParameter, false);
    engine::Transition open;
    open.from = "Shut";
    open.to = "Opened";
    open.conditions.push_back(engine::Condition::isTrue(game::OpenBoxScript::kOpenParameter));
    // This is the machine's one transition. With none leading back, clearing the bool later leaves
    // the lid in "Opened".
    machine->addTransition(open);
    return machine;
}

/// A prompt and its button at the bottom of the screen, hidden until a script shows them.
struct Prompt {
    engine::Button* button;
    engine::Text* text;
};
// Builds the button and the words under the canvas, switches both off and hands back plain
// pointers; the canvas tree keeps the objects. Callers turn the pointers into refs for the script
// that will show them.
Prompt prompt(engine::Object* canvas, const std::string& name, const std::string& buttonWord, const std::string& words) {
    engine::Button* b = ui::button(canvas, name + "Button", {0.5f, 0}, kPromptButtonOffset, {260, 120}, {1, 1, 1, 0.6f});
    ui::label(&b->object(), name + "ButtonLabel", {0.5f, 0.5f}, {0, 0}, {260, 60})->setText(buttonWord);
    engine::Text* t = ui::label(canvas, name + "Prompt", {0.5f, 0}, kPromptTextOffset, {900, 60});
    t->setText(words);
    b->object().setActive(false);
    t->object().setActive(false);
    return {b, t};
}

// The painting is a box with a body, a trigger volume hung under it as a child and the script that
// plays the fall and the rehanging. The script sits on the painting itself, on the same object as
// the body.
void buildPainting(engine::Context& ctx) {
    engine::Object* painting = greybox::box(ctx, kPaintingName, kPaintingAt, kPaintingSize, kCanvasLook, 0);
    // The painting leaves its place when it falls, so it must not shape the navigation mesh from
    // where it happened to hang.
    painting->get<engine::BoxCollider>()->setNavigationOptOut(true);
    auto* body = painting->add<engine::RigidBody>();
    body->setMass(3);
    // The volume under it rides on its body, so its notices reach the painting.
    volume(ctx, "PaintingFallVolume", kPaintingVolumeCentre, kPaintingVolumeSize, painting);
    auto* scare = painting->add<game::InteractablePainting>();
    scare->fallSound = engine::AudioClip::make("PaintingFall", 1.2f);
    scare->resetSound = engine::AudioClip::make("PaintingHang", 0.4f);
}

void buildKnockedProp(engine::Context& ctx) {
    engine::Object* bucket = greybox::box(ctx, kBucketName, kBucketAt, {0.35f, 0.4f, 0.35f}, greybox::kMetal, kInteractLayer);
    // The bucket can end up anywhere once knocked, so like the painting it is kept out of the
    // navigation mesh.
    bucket->get<engine::BoxCollider>()->setNavigationOptOut(true);
    bucket->add<engine::RigidBody>()->setMass(1.5f);
    // Loose from the start: a thrown item or a fall knocks it over, and it stands again 7 s later.
    bucket->add<game::ResetIfMoved>()->startKinematic = false;
}

// Sets up three separate finds. The cellar and shed keys each pair a key model with a reach volume
// that carries the script, an inventory icon and a prompt. The chest key is a loose item for the
// hand, and the chest's own volume carries the script that asks for it. Without a player the
// objects are still built, but the chest button then sees an empty hand.
void buildKeys(GameplayBuild& level, engine::Object* canvas) {
    engine::Context& ctx = level.ctx;
    // The cellar key, taken by its own button.
    engine::Object* cellarKey = greybox::box(ctx, kCellarKeyName, kCellarKeyAt, {0.05f, 0.02f, 0.14f}, kOldKeyLook, 0);
    // As a trigger the key can be walked through and does not push the player's body.
    cellarKey->get<engine::BoxCollider>()->setTrigger(true);
    // The volume is larger than the key and lifted by 0.6 m, so it spans 0.8 m to each side and
    // from 0.1 m below the key to 1.3 m above it, where the player's reach sphere can meet it.
    engine::Object* cellarVolume = volume(ctx, "CellarKeyReach", kCellarKeyAt + Vec3{0, 0.6f, 0}, {1.6f, 1.4f, 1.6f});
    engine::Object* cellarIcon = ui::element(canvas, kCellarKeyIcon, {0, 1}, {120, -120}, {80, 80});
    cellarIcon->add<engine::Image>()->setColour(kOldKeyLook.colour);
    const Prompt take = prompt(canvas, kCellarKeyPrompt, "Take", "An old key");
    auto* pick = cellarVolume->add<game::PickKey>();
    pick->keyObject = cellarKey->ref();
    pick->keyInventory = cellarIcon->ref();
    pick->keyButton = take.button->object().ref();
    pick->keyText = take.text->object().ref();
    // The handler is bound by its name as a string, so renaming the method is not caught by the
    // compiler and has to be followed here.
    take.button->addBoundHandler(pick->ref(), "PickTheKey");

    // The shed key, taken with the "Interact" button (the E key in the window).
    engine::Object* shedKey = greybox::box(ctx, kShedKeyName, kShedKeyAt, {0.05f, 0.02f, 0.14f}, kOldKeyLook, 0);
    shedKey->get<engine::BoxCollider>()->setTrigger(true);
    engine::Object* shedVolume = volume(ctx, "ShedKeyReach", kShedKeyAt + Vec3{0, 0.6f, 0}, {1.6f, 1.4f, 1.6f});
    // The icon sits 100 units right of the cellar key's. Both are 80 wide, which leaves a gap of
    // 20.
    engine::Object* shedIcon = ui::element(canvas, kShedKeyIcon, {0, 1}, {220, -120}, {80, 80});
    shedIcon->add<engine::Image>()->setColour(greybox::kMetal.colour);
    // The text uses the same screen offset as the other prompts, so reach volumes should stay
    // apart or two texts would land on top of each other.
    engine::Text* pressText = ui::label(canvas, "ShedKeyPrompt", {0.5f, 0}, kPromptTextOffset, {900, 60});
    pressText->setText("Press E to take the key");
    auto* pickUp = shedVolume->add<game::PickUpKey>();
    pickUp->keyOB = shedKey->ref();
    pickUp->invOB = shedIcon->ref();
    pickUp->pickUpText = pressText->object().ref();
    auto* jingle = shedVolume->add<engine::AudioSource>();
    jingle->setClip(engine::AudioClip::make("KeyJingle", 0.6f));
    pickUp->keySound = engine::Ref<engine::AudioSource>(jingle);

    // The old chest, opened by the chest key the player carries in his hand.
    engine::Object* chestKey = greybox::box(ctx, kChestKeyName, kChestKeyAt, {0.05f, 0.02f, 0.14f}, greybox::kItem, kInteractLayer, "Pickable");
    chestKey->add<engine::RigidBody>()->setMass(0.2f);
    // The key is only 2 cm thick, and a fast thin body can pass through a floor or wall between
    // two physics steps unless its path is swept.
    chestKey->get<engine::RigidBody>()->setContinuousCollision(true);
    chestKey->add<game::InteractableItem>()->displayName = kChestKeyName;
    engine::Object* chest = greybox::solid(ctx, kChestName, kChestAt + Vec3{0, 0.3f, 0}, {1.0f, 0.6f, 0.6f}, kChestLook);
    // The chest body fills 0 to 0.6 m above kChestAt, so a lid 0.1 m thick centred at 0.65 rests
    // on it from 0.6 to 0.7. It is a child of the chest, which makes its animation keys relative
    // to the chest.
    engine::Object* lid = greybox::box(ctx, "ChestLid", kChestAt + Vec3{0, 0.65f, 0}, {1.0f, 0.1f, 0.6f}, kChestLook, kObstacleLayer, "Untagged", chest);
    // The local position is needed because the keys are poses in the parent's space; a world
    // position would throw the lid across the level.
    auto machine = chestLidMachine(lid->transform().localPosition());
    auto* lidMachine = lid->add<engine::Animator>(machine);
    // The volume is shifted 0.9 m to the front, away from the hinge side. It spans 1.7 m to 0.1 m
    // before the chest's centre, so the player meets it while standing at the front face, which is
    // at 0.3 m.
    engine::Object* chestVolume = volume(ctx, "ChestReach", kChestAt + Vec3{0, 0.6f, -0.9f}, {1.6f, 1.4f, 1.6f});
    const Prompt open = prompt(canvas, kChestPrompt, "Open", "An old chest");
    engine::Text* missing = ui::label(canvas, "ChestKeyMissing", {0.5f, 0}, kPromptTextOffset, {900, 60});
    missing->setText("It needs its own key");
    missing->object().setActive(false);
    auto* box = chestVolume->add<game::OpenBoxScript>();
    box->boxOB = engine::Ref<engine::Animator>(lidMachine);
    box->keyOBNeeded = chestKey->ref();
    box->openText = open.button->object().ref();
    box->keyMissingText = missing->object().ref();
    box->openSound = engine::Ref<engine::AudioSource>(chestVolume->add<engine::AudioSource>());
    // The sound lasts 0.8 s, as long as the lid's swing.
    box->openSound->setClip(engine::AudioClip::make("ChestOpen", 0.8f));
    // The button offers what the player holds; a used key leaves his hand first, as a consumed item does.
    engine::Ref<game::InteractionRaycast> hub(level.player ? level.player->get<game::InteractionRaycast>() : nullptr);
    // The listener keeps refs instead of raw pointers, since it can run long after this function
    // returns, and it looks both up on each press before use.
    open.button->addListener(box->ref(), [box = box->refAs<game::OpenBoxScript>(), hub] {
        game::OpenBoxScript* b = box.get();
        if (!b) return;
        game::InteractionRaycast* h = hub.get();
        engine::Object* held = h ? h->GetHeldObject() : nullptr;
        // The key is matched by object identity, not by name or tag, so another item with the same
        // display name does not count.
        const bool isTheKey = held && b->keyOBNeeded.get() == held;
        // The key leaves the hand only when it is the right one, the player is in reach, the chest
        // is shut and the key is active. In any other case the player keeps what he holds.
        if (isTheKey && b->inReach && !b->isOpen && held->activeInHierarchy()) h->DropObject();
        // The held item was read before the drop, so the script still gets the key although the
        // hand is now empty. An empty hand passes an empty ref, and the script is asked then too.
        b->TryOpen(held ? held->ref() : engine::Ref<engine::Object>());
    });
    open.text->object().setActive(false);
}

// Gives the killer a head to turn, something to look at and a voice. It does nothing without an
// object tagged as the killer, so it has to run after he exists.
void buildKillerHeadAndVoice(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* killer = ctx.findWithTag(kKillerTag);
    if (!killer) return;
    engine::Object* head = nullptr;
    // The ancestry test keeps out objects of the same name elsewhere in the scene. The loop does
    // not stop at a match, so with several the last live one is used.
    for (engine::Object* o : ctx.objects())
        if (o->alive() && o->name() == kKillerHeadName && o->isSelfOrDescendantOf(killer)) head = o;
    if (!head) {
        // Resting as his body faces.
        head = ctx.create(kKillerHeadName, killer);
        head->transform().setLocalPosition({0, 1.7f, 0});
    }
    auto* tracking = killer->add<game::KillerHeadTracking>();
    tracking->headBone = head->ref();
    if (engine::Object* player = level.player) {
        const engine::Object* camera = player->findChild(controls::kCameraName);
        // The camera makes him look at the player's eyes. Without one he looks at the player
        // object's own position.
        tracking->playerTarget = camera ? const_cast<engine::Object*>(camera)->ref() : player->ref();
    }
    tracking->chaseAI = engine::Ref<game::ChaseAI>(killer->get<game::ChaseAI>());

    // The voice hangs under the head, so the spatial sound comes from there and follows it as it
    // moves.
    engine::Object* voiceObject = ctx.create("Voice", head);
    auto* voiceSource = voiceObject->add<engine::AudioSource>();
    voiceSource->setSpatialBlend(1);
    voiceSource->setVolume(0.9f);
    auto* voice = killer->add<game::KillerVoiceLines>();
    voice->voiceAudioSource = engine::Ref<engine::AudioSource>(voiceSource);
    // Clip names count from 1, here Hollowmaw_Patrol1 to Hollowmaw_Patrol3.
    for (int i = 1; i <= 3; ++i) voice->patrolLines.push_back(engine::AudioClip::make("Hollowmaw_Patrol" + std::to_string(i), 2.5f));
    for (int i = 1; i <= 2; ++i) voice->investigationLines.push_back(engine::AudioClip::make("Hollowmaw_Alert" + std::to_string(i), 2.0f));
}

}  // namespace

void buildGravity(GameplayBuild& level) {
    // The level is built in metres: gravity is Earth's.
    level.ctx.create("Gravity")->add<game::CustomGravity>()->gravityMultiplier = kGravityMultiplier;
}

void buildScares(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    buildPainting(ctx);
    buildKnockedProp(ctx);
    engine::Canvas* canvas = ctx.create(kReachCanvas)->add<engine::Canvas>();
    canvas->setSortingOrder(1);
    buildKeys(level, &canvas->object());
    // Without a player there is no reach sphere, and the volumes above have nothing carrying the
    // reach tag to meet.
    if (level.player) {
        // The player's reach: on "Ignore Raycast", out of every look and sight ray.
        engine::Object* reach = ctx.create(game::PickKey::kReachTag, level.player);
        reach->setTag(game::PickKey::kReachTag);
        reach->setLayer(engine::kLayerIgnoreRaycast);
        // The sphere's centre is 1 m up and 0.4 m ahead with a radius of 0.6, so it covers heights
        // of 0.4 to 1.6 m and reaches 1 m forward. Facing a key volume with sides 0.8 m from the
        // key, he touches it from about 1.8 m away.
        reach->transform().setLocalPosition({0, 1.0f, 0.4f});
        reach->add<engine::SphereCollider>(Vec3::zero(), 0.6f)->setTrigger(true);
    }
    // This is put off until the wiring step because it looks the killer up by tag. The lambda
    // holds the level by reference, so the level must still exist when the wiring runs.
    level.wire([&level] { buildKillerHeadAndVoice(level); });
}

}  // namespace content
