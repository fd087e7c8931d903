#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/content/TemplateRef.h"

#include <string>
#include <vector>

namespace Zerk {

class Zerk_VoiceInformation;

// One playable map: the name menus show and the scene that is loaded for it.
class Zerk_MapInformation : public ModuleAsset {
public:
    std::string mapName = "Assign a map name";
    std::string sceneName = "Scene here";
    // Image names: the picture in menus and voting, and the one shown while the map loads.
    std::string mapPicture;
    std::string loadingImage;
};

// A region of the room service; its index in the game database is its id in the region list.
class Zerk_RegionInformation : public ModuleAsset {
public:
    std::string regionName;
    std::string serverLocation;
    // The region code handed to the networking layer and stored under the preference "region".
    std::string token;
};

// A selectable third-person player model.
class Zerk_PlayerModelInformation : public ModuleAsset {
public:
    TemplateRef modelTemplate;
    // The voice sets its character may speak with.
    std::vector<AssetRef<Zerk_VoiceInformation>> voices;
};

} // namespace Zerk
