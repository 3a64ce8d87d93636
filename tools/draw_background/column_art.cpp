// The left column: a sunken panel with a moon medallion at the top and a weathered driftwood pole
// standing in a sea of scale waves, a wave ribbon winding round it.
#include <cmath>

#include "scene.h"

namespace background {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int PanelX0 = 5, PanelY0 = 5, PanelX1 = 68, PanelY1 = 421;
constexpr int InnerX0 = PanelX0 + 2, InnerY0 = PanelY0 + 2, InnerX1 = PanelX1 - 2, InnerY1 = PanelY1 - 2;
constexpr double CentreX = (InnerX0 + InnerX1) / 2.0;
constexpr double MedallionY = 40, MedallionR = 26;
constexpr int PoleTop = 84, SeaTop = 362;

bool inside(int x, int y) { return x >= InnerX0 && x <= InnerX1 && y >= InnerY0 && y <= InnerY1; }

void put(Canvas& canvas, int x, int y, uint8_t colour) {
    if (inside(x, y)) canvas.set(x, y, colour);
}

uint32_t hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void drawNightSky(Canvas& canvas) {
    for (int y = InnerY0; y <= InnerY1; ++y)
        for (int x = InnerX0; x <= InnerX1; ++x) {
            const double t = double(y - InnerY0) / (InnerY1 - InnerY0);
            canvas.set(x, y, ditherShade(0.6 + 2.6 * t, x, y));
            const uint32_t h = hash(x, y);
            if (y > 74 && y < SeaTop - 20 && h % 173 == 0) canvas.set(x, y, shade(8 + int(h >> 20) % 5));
        }
}

void drawMedallion(Canvas& canvas) {
    const double lx = -0.6, ly = -0.8;  // light from the upper left
    for (int y = InnerY0; y < int(MedallionY + MedallionR + 3); ++y)
        for (int x = InnerX0; x <= InnerX1; ++x) {
            const double dx = x - CentreX, dy = y - MedallionY, r = std::hypot(dx, dy);
            if (r > MedallionR + 1) continue;
            const double facing = r > 0 ? (dx * lx + dy * ly) / r : 0;
            if (r > MedallionR) {
                put(canvas, x, y, shade(0));
            } else if (r > MedallionR - 3) {
                put(canvas, x, y, ditherShade(9 + 5 * facing, x, y));  // outer slope of the rim
            } else if (r > MedallionR - 5) {
                put(canvas, x, y, ditherShade(7 - 4 * facing, x, y));  // inner slope
            } else {
                // The disc: a dusky sky, brighter towards the moon.
                const double glow = std::hypot(x - (CentreX + 5), y - (MedallionY - 6));
                put(canvas, x, y, ditherShade(1.2 + 3.0 * smoothStep(22, 4, glow), x, y));
            }
        }
    // Crescent moon.
    const double mx = CentreX + 4, my = MedallionY - 7, mr = 9.5;
    for (int y = int(my - mr - 1); y <= int(my + mr + 1); ++y)
        for (int x = int(mx - mr - 1); x <= int(mx + mr + 1); ++x) {
            const double d = std::hypot(x - mx, y - my), cut = std::hypot(x - (mx + 4.5), y - (my - 3));
            if (d <= mr && cut > 8.0) put(canvas, x, y, ditherShade(15 - 0.35 * (mr - d) - 0.15 * (y - my), x, y));
        }
    // Three wave lines across the lower disc.
    for (int i = 0; i < 3; ++i)
        for (int x = InnerX0; x <= InnerX1; ++x) {
            const double dx = x - CentreX;
            const int y = int(std::lround(MedallionY + 7 + i * 5 + 1.6 * std::sin(dx * 0.45 + i * 1.1)));
            if (std::hypot(dx, y - MedallionY) < MedallionR - 6) {
                put(canvas, x, y, shade(11 - 2 * i));
                put(canvas, x, y + 1, shade(3));
            }
        }
}

double poleCentre(double y) { return CentreX + 6 * std::sin(y * 0.019 + 0.5) + 2.2 * std::sin(y * 0.061 + 1.3); }

double poleHalfWidth(double y) {
    double w = 9.5 + 1.4 * std::sin(y * 0.043 + 0.4);
    for (double knot : {158.0, 262.0, 334.0}) w += 1.6 * std::exp(-(y - knot) * (y - knot) / 60.0);
    return w;
}

// Rank of weathered wood at cross position u (-1 .. 1, left to right) and length position `along`.
double woodRank(double u, double along, int x, int y) {
    const double facing = -0.75 * u + 0.65 * std::sqrt(std::max(0.0, 1 - u * u));
    double rank = 2.5 + 11.0 * clamp01(facing + 0.1);
    const double phase = u * 2.7 + 0.35 * std::sin(along * 0.05 + u * 1.5) + 0.5 * valueNoise(x, y, 9, 5);
    if (std::abs(std::sin(phase * Pi)) < 0.22) rank -= 3.0;
    return rank;
}

// A broken-off side branch from (x0, y0) to (x1, y1), thinning towards its end.
void drawBranch(Canvas& canvas, double x0, double y0, double x1, double y1, double r0, double r1) {
    const double len = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    for (int y = int(std::min(y0, y1) - r0 - 1); y <= int(std::max(y0, y1) + r0 + 1); ++y)
        for (int x = int(std::min(x0, x1) - r0 - 1); x <= int(std::max(x0, x1) + r0 + 1); ++x) {
            const double along = (x - x0) * ux + (y - y0) * uy, across = -(x - x0) * uy + (y - y0) * ux;
            if (along < 0 || along > len) continue;
            const double r = r0 + (r1 - r0) * along / len;
            if (std::abs(across) > r) continue;
            const bool edge = std::abs(across) > r - 1 || along > len - 1;
            // The branch's "left" is the side facing the light.
            const double u = (uy > 0 ? 1 : -1) * across / r;
            put(canvas, x, y, edge ? shade(1) : ditherShade(woodRank(u, along * 3, x, y), x, y));
        }
}

void drawPole(Canvas& canvas) {
    drawBranch(canvas, poleCentre(150) - 4, 150, poleCentre(150) - 24, 130, 5.5, 3.2);
    drawBranch(canvas, poleCentre(292) + 4, 292, poleCentre(292) + 23, 273, 5.2, 3.0);
    for (int y = PoleTop - 8; y <= InnerY1; ++y) {
        const double xc = poleCentre(y), hw = poleHalfWidth(y);
        for (int x = int(xc - hw - 1); x <= int(xc + hw + 1); ++x) {
            const double u = (x - xc) / hw;
            if (std::abs(u) > 1) continue;
            // Splintered top end: each column stops at its own height.
            const int top = PoleTop + int(hash(x, 1) % 7) - 3 + int(3 * std::abs(u));
            if (y < top) continue;
            const bool edge = std::abs(u) * hw > hw - 1 || y == top;
            put(canvas, x, y, edge ? shade(1) : ditherShade(woodRank(u, y, x, y), x, y));
        }
    }
    // Knots: dark eyes with a lighter ring.
    const double knots[][2] = {{-0.35, 158}, {0.3, 262}, {-0.1, 334}, {0.25, 118}};
    for (const auto& knot : knots) {
        const double kx = poleCentre(knot[1]) + knot[0] * poleHalfWidth(knot[1]), ky = knot[1];
        for (int y = int(ky) - 5; y <= int(ky) + 5; ++y)
            for (int x = int(kx) - 4; x <= int(kx) + 4; ++x) {
                const double d = std::hypot((x - kx) / 2.2, (y - ky) / 4.0);
                if (d < 0.55)
                    put(canvas, x, y, shade(1));
                else if (d < 0.8)
                    put(canvas, x, y, shade(4));
                else if (d < 1.0)
                    put(canvas, x, y, shade(9));
            }
    }
}

// The wave ribbon winding round the pole; `front` selects the half-turns that pass in front of it.
void drawRibbon(Canvas& canvas, bool front) {
    const double period = 112, amplitude = 21, halfThickness = 3.6;
    for (int y = PoleTop + 8; y < SeaTop + 6; ++y)
        for (int x = InnerX0; x <= InnerX1; ++x) {
            // The nearest point of the ribbon's centre line, looked for along a short stretch of it.
            double best = 1e9, bestPhase = 0;
            for (int dy = -12; dy <= 12; ++dy) {
                const double yy = y + dy * 0.5, phase = 2 * Pi * (yy - PoleTop) / period;
                const double xr = poleCentre(yy) + amplitude * std::sin(phase);
                const double d = std::hypot(x - xr, y - yy);
                if (d < best) best = d, bestPhase = phase;
            }
            const double taper = halfThickness * smoothStep(PoleTop + 8, PoleTop + 44, y) + 0.6;
            if (best > taper) continue;
            if ((std::cos(bestPhase) > 0) != front) continue;
            const double t = best / taper;
            // Brightest where it passes in front, dimming as it turns away behind the pole.
            const double rank = t > 0.8 ? 1 : 13.5 - 6 * t * t - 2.3 * (1 - std::cos(bestPhase));
            put(canvas, x, y, ditherShade(rank, x, y));
        }
}

// Scale waves: rows of overlapping circles of concentric rings, drawn back to front. The pole stands
// between rows FrontRow - 1 and FrontRow.
constexpr int FrontRow = 6;

void drawSea(Canvas& canvas, int fromRow, int toRow) {
    const double radius = 12, rowStep = 6, cellWidth = 24;
    for (int row = fromRow; row < toRow; ++row) {
        const double cy = SeaTop + row * rowStep;
        if (cy - radius > InnerY1) break;
        const double offset = (row % 2) * cellWidth / 2;
        for (double cx = InnerX0 - cellWidth + offset; cx < InnerX1 + cellWidth; cx += cellWidth)
            for (int y = int(cy - radius); y <= int(cy + radius); ++y)
                for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
                    const double d = std::hypot(x - cx, y - cy);
                    if (d > radius) continue;
                    // Arcs every three pixels, light on a dark body, dimmer further down.
                    const double depth = 0.07 * (cy - SeaTop);
                    const bool arc = std::fmod(radius - d, 4.0) < 1.3;
                    const double rank = d > radius - 1 ? 1 : arc ? 11.5 - depth - 0.25 * (radius - d) : 2.6;
                    put(canvas, x, y, ditherShade(rank, x, y));
                }
    }
}

}  // namespace

void drawColumnArt(Canvas& canvas) {
    drawBevel(canvas, PanelX0, PanelY0, PanelX1, PanelY1, {{1, 9}, {2, 7}});
    drawNightSky(canvas);
    drawMedallion(canvas);
    drawSea(canvas, 0, FrontRow);
    drawRibbon(canvas, false);
    drawPole(canvas);
    drawRibbon(canvas, true);
    drawSea(canvas, FrontRow, 100);
}

}  // namespace background
