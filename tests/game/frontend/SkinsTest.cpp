// Killer skins: the equipped identifier kept in the stored settings, the skin room's browsing and equipping,
// and the applier on each killer model, with the lists a scene can get wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "game/frontend/SkinApplier.h"
#include "game/frontend/SkinPreviewManager.h"
#include "game/frontend/SkinSaveSystem.h"
#include "tests/support/Fixture.h"

namespace {

using engine::Colour;
using engine::Material;

// The three materials differ in name and colour, so a comparison tells which skin a renderer
// wears.
const Material kPale{"Pale", {0.9f, 0.9f, 0.8f, 1}};
const Material kRed{"Red", {0.7f, 0.1f, 0.1f, 1}};
const Material kGreen{"Green", {0.2f, 0.6f, 0.2f, 1}};

// The order matters to the tests: index 0 is the default the room starts on, 1 is crimson, 2 is
// rot, and going back from 0 has to land on 2.
std::vector<game::SkinData> threeSkins() {
    return {{"hollowmaw_default", "Hollowmaw", kPale}, {"crimson", "Crimson", kRed}, {"rot", "Rot", kGreen}};
}

// The skin room with its preview, its labels and two killer models that wear the equipped skin.
// The pointers belong to the fixture's world and end with it.
struct Room {
    game::SkinPreviewManager* room = nullptr;
    engine::Renderer* preview = nullptr;
    engine::Renderer* previewArm = nullptr;
    engine::Text* name = nullptr;
    engine::Object* owned = nullptr;
    engine::Object* equipped = nullptr;
    engine::Object* equip = nullptr;
    std::vector<game::SkinApplier*> killers;
};

// Materials and identifiers are matched by position: \"crimson\" at index 1 takes the material at
// index 1. Both lists keep the order of the room's skins, so room and killers agree on what an
// identifier looks like.
game::SkinApplier* addKiller(engine::Context& ctx, const std::string& name) {
    engine::Object* part = ctx.create(name);
    auto* applier = part->add<game::SkinApplier>();
    applier->meshRenderer = engine::Ref<engine::Renderer>(part->add<engine::Renderer>(engine::RendererKind::Skinned));
    applier->materials = {kPale, kRed, kGreen};
    applier->skinIds = {"hollowmaw_default", "crimson", "rot"};
    return applier;
}

Room buildRoom(testing_support::Fixture& f, std::vector<game::SkinData> skins = threeSkins()) {
    Room r;
    f.build([&](engine::Context& ctx) {
        engine::Object* model = ctx.create("Preview");
        r.preview = model->add<engine::Renderer>(engine::RendererKind::Skinned);
        // A child of the preview model that is never handed to the room. It changes its look only
        // if the room goes through the renderers below the one it was given.
        r.previewArm = ctx.create("Arm", model)->add<engine::Renderer>(engine::RendererKind::Skinned);
        r.name = ctx.create("Name")->add<engine::Text>();
        r.owned = ctx.create("Owned");
        r.equipped = ctx.create("Equipped");
        r.equip = ctx.create("Equip");
        r.room = ctx.create("SkinRoom")->add<game::SkinPreviewManager>();
        r.room->killerRenderer = engine::Ref<engine::Renderer>(r.preview);
        r.room->skins = std::move(skins);
        r.room->skinNameText = engine::Ref<engine::Text>(r.name);
        r.room->imageOwned = r.owned->ref();
        r.room->imageEquiped = r.equipped->ref();
        r.room->equipButtonObject = r.equip->ref();
        // Two separate models, so a test can switch one off and see that the other is still
        // dressed.
        r.killers = {addKiller(ctx, "KillerBody"), addKiller(ctx, "KillerHead")};
    });
    f.step();
    return r;
}

// The equipped mark excludes both the owned mark and the equip button, so the three are checked
// together: a skin already worn offers nothing to press.
void expectShowsEquipped(const Room& r, bool equipped) {
    EXPECT_EQ(r.equipped->activeSelf(), equipped);
    EXPECT_EQ(r.owned->activeSelf(), !equipped);
    EXPECT_EQ(r.equip->activeSelf(), !equipped);
}

}  // namespace

