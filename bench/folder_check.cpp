// Reading and checking an issue folder as --check does, without the tunes: the exported built-in issue,
// and the same with a picture whose image data inflates to 10 GiB past its pixels, or with 200,000 names
// in directory.txt. Each is answered in far less than the second a maker may wait.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/builtin_issue.h"
#include "content/issue_reader.h"
#include "content/issue_writer.h"
#include "png_fixture.h"

namespace {

namespace fs = std::filesystem;

// The built-in issue's files in a new folder, `change` applied.
fs::path folderWith(const std::string& name, void (*change)(const fs::path&)) {
    const fs::path folder = fs::temp_directory_path() / ("diskmag-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder / "articles");
    for (const content::IssueFile& file : content::issueFiles(content::builtinIssue()))
        std::ofstream(folder / file.path, std::ios::binary) << file.bytes;
    change(folder);
    return folder;
}

void readFolder(benchmark::State& state, const std::string& name, void (*change)(const fs::path&)) {
    const fs::path folder = folderWith(name, change);
    for (auto _ : state) benchmark::DoNotOptimize(content::readIssue(folder).problems.size());
    fs::remove_all(folder);
}

void exported(benchmark::State& state) {
    readFolder(state, "exported", [](const fs::path&) {});
}

void pictureBomb(benchmark::State& state) {
    readFolder(state, "bomb", [](const fs::path& folder) {
        std::ofstream(folder / "background.png", std::ios::binary) << testing_support::pictureBomb(10);
    });
}

void longDirectory(benchmark::State& state) {
    readFolder(state, "directory", [](const fs::path& folder) {
        std::ofstream out(folder / "directory.txt", std::ios::binary | std::ios::app);
        for (int i = 0; i < 200000; ++i) out << 'n' << i << ".doc\r\n";
    });
}

}  // namespace

BENCHMARK(exported)->Unit(benchmark::kMillisecond);
BENCHMARK(pictureBomb)->Unit(benchmark::kMillisecond);
BENCHMARK(longDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
