/*
 * Turns a map's geometry and bake settings into a nav mesh, taking the tiles from a binary file on
 * disk when it fits and baking them when it does not. loadOrBakeNavMesh hashes the input into a
 * key, readCache loads the file, and decode accepts it once format, key, checksum and tile checks
 * agree; otherwise the baked tiles go through encode and writeFile. encode and decode must keep
 * the same field order and widths, so a change to one needs the same change in the other and a new
 * kFormatVersion.
 */
#include "platform/nav/NavMeshCache.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavTileCheck.h"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <variant>

#include <DetourNavMesh.h>
#include <unistd.h>

namespace Zerk {

// Cache files hold numbers in the host's byte order, as Detour's tile data does.
static_assert(std::endian::native == std::endian::little, "cache files are little-endian");

namespace {

constexpr std::array<char, 8> kMagic = {'Z', 'E', 'R', 'K', 'N', 'A', 'V', '\n'};
// Raise when the layout of the file or of the bake changes, so that old files are baked again.
constexpr uint32_t kFormatVersion = 1;
// No map comes near this; a larger file is not one of ours.
constexpr uintmax_t kMaxFileBytes = uintmax_t{1} << 30;

// FNV-1a, 64 bits: plenty to tell one map's input from another's, and fast enough to hash a map's
// geometry on every load.
class Hash {
public:
    // The running value carries over between calls, so two adds hash like one add of the joined
    // bytes. Data of variable length therefore needs its length added as well, as navCacheKey
    // does.
    void add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value_ = (value_ ^ p[i]) * 0x100000001b3ull;
    }
    // Hashes the value's bytes as they lie in memory. Pass plain numbers: a struct's padding would
    // bring in bytes that are not part of its value.
    template <class T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// Appends fields with no padding between them, the packed layout that Reader takes apart again.
class Writer {
public:
    template <class T>
    void put(const T& value) {
        putBytes(&value, sizeof value);
    }
    void putBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<unsigned char> bytes;
};

// Reads fields off a file's bytes. A read past the end fails, and so does every read after it, so
// that checking the last field of a group checks the group.
class Reader {
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    template <class T>
    std::optional<T> get() {
        // pos_ moves on only after this test, so it cannot pass the end and the subtraction cannot
        // wrap.
        if (failed_ || bytes_.size() - pos_ < sizeof(T)) {
            failed_ = true;
            return std::nullopt;
        }
        T value;
        // Copied rather than cast, because a field that follows a tile of odd length may be
        // unaligned.
        std::memcpy(&value, bytes_.data() + pos_, sizeof value);
        pos_ += sizeof value;
        return value;
    }
    bool getBytes(std::vector<unsigned char>& out, size_t size) {
        // The length is compared with what is left before out is filled, so a wild size in a
        // damaged file fails without a huge allocation.
        if (failed_ || bytes_.size() - pos_ < size) {
            failed_ = true;
            return false;
        }
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + size));
        pos_ += size;
        return true;
    }
    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }

private:
    const std::vector<unsigned char>& bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// The header takes 52 bytes: magic 8, two versions 4 each, key 8, origin 12, tile width 4, tile
// count 4, checksum 8. Each tile then follows as x, z and size, 4 bytes apiece, and its data. The
// tiles go into a buffer of their own first, because their checksum stands ahead of them in the
// file.
std::vector<unsigned char> encode(const NavTileSet& set, uint64_t key) {
    Writer tiles;
    for (const NavTile& tile : set.tiles) {
        tiles.put<int32_t>(tile.x);
        tiles.put<int32_t>(tile.z);
        tiles.put<uint32_t>(static_cast<uint32_t>(tile.data.size()));
        tiles.putBytes(tile.data.data(), tile.data.size());
    }
    Hash checksum;
    checksum.add(tiles.bytes.data(), tiles.bytes.size());

    Writer file;
    file.putBytes(kMagic.data(), kMagic.size());
    file.put(kFormatVersion);
    file.put<uint32_t>(DT_NAVMESH_VERSION);
    file.put(key);
    file.put(set.origin.x);
    file.put(set.origin.y);
    file.put(set.origin.z);
    file.put(set.tileWidth);
    file.put<uint32_t>(static_cast<uint32_t>(set.tiles.size()));
    file.put(checksum.value());
    file.putBytes(tiles.bytes.data(), tiles.bytes.size());
    // A member of a local is not moved implicitly on return; without std::move the whole file
    // would be copied.
    return std::move(file.bytes);
}

