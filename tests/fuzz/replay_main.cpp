// The corpus replay program: the normal build links every fuzz target into
// it instead of libFuzzer, and CTest feeds each target every file of its
// corpus, so an input that once crashed a decoder fails the suite. The first
// argument names the target; the others are files or folders (every regular
// file below, in name order).

#include "tests/fuzz/replay_targets.h"
#include "tests/support/test_main_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& given) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(given)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(given))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(given);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s target corpus-folder-or-file...\n", argv[0]);
        return 2;
    }
    const auto targets = quillon::fuzz::replayTargets();
    const auto target = std::find_if(targets.begin(), targets.end(),
                                     [&](const quillon::fuzz::ReplayTarget& t) { return std::strcmp(t.name, argv[1]) == 0; });
    if (target == targets.end()) {
        std::fprintf(stderr, "no such fuzz target: %s\n", argv[1]);
        return 2;
    }
    quillon::test::prepareTestProcess();
    size_t replayed = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::filesystem::exists(argv[i])) {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 2;
        }
        for (const auto& file : inputsOf(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
