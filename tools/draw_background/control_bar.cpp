// The bottom area: a sunken tray holding the six buttons, and the magazine's name to its right.
#include <algorithm>
#include <cmath>

#include "layout.h"
#include "pixel_font.h"
#include "scene.h"

namespace background {

namespace {

// Paints the screen's bottom area onto a canvas that already holds the wooden ground. Each step
// writes straight over what is there: the tray, then the buttons with their labels, then the title
// with its issue line, then the mark at the left. Some strokes read the canvas back and compare
// exact shades, so the colour one helper lays down is a condition for the next. The button
// rectangles come from the viewer's layout, while the title and the mark stand at fixed
// coordinates.
constexpr double Pi = 3.14159265358979323846;

void drawTray(Canvas& canvas) {
    // Takes the first button as leftmost and the last as rightmost, all on one row; the margin is
    // 6 pixels, but 4 below.
    const int x0 = Buttons.front().rect.x0 - 6, x1 = Buttons.back().rect.x1 + 6;
    const int y0 = Buttons.front().rect.y0 - 6, y1 = Buttons.front().rect.y1 + 4;
    drawBevel(canvas, x0, y0, x1, y1, {{2, 9}, {3, 7}});
    // Starts 2 pixels in, past the two bevel rings. The shade climbs by 0.02 a row, so 50 rows
    // down it is one full step lighter.
    for (int y = y0 + 2; y <= y1 - 2; ++y)
        for (int x = x0 + 2; x <= x1 - 2; ++x) canvas.set(x, y, ditherShade(1.6 + 0.02 * (y - y0), x, y));
}

// Label pressed into the face: dark letters with a light edge below and to the right.
void drawLabel(Canvas& canvas, const Rect& face, const Button& button) {
    const PixelFont& font = buttonFont();
    const int lines = button.label[1].empty() ? 1 : 2;
    // Two lines of a 6-row font take 2 * 6 + 3 = 15 rows.
    const int lineGap = 3, height = lines * font.height + (lines - 1) * lineGap;
    const int faceHeight = face.y1 - face.y0 + 1, faceWidth = face.x1 - face.x0 + 1;
    // Rect edges are inclusive, hence the + 1 in the face sizes. The + 1 here puts an odd spare
    // row above the text: 5 spare rows become 3 above and 2 below.
    int top = face.y0 + (faceHeight - height + 1) / 2;
    for (int i = 0; i < lines; ++i) {
        const std::string_view text = button.label[i];
        const int left = face.x0 + (faceWidth - font.textWidth(text) + 1) / 2;
        // The light edge goes down for the whole line first, so the dark pass can cover it
        // wherever letters overlap it. Testing for the face shade keeps it off the bevel.
        font.forEachInk(text, left, top, [&](int x, int y) {
            if (canvas.get(x + 1, y + 1) == shade(10)) canvas.set(x + 1, y + 1, shade(13));
        });
        font.forEachInk(text, left, top, [&](int x, int y) { canvas.set(x, y, shade(1)); });
        top += font.height + lineGap;
    }
}

void drawButtons(Canvas& canvas) {
    for (const Button& button : Buttons) {
        const Rect& r = button.rect;
        drawBevel(canvas, r.x0, r.y0, r.x1, r.y1, {{0, 0}, {15, 5}, {12, 7}});
        // The inset of 3 matches the three bevel rings. drawLabel looks for shade(10), so a new
        // face colour must be changed there too.
        const Rect face{r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3};
        canvas.fillRect(face.x0, face.y0, face.x1, face.y1, shade(10));
        drawLabel(canvas, face, button);
    }
}

// A gentle wave line cut into the wood: dark groove, lit lower lip.
void engraveSwell(Canvas& canvas, int x0, int x1, int y0) {
    int previous = y0;
    for (int x = x0; x <= x1; ++x) {
        // One wave every 18 pixels, rounded to between 2 rows above and 2 below y0.
        const int y = y0 + int(std::lround(1.6 * std::sin((x - x0) * 2 * Pi / 18)));
        // Filling from the previous row to this one keeps the groove joined where the wave steps.
        for (int yy = std::min(y, previous); yy <= std::max(y, previous); ++yy) canvas.set(x, yy, shade(1));
        // When the line has just stepped up, the pixel below is part of the groove and must stay
        // dark.
        if (canvas.get(x, y + 1) != shade(1)) canvas.set(x, y + 1, shade(9));
        previous = y;
    }
}

void drawTitle(Canvas& canvas) {
    constexpr int areaX0 = 380, areaX1 = 635;
    const double centre = (areaX0 + areaX1) / 2.0;
    const PixelFont& title = titleFont();
    const std::string_view name = "DRIFTWOOD";
    const int left = int(centre - title.textWidth(name) / 2.0), top = 433;
    // Drop shadow, then a dark outline, then the letters lit from above.
    title.forEachInk(name, left + 2, top + 2, [&](int x, int y) { canvas.set(x, y, shade(1)); });
    // The outline needs a pass of its own: each 3 by 3 block also covers neighbouring ink, which
    // the next pass paints back.
    title.forEachInk(name, left, top, [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) canvas.set(x + dx, y + dy, shade(0));
    });
    title.forEachInk(name, left, top, [&](int x, int y) {
        // Runs from 15 on the top row to 9.5 on the last; row 8 of 17 gets 12.25.
        canvas.set(x, y, ditherShade(15 - 5.5 * (y - top) / (title.height - 1), x, y));
    });

    const PixelFont& small = issueFont();
    const std::string_view issue = "issue 7";
    const int issueWidth = small.textWidth(issue);
    const int issueLeft = int(centre - issueWidth / 2.0), issueTop = 459;
    small.forEachInk(issue, issueLeft + 1, issueTop + 1, [&](int x, int y) { canvas.set(x, y, shade(0)); });
    small.forEachInk(issue, issueLeft, issueTop, [&](int x, int y) { canvas.set(x, y, shade(12)); });

    // Swell lines either side of the issue line.
    engraveSwell(canvas, int(centre - title.textWidth(name) / 2.0), issueLeft - 8, issueTop + 4);
    engraveSwell(canvas, issueLeft + issueWidth + 8, int(centre + title.textWidth(name) / 2.0), issueTop + 4);
}

// A crescent and a swell cut into the wood left of the tray, echoing the medallion.
void drawCornerMark(Canvas& canvas) {
    const double cx = 30, cy = 455, r = 8;
    auto inCrescent = [&](int x, int y) {
        // Inside the disc of radius 8 but outside a disc of radius 6.5 centred at (34, 452), which
        // leaves the lower left side standing.
        return std::hypot(x - cx, y - cy) <= r && std::hypot(x - cx - 4, y - cy + 3) > r - 1.5;
    };
    // The extra pixel at the far ends makes room for the lit lip, which falls one step down and
    // right of the shape.
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 2; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 2; ++x) {
            if (inCrescent(x, y))
                canvas.set(x, y, inCrescent(x - 1, y - 1) ? shade(2) : shade(1));
            else if (inCrescent(x - 1, y - 1))
                canvas.set(x, y, shade(9));
        }
    engraveSwell(canvas, 14, 46, 468);
}

}  // namespace

void drawControlBar(Canvas& canvas) {
    // The tray's fill covers the area the buttons stand on, so it has to come before them.
    drawTray(canvas);
    drawButtons(canvas);
    drawTitle(canvas);
    drawCornerMark(canvas);
}

}  // namespace background
