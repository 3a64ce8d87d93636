// The articles of the issue in force, the built-in one or one brought in: the text store (all articles
// back to back, then an end mark), the directory that names and places them, and the copy of the article
// being opened.
#pragma once

namespace content {

// Run at start-up and after an issue is brought in: offsets become running sums of the stored sizes, and every size
// grows by one, so that an opened article is copied with the byte that follows it.
void computeArticleOffsets();
// textSize bytes from the text store at textOffset into articleBuffer; the rest of the buffer stays.
void copyArticleText();

}  // namespace content
