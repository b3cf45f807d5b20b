#pragma once
// A trigger volume whose items hints skip. The list of excluded item objects belongs to the level being
// played: it starts empty at every load, every zone adds to it, and it holds each object at most once. Before
// its first frame a zone adds every active item lying inside its collider's world box; an item tagged
// "Pickable" entering a zone is added, and one leaving any zone is removed from the list.
#include <vector>

#include "engine/core/Object.h"

namespace engine {
struct TriggerNotice;
}

namespace game {

class HintExcludeZone : public engine::Behaviour {
public:
    static constexpr const char* kPickableTag = "Pickable";

    const char* className() const override { return "HintExcludeZone"; }

    /// The excluded item objects of the current level that still exist, in the order added.
    static std::vector<engine::Object*> ExcludedItems(engine::Context& ctx);
    /// True when the item's object, or an object above it, is on the list.
    static bool IsExcluded(engine::Context& ctx, const engine::Object& item);

protected:
    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    struct Excluded {
        std::vector<engine::Ref<engine::Object>> excludedItems;
    };
    static Excluded& List(engine::Context& ctx);
    /// The item an entering or leaving collider belongs to: the object carrying its item record (the collider's
    /// own or one above it), else the collider's object; nullptr unless one of them is tagged "Pickable".
    static engine::Object* ItemOf(engine::Object& colliderObject);
};

}  // namespace game
