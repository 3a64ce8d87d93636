/*
 * Declares the options with CLI11, binds them to the fields of CommandLine and states which may be
 * used together. Parsing fills the fields directly; an option not given leaves its field as it
 * was. Help, version and errors all arrive as exceptions and become exit codes, while a good
 * command line returns no code and lets the program go on.
 */
#include "core/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace core {
namespace {

// The options' list shows each one's value name only, not how they combine.
class Formatter : public CLI::Formatter {
public:
    // Replaces CLI11's own text, which would add notes such as needed and excluded options after
    // the value name.
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_name().empty() ? "" : " " + option->get_type_name();
    }
};

// A folder must be named: an empty name would stand for the current folder unseen.
const CLI::Validator NamedFolder(
    [](std::string& name) { return name.empty() ? std::string("an empty folder name") : std::string(); }, "");

// Digits only: "+2", "2.0" or "0x2" are not taken for 2.
const CLI::Validator WholeNumber(
    [](std::string& text) {
        // The empty text needs its own test, since a search for a wrong character finds none in
        // it. For a CLI11 validator an empty result means accepted, and any other is the error
        // message.
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::string() : "Value " + text + " is not a whole number";
    },
    "");

}  // namespace

bool outputWritten() {
    // Output is buffered, so a full disk may only show at the flush; ferror also catches a write
    // that failed earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "diskmag: the output cannot be written: %s\n", std::strerror(errno));
    return false;
}

std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& line) {
    CLI::App app("Shows the Driftwood disk magazine, or an issue of your own from a folder.", "diskmag");
    app.formatter(std::make_shared<Formatter>());
    app.footer("With no options: the built-in issue, in the current folder.\n");
    app.set_version_flag("--version", "diskmag " DISKMAG_VERSION);
    auto* issue = app.add_option("--issue", line.issueDir, "Show the issue in folder DIR instead of the built-in one")
                      ->check(NamedFolder)
                      ->type_name("DIR");
    auto* check = app.add_option("--check", line.checkDir, "Check the issue in folder DIR, show nothing")
                      ->check(NamedFolder)
                      ->type_name("DIR");
    auto* out = app.add_option("--export", line.exportDir, "Write the issue (built-in, or --issue) as a new folder DIR")
                    ->check(NamedFolder)
                    ->type_name("DIR");
    auto* publish =
        app.add_option("--publish", line.publishTo,
                       "Publish the issue (built-in, or --issue) for the web: in site folder SITE, or as one FILE.html")
            ->check(NamedFolder)
            ->type_name("SITE|FILE.html");
    auto* page = app.add_option("--page", line.pageDir, "With --publish: the built page in DIR, not the installed one")
                     ->check(NamedFolder)
                     ->type_name("DIR");
    auto* watch = app.add_flag("--watch", line.watch, "With --issue: show every saved change to the folder");
    auto* full = app.add_flag("--fullscreen", line.fullscreen, "Start in full screen");
    auto* speak = app.add_flag("--speak", line.speak, "Say the menu's entries and the article's lines as they show");
    // Both checks must pass: the range alone would not insist on plain digits, and digits alone
    // would let 0 or 17 through.
    auto* scale = app.add_option("--scale", line.scale, "Open the window at N times 640 x 480")
                      ->check(CLI::Range(1, 16).description(""))
                      ->check(WholeNumber)
                      ->type_name("N");
    watch->needs(issue);
    page->needs(publish);
    // CLI11 records an exclusion on both options, so each pair is stated once and the later lines
    // need not name --check. --page is missing here because it needs --publish, which is excluded
    // already.
    check->excludes(issue, out, watch, full, scale, speak, publish);
    // --issue is left out on purpose here and for --publish, as it chooses which issue is written.
    out->excludes(watch, full, scale, speak, publish);
    publish->excludes(watch, full, scale, speak);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 throws for these too, with exit code 0; app.exit prints their text, which must
        // then be flushed to know whether it arrived.
        if (error.get_exit_code() == 0) {  // --help, --version
            app.exit(error);
            return outputWritten() ? 0 : 1;
        }
        std::fprintf(stderr, "diskmag: %s\nTry 'diskmag --help' for more information.\n", error.what());
        return 2;
    }
    return std::nullopt;
}

}  // namespace core
