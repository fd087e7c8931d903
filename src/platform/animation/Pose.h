#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zerk {

class Log;
class RefRemap;
class SceneObject;

// One value per bound channel: a vector for position and scale, a rotation for rotation.
struct ChannelValue {
    glm::vec3 vector{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
using Pose = std::vector<ChannelValue>;

// The transform values a set of clips drives below one object. Each (path, property) pair is a
// channel bound to its object once, with the value it had then as its rest value; a track whose
// path leads nowhere is skipped with one log line. Every channel is written on each apply, so the
// animated values belong to the animation while it runs.
class PoseBinding {
public:
    // Binds the tracks of `clip` (once per clip) below `root`. `owner` names the component in logs.
    void bind(SceneObject& root, const AnimationClip& clip, Log& log, const std::string& owner);
    // Binds position and rotation of one object, reached by `path` below the root (the IK goals).
    void bindObject(SceneObject& target, const std::string& path);
    // Writes every rest value back and forgets all channels.
    void restore();
    size_t size() const { return channels_.size(); }

    const Pose& rest() const { return rest_; }
    // Overwrites the channels `clip` animates with its values at `time` (seconds into the clip).
    void sample(const AnimationClip& clip, float time, Pose& pose) const;
    // Writes `pose` to the bound transforms (skipping destroyed objects).
    void apply(const Pose& pose) const;
    void remapRefs(const RefRemap& remap);

private:
    int findChannel(const std::string& path, TrackProperty property) const;
    int addChannel(SceneObject& target, const std::string& path, TrackProperty property);

    struct Channel {
        Ref<SceneObject> target;
        std::string path;
        TrackProperty property;
    };

    std::vector<Channel> channels_;
    Pose rest_;
    // Per bound clip, the channel of each of its tracks (-1 where the path leads nowhere).
    std::unordered_map<const AnimationClip*, std::vector<int>> tracks_;
};

// a = a blended towards b by t (0..1), channel by channel.
void blendPose(Pose& a, const Pose& b, float t);

} // namespace Zerk
