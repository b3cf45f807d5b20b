#pragma once
// The skin room: steps through the killer skins on a preview model, shows the previewed skin's name and
// whether it is the equipped one, and equips it. Every menu load starts on the first skin, whatever is
// equipped. The preview model may be drawn as several parts: the previewed material goes on killerRenderer
// and on every renderer below its object.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/frontend/SkinData.h"

namespace engine {
class Renderer;
class Text;
}  // namespace engine

namespace game {

class SkinPreviewManager : public engine::Behaviour {
public:
    SkinPreviewManager();
    const char* className() const override { return "SkinPreviewManager"; }

    // ---- settings ----
    /// The preview model's renderer.
    engine::Ref<engine::Renderer> killerRenderer;
    /// The skins in browsing order; an empty list leaves every step doing nothing (with a warning).
    std::vector<SkinData> skins;
    /// Shows the previewed skin's name; optional.
    engine::Ref<engine::Text> skinNameText;
    /// Shown for a skin that is not the equipped one.
    engine::Ref<engine::Object> imageOwned;
    /// Shown for the equipped skin.
    engine::Ref<engine::Object> imageEquiped;
    /// The equip button, shown only for a skin that is not equipped.
    engine::Ref<engine::Object> equipButtonObject;

    /// The next skin, back to the first past the last.
    void NextSkin();
    /// The previous skin, to the last below the first.
    void PreviousSkin();
    /// Equips the previewed skin: stored and saved at once, put on every switched-on killer model.
    void OnEquipButtonPressed();

    int CurrentIndex() const { return currentIndex; }
    /// The identifier that counts as equipped here: the stored one when the list holds it, else the default.
    std::string EquippedSkinId() const;

protected:
    void onStart() override;

private:
    bool HasSkins() const;
    void Refresh();

    int currentIndex = 0;
};

}  // namespace game
