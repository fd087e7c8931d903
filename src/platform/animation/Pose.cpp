/*
 * Maps clip tracks to transform channels and carries values between clips, poses and objects.
 * Binding appends a channel and its rest value together, so one index addresses the channel, its
 * rest value and its entry in a pose. Callers bind first, copy the rest pose, sample clips into
 * the copy, blend such copies and apply the result.
 */
#include "platform/animation/Pose.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

namespace Zerk {

namespace {

ChannelValue read(const Transform& t, TrackProperty p) {
    ChannelValue v;
    if (p == TrackProperty::Rotation)
        v.rotation = t.localRotation();
    else
        v.vector = p == TrackProperty::Position ? t.localPosition() : t.localScale();
    return v;
}

} // namespace

int PoseBinding::findChannel(const std::string& path, TrackProperty property) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].path == path && channels_[i].property == property)
            return static_cast<int>(i);
    return -1;
}

int PoseBinding::addChannel(SceneObject& target, const std::string& path, TrackProperty property) {
    // A second clip on the same path and property reuses the channel and keeps the first rest
    // value; reading the transform again could record an animated value as rest.
    int found = findChannel(path, property);
    if (found >= 0)
        return found;
    channels_.push_back({Ref<SceneObject>(target), path, property});
    rest_.push_back(read(target.transform(), property));
    return static_cast<int>(channels_.size() - 1);
}

void PoseBinding::bind(SceneObject& root, const AnimationClip& clip, Log& log,
                       const std::string& owner) {
    if (tracks_.count(&clip))
        return;
    // The entry is made even for a clip without tracks, so it counts as bound.
    std::vector<int>& indices = tracks_[&clip];
    for (const TransformTrack& track : clip.tracks) {
        Transform* target =
            track.path.empty() ? &root.transform() : root.transform().find(track.path);
        if (!target)
            log.warning("[Animation] Clip \"{}\": no object \"{}\" below {}", clip.id(), track.path,
                        owner);
        // The -1 keeps this list parallel to the clip's tracks, which sample walks with the same
        // index.
        indices.push_back(target ? addChannel(target->object(), track.path, track.property) : -1);
    }
}

void PoseBinding::bindObject(SceneObject& target, const std::string& path) {
    addChannel(target, path, TrackProperty::Position);
    addChannel(target, path, TrackProperty::Rotation);
}

void PoseBinding::restore() {
    // Must come before the clearing, because apply finds its targets through the channels.
    apply(rest_);
    channels_.clear();
    rest_.clear();
    tracks_.clear();
}

// `pose` needs an entry for each channel, as the index is not checked against its size; a copy of
// rest() taken after the last bind has them. A clip that was not bound leaves `pose` as it is.
void PoseBinding::sample(const AnimationClip& clip, float time, Pose& pose) const {
    auto it = tracks_.find(&clip);
    if (it == tracks_.end())
        return;
    for (size_t i = 0; i < clip.tracks.size() && i < it->second.size(); ++i) {
        int c = it->second[i];
        if (c < 0)
            continue;
        glm::vec3 v = clip.tracks[i].sample(time);
        if (channels_[c].property == TrackProperty::Rotation)
            pose[c].rotation = euler(v);
        else
            pose[c].vector = v;
    }
}

void PoseBinding::apply(const Pose& pose) const {
    for (size_t i = 0; i < channels_.size() && i < pose.size(); ++i) {
        SceneObject* o = channels_[i].target.get();
        if (!o)
            continue;
        switch (channels_[i].property) {
        case TrackProperty::Position:
            o->transform().setLocalPosition(pose[i].vector);
            break;
        case TrackProperty::Rotation:
            o->transform().setLocalRotation(pose[i].rotation);
            break;
        case TrackProperty::Scale:
            o->transform().setLocalScale(pose[i].vector);
            break;
        }
    }
}

void PoseBinding::remapRefs(const RefRemap& remap) {
    for (Channel& c : channels_)
        remap(c.target);
}

void blendPose(Pose& a, const Pose& b, float t) {
    if (t <= 0)
        return;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Both halves are blended whatever the channel's property: in poses copied from rest the
        // unused half holds the same default on both sides, so it stays put.
        a[i].vector = lerp(a[i].vector, b[i].vector, t);
        a[i].rotation = slerp(a[i].rotation, b[i].rotation, t);
    }
}

} // namespace Zerk
