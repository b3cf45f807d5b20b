/*
 * Moves on to another scene at the first frame: handOver sets nextScene right after adding the
 * component, before onStart reads it.
 */
#include "content/SceneHandOver.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/scene/Scenes.h"

namespace content {

void SceneHandOver::onStart() {
    context().log().info(engine::format("[SceneHandOver] {0} hands over to {1}", object().name(), nextScene));
    context().system<engine::Scenes>().load(nextScene);
}

void handOver(engine::Context& ctx, const char* scene, const char* next) {
    ctx.create(scene)->add<SceneHandOver>()->nextScene = next;
}

}  // namespace content
