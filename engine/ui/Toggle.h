#pragma once
// An on/off switch with a check-mark graphic shown exactly while on.
#include <functional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    const char* className() const override { return "Toggle"; }

    bool isOn() const { return isOn_; }
    /// Notifies the change handlers at once when the value changes (also when set from code); nothing when
    /// unchanged. Handlers may set this or another toggle again.
    void setIsOn(bool on);

    /// Switched on exactly while the toggle is on; nullptr for none.
    Graphic* checkMark() const { return checkMark_.get(); }
    void setCheckMark(Graphic* g);

    /// A none owner or an empty function logs a warning and adds nothing.
    void addListener(Ref<Component> owner, std::function<void(bool)> fn);
    void removeListeners(const Ref<Component>& owner) { listeners_.remove(owner); }
    void removeAllListeners() { listeners_.clear(); }

protected:
    void click() override { setIsOn(!isOn_); }

private:
    void showCheckMark();

    bool isOn_ = true;
    Ref<Graphic> checkMark_;
    Listeners<bool> listeners_;
};

}  // namespace engine
