// Interface hit testing and touch dispatch on a busy menu: 8 canvases of 60 elements each (buttons with a label
// child, panels nested two deep, opacity groups). Goals: one hit test under 50 microseconds; a frame that
// dispatches four touches (down, drag, up with a click) under 250 microseconds, on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UserInterface.h"

namespace {

using namespace engine;

// Receives the buttons' clicks: its ref goes with each listener that Menu adds, and the count
// gives the callback a visible effect.
class Sink : public Behaviour {
public:
    const char* className() const override { return "Sink"; }
    int clicks = 0;
};

// Pins both anchors and the pivot to the parent's {0, 0} corner, so at is the offset between the
// two corners and size is the full size.
Object* element(Context& ctx, Object* parent, const std::string& name, Vec2 at, Vec2 size) {
    Object* o = ctx.create(name, parent);
    auto* r = o->add<UIRect>();
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setAnchoredPosition(at);
    r->setSizeDelta(size);
    return o;
}

// The scene both benchmarks measure. The constructor builds inside ctx, so sink and slider point
// at components of that context and must not outlive it.
struct Menu {
    std::unique_ptr<Context> ctx = std::make_unique<Context>();
    Sink* sink = nullptr;
    Slider* slider = nullptr;

    Menu() {
        Context& c = *ctx;
        sink = c.create("Sink")->add<Sink>();
        for (int k = 0; k < 8; ++k) {
            Object* canvas = c.create("Canvas" + std::to_string(k));
            canvas->add<Canvas>()->setSortingOrder(k % 3);
            if (k % 2) canvas->add<CanvasGroup>()->setAlpha(0.9f);
            for (int i = 0; i < 20; ++i) {
                // The remainders scatter the panels but keep them within 1920 x 1080: x is at most
                // 1699 + 220, y at most 949 + 130. With k = 1 and i = 18, x is 1777 % 1700 = 77
                // and y is 971 % 950 = 21.
                const Vec2 at{static_cast<float>((i * 97 + k * 31) % 1700), static_cast<float>((i * 53 + k * 17) % 950)};
                Object* panel = element(c, canvas, "Panel", at, {220, 130});
                // Panels 0, 4, 8, 12 and 16 of a canvas take no touch themselves, so the hit test
                // has to look past them.
                panel->add<Image>()->setTouchTarget(i % 4 != 0);
                Object* b = element(c, panel, "Button", {10, 10}, {200, 60});
                b->add<Image>();
                b->add<Button>()->addListener(sink->ref(), [s = sink] { ++s->clicks; });
                element(c, b, "Label", {0, 0}, {200, 60})->add<Text>()->setText("Play");
            }
        }
        Object* top = c.create("SliderCanvas");
        top->add<Canvas>()->setSortingOrder(5);
        Object* s = element(c, top, "Slider", {200, 40}, {1200, 40});
        s->add<Image>();
        slider = s->add<Slider>();
        slider->setRange(0, 100);
        // Runs the new objects' first frame here, outside the timed loops.
        ctx->step(1.0 / 60.0);
    }
};

void BM_HitTest(benchmark::State& state) {
    Menu menu;
    const UserInterface& ui = menu.ctx->system<UserInterface>();
    std::vector<Vec2> pixels;
    for (int i = 0; i < 64; ++i)
        pixels.push_back({static_cast<float>((i * 211) % 1920), static_cast<float>((i * 127) % 1080)});
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.hitTest(pixels[i]));
        i = (i + 1) % pixels.size();
    }
}
BENCHMARK(BM_HitTest);

void BM_DispatchFrame(benchmark::State& state) {
    Menu menu;
    Input& in = menu.ctx->system<Input>();
    int frame = 0;
    for (auto _ : state) {
        // Four touches in flight, each going down, dragging and lifting over three frames.
        for (int t = 0; t < 4; ++t) {
            const int id = t;
            // x is 300, 700, 1100 and 1500: the first three lie within the slider's 200 to 1400,
            // the fourth beyond its end.
            const Vec2 p{static_cast<float>(300 + 400 * t), 60};
            // Adding t staggers the phases, so one frame mixes all three: in frame 0 touches 0 and
            // 3 begin, 1 moves and 2 lifts.
            switch ((frame + t) % 3) {
                case 0: in.beginTouch(id, p); break;
                case 1: in.moveTouch(id, p + Vec2{25, 0}); break;
                case 2: in.endTouch(id); break;
            }
        }
        menu.ctx->step(1.0 / 60.0);
        ++frame;
    }
    benchmark::DoNotOptimize(menu.slider->value());
}
BENCHMARK(BM_DispatchFrame);

}  // namespace
