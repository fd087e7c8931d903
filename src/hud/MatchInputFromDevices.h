#pragma once

#include "contracts/Zerk_MatchInput.h"

namespace Zerk {

class Input;
class Runtime;

// The match services' input facts read from the runtime's Input: keys, mouse buttons, controller
// buttons, fingers and on-screen buttons all count as input, so a touch player who only steers
// is not idle.
class MatchInputFromDevices : public Zerk_MatchInput {
public:
    explicit MatchInputFromDevices(const Input& input) : input_(input) {}

    bool anyInput() const override;
    bool voteYesPressed() const override;
    bool voteNoPressed() const override;

private:
    const Input& input_;
};

// Installs it over the runtime's Input (which must outlive it: install it after the Input).
// Returns null, and installs nothing, while the runtime has no Input.
const Zerk_MatchInput* installMatchInput(Runtime& runtime);

} // namespace Zerk
