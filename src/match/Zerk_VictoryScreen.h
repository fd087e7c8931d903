#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zerk {

class Zerk_IngameMain;

// The networked victory screen, a room object of the master client. When it starts on a client
// it shows the winner its instantiation data names and resets that client's statistics; when it
// goes, the screen closes.
class Zerk_VictoryScreen : public Cloneable<Zerk_VictoryScreen> {
public:
    Zerk_VictoryScreen() = default;
    Zerk_VictoryScreen(const Zerk_VictoryScreen& other) : Cloneable(other) {}

protected:
    void start() override;
    void onDestroy() override;

private:
    void show(Zerk_IngameMain& main);

    Ref<Zerk_IngameMain> main_;
};

} // namespace Zerk