// Why a cache file cannot be used, for the log line.
struct Refusal {
    std::string reason;
    bool damaged = true; // false: a sound file baked from other input
};

std::variant<NavTileSet, Refusal> decode(const std::vector<unsigned char>& bytes, uint64_t key) {
    Reader in(bytes);
    std::array<char, 8> magic{};
    for (char& c : magic)
        c = in.get<char>().value_or('\0');
    auto format = in.get<uint32_t>();
    auto detour = in.get<uint32_t>();
    // A file too short for these fields is refused here too, since an empty optional compares
    // unequal to a number.
    if (magic != kMagic || format != kFormatVersion || detour != uint32_t(DT_NAVMESH_VERSION))
        return Refusal{"it is not a nav mesh cache of this version"};
    auto fileKey = in.get<uint64_t>();
    NavTileSet set;
    auto ox = in.get<float>(), oy = in.get<float>(), oz = in.get<float>(), width = in.get<float>();
    auto count = in.get<uint32_t>();
    auto checksum = in.get<uint64_t>();
    // The checksum is the header's last field and Reader's failures stick, so this one test covers
    // the fields read before it.
    if (!checksum)
        return Refusal{"it ends inside its header"};
    // Compared before the checksum, so a file baked from other input is reported as out of date
    // and its tiles are not hashed.
    if (*fileKey != key)
        return Refusal{"it was baked from other geometry or settings", false};

    // The checksum covers just the bytes after the header, which is why the origin, width and tile
    // count get range tests of their own below.
    Hash actual;
    actual.add(bytes.data() + in.position(), in.remaining());
    if (actual.value() != *checksum)
        return Refusal{"its checksum does not match its contents"};
    set.origin = {*ox, *oy, *oz};
    set.tileWidth = *width;
    // Written as a negated range so that a NaN width, which fails both comparisons, is refused as
    // well.
    if (!isNavCoordinate(set.origin) || !(set.tileWidth >= 0.1f && set.tileWidth <= 1e4f))
        return Refusal{"its tile grid is out of range"};
    if (*count > kMaxNavTiles)
        return Refusal{fmt::format("it claims {} tiles", *count)};
    for (uint32_t i = 0; i < *count; ++i) {
        NavTile tile;
        auto x = in.get<int32_t>(), z = in.get<int32_t>();
        auto size = in.get<uint32_t>();
        // An empty x or z implies an empty size, so both can be read below without a further test.
        if (!size || !in.getBytes(tile.data, *size))
            return Refusal{fmt::format("it ends inside tile {}", i)};
        tile.x = *x;
        tile.z = *z;
        if (std::string why = checkNavTile(tile); !why.empty())
            return Refusal{fmt::format("tile {}: {}", i, why)};
        set.tiles.push_back(std::move(tile));
    }
    // Leftover bytes mean that the tile count and the contents disagree, even though the checksum
    // matched.
    if (in.remaining() != 0)
        return Refusal{"it goes on after its last tile"};
    return set;
}

std::optional<std::vector<unsigned char>> readFile(const std::filesystem::path& path,
                                                   std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        error = fmt::format("it is {} bytes long", size);
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // Fails when the file did not open or has become shorter than the size taken above.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "it could not be read";
        return std::nullopt;
    }
    return bytes;
}

// Writes next to the target and renames over it, so a reader never sees half a file and two
// processes baking the same map at once both leave a whole one.
void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temp = path;
    // The process id keeps two processes off the same temporary file: 'town.navmesh' is first
    // written as 'town.navmesh.4711.tmp' by process 4711.
    temp += fmt::format(".{}.tmp", ::getpid());
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, because buffered bytes may reach the disk only now and a full
        // disk would show up only here.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            raiseError("the file could not be written");
        }
    }
    std::filesystem::rename(temp, path);
}

