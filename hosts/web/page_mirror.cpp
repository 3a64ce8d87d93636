// A new text goes to the page whole, once; a move sends only the reading position and what the live
// region says, so that a held key costs the page little.
#include "hosts/web/page_mirror.h"

#include <emscripten.h>

#include <string>

#include "hosts/narration.h"
#include "hosts/window_text.h"

namespace hosts {

namespace {

// clang-format off
EM_JS(void, mirrorStart, (const char* commands), {
    if (Module.page.mirror) Module.page.mirror.start(UTF8ToString(commands).split('\n'));
});

// Lines are separated by LF; kinds has a letter a line: t text, p picture, b blank (the menu: every one t).
EM_JS(void, mirrorText, (int menu, const char* title, const char* lines, const char* kinds), {
    if (Module.page.mirror)
        Module.page.mirror.text(!!menu, UTF8ToString(title), UTF8ToString(lines).split('\n'), UTF8ToString(kinds));
});

EM_JS(void, mirrorPlace, (int current, const char* said), {
    if (Module.page.mirror) Module.page.mirror.place(current, UTF8ToString(said));
});
// clang-format on

class PageMirror : public ViewMirror {
public:
    PageMirror() {
        std::string names;
        for (const auto name : CommandNames) names += (names.empty() ? "" : "\n") + std::string(name);
        mirrorStart(names.c_str());
    }

    void viewChanged(const ShownView& view) override {
        if (view.newText) sendText(view);
        std::string said;
        for (const std::string& utterance : narration_.utterances(view)) said += (said.empty() ? "" : "\n") + utterance;
        mirrorPlace(view.menu ? view.bandEntry : view.topLine, said.c_str());
    }

private:
    static void sendText(const ShownView& view) {
        std::string lines, kinds;
        const auto add = [&](const std::string& line, char kind) {
            if (!kinds.empty()) lines += '\n';
            lines += line;
            kinds += kind;
        };
        if (view.menu) {
            for (const int line : view.entryLines) add(windowLineLabel(view.text, line), 't');
        } else {
            for (int line = 0; line < view.lineCount; ++line) {
                const std::string text = windowLineText(view.text, line);
                add(text, isPictureLine(view.text, line)                     ? 'p'
                          : text.find_first_not_of(' ') == std::string::npos ? 'b'
                                                                             : 't');
            }
        }
        const std::string title(view.title);
        mirrorText(view.menu, title.c_str(), lines.c_str(), kinds.c_str());
    }

    Narration narration_;
};

}  // namespace

std::unique_ptr<ViewMirror> makePageMirror() { return std::make_unique<PageMirror>(); }

}  // namespace hosts
