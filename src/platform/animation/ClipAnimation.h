#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationComponent.h"
#include "platform/animation/Pose.h"
#include "platform/content/ModuleAsset.h"

#include <map>
#include <string>
#include <string_view>

namespace Zerk {

class TypeRegistry;

// Named clips on one object, played by name without a state machine: play one, or cross-fade
// between them; several may blend while a fade runs. Evaluated in the Animation phase while
// enabled. A clip that does not loop stops at its end (its time back at 0). Unknown names are
// logged once and do nothing.
class ClipAnimation : public Cloneable<ClipAnimation, AnimationComponent> {
public:
    // Plays the clip at full weight and stops every other one. A clip already playing goes on
    // from where it is (rewind first to restart it). False for an unknown name.
    bool play(std::string_view name);
    // Fades the clip in over `seconds` and every other one out; it starts from its beginning
    // unless it is already playing.
    void crossFade(std::string_view name, float seconds);
    void stop(std::string_view name);
    void stop();
    // Back to the start, playing or not.
    void rewind(std::string_view name);

    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    bool hasClip(std::string_view name) const;
    // Seconds of one pass at speed 1; 0 for an unknown name.
    float length(std::string_view name) const;
    float playTime(std::string_view name) const;
    float weight(std::string_view name) const;
    // Per clip: how fast it plays, and whether it loops (it starts as its clip says).
    void setSpeed(std::string_view name, float speed);
    void setLoop(std::string_view name, bool loop);

    void remapRefs(const RefRemap& remap) override { binding_.remapRefs(remap); }

protected:
    void onCreate() override;
    void animate(double deltaTime) override;

private:
    friend void registerAnimationTypes(TypeRegistry& registry);

    struct ClipState {
        const AnimationClip* clip = nullptr;
        float time = 0;
        float speed = 1;
        bool loop = false;
        bool playing = false;
        float weight = 0;
        float targetWeight = 0;
        float fadeRate = 0; // weight per second
    };

    void bind();
    ClipState* find(std::string_view name);
    const ClipState* find(std::string_view name) const;
    void halt(ClipState& s);

    std::map<std::string, AssetRef<AnimationClip>> clips_;
    std::map<std::string, ClipState, std::less<>> states_;
    PoseBinding binding_;
    Pose pose_, sample_;
    bool bound_ = false;
};

} // namespace Zerk
