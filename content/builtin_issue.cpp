/*
 * Gathers the viewer's built-in tables into one Issue, field by field, without reading a file or
 * checking the content.
 */
#include "content/builtin_issue.h"

#include "builtin_content.h"
#include "devices/scanout.h"

namespace content {

Issue builtinIssue() {
    Issue issue;
    issue.articles.directory = builtin::articleDirectory;
    issue.articles.textStore.assign(builtin::textStore.begin(), builtin::textStore.end());
    issue.menu.text = builtin::menuText;
    issue.menu.lineTable = builtin::menuLineTable;
    issue.glyphFont.assign(builtin::glyphFont.begin(), builtin::glyphFont.end());
    // This font comes from the scan-out device's own table, not from the builtin ones.
    issue.textModeFont.assign(devices::textModeFont.begin(), devices::textModeFont.end());
    // The braces fill by position, so this order must match the members of the palettes.
    issue.palettes = {builtin::initialPalette, builtin::paletteA, builtin::paletteB, builtin::paletteC,
                      builtin::paletteRegisterTable};
    issue.pointer = {builtin::cursorImage, builtin::cursorMask};
    issue.backgroundPicture.assign(builtin::backgroundPicture.begin(), builtin::backgroundPicture.end());
    return issue;
}

}  // namespace content
