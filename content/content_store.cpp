// The two operations on the articles of the issue in force.
#include "content/content_store.h"

#include <algorithm>

#include "state/viewer_state.h"

namespace content {

void computeArticleOffsets() {
    uint32_t sum = 0;
    for (ArticleRecord& record : viewerState.articleDirectory) {
        record.offset = sum;
        sum += record.size;
        record.size += 1;
    }
}

void copyArticleText() {
    auto& s = viewerState;
    const uint32_t available = s.textStoreBytes - std::min(s.textOffset, s.textStoreBytes);
    const uint32_t count = std::min({s.textSize, available, static_cast<uint32_t>(s.articleBuffer.size())});
    std::copy_n(s.textStore + s.textOffset, count, s.articleBuffer.begin());
}

}  // namespace content
