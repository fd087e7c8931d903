#pragma once

// The game's own match scene in a real window: a room on the repository's content, pictures of
// what a client's window shows, and real clicks on it.
#include "PictureShot.h"
#include "support/RoomHarness.h"
#include "support/TempDir.h"

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk {
class SceneObject;
}

namespace Zerk::Testing {

inline constexpr glm::ivec2 kWindow{1280, 720};
inline constexpr int kDeathmatch = 0;
inline constexpr int kTeamDeathmatch = 1;
inline constexpr int kGunGame = 2;
inline constexpr int kDomination = 3;

class MatchPicture : public ::testing::Test {
protected:
    void SetUp() override;

    // Every client in a room of that mode (Team Deathmatch by default) on the greybox map, at its
    // team selection.
    void start(int clients, int gameMode = kTeamDeathmatch);

    // The window on that client's runtime, a few frames in (`frames` in all).
    Shot shoot(int client, const std::string& suffix = "", int frames = 3);
    // Left clicks in that client's window, one every few frames, at `points` (pixels from the
    // top left); `after(i)` runs once click i has been handled, before the next.
    void click(int client, const std::vector<glm::ivec2>& points,
               const std::function<void(size_t)>& after = {});

    // The widget's box on the last picture, in pixels.
    static std::pair<glm::ivec2, glm::ivec2> box(const SceneObject& widget);
    std::pair<glm::ivec2, glm::ivec2> box(int client, const std::string& path) const;

    // Glyph strokes inside the widget, neither none nor a filled box.
    static void expectText(const Shot& shot, const SceneObject& widget);
    void expectText(const Shot& shot, int client, const std::string& path) const;

    std::unique_ptr<RoomHarness> room;
    TempDir dir;
};

} // namespace Zerk::Testing
