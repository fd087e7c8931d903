/*
 * Plays named clips on one object by keeping a time and a weight per clip and writing the weighted
 * mean of their poses to the transforms. Binding runs once, on creation, and fills the state map
 * that the lookups go through. The control calls change that state and touch no transform; the
 * result shows at the next animate. There each playing clip is advanced, sampled over the rest
 * pose and folded into one pose, which is applied at the end.
 */
#include "platform/animation/ClipAnimation.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace Zerk {

void ClipAnimation::onCreate() {
    if (!bound_)
        bind();
}

void ClipAnimation::bind() {
    bound_ = true;
    const std::string owner = fmt::format("the clips of \"{}\"", object().name());
    for (const auto& [name, clip] : clips_) {
        // An empty entry gets no state, so its name is treated as unknown from then on.
        if (!clip)
            continue;
        // All clips go into one binding, so clips that drive the same property share a channel and
        // can be blended entry by entry.
        binding_.bind(object(), *clip, log(), owner);
        ClipState s;
        s.clip = clip.get();
        s.loop = clip->loop;
        states_.emplace(name, s);
    }
}

const ClipAnimation::ClipState* ClipAnimation::find(std::string_view name) const {
    auto it = states_.find(name);
    if (it != states_.end())
        return &it->second;
    if (firstWarning(std::string(name)))
        log().warning("[Animation] \"{}\" has no clip \"{}\"", object().name(), name);
    return nullptr;
}

ClipAnimation::ClipState* ClipAnimation::find(std::string_view name) {
    return const_cast<ClipState*>(std::as_const(*this).find(name));
}

void ClipAnimation::halt(ClipState& s) {
    s.playing = false;
    s.time = 0;
    s.weight = s.targetWeight = 0;
}

bool ClipAnimation::play(std::string_view name) {
    ClipState* s = find(name);
    if (!s)
        return false;
    for (auto& [n, other] : states_)
        if (&other != s)
            halt(other);
    s->playing = true;
    // Setting both weights ends a fade in progress, as animate then has nothing left to move
    // towards.
    s->weight = s->targetWeight = 1;
    return true;
}

void ClipAnimation::crossFade(std::string_view name, float seconds) {
    ClipState* s = find(name);
    if (!s)
        return;
    // Written as a negation so that NaN switches at once too, and the division below never sees
    // zero.
    if (!(seconds > 0)) {
        play(name);
        return;
    }
    if (!s->playing) {
        s->playing = true;
        s->time = 0;
        s->weight = 0;
    }
    for (auto& [n, other] : states_) {
        other.targetWeight = &other == s ? 1.0f : 0.0f;
        // The rate starts from the present weight, so an interrupted fade goes on without a jump
        // and all fades end together: from 0.25 to 1 over 0.5 s is 1.5 per second.
        other.fadeRate = std::abs(other.targetWeight - other.weight) / seconds;
    }
}

void ClipAnimation::stop(std::string_view name) {
    if (ClipState* s = find(name))
        halt(*s);
}

void ClipAnimation::stop() {
    for (auto& [n, s] : states_)
        halt(s);
}

void ClipAnimation::rewind(std::string_view name) {
    if (ClipState* s = find(name))
        s->time = 0;
}

bool ClipAnimation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const auto& entry) { return entry.second.playing; });
}

bool ClipAnimation::isPlaying(std::string_view name) const {
    const ClipState* s = find(name);
    return s && s->playing;
}

bool ClipAnimation::hasClip(std::string_view name) const {
    return states_.find(name) != states_.end();
}

float ClipAnimation::length(std::string_view name) const {
    const ClipState* s = find(name);
    return s ? s->clip->length : 0;
}

float ClipAnimation::playTime(std::string_view name) const {
    const ClipState* s = find(name);
    return s ? s->time : 0;
}

float ClipAnimation::weight(std::string_view name) const {
    const ClipState* s = find(name);
    return s ? s->weight : 0;
}

void ClipAnimation::setSpeed(std::string_view name, float speed) {
    ClipState* s = find(name);
    if (s && std::isfinite(speed))
        s->speed = speed;
}

void ClipAnimation::setLoop(std::string_view name, bool loop) {
    if (ClipState* s = find(name))
        s->loop = loop;
}

void ClipAnimation::animate(double deltaTime) {
    const float dt = static_cast<float>(deltaTime);
    // With nothing playing the transforms keep what was last written.
    if (!isPlaying())
        return;
    pose_ = binding_.rest();
    float total = 0;
    for (auto& [name, s] : states_) {
        if (!s.playing)
            continue;
        s.time += dt * s.speed;
        s.weight = moveTowards(s.weight, s.targetWeight, s.fadeRate * dt);
        // With a negative speed a clip that does not loop ends on passing below 0.
        bool ended = !s.loop && (s.time >= s.clip->length || s.time < 0);
        if ((s.targetWeight <= 0 && s.weight <= 0) || ended) {
            // The last pose of a clip that ends stays; one faded out leaves nothing behind.
            if (ended && s.weight > 0) {
                sample_ = binding_.rest();
                binding_.sample(*s.clip, wrapClipTime(s.time, s.clip->length, false), sample_);
                total += s.weight;
                blendPose(pose_, sample_, s.weight / total);
            }
            // Halting zeroes the weight, so it has to come after the final blend above.
            halt(s);
            continue;
        }
        if (s.weight <= 0)
            continue;
        // Starting from rest gives channels this clip does not drive their rest value, not one
        // left by the clip sampled before.
        sample_ = binding_.rest();
        binding_.sample(*s.clip, wrapClipTime(s.time, s.clip->length, s.loop), sample_);
        total += s.weight;
        // A running weighted mean: each clip counts by its share of the weight so far.
        blendPose(pose_, sample_, s.weight / total);
    }
    // Weights that sum to less than 1 leave the remainder to the rest pose: one clip at 0.4 shows
    // 40% of its pose and 60% rest. The mean above cannot do this, since a lone clip's share is
    // 0.4 / 0.4 = 1.
    if (total > 0 && total < 1) {
        sample_ = pose_;
        pose_ = binding_.rest();
        blendPose(pose_, sample_, total);
    }
    binding_.apply(pose_);
}

} // namespace Zerk
