#pragma once
// A text label.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Text final : public Graphic {
public:
    /// One address for the name, so the interface tells its own components apart without a cast.
    static constexpr char kClassName[] = "Text";
    const char* className() const override { return kClassName; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

}  // namespace engine
