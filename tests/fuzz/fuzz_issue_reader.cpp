// One issue file's reader on any bytes: a refusal or a reading, never a crash, a hang or undefined
// behaviour. Built once per reader, ISSUE_READER naming it; what it accepts must hold the viewer's limits.
#include <cstdlib>
#include <string_view>

#include "content/article_reader.h"
#include "content/content_error.h"
#include "content/font_reader.h"
#include "content/menu_reader.h"
#include "content/palette_reader.h"
#include "content/picture_reader.h"
#include "content/pointer_reader.h"

namespace {

constexpr std::string_view Reader = ISSUE_READER;
static_assert(Reader == "directory" || Reader == "article" || Reader == "menu" || Reader == "font" ||
              Reader == "palettes" || Reader == "pointer" || Reader == "picture");

void read(const content::Bytes& bytes) {
    if constexpr (Reader == "directory") {
        if (content::parseDirectory(bytes).size() != content::ArticleCount) std::abort();
    } else if constexpr (Reader == "article") {
        content::checkArticle("articles/fuzz.doc", bytes);
        if (bytes.size() > content::MaxArticleBytes) std::abort();
    } else if constexpr (Reader == "menu") {
        for (uint16_t article : content::parseMenu(bytes).lineTable) {
            if (article != content::NoArticle && article >= content::ArticleCount) std::abort();
        }
    } else if constexpr (Reader == "font") {
        if (content::parseFont(content::GlyphFontFile, bytes, 255).size() != 255 * 16) std::abort();
    } else if constexpr (Reader == "palettes") {
        for (uint8_t value : content::parsePalettes(bytes).initial) {
            if (value > 63) std::abort();
        }
    } else if constexpr (Reader == "pointer") {
        content::parsePointer(bytes);
    } else {
        if (content::decodeBackground(bytes).size() != display::PictureBytes) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        read(content::Bytes(data, data + size));
    } catch (const content::ContentError&) {
    }
    return 0;
}
