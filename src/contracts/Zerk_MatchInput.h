#pragma once

namespace Zerk {

class Runtime;

// The few input facts the match services read each frame, as a service of the runtime. The game
// installs one over its input layer (hud/MatchInputFromDevices.h); tests install their own.
class Zerk_MatchInput {
public:
    virtual ~Zerk_MatchInput() = default;

    // Any key, mouse button, finger on the screen or on-screen button held this frame.
    virtual bool anyInput() const = 0;
    // The answer keys of a running player vote (F1 yes, F2 no), pressed this frame.
    virtual bool voteYesPressed() const = 0;
    virtual bool voteNoPressed() const = 0;

    // The runtime's input facts, or null while none is installed.
    static const Zerk_MatchInput* of(Runtime& runtime);
};

} // namespace Zerk
