#include "engine/video/Video.h"

#include "engine/video/VideoPlayer.h"

namespace engine {

void Video::advance() {
    const double dt = context().realDeltaTime();
    for (const Ref<VideoPlayer>& r : live_.snapshot()) {
        VideoPlayer* p = r.get();
        if (p && p->isLive()) p->advance(dt);
    }
}

}  // namespace engine
