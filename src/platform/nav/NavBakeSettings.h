#pragma once

namespace Zerk {

// What a nav-mesh bake is told about the agents that walk it and how finely to sample the world.
// Lengths are metres, the slope is degrees. Every field except `threads` goes into the cache key:
// a mesh baked with other values is never loaded in place of this one.
struct NavBakeSettings {
    // The agent: a cylinder this wide and tall that steps up ledges up to `agentMaxClimb` and walks
    // on surfaces no steeper than `agentMaxSlope`.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;

    // Voxel size across and up. Smaller is more exact and slower to bake.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    // Tile edge in cells; the world is baked in square tiles of tileSize * cellSize metres.
    int tileSize = 64;
    // Walkable islands smaller than this many cells across (squared for the area) are dropped;
    // regions smaller than the merge size are folded into their neighbours.
    int regionMinSize = 8;
    int regionMergeSize = 20;
    // Outline simplification: longest polygon edge (metres) and largest deviation (cells).
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    // Height detail: sample spacing (cells) and largest height error (cells of height).
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;

    // Worker threads for the tiles; 0 uses every core. The result does not depend on it.
    int threads = 0;
};

// Throws Error naming the first field that is out of range.
void validate(const NavBakeSettings& settings);

} // namespace Zerk
