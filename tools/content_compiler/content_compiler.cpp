/*
 * Turns a data folder into three generated C++ texts and brings the output folder in line with
 * them. compileContent reads the whole folder first, and a reported problem ends the run before
 * the disk is touched. The texts are then built in memory, and each goes through holds, which
 * compares it with the file in place, and on to replaceFile when the two differ. A failure
 * reported there takes all three outputs away before the throw.
 */
#include "tools/content_compiler/content_compiler.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "content/content_error.h"
#include "content/issue_reader.h"
#include "tools/content_compiler/source_writer.h"

namespace content_compiler {
namespace {

using content::ContentError;

// A file that cannot be opened counts as different, so a missing output gets written. Binary mode
// here and in replaceFile keeps line ends untranslated, which the comparison relies on.
bool holds(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return current == text;
}

// Replaces the file in one step, so a reader never sees half of it; returns false on failure.
bool replaceFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing here brings a full disk to light while it can still be reported; the destructor
        // would swallow it.
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace

std::vector<std::string> compileContent(const std::filesystem::path& dataDir, const std::filesystem::path& outDir) {
    const content::IssueReading reading = content::readIssue(dataDir);
    if (!reading.problems.empty()) return reading.problems;
    const GeneratedSources sources = writeSources(reading.issue);
    // These point into `sources`, which has to outlive the loop.
    const std::pair<const char*, const std::string*> outputs[] = {{"builtin_content.h", &sources.header},
                                                                  {"builtin_content.cpp", &sources.source},
                                                                  {"textmode_font.cpp", &sources.textModeFont}};
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) throw ContentError(outDir.string() + ": cannot be created (" + error.message() + ")");
    for (const auto& [name, text] : outputs) {
        const std::filesystem::path file = outDir / name;
        if (holds(file, *text)) continue;  // left alone, so nothing that includes it is rebuilt
        if (!replaceFile(file, *text)) {
            // Mixed old and new outputs would build a viewer out of two issues.
            for (const auto& output : outputs) std::filesystem::remove(outDir / output.first, error);
            throw ContentError(file.string() + ": cannot be written");
        }
    }
    return {};
}

}  // namespace content_compiler
