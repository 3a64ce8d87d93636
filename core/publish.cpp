// The issue goes to the page as its folder's files as they are, packed with the three tunes (the folder's,
// else the built page's own, which are the installation's), so that the page reads it with the same rules.
#include "core/publish.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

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
#include "devices/files.h"
#include "devices/folders.h"

namespace core {
namespace {

using devices::Path;

constexpr const char* BuiltInName = "driftwood";
constexpr const char* TitleFile = "title.txt";
constexpr const char* ArticleFolder = "articles";

FileBytes read(const Path& folder, const std::string& name) {
    try {
        return content::readDataFile(folder, name);
    } catch (const content::ContentError& error) {
        throw std::runtime_error((folder / error.what()).string());
    }
}

bool isTune(const std::string& name) {
    return std::any_of(core::TuneTable.begin(), core::TuneTable.end(),
                       [&](const core::Tune& tune) { return name == tune.fileName; });
}

// The built page's files, but for the built-in issue's tunes.
PageFiles readPage(const Path& page) {
    PageFiles files;
    for (const std::string& name : devices::regularFileNames(page.c_str()))
        if (!isTune(name)) files[name] = read(page, name);
    if (!files.count(PageTemplate) || !files.count("diskmag.wasm"))
        throw std::runtime_error(page.string() + ": no built page (tools/build-web makes one; name it with --page)");
    return files;
}

// The files the folder holds at its top and in articles/, but for hidden ones (an editor's, a version
// control's), then the tunes it lacks from the page.
std::vector<PackedFile> issueFiles(const Path& folder, const std::string& name, const Path& page) {
    std::vector<PackedFile> files;
    for (const Path& part : {Path(), Path(ArticleFolder)}) {
        for (const std::string& file : devices::regularFileNames((folder / part).c_str()))
            if (file[0] != '.') files.push_back({(Path(name) / part / file).string(), read(folder / part, file)});
    }
    for (const core::Tune& tune : core::TuneTable) {
        if (!devices::isRegularFile(devices::resolveDosName((folder / tune.fileName).string()).c_str()))
            files.push_back({name + "/" + tune.fileName, read(page, tune.fileName)});
    }
    return files;
}

// The first line of the folder's title.txt, else its name.
std::string titleOf(const Path& folder, const std::string& name) {
    if (!devices::isRegularFile((folder / TitleFile).c_str())) return name;
    const std::vector<std::string> lines = content::splitLines(read(folder, TitleFile));
    std::string line = lines.empty() ? "" : lines[0];
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark some editors write
    const std::string title = content::trimmed(line);
    return title.empty() ? name : title;
}

std::string text(const FileBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The issues already in the site but `name`, with their titles.
std::vector<ShelfEntry> shelfOf(const Path& site, const std::string& name) {
    std::vector<ShelfEntry> issues;
    for (const std::string& issue : devices::folderNames(site.c_str())) {
        if (issue == name || !devices::isRegularFile((site / issue / PackName).c_str())) continue;
        issues.push_back({issue, pageTitleHtml(text(read(site / issue, PageTemplate)))});
    }
    return issues;
}

// A site diskmag wrote, or a folder that is missing or empty.
void checkSite(const Path& site, const std::string& name, const PageFiles& page) {
    if (!devices::holdsNothing(site.c_str())) {
        const bool isSite = devices::isRegularFile((site / PageTemplate).c_str()) &&
                            text(read(site, PageTemplate)).find(ShelfMark) != std::string::npos;
        if (!isSite) throw std::runtime_error(site.string() + ": not empty, and no site diskmag published");
    }
    if (page.count(name) || name == PageTemplate)
        throw std::runtime_error(name + ": the name of one of the site's own files");
    const Path issue = site / name;
    if (devices::nameLeadsSomewhere(issue.c_str()) && !devices::isRegularFile((issue / PackName).c_str()))
        throw std::runtime_error(issue.string() + ": there already, and no issue diskmag published");
}

void writeSite(const Path& site, const std::string& name, const std::string& title, const PageFiles& page,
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

void writeSingleFile(const Path& target, const std::string& title, const PageFiles& page, const FileBytes& pack) {
    StagedFiles files;
    files.file(target, singleFilePage(page, pack, title));
    files.commit();
}

// A folder of its own for the built-in issue written out, taken away again at the end.
class Scratch {
public:
    Scratch() {
        std::string made;
        if (const int error = devices::makeTemporaryFolder(Prefix, made))
            throw std::runtime_error(std::string(Prefix) + "*: cannot be made (" + std::strerror(error) + ")");
        path_ = made;
    }
    ~Scratch() { devices::removeFolder(path_.c_str()); }
    const Path& path() const { return path_; }

private:
    static constexpr const char* Prefix = "diskmag-publish-";
    Path path_;
};

}  // namespace

int publishIssue(const std::optional<Path>& from, const Path& target, const Path& page) {
    if (from && checkIssueFolder(*from, Tunes::LeftOut) != 0) return 1;  // the page has the tunes it lacks
    try {
        std::optional<Scratch> scratch;
        Path folder;
        std::string name;
        if (from) {
            folder = *from;
            name = devices::fullName(*from).filename().string();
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

Path installedPage() { return Path(devices::programFolder()) / DISKMAG_WEB_FROM_BIN; }

}  // namespace core
