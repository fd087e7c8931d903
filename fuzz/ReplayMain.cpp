// The entry point of a fuzz target in the test build, where there is no libFuzzer: runs the target
// once on every file under the folders (or on the files) it is given, so that the seed corpus and
// every known finding are replayed by CTest. A finding that comes back crashes or aborts here.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> inputsUnder(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_regular_file(path))
        files.push_back(path);
    else if (std::filesystem::is_directory(path))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<std::filesystem::path> files = inputsUnder(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "[Fuzz] '%s' holds no inputs\n", argv[i]);
            return 1;
        }
        for (const std::filesystem::path& file : files) {
            // Named before it runs: the last name printed is the input that crashed.
            std::printf("[Fuzz] %s\n", file.c_str());
            std::fflush(stdout);
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            // An empty vector's data() may be null; libFuzzer never passes null.
            static const uint8_t kNone = 0;
            const auto* data =
                bytes.empty() ? &kNone : reinterpret_cast<const uint8_t*>(bytes.data());
            LLVMFuzzerTestOneInput(data, bytes.size());
            ++replayed;
        }
    }
    std::printf("[Fuzz] replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
