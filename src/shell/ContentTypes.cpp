#include "shell/ContentTypes.h"

#include "match/MatchTypes.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/InputBindings.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace Zerk {

void registerAllContentTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
    registerRenderTypes(registry);
    registerInputTypes(registry);
    registerAudioTypes(registry);
    registerAnimationTypes(registry);
    registerMatchTypes(registry);
}

} // namespace Zerk
