#include "core/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace core {
namespace {

// The options' list shows each one's value name only, not how they combine.
class Formatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_name().empty() ? "" : " " + option->get_type_name();
    }
};

}  // namespace

std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& line) {
    CLI::App app("Shows the Driftwood disk magazine, or an issue of your own from a folder.", "diskmag");
    app.formatter(std::make_shared<Formatter>());
    app.footer("With no options: the built-in issue, in the current folder.\n");
    app.set_version_flag("--version", "diskmag " DISKMAG_VERSION);
    auto* issue = app.add_option("--issue", line.issueDir, "Show the issue in folder DIR instead of the built-in one")
                      ->type_name("DIR");
    auto* check =
        app.add_option("--check", line.checkDir, "Check the issue in folder DIR, show nothing")->type_name("DIR");
    auto* out = app.add_option("--export", line.exportDir, "Write the issue (built-in, or --issue) as a new folder DIR")
                    ->type_name("DIR");
    auto* publish =
        app.add_option("--publish", line.publishTo,
                       "Publish the issue (built-in, or --issue) for the web: in site folder SITE, or as one FILE.html")
            ->type_name("SITE|FILE.html");
    auto* page = app.add_option("--page", line.pageDir, "With --publish: the built page in DIR, not the installed one")
                     ->type_name("DIR");
    auto* watch = app.add_flag("--watch", line.watch, "With --issue: show every saved change to the folder");
    auto* full = app.add_flag("--fullscreen", line.fullscreen, "Start in full screen");
    auto* speak = app.add_flag("--speak", line.speak, "Say the menu's entries and the article's lines as they show");
    auto* scale = app.add_option("--scale", line.scale, "Open the window at N times 640 x 480")
                      ->check(CLI::Range(1, 16).description(""))
                      ->type_name("N");
    watch->needs(issue);
    page->needs(publish);
    check->excludes(issue, out, watch, full, scale, speak, publish);
    out->excludes(watch, full, scale, speak, publish);
    publish->excludes(watch, full, scale, speak);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
        std::fprintf(stderr, "diskmag: %s\nTry 'diskmag --help' for more information.\n", error.what());
        return 2;
    }
    return std::nullopt;
}

}  // namespace core
