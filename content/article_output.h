// SAVE and PRINT: the open article's bytes, exactly as stored, to a file of its own name in the current
// folder or to the printer device. Both act only while an article is open and report nothing.
#pragma once

namespace content {

void saveArticle();
void printArticle();

}  // namespace content
