// The issue goes to the page as its folder's files as they are, packed with the three tunes (the folder's,
// else the built page's own, which are the installation's), so that the page reads it with the same rules.
#include "core/publish.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "content/builtin_issue.h"
#include "content/content_error.h"
#include "content/issue_reader.h"
#include "content/text_file.h"
#include "core/issue_folder.h"
#include "core/issue_pack.h"
#include "core/site_pages.h"
#include "core/staged_files.h"
#include "core/tunes.h"
#include "devices/dos_files.h"

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr const char* BuiltInName = "driftwood";
constexpr const char* TitleFile = "title.txt";
constexpr const char* ArticleFolder = "articles";

FileBytes read(const fs::path& folder, const std::string& name) {
    try {
        return content::readDataFile(folder, name);
    } catch (const content::ContentError& error) {
        throw std::runtime_error((folder / error.what()).string());
    }
}

bool isTune(const std::string& name) {
    return std::any_of(music::TuneTable.begin(), music::TuneTable.end(),
                       [&](const music::Tune& tune) { return name == tune.fileName; });
}

// The built page's files, but for the built-in issue's tunes.
PageFiles readPage(const fs::path& page) {
    PageFiles files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(page, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && !isTune(name)) files[name] = read(page, name);
    }
    if (!files.count(PageTemplate) || !files.count("diskmag.wasm"))
        throw std::runtime_error(page.string() + ": no built page (tools/build-web makes one; name it with --page)");
    return files;
}

// The files the folder holds at its top and in articles/, but for hidden ones (an editor's, a version
// control's), then the tunes it lacks from the page.
std::vector<PackedFile> issueFiles(const fs::path& folder, const std::string& name, const fs::path& page) {
    std::vector<PackedFile> files;
    for (const fs::path& part : {fs::path(), fs::path(ArticleFolder)}) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder / part, error)) {
            const std::string file = entry.path().filename().string();
            if (file[0] != '.' && entry.is_regular_file(error)) names.push_back(file);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& file : names)
            files.push_back({(fs::path(name) / part / file).string(), read(folder / part, file)});
    }
    for (const music::Tune& tune : music::TuneTable) {
        std::error_code error;
        if (!fs::is_regular_file(platform::resolveDosName((folder / tune.fileName).string()), error))
            files.push_back({name + "/" + tune.fileName, read(page, tune.fileName)});
    }
    return files;
}

// The first line of the folder's title.txt, else its name.
std::string titleOf(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (!fs::is_regular_file(folder / TitleFile, error)) return name;
    const std::vector<std::string> lines = content::splitLines(read(folder, TitleFile));
    std::string line = lines.empty() ? "" : lines[0];
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark some editors write
    const std::string title = content::trimmed(line);
    return title.empty() ? name : title;
}

std::string text(const FileBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The issues already in the site but `name`, with their titles.
std::vector<ShelfEntry> shelfOf(const fs::path& site, const std::string& name) {
    std::vector<ShelfEntry> issues;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(site, error)) {
        const std::string issue = entry.path().filename().string();
        if (issue == name || !fs::is_regular_file(entry.path() / PackName, error)) continue;
        issues.push_back({issue, pageTitleHtml(text(read(entry.path(), PageTemplate)))});
    }
    return issues;
}

// A site diskmag wrote, or a folder that is missing or empty.
void checkSite(const fs::path& site, const std::string& name, const PageFiles& page) {
    std::error_code error;
    if (fs::exists(site, error) && !fs::is_empty(site, error)) {
        const bool isSite = fs::is_regular_file(site / PageTemplate, error) &&
                            text(read(site, PageTemplate)).find(ShelfMark) != std::string::npos;
        if (!isSite) throw std::runtime_error(site.string() + ": not empty, and no site diskmag published");
    }
    if (page.count(name) || name == PageTemplate)
        throw std::runtime_error(name + ": the name of one of the site's own files");
    const fs::path issue = site / name;
    if (fs::exists(issue, error) && !fs::is_regular_file(issue / PackName, error))
        throw std::runtime_error(issue.string() + ": there already, and no issue diskmag published");
}

void writeSite(const fs::path& site, const std::string& name, const std::string& title, const PageFiles& page,
               const FileBytes& pack) {
    checkSite(site, name, page);
    std::vector<ShelfEntry> shelf = shelfOf(site, name);
    shelf.push_back({name, html(title)});
    std::sort(shelf.begin(), shelf.end(), [](const ShelfEntry& a, const ShelfEntry& b) { return a.name < b.name; });

    StagedFiles files;
    files.folder(site);
    files.folder(site / name);
    for (const auto& [file, bytes] : page)
        if (file != PageTemplate) files.file(site / file, text(bytes));
    files.file(site / name / PackName, text(pack));
    files.file(site / name / PageTemplate, issuePage(page, name, title));
    files.file(site / PageTemplate, shelfPage(shelf));
    files.commit();
}

void writeSingleFile(const fs::path& target, const std::string& title, const PageFiles& page, const FileBytes& pack) {
    StagedFiles files;
    files.file(target, singleFilePage(page, pack, title));
    files.commit();
}

// A folder of its own for the built-in issue written out, taken away again at the end.
class Scratch {
public:
    Scratch() {
        std::random_device random;
        for (;;) {
            path_ = fs::temp_directory_path() / ("diskmag-publish-" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(path_, error)) break;
            if (error) throw std::runtime_error(path_.string() + ": cannot be made (" + error.message() + ")");
        }
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int publishIssue(const std::optional<fs::path>& from, const fs::path& target, const fs::path& page) {
    if (from && checkIssueFolder(*from, Tunes::LeftOut) != 0) return 1;  // the page has the tunes it lacks
    try {
        std::optional<Scratch> scratch;
        fs::path folder;
        std::string name;
        if (from) {
            folder = *from;
            name = fs::weakly_canonical(fs::absolute(*from)).filename().string();
        } else {
            scratch.emplace();
            name = BuiltInName;
            folder = scratch->path() / name;
            const std::vector<std::string> problems = writeIssueFiles(content::builtinIssue(), folder);
            if (!problems.empty()) throw std::runtime_error(content::inFolder(folder, problems[0]));
        }
        const PageFiles built = readPage(page);
        const FileBytes pack = packFiles(issueFiles(folder, name, page));
        const std::string title = titleOf(folder, name);
        if (target.extension() == ".html") {
            writeSingleFile(target, title, built, pack);
        } else {
            writeSite(target, name, title, built, pack);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "diskmag: %s\n", error.what());
        return 1;
    }
    return 0;
}

fs::path installedPage() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path() / DISKMAG_WEB_FROM_BIN;
}

}  // namespace core
