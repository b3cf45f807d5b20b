// The skin room: a lit room beside the menu's where the killer's figure stands on show, the buttons that step
// through his skins and equip one, and the camera's move there from the menu and back behind a black fade.
#include "content/KillerSkins.h"
#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "content/menu/MenuNames.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/CameraTransitionManager.h"
#include "game/frontend/MenuCamera.h"
#include "game/frontend/SkinPreviewManager.h"

namespace content::menu {

namespace {

using engine::Vec3;

/// Far enough from the menu's room that neither is seen from the other.
constexpr Vec3 kRoomCentre{30, 0, 0};
constexpr engine::Colour kButtonColour{0.42f, 0.1f, 0.08f, 1};
constexpr engine::Colour kFloor{0.12f, 0.11f, 0.11f, 1};
constexpr engine::Colour kWalls{0.2f, 0.19f, 0.2f, 1};

// Props hang under the room's root and take positions relative to it, while the lights get no
// parent and so need kRoomCentre added. Moving the room means changing that constant, not just the
// root.
void showroom(engine::Context& ctx) {
    engine::Object* r = ctx.create("SkinRoom");
    r->transform().setPosition(kRoomCentre);
    // Centred at y -0.1 and 0.2 thick, its top lies at y 0. In depth it runs from z -2.5 to 4.5,
    // so it also reaches under the camera point at z -1.6.
    prop(ctx, "SkinRoomFloor", engine::MeshShape::Box, {0, -0.1f, 1}, {7, 0.2f, 7}, kFloor, r);
    prop(ctx, "SkinRoomBack", engine::MeshShape::Box, {0, 2, 3.5f}, {7, 4, 0.2f}, kWalls, r);
    prop(ctx, "SkinRoomLeft", engine::MeshShape::Box, {-3.5f, 2, 1}, {0.2f, 4, 7}, kWalls, r);
    prop(ctx, "SkinRoomRight", engine::MeshShape::Box, {3.5f, 2, 1}, {0.2f, 4, 7}, kWalls, r);
    prop(ctx, "SkinPlinth", engine::MeshShape::Cylinder, {0, 0.05f, 2}, {1.6f, 0.05f, 1.6f}, {0.3f, 0.27f, 0.25f, 1}, r);
    // Tilted 62 degrees down from y 3.6, z 0.6, its axis passes over the plinth (z 2) at about y
    // 0.97, since 3.6 - 1.4 x tan 62 is 0.97: the middle of the figure.
    light(ctx, "SkinRoomSpot", engine::LightType::Spot, kRoomCentre + Vec3{0, 3.6f, 0.6f}, {62, 0, 0}, 9, 2.2f, {1, 0.95f, 0.88f, 1});
    light(ctx, "SkinRoomFill", engine::LightType::Point, kRoomCentre + Vec3{1.5f, 1.8f, -0.5f}, {}, 6, 0.6f, {0.7f, 0.75f, 1, 1});
}

}  // namespace

// Needs the menu's canvas and main camera point to be built already, as both are dereferenced
// here; only the skins button may be null.
void buildSkinRoom(MenuBuild& menu) {
    engine::Context& ctx = menu.ctx;
    showroom(ctx);
    engine::Object* preview = buildKillerFigure(ctx, kSkinPreview, kRoomCentre + Vec3{0, 0.1f, 2}, 180);
    // The view runs from y 1.45 down to y 1.15 over 3.6 units of depth, a tilt of about 5 degrees.
    const Vec3 eye = kRoomCentre + Vec3{0, 1.45f, -1.6f};
    engine::Object* point = greyPoint(ctx, "SkinRoomCameraPoint", eye,
                                      engine::Quat::lookRotation(kRoomCentre + Vec3{0, 1.15f, 2} - eye, Vec3::up()));

    // Its buttons, shown only in the room.
    engine::Canvas* layer = canvas(ctx, kSkinRoomCanvas, 5);
    engine::Object* root = &layer->object();
    engine::Button* previous = labelledButton(root, kPreviousSkinButton, "<", {0.5f, 0.5f}, {-560, 0}, {150, 150}, kButtonColour);
    engine::Button* next = labelledButton(root, kNextSkinButton, ">", {0.5f, 0.5f}, {560, 0}, {150, 150}, kButtonColour);
    engine::Text* name = text(root, kSkinName, "", {0.5f, 0.9f}, {0, 0}, {900, 100});
    engine::Button* equip = labelledButton(root, kEquipSkinButton, "Equip", {0.5f, 0.1f}, {0, 0}, {400, 110}, kButtonColour);
    // Has the same anchor, offset and size as the Equip button, so it lies exactly in that
    // button's place.
    engine::Image* equipped = panel(root, kSkinEquipped, {0.5f, 0.1f}, {0, 0}, {400, 110}, {0.15f, 0.35f, 0.15f, 0.9f});
    equipped->setTouchTarget(false);
    text(&equipped->object(), "SkinEquippedLabel", "EQUIPPED", {0.5f, 0.5f}, {0, 0}, {380, 100});
    // On a 1080-high layout the name is centred at 972 and spans 922 to 1022; this panel is
    // centred at 892 and spans 862 to 922, so the two meet without overlapping.
    engine::Image* owned = panel(root, kSkinOwned, {0.5f, 0.9f}, {0, -80}, {260, 60}, {0.2f, 0.18f, 0.17f, 0.8f});
    owned->setTouchTarget(false);
    text(&owned->object(), "SkinOwnedLabel", "OWNED", {0.5f, 0.5f}, {0, 0}, {240, 56});
    // Anchored to the top left corner: its centre is 200 in and 100 down, leaving margins of 60
    // and 50.
    engine::Button* back = labelledButton(root, kSkinRoomBackButton, "Back", {0, 1}, {200, -100}, {280, 100}, kButtonColour);
    for (engine::Button* b : {previous, next, equip, back}) addClickSound(b, menu.clickSound);
    // Switching off the root hides every element above at once; the same root is handed to the
    // camera move below as the room's set.
    root->setActive(false);

    // Sits on an object of its own, so hiding the room's canvas does not switch it off.
    auto* room = ctx.create("SkinPreviewManager")->add<game::SkinPreviewManager>();
    // The renderer is looked up on the figure's top object itself, so buildKillerFigure has to
    // return the object that carries it.
    room->killerRenderer = engine::Ref<engine::Renderer>(preview->get<engine::Renderer>());
    room->skins = killerSkins();
    room->skinNameText = engine::Ref<engine::Text>(name);
    room->imageOwned = owned->object().ref();
    room->imageEquiped = equipped->object().ref();
    room->equipButtonObject = equip->object().ref();
    // Handlers are chosen by a text name, so renaming a method of the manager means changing the
    // string here too.
    previous->addBoundHandler(room->ref(), "PreviousSkin");
    next->addBoundHandler(room->ref(), "NextSkin");
    equip->addBoundHandler(room->ref(), "OnEquipButtonPressed");

    // The black cover of the camera's move, under the windows and the menu's own fade.
    engine::Canvas* coverLayer = canvas(ctx, "CameraTransitionCanvas", 50);
    // Opaque and a touch target, so while active it also keeps presses from the room's buttons,
    // whose canvas has the lower order 5.
    engine::Image* cover = fullImage(&coverLayer->object(), kTransitionCover, engine::Colour::black(), true);
    // Left active, the black image would hide the menu from the start. Only the image's object is
    // off; its canvas stays on.
    cover->object().setActive(false);

    auto* move = ctx.create("CameraTransitionManager")->add<game::CameraTransitionManager>();
    move->mainCamera = engine::Ref<engine::Camera>(menu.camera);
    move->menuCameraScript = engine::Ref<game::MenuCamera>(menu.drift);
    move->mainMenuCameraPos = menu.mainMenuPoint->ref();
    move->skinRoomCameraPos = point->ref();
    move->fadeImage = engine::Ref<engine::Image>(cover);
    // The two sets the move works with: the menu's whole canvas on one side, the room's on the
    // other.
    move->mainMenuObjects = {menu.menuCanvas->object().ref()};
    move->skinRoomObjects = {root->ref()};
    // Without a skins button the room is still built, but nothing here leads into it.
    if (menu.skinsButton) menu.skinsButton->addBoundHandler(move->ref(), "GoToSkinRoom");
    back->addBoundHandler(move->ref(), "GoToMainMenu");
}

}  // namespace content::menu