TEST(Skins, OnAFreshInstallTheDefaultCountsAsEquippedAndTheRoomStartsOnTheFirstSkin) {
    testing_support::Fixture f;
    Room r = buildRoom(f);
    EXPECT_EQ(game::SkinSaveSystem::GetEquippedSkin(f.ctx()), "hollowmaw_default");
    // Asking for the equipped skin answers with the default but writes no entry.
    EXPECT_FALSE(f.ctx().system<engine::Settings>().has("equipped_skin"));
    EXPECT_EQ(r.room->CurrentIndex(), 0);
    EXPECT_EQ(r.name->text(), "Hollowmaw");
    EXPECT_EQ(r.preview->material(), kPale);
    expectShowsEquipped(r, true);
    for (game::SkinApplier* k : r.killers) EXPECT_EQ(k->meshRenderer->material(), kPale);
}

TEST(Skins, BrowsingWrapsBothWaysAndPutsTheLookOnEveryPartOfThePreview) {
    testing_support::Fixture f;
    Room r = buildRoom(f);
    // From index 0 a step back wraps to the last of three skins, index 2; the step forward further
    // down wraps from 2 to 0.
    r.room->PreviousSkin();
    EXPECT_EQ(r.room->CurrentIndex(), 2);
    EXPECT_EQ(r.name->text(), "Rot");
    EXPECT_EQ(r.preview->material(), kGreen);
    // The arm shows that the look reaches the child renderer as well as the one the room refers
    // to.
    EXPECT_EQ(r.previewArm->material(), kGreen);
    expectShowsEquipped(r, false);
    r.room->NextSkin();
    EXPECT_EQ(r.room->CurrentIndex(), 0);
    r.room->NextSkin();
    EXPECT_EQ(r.name->text(), "Crimson");
    for (game::SkinApplier* k : r.killers) EXPECT_EQ(k->meshRenderer->material(), kPale) << "browsing equips nothing";
}

TEST(Skins, EquippingStoresAtOnceDressesEveryActiveKillerAndSurvivesARestart) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hollowmaw_skins_test";
    std::filesystem::remove_all(dir);
    testing_support::FixtureOptions options;
    options.settingsDirectory = dir.string();
    {
        testing_support::Fixture f(options);
        Room r = buildRoom(f);
        // Switched off before the equipping, so this killer misses the change and has to catch up
        // when it comes back on.
        r.killers[1]->object().setActive(false);
        // Two steps forward, from 0 to 2, select \"rot\"; browsing alone stores nothing.
        r.room->NextSkin();
        r.room->NextSkin();
        r.room->OnEquipButtonPressed();
        EXPECT_EQ(game::SkinSaveSystem::GetEquippedSkin(f.ctx()), "rot");
        expectShowsEquipped(r, true);
        // Checked without a step in between: the press itself dresses the active killers.
        EXPECT_EQ(r.killers[0]->meshRenderer->material(), kGreen);
        EXPECT_EQ(r.killers[1]->meshRenderer->material(), kPale) << "a switched-off model is not dressed";
        r.killers[1]->object().setActive(true);
        EXPECT_EQ(r.killers[1]->meshRenderer->material(), kGreen) << "switched on, it follows the change";
    }
    // The first fixture is gone by now, so \"rot\" can come only from the settings directory.
    testing_support::Fixture restarted(options);
    Room r = buildRoom(restarted);
    EXPECT_EQ(game::SkinSaveSystem::GetEquippedSkin(restarted.ctx()), "rot");
    for (game::SkinApplier* k : r.killers) EXPECT_EQ(k->meshRenderer->material(), kGreen);
    EXPECT_EQ(r.room->CurrentIndex(), 0) << "the room starts on the first skin whatever is equipped";
    // The room shows the default at index 0 while \"rot\" is worn, so the shown skin is owned but
    // not equipped.
    expectShowsEquipped(r, false);
    std::filesystem::remove_all(dir);
}