// The cached tiles, or nothing (with the reason logged) when the file cannot be used.
std::optional<NavTileSet> readCache(const std::filesystem::path& path, uint64_t key,
                                    std::string_view name, Log& log) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log.info("[Nav] No cached nav mesh for '{}' yet", name);
        return std::nullopt;
    }
    std::string error;
    auto bytes = readFile(path, error);
    if (!bytes) {
        log.warning("[Nav] Cache file '{}' cannot be used ({}); baking it again", path.string(),
                    error);
        return std::nullopt;
    }
    auto decoded = decode(*bytes, key);
    if (auto* refusal = std::get_if<Refusal>(&decoded)) {
        if (refusal->damaged)
            log.warning("[Nav] Cache file '{}' is damaged ({}); baking it again", path.string(),
                        refusal->reason);
        else
            log.info("[Nav] Cache file '{}' is out of date ({}); baking it again", path.string(),
                     refusal->reason);
        return std::nullopt;
    }
    return std::get<NavTileSet>(std::move(decoded));
}

} // namespace

// Bytes are replaced one by one, so 'Old Town/2' gives 'Old_Town_2.navmesh'. With '/' and '.'
// replaced, the name stays a single path component inside cacheDir. Names that become equal share
// a file, and the key decides whether its contents fit.
std::filesystem::path navCachePath(const std::filesystem::path& cacheDir, std::string_view name) {
    std::string file;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_';
        file += plain ? c : '_';
    }
    if (file.empty())
        file.push_back('_');
    std::filesystem::path path = cacheDir / file;
    path += ".navmesh";
    return path;
}

// Settings are added field by field, so struct padding stays out of the key. A new setting that
// shapes the mesh must be added here, or files baked with its old value would still be accepted.
uint64_t navCacheKey(const NavGeometry& geometry, const NavBakeSettings& s) {
    Hash h;
    h.add(kFormatVersion);
    h.add<int32_t>(DT_NAVMESH_VERSION);
    for (float f :
         {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
          s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        h.add(f);
    for (int i : {s.tileSize, s.regionMinSize, s.regionMergeSize})
        h.add<int32_t>(i);
    // The counts keep the two arrays apart: without them, bytes moved from the end of one to the
    // start of the other would give the same key.
    h.add<uint64_t>(geometry.vertices.size());
    h.add(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
    h.add<uint64_t>(geometry.indices.size());
    h.add(geometry.indices.data(), geometry.indices.size() * sizeof(uint32_t));
    return h.value();
}

NavMeshLoad loadOrBakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings,
                              const std::filesystem::path& cacheDir, std::string_view name,
                              Log& log, const NavBakeProgress& progress) {
    // Bad input is reported before the disk is touched, whether or not a cache file exists.
    validate(settings);
    validate(geometry);
    const uint64_t key = navCacheKey(geometry, settings);
    const std::filesystem::path path = navCachePath(cacheDir, name);

    if (auto cached = readCache(path, key, name, log)) {
        try {
            // Taken before the move below, which leaves the tile set unspecified.
            size_t tiles = cached->tiles.size();
            auto mesh = std::make_unique<NavMesh>(std::move(*cached), settings);
            log.info("[Nav] Loaded the nav mesh of '{}' from its cache ({} tiles)", name, tiles);
            return {std::move(mesh), NavMeshSource::Cache};
        } catch (const Error& e) {
            log.warning("[Nav] Cache file '{}' is damaged ({}); baking it again", path.string(),
                        e.what());
        }
    }

    NavTileSet tiles = bakeNavTiles(geometry, settings, log, name, progress);
    try {
        // Encoded before the tiles are moved into the mesh. A failed write is logged and the baked
        // mesh is still returned.
        writeFile(path, encode(tiles, key));
    } catch (const std::exception& e) {
        log.warning("[Nav] Could not write the nav mesh cache '{}': {}", path.string(), e.what());
    }
    return {std::make_unique<NavMesh>(std::move(tiles), settings), NavMeshSource::Bake};
}

} // namespace Zerk
