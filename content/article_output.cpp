// The buffer holds the article and one byte more (see copyArticleText), so both write textSize - 1 bytes.
// A save replaces the file whole or not at all: a failed write never leaves a truncated article behind.
#include "content/article_output.h"

#include "devices/files.h"
#include "devices/printer.h"
#include "state/viewer_state.h"

namespace content {

void saveArticle() {
    const auto& s = viewerState;
    if (s.viewMode != ViewMode::Article) return;
    devices::replaceFile(s.currentFileName.data(), s.articleBuffer.data(), s.textSize - 1);
}

void printArticle() {
    auto& s = viewerState;
    if (s.viewMode != ViewMode::Article) return;
    s.fileHandle = devices::printerOpen(s.printerDevice.data());
    if (s.fileHandle != 0) {
        if (devices::printerWrite(s.fileHandle, s.articleBuffer.data(), s.textSize - 1))
            devices::printerClose(s.fileHandle);
        else
            devices::printerAbandon(s.fileHandle);
    }
}

}  // namespace content
