// The wooden ground, the text window's quiet dotted ground and the bevelled frame between the two.
#include <cmath>

#include "layout.h"
#include "scene.h"

namespace background {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Where the left column's vertical boards meet the bottom bar's horizontal ones.
constexpr int BarTop = 428;

double grain(int x, int y) {
    const bool vertical = x < TextWindow.x0 && y < BarTop;
    const double along = vertical ? y : x, across = vertical ? x : y;
    const double wobble = 6 * valueNoise(along * 0.03, across * 0.03, 1, 7);
    const double stripe = 0.5 + 0.5 * std::sin((across + wobble) * 1.3);
    const double streak = valueNoise(along * 0.08, across * 0.7, 1, 11);
    return 0.55 * streak + 0.45 * stripe * streak;
}

// Density of colour-1 dots inside the window: a faint vignette, a low moon and long swells near the
// bottom, all kept away from the highlight band.
double windowDensity(int x, int y) {
    const double cx = (TextWindow.x0 + TextWindow.x1) / 2.0, cy = (TextWindow.y0 + TextWindow.y1) / 2.0;
    const double hw = (TextWindow.x1 - TextWindow.x0) / 2.0, hh = (TextWindow.y1 - TextWindow.y0) / 2.0;
    const double r = std::hypot((x - cx) / hw, (y - cy) / hh);
    double density = 0.13 * smoothStep(0.9, 1.4, r);

    // Moon: a softly filled crescent inside a thin halo ring, high in the right-hand part of the window.
    const double moonX = 548, moonY = 92, moonR = 46;
    const double dm = std::hypot(x - moonX, y - moonY), dCut = std::hypot(x - moonX - 22, y - moonY + 14);
    if (dm < moonR && dCut > 40) density = std::max(density, 0.065);
    if (std::abs(dm - (moonR + 14)) < 3) density = std::max(density, 0.035);

    // Swells: three long waves across the lower part of the window.
    for (int i = 0; i < 3; ++i) {
        const double base = 318 + i * 34;
        const double crest = base + 9 * std::sin((x - 80) * 2 * Pi / (300 - i * 40) + i * 1.7);
        const double d = y - crest;
        if (d >= 0 && d < 12) density = std::max(density, 0.07 - 0.004 * d);
    }

    const double bandDistance = std::max(SelectionBand.y0 - y, y - SelectionBand.y1);
    if (bandDistance < 12) density *= 0.3;
    return density;
}

}  // namespace

void drawGround(Canvas& canvas) {
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (!TextWindow.contains(x, y)) canvas.set(x, y, ditherShade(3.0 + 2.0 * grain(x, y), x, y));

    // The screen's own raised edge.
    for (int x = 0; x < ScreenWidth; ++x) {
        canvas.set(x, 0, shade(9));
        canvas.set(x, 1, shade(7));
        canvas.set(x, ScreenHeight - 1, shade(1));
        canvas.set(x, ScreenHeight - 2, shade(2));
    }
    for (int y = 0; y < ScreenHeight - 1; ++y) {
        canvas.set(0, y, shade(9));
        canvas.set(1, y, shade(7));
    }
    for (int y = BarTop; y < ScreenHeight; ++y) {
        canvas.set(ScreenWidth - 1, y, shade(1));
        canvas.set(ScreenWidth - 2, y, shade(2));
    }
    // Seam between the column's boards and the bar's.
    for (int x = 2; x < TextWindow.x0 - 6; ++x) {
        canvas.set(x, BarTop, shade(2));
        canvas.set(x, BarTop + 1, shade(6));
    }
}

void drawWindowGround(Canvas& canvas) {
    for (int y = TextWindow.y0; y <= TextWindow.y1; ++y)
        for (int x = TextWindow.x0; x <= TextWindow.x1; ++x)
            canvas.set(x, y, windowDensity(x, y) > bayer(x, y) ? 1 : 0);
}

void drawWindowFrame(Canvas& canvas) {
    // From the window outwards: a sunken lip, a flat, a raised ridge and a dark outline.
    static constexpr BevelRing rings[] = {{3, 11}, {2, 13}, {8, 8}, {13, 4}, {15, 3}, {1, 1}};
    for (int d = 1; d <= 6; ++d) {
        const BevelRing ring = rings[d - 1];
        const int left = TextWindow.x0 - d, top = TextWindow.y0 - d, bottom = TextWindow.y1 + d;
        for (int x = left; x <= TextWindow.x1; ++x) {
            canvas.set(x, top, shade(ring.topLeftRank));
            canvas.set(x, bottom, shade(x == left ? ring.topLeftRank : ring.bottomRightRank));
        }
        for (int y = top; y < bottom; ++y) canvas.set(left, y, shade(ring.topLeftRank));
    }
}

}  // namespace background
