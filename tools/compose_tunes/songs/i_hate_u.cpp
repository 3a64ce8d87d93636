// "i hate u": E minor at 140 bpm on four channels. One drum channel carries kick,
// snare and hats; chords are pre-mixed samples so the fourth channel can stab them.
// After the breakdown the theme returns as the very patterns it first played in.
#include "../mod_writer.h"
#include "../score.h"
#include "../synth.h"
#include "songs.h"

namespace tunes {
namespace {

enum Channel { kDrums, kBass, kLead, kChords, kChannels };
// These numbers are positions in the list instruments() returns, counted from 1, so a sample added
// or moved there needs the same change here.
enum Instrument {
    kKick = 1,
    kSnare,
    kHat,
    kOpenHat,
    kCrash,
    kBassTone,
    kLeadTone,
    kStabMinor,
    kStabMajor,
    kPadMinor,
    kPadMajor
};

// Every section starts on a multiple of four bars, which at 16 rows a bar is the edge of a 64-row
// pattern: kTheme is row 64, kReturn row 384. Off that grid the returning theme could not reuse
// its patterns.
constexpr int kIntro = 0, kTheme = 4, kSecond = 12, kBreak = 20, kReturn = 24, kSolo = 32, kOutro = 40, kBars = 44;
constexpr int kDrumKey = 36;  // C-3: drums are rendered at the rate this key plays
constexpr int kHatKey = 47;   // B-3: the brightest key, for cymbals

std::vector<Sample> instruments() {
    const double drumRate = modRate(kDrumKey), hatRate = modRate(kHatKey);
    std::vector<Sample> samples;
    samples.push_back(kickDrum("kick", drumRate, {165, 50, 0.028, 0.2, 0.35, 2.2, 0.32}));
    samples.push_back(snareDrum("snare", drumRate, {205, 0.045, 0.13, 0.72, 7800, 0.26}, 31));
    samples.push_back(hiHat("hat", hatRate, {0.03, 0.08, 0.45, 7000}, 32));
    samples.push_back(hiHat("open hat", hatRate, {0.16, 0.36, 0.45, 6500}, 33));
    samples.push_back(hiHat("crash", hatRate, {0.5, 0.95, 0.3, 4500}, 34));
    // ProTracker plays C-2 at about 8363 Hz; each tone is rendered so C-2 is its root.
    samples.push_back(renderTone("pluck bass", {8363, 128, 0.002, 0.22, true, 32}, pluckBassPartials(0.8)));
    // The second number is samples per cycle. At 32, C-2 sounds 8363 / 32, about 261 Hz or middle
    // C, so the lead voices transpose by -24. The bass has 128 and needs no shift; the chords have
    // 64 and take -12.
    samples.push_back(
        renderTone("pulse lead", {8363, 32, 0.004, 0.15, true, 128}, chorus(pulsePartials(0.25, 15), {0, 1}), 3));
    const auto stab = sawPartials(30, 0.9, 0.12);
    // Semitones above the root: fifth, octave, and the third an octave up, 15 for minor and 16 for
    // major.
    samples.push_back(renderTone("stab minor", {8363, 64, 0.002, 0.2, true, 128}, chord(stab, {0, 7, 12, 15})));
    samples.push_back(renderTone("stab major", {8363, 64, 0.002, 0.2, true, 128}, chord(stab, {0, 7, 12, 16})));
    const auto pad = stringPartials(14, 3);
    samples.push_back(renderTone("pad minor", {8363, 64, 0.3, 0.5, true, 256}, chord(pad, {0, 7, 12, 15}), 9));
    samples.push_back(renderTone("pad major", {8363, 64, 0.3, 0.5, true, 256}, chord(pad, {0, 7, 12, 16}), 10));
    // This covers the drums too. They reach their render rate through the key in the kit: C-3 is
    // an octave above C-2 and plays at about 16726 Hz.
    for (Sample& sample : samples) sample.c2spd = 8363;

    signSamples(samples, {"--------------------", "i hate u", "by Tarn/Driftwood", "Driftwood 7, 1995",
                          "fast & loud, 4 chn", "hi Quorra! hi Pell!"});
    return samples;
}

void drums(Score& s) {
    // All drums share one channel, so a row holds a single hit. The kick's -1 keeps the sample's
    // own volume.
    const Kit kit = {{'k', {kKick, kDrumKey, -1}},   {'s', {kSnare, kDrumKey, 52}}, {'S', {kSnare, kDrumKey, 62}},
                     {'g', {kSnare, kDrumKey, 22}},  {'h', {kHat, kHatKey, 26}},    {'H', {kHat, kHatKey, 38}},
                     {'o', {kOpenHat, kHatKey, 34}}, {'x', {kCrash, kHatKey, 44}}};
    const char* groove = "k.H.s.Hkk.H.s.Hh";
    const char* crashIn = "x.H.s.Hkk.H.s.Hh";
    const char* turn = "k.H.s.Hkk.H.sgss";
    // Each phrase turns around on a snare roll: its last snare retriggers every three ticks.
    const auto phrase = [&](int bar, const char* first) {
        s.steps(kDrums, kit, s.bar(bar), first);
        s.steps(kDrums, kit, s.bar(bar + 1), groove);
        s.steps(kDrums, kit, s.bar(bar + 2), groove);
        s.steps(kDrums, kit, s.bar(bar + 3), turn);
        // Row 15 is the last 's' of turn. At speed 6 a retrigger every three ticks sounds it twice
        // within the row.
        s.effect(s.bar(bar + 3) + 15, kDrums, Fx::retrigger, 3);
    };
    s.steps(kDrums, kit, s.bar(kIntro), "k...k...k...k...|k...k...k...k.h.|k.h.k.h.k.h.k.hh|k.h.k.h.s.s.SSSS");
    // kReturn is left out because repeat() fills it from the theme.
    for (const int section : {kTheme, kSecond, kSolo}) {
        phrase(section, crashIn);
        phrase(section + 4, groove);
    }
    s.steps(kDrums, kit, s.bar(kBreak), "x...h...h...h...|o...h...h...h.h.|s...s...s...s...|s.s.s.s.ssssSSSS");
    // Comes after steps(), since it sets the volume of notes already placed. Over these 32 rows it
    // replaces the kit's 52 and 62 with a rise from 24 to 62.
    s.volumeRamp(kDrums, s.bar(kBreak + 2), s.bar(kBreak + 4), 24, 62, 1);
    s.steps(kDrums, kit, s.bar(kOutro), "x.H.s.Hkk.H.s.Hh|k.H.s.Hkk.H.s.Hh|k.H.s.Hkk.H.s.Hh|k.H.s.Hks.s.SSSS");
}

void bass(Score& s) {
    const Voice pluck{kBassTone, 0, 46};
    const char* riff =
        "E2:2 E2 E3 E2 B2 E2 E3 D3 | D2 D2 D3 D2 A2 D2 D3 C3 |"
        "C2 C2 C3 C2 G2 C2 C3 B2 | B1 B1 B2 B1 F#2 B1 B2 D#3";
    s.line(kBass, pluck, s.bar(kIntro),
           "E2:2 E2 E3 E2 E2 E2 E3 E2 | E2 E2 E3 E2 E2 E2 E3 E2 |"
           "E2 E2 E3 E2 E2 E2 E3 E2 | B1 B1 B2 B1 B1:8");
    // The riff is four bars of eight notes. Only its first token gives a length, and the two rows
    // carry through to the end.
    for (const int bar : {kTheme, kTheme + 4, kSolo, kSolo + 4, kOutro}) s.line(kBass, pluck, s.bar(bar), riff);
    s.line(kBass, pluck, s.bar(kSecond),
           "A1:2 A1 A2 A1 E2 A1 A2 G2 | E2 E2 E3 E2 B2 E2 E3 D3 | C2 C2 C3 C2 G2 C2 C3 B2 | D2 D2 D3 D2 A2 D2 D3 F#2 |"
           "A1:2 A1 A2 A1 E2 A1 A2 G2 | E2 E2 E3 E2 B2 E2 E3 D3 | C2 C2 C3 C2 G2 C2 C3 B2 | B1 B1 B2 B1 F#2 B1 B2 D#3");
    s.line(kBass, Voice{kBassTone, 0, 36}, s.bar(kBreak), "C2:16 | D2:16 | B1:16 | B1:8 B1:2 B1 B2 B1");
}

void lead(Score& s) {
    // Notes marked 'p' glide in from the note before.
    const Voice pulse{kLeadTone, -24, 56, 0x61, 0, 0x06, 0x06};
    const Voice loud{kLeadTone, -24, 62, 0x62, 0, 0x06, 0x06};
    const char* theme =
        "E5:3 E5:3 G5:2 F#5:3 E5:3 D5:2 | F#5:3 F#5:3 A5:2 G5:3 F#5:3 D5:2 |"
        "E5:3 E5:3 G5:2 G5:3 E5:3 C5:2 | D#5:6 F#5:2 B5:8vp |"
        "E5:3 E5:3 G5:2 F#5:3 E5:3 D5:2 | F#5:3 F#5:3 A5:2 G5:3 F#5:3 D5:2 |"
        "G5:3 F#5:3 E5:2 D5:3 E5:3 G5:2 | F#5:8v D#5:4 B4:4";
    s.line(kLead, pulse, s.bar(kTheme), theme);
    s.line(kLead, loud, s.bar(kSecond),
           "C5:4 E5:4 A5:6 G5:2 | G5:6 F#5:2 E5:4 B4:4 | G5:6 E5:2 C5:4 E5:4 | F#5:12v A5:4 |"
           "A5:6 G5:2 E5:4 C5:4 | B4:6 E5:2 G5:4 B5:4 | A5:4 G5:4 E5:4 G5:4 | F#5:8v D#5:8v");
    // Breakdown: held notes turned into chords with the arpeggio effect.
    const Voice chip{kLeadTone, -24, 56};
    s.line(kLead, chip, s.bar(kBreak), "C5:16 | D5:16 | B4:16 | B4:8 -:8");
    // Stops after eight rows of the fourth bar, where the key-off falls. The first row of each bar
    // is skipped because a note starts there with its volume, and a MOD cell has one effect column
    // for both. 0x47 adds 4 and 7 semitones.
    for (int r = s.bar(kBreak); r < s.bar(kBreak + 3) + 8; ++r)
        if (r % 16 != 0) s.effect(r, kLead, Fx::arpeggio, 0x47);  // major triads: C, D, B
    s.line(kLead, loud, s.bar(kSolo),
           "B4:2 E5 G5 B5 A5 G5 E5 G5 | A4 D5 F#5 A5 B5 A5 F#5 A5 | G4 C5 E5 G5 A5 G5 E5 G5 |"
           "F#4:2 B4 D#5 F#5 B5:4p A5:2 F#5 |"
           "G5:1 F#5 E5:2 B4 E5 G5:1 A5 B5:2 G5 E5 | F#5:1 E5 D5:2 A4 D5 F#5:1 G5 A5:2 F#5 D5 |"
           "E5:1 D5 C5:2 G4 C5 E5:1 F#5 G5:2 E5 C5 | D#5:4 F#5:4 B5:8v");
    s.line(kLead, pulse, s.bar(kOutro), "E5:3 E5:3 G5:2 F#5:3 E5:3 D5:2 | F#5:16v | -:16 | ~:16");
}

void chords(Score& s) {
    // The key is what follows the root in a chord symbol, so "Em" plays the minor sample and "D"
    // the major one. Another quality would need its own sample and entry.
    const std::map<std::string, Voice> stabs = {{"m", {kStabMinor, -12, 34}}, {"", {kStabMajor, -12, 34}}};
    const std::map<std::string, Voice> pads = {{"m", {kPadMinor, -12, 36}}, {"", {kPadMajor, -12, 36}}};
    const int root = pitch("C3");
    // Strikes on rows 2, 6, 10 and 14, each cut one row later. An eight-row chord such as B:8 gets
    // only the first two.
    const char* offbeat = "..x-..x-..x-..x-";
    s.chordSamples(kChords, stabs, s.bar(kIntro + 2), "Em:16 | Em:8 B:8", root, offbeat);
    s.chordSamples(kChords, stabs, s.bar(kTheme), "Em:16 D:16 C:16 B:16 | Em:16 D:16 C:16 B:16", root, offbeat);
    s.chordSamples(kChords, stabs, s.bar(kSecond), "Am:16 Em:16 C:16 D:16 | Am:16 Em:16 C:16 B:16", root,
                   "X.....x.....x.-.");
    // With no rhythm each pad strikes once and rings. B lasts 28 rows, and the rest fills the last
    // four before the theme returns.
    s.chordSamples(kChords, pads, s.bar(kBreak), "C:16 D:16 B:28 -:4", root);
    s.chordSamples(kChords, stabs, s.bar(kSolo), "Em:16 D:16 C:16 B:16 | Em:16 D:16 C:16 B:16", root,
                   "X.x-..x-X.x-..x-");
    s.chordSamples(kChords, pads, s.bar(kOutro), "Em:16 D:16 C:16 B:12 -:4", root);
}

}  // namespace

Song composeHateYou() {
    Score s(Format::mod, kChannels, kBars);
    drums(s);
    bass(s);
    lead(s);
    chords(s);
    // Runs once all four parts are written, because it copies finished cells: bars 4 to 11 land on
    // bars 24 to 31.
    s.repeat(kTheme, kSecond - kTheme, kReturn);
    // Speed and tempo go in as effects because a MOD header has no field for them. They are placed
    // after the notes so that they find free effect columns; lead and chords are empty on row 0.
    s.globalEffect(0, Fx::setSpeed, 6);
    s.globalEffect(0, Fx::setTempo, 140);
    // Jumps from the last row to order 0, so the song loops.
    s.globalEffect(s.rows() - 1, Fx::positionJump, 0);

    Song song;
    song.title = "i hate u";
    song.samples = instruments();
    s.build(song);
    // Needs both the samples and the built patterns, as it compares the note volumes and moves the
    // commonest one onto each sample.
    Score::settleSampleVolumes(song);
    return song;
}

}  // namespace tunes
