// "Derelict Channels": A minor at 76 bpm, half-time drums, a flute line with a
// volume-column echo, strings voiced over three channels and a music-box bell.
// The verse comes back after the bridge as the same two patterns, and the outro
// ends on the dominant so the loop falls back onto the opening A minor.
#include "../score.h"
#include "../synth.h"
#include "songs.h"

namespace tunes {
namespace {

enum Channel { kKick, kSnare, kHat, kBass, kLead, kEcho, kPadLow, kPadMid, kPadHigh, kBell, kChannels };
enum Instrument { kKickDrum = 1, kSnareDrum, kClosedHat, kShaker, kBassTone, kFlute, kStrings, kBellTone };

// Bars where each section starts.
constexpr int kIntro = 0, kVerse = 4, kBridge = 12, kVerseAgain = 20, kBreak = 28, kReprise = 32, kOutro = 40,
              kBars = 44;

constexpr double kToneRate = 16744;  // 64 samples per cycle put middle C at C-4

std::vector<Sample> instruments() {
    std::vector<Sample> samples;
    samples.push_back(kickDrum("soft kick", 22050, {120, 46, 0.04, 0.28, 0.08, 1.3, 0.5}));
    samples.push_back(snareDrum("brushed snare", 22050, {175, 0.05, 0.2, 0.85, 4500, 0.45}, 11));
    samples.push_back(hiHat("closed hat", 32000, {0.03, 0.09, 0.25, 7500}, 21));
    samples.push_back(hiHat("shaker", 32000, {0.09, 0.3, 0.1, 5500}, 22));
    // Each tone is rendered around the pitch it is played at, so its envelope keeps time.
    samples.push_back(renderTone("warm bass", {kToneRate, 256, 0.006, 0.3, true, 32}, warmBassPartials()));
    samples.push_back(renderTone("flute", {kToneRate * 2, 64, 0.03, 0.25, true, 128, 0.35}, flutePartials(), 5));
    samples.push_back(renderTone("strings", {kToneRate, 64, 0.35, 0.6, true, 256}, stringPartials(14, 3), 7));
    samples.push_back(renderTone("music box", {kToneRate * 2, 64, 0.002, 1.6, false, 128}, bellPartials()));
    // The files on Tarn's sample disk that the instruments were loaded from.
    const char* files[] = {"SOFTKICK.SMP", "BRUSHSN.SMP", "HATCLOSE.SMP", "SHAKER.SMP",
                           "BASSWARM.SMP", "FLUTE2.SMP",  "STRINGS.SMP",  "MUSICBOX.SMP"};
    for (size_t i = 0; i < samples.size(); ++i) samples[i].file = files[i];

    signSamples(samples, {"--------------------------", "Derelict Channels", "composed by Tarn/Driftwood",
                          "for Driftwood 7, autumn 95", "slow, for reading...", "hi Fenna, Kip, Dagny, Ilse"});
    return samples;
}

void drums(Score& s) {
    const Kit kit = {{'k', {kKickDrum, 48, 52}},  {'K', {kKickDrum, 48, 40}},  {'s', {kSnareDrum, 48, 30}},
                     {'g', {kSnareDrum, 48, 13}}, {'h', {kClosedHat, 48, 26}}, {'H', {kClosedHat, 48, 38}},
                     {'o', {kShaker, 48, 26}}};

    // Intro: only a shaker creeping in over the last bar.
    s.steps(kHat, kit, s.bar(kIntro + 3), "........o...o.oo");

    // Verse: half-time, the fourth bar of each phrase turns around.
    for (int phrase = 0; phrase < 2; ++phrase) {
        const int at = s.bar(kVerse + 4 * phrase);
        s.steps(kKick, kit, at, "k.........k.....|k.........k.....|k.........k.....|k.........k.k...");
        s.steps(kSnare, kit, at, "........s.......|........s.......|........s.......|........s.....g.");
        s.steps(kHat, kit, at, "h.H.h.H.h.H.h.H.|h.H.h.H.h.H.h.H.|h.H.h.H.h.H.h.H.|h.H.h.H.h.H.h.o.");
    }
    // Bridge: a little busier, ghost notes and sixteenth hats.
    for (int phrase = 0; phrase < 2; ++phrase) {
        const int at = s.bar(kBridge + 4 * phrase);
        s.steps(kKick, kit, at, "k.....K...k.....|k.....K...k.....|k.....K...k.....|k.....K...k.K.K.");
        s.steps(kSnare, kit, at, "........s......g|........s......g|........s......g|........s...g.ss");
        s.steps(kHat, kit, at, "h.Hhh.Hhh.Hhh.Ho|h.Hhh.Hhh.Hhh.Ho|h.Hhh.Hhh.Hhh.Ho|h.Hhh.Hhh.Hh....");
    }
    // Breakdown: only the shaker breathing.
    s.steps(kHat, kit, s.bar(kBreak), "....o.......o...|....o.......o...|....o.......o...|....o...o.o.oooo");
    // Reprise: the verse groove again, fuller in its second half.
    for (int phrase = 0; phrase < 2; ++phrase) {
        const int at = s.bar(kReprise + 4 * phrase);
        s.steps(kKick, kit, at, "k.........k.....|k.........k.....|k.........k.....|k.........k.k.K.");
        s.steps(kSnare, kit, at, "........s.......|........s......g|........s.......|........s...g.gs");
        s.steps(kHat, kit, at,
                phrase == 0 ? "h.H.h.H.h.H.h.H.|h.H.h.H.h.H.h.H.|h.H.h.H.h.H.h.H.|h.H.h.H.h.H.h.o."
                            : "h.Hhh.Hhh.Hhh.Ho|h.Hhh.Hhh.Hhh.Ho|h.Hhh.Hhh.Hhh.Ho|h.Hhh.Hhh.Hh.o.o");
    }
    // Outro: the beat thins out.
    s.steps(kKick, kit, s.bar(kOutro), "k.........k.....|k...............|k...............|................");
    s.steps(kSnare, kit, s.bar(kOutro), "........s.......|........g.......|................|................");
    s.steps(kHat, kit, s.bar(kOutro), "h.H.h.H.h.H.h.H.|h...h...h...h...|o.......o.......|................");
}

void bass(Score& s) {
    const Voice warm{kBassTone, 24, 50, 0x33, 2};
    const Voice soft{kBassTone, 24, 38, 0x33, 2};
    s.line(kBass, soft, s.bar(kIntro + 2), "C3:16 | G2:12 B2:4");
    s.line(kBass, warm, s.bar(kVerse),
           "A2:12 G2:4 | F2:12 E2:4 | C3:12 B2:4 | G2:12 B2:4 |"
           "A2:12 G2:4 | F2:12 A2:4 | C3:12 B2:4 | G2:8 A2:4 B2:4");
    s.line(kBass, warm, s.bar(kBridge),
           "D3:12 C3:4 | A2:12 G2:4 | F2:12 A2:4 | E2:12 G#2:4 |"
           "D3:12 C3:4 | A2:12 G2:4 | F2:12 A2:4 | G2:8 B2:4 G2:4");
    s.line(kBass, soft, s.bar(kBreak), "F2:16 | G2:16 | E2:16 | A2:16");
    s.line(kBass, warm, s.bar(kReprise),
           "A2:6 A2:2 E2:4 G2:4 | F2:6 F2:2 C3:4 A2:4 | C3:6 C3:2 G2:4 E2:4 | G2:6 G2:2 D3:4 B2:4 |"
           "A2:6 A2:2 E2:4 G2:4 | F2:6 F2:2 C3:4 A2:4 | C3:6 C3:2 G2:4 E2:4 | G2:6 G2:2 D3:4 B2:4");
    s.line(kBass, soft, s.bar(kOutro), "A2:16 | F2:16 | D2:16 | E2:12 -:4");
}

void melody(Score& s) {
    const Voice flute{kFlute, -12, 34, 0x91, 2};
    const Voice bright{kFlute, -12, 40, 0x92, 2};
    const Voice hushed{kFlute, -12, 28, 0x81, 2};
    s.line(kLead, flute, s.bar(kVerse),
           "E5:6 D5:2 C5:4 B4:4 | A4:12v C5:4 | G4:6 A4:2 C5:4 E5:4 | D5:16v |"
           "E5:6 D5:2 C5:4 B4:4 | A4:8 C5:4 F5:4 | E5:6 D5:2 C5:4 D5:4 | B4:12v -:4");
    s.line(kLead, bright, s.bar(kBridge),
           "D5:4 F5:4 A5:6 G5:2 | E5:12v C5:2 D5:2 | C5:4 F5:4 A5:4 G5:4 | G#5:8v E5:4 B4:4 |"
           "A5:6 F5:2 D5:4 E5:4 | C5:8 E5:4 A5:4 | G5:6 F5:2 E5:4 C5:4 | D5:16v");
    s.line(kLead, hushed, s.bar(kBreak), "-:8 C5:2 A4:2 C5:4 | D5:12 B4:4 | E5:8 G5:4 B4:4 | A4:16v");
    s.line(kLead, flute, s.bar(kReprise),
           "E5:6 D5:2 C5:4 B4:4 | A4:8 C5:4 E5:4 | G5:6 A5:2 G5:4 E5:4 | D5:12v E5:2 D5:2 |"
           "E5:6 D5:2 C5:4 B4:4 | A4:8 C5:4 F5:4 | E5:4 G5:4 C6:4 B5:4 | G5:12v -:4");
    s.line(kLead, hushed, s.bar(kOutro), "E5:16v | C5:8 A4:8 | D5:8 F5:8 | E5:12v -:4");

    // The echo answers a dotted eighth later; in the breakdown it stretches out.
    s.echo(kLead, kEcho, s.bar(kVerse), s.bar(kBreak), 3, 40);
    s.echo(kLead, kEcho, s.bar(kBreak), s.bar(kReprise), 6, 55);
    s.echo(kLead, kEcho, s.bar(kReprise), s.bar(kBars), 3, 40);
}

void harmony(Score& s) {
    const Voice strings{kStrings, 0, 36};
    const std::vector<int> pad = {kPadLow, kPadMid, kPadHigh};
    const int low = pitch("E3"), high = pitch("G4");
    s.chords(pad, strings, s.bar(kIntro), "Am:16 F:16 C:16 G:16", low, high);
    s.chords(pad, strings, s.bar(kVerse), "Am:16 F:16 C:16 G:16 | Am:16 F:16 C:16 G:16", low, high);
    s.chords(pad, strings, s.bar(kBridge), "Dm:16 Am:16 F:16 E:16 | Dm:16 Am:16 F:16 G:16", low, high);
    s.chords(pad, strings, s.bar(kBreak), "F:16 G:16 Em:16 Am:16", low, high);
    s.chords(pad, strings, s.bar(kReprise), "Am:16 F:16 C:16 G:16 | Am:16 F:16 C:16 G:16", low, high);
    s.chords(pad, strings, s.bar(kOutro), "Am:16 F:16 Dm:16 E:16", low, high);

    const Voice bell{kBellTone, -12, 26};
    const Voice faint{kBellTone, -12, 18};
    const std::vector<int> rising = {0, 1, 2, 3, 4, 3, 2, 1};
    const std::vector<int> sparse = {3, -1, -1, 2, -1, -1, 4, -1};
    s.arpeggio(kBell, faint, s.bar(kIntro), "Am:16 F:16 C:16 G:16", rising, 2, pitch("A4"));
    s.arpeggio(kBell, faint, s.bar(kBreak), "F:16 G:16 Em:16 Am:16", rising, 2, pitch("A4"));
    s.arpeggio(kBell, bell, s.bar(kReprise + 4), "Am:16 F:16 C:16 G:16", sparse, 2, pitch("A4"));
    s.arpeggio(kBell, faint, s.bar(kOutro), "Am:16 F:16 Dm:16 E:16", rising, 2, pitch("A4"));
}

}  // namespace

Song composeDerelict() {
    Score s(Format::s3m, kChannels, kBars);
    drums(s);
    bass(s);
    melody(s);
    harmony(s);
    s.repeat(kVerse, kBridge - kVerse, kVerseAgain);
    s.humanize(0, s.rows(), 3, 0xDE7E);
    s.globalEffect(s.rows() - 1, Fx::positionJump, 0);

    Song song;
    song.title = "Derelict Channels";
    song.speed = 6;
    song.tempo = 76;
    song.globalVolume = 64;
    song.pans = {8, 7, 10, 8, 6, 10, 3, 8, 12, 11};
    song.samples = instruments();
    s.build(song);
    return song;
}

}  // namespace tunes