TEST(Skins, AnApplierWithListsThatDoNotFitWearsItsFirstMaterialOrKeepsItsLook) {
    // A null warning means that the log isn't looked at in that case, not that it must be empty.
    struct Case {
        const char* what;
        std::vector<Material> materials;
        std::vector<std::string> ids;
        std::string equipped;
        Material expected;
        const char* warning;
    };
    // Unlike any material in the lists, so a look left alone can be told from one that was put on.
    const Material kept{"Kept", {0.1f, 0.2f, 0.3f, 1}};
    // In \"listed beyond the materials\" the identifier \"b\" is found at index 1, but there is
    // only one material, so index 0 is worn. With no materials there isn't even an index 0, and
    // the renderer keeps what it had.
    const Case cases[] = {
        {"listed", {kPale, kRed}, {"a", "b"}, "b", kRed, nullptr},
        {"the first of two equal ids wins", {kPale, kRed, kGreen}, {"a", "b", "b"}, "b", kRed, nullptr},
        {"not listed", {kPale, kRed}, {"a", "b"}, "zzz", kPale,
         "[SkinApplier] Killer does not list the skin \"zzz\"; it wears its first material"},
        {"listed beyond the materials", {kPale}, {"a", "b"}, "b", kPale,
         "[SkinApplier] Killer lists the skin \"b\" without a material; it wears its first material"},
        {"no materials", {}, {"a"}, "a", kept, "[SkinApplier] Killer lists no material; its look stays"},
    };
    for (const Case& c : cases) {
        testing_support::Fixture f;
        // Stored before the build, since the applier reads it when it starts.
        f.ctx().system<engine::Settings>().setString("equipped_skin", c.equipped);
        engine::Renderer* look = nullptr;
        f.build([&](engine::Context& ctx) {
            engine::Object* killer = ctx.create("Killer");
            look = killer->add<engine::Renderer>(engine::RendererKind::Skinned, kept);
            auto* applier = killer->add<game::SkinApplier>();
            applier->meshRenderer = engine::Ref<engine::Renderer>(look);
            applier->materials = c.materials;
            applier->skinIds = c.ids;
        });
        f.step();
        EXPECT_EQ(look->material(), c.expected) << c.what;
        if (c.warning) {
            EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, c.warning)) << c.what << "\n" << f.logText();
        }
    }
}

TEST(Skins, AStoredSkinTheRoomDoesNotKnowCountsAsTheDefault) {
    testing_support::Fixture f;
    f.ctx().system<engine::Settings>().setString("equipped_skin", "retired_skin");
    Room r = buildRoom(f);
    // The room stands on index 0, the default, so the fallback shows as the equipped mark there.
    expectShowsEquipped(r, true);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning,
                         "[SkinPreviewManager] the equipped skin \"retired_skin\" is unknown; \"hollowmaw_default\" counts as equipped"));
    // The appliers get here by their own rule: \"retired_skin\" isn't in their lists, so they wear
    // their first material, which is the default's look.
    for (game::SkinApplier* k : r.killers) EXPECT_EQ(k->meshRenderer->material(), kPale);
}

TEST(Skins, ARoomWithoutSkinsDoesNothing) {
    testing_support::Fixture f;
    // With no skins there is no index to wrap and no identifier to equip. The three calls must
    // leave index 0 and the settings untouched.
    Room r = buildRoom(f, {});
    r.room->NextSkin();
    r.room->PreviousSkin();
    r.room->OnEquipButtonPressed();
    EXPECT_EQ(r.room->CurrentIndex(), 0);
    EXPECT_FALSE(f.ctx().system<engine::Settings>().has("equipped_skin"));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "[SkinPreviewManager] no skins are listed; the skin room shows nothing"));
}
