#pragma once

#include <string>

namespace Zerk {

// The scene loader of a client, kept across scene changes: moves the whole room to a scene.
// The match reaches it through the runtime's services.
class Zerk_SceneLoaderBase {
public:
    virtual ~Zerk_SceneLoaderBase() = default;
    virtual void LoadScene(const std::string& sceneName) = 0;
};

} // namespace Zerk
