// "tilbury two": laid-back funk in F at 100 bpm. Electric-piano chords are pre-mixed
// jazz voicings (m7, 7, maj7) so one channel can comp; vibes carry the tune. The
// reprise opens with the head's first phrase note for note: the same pattern again.
#include "../mod_writer.h"
#include "../score.h"
#include "../synth.h"
#include "songs.h"

namespace tunes {
namespace {

// The order matters to the parts below, which pass these values as channel numbers, while
// kChannels, being last, gives composeTilbury() the channel count of four.
enum Channel { kDrums, kBass, kLead, kKeys, kChannels };
// Numbering starts at 1 and must follow the order of the pushes in instruments(): kKick is the
// first sample pushed and kPianoMajor7 the ninth. Moving a push without moving its name here would
// make a part play the wrong sound.
enum Instrument { kKick = 1, kSnare, kHat, kOpenHat, kBassTone, kVibes, kPianoMinor7, kPianoDominant7, kPianoMajor7 };

// Section starts, counted in bars of 16 rows. Each is a multiple of four, so sections begin on the
// 64-row boundaries of MOD patterns; 36 bars give 576 rows, or nine patterns.
constexpr int kIntro = 0, kHead = 4, kBridge = 12, kBreak = 20, kReprise = 24, kOutro = 32, kBars = 36;
constexpr int kDrumKey = 36;  // C-3
constexpr int kHatKey = 47;   // B-3

std::vector<Sample> instruments() {
    // Drums are rendered at the rate belonging to the key that drums() strikes them with, so the
    // Hz and seconds in their parameters hold at that key. The shared constants keep both sides in
    // step.
    const double drumRate = modRate(kDrumKey), hatRate = modRate(kHatKey);
    std::vector<Sample> samples;
    samples.push_back(kickDrum("round kick", drumRate, {130, 45, 0.035, 0.25, 0.2, 1.6, 0.4}));
    samples.push_back(snareDrum("tight snare", drumRate, {230, 0.04, 0.09, 0.65, 9000, 0.22}, 41));
    samples.push_back(hiHat("hat", hatRate, {0.025, 0.07, 0.5, 7500}, 42));
    samples.push_back(hiHat("open hat", hatRate, {0.13, 0.3, 0.5, 7000}, 43));
    samples.push_back(renderTone("funk bass", {8363, 128, 0.002, 0.18, true, 32}, funkBassPartials()));
    // Vibes keep a faint sustain so long notes do not vanish at the top of the range.
    std::vector<Partial> vibes = vibesPartials();
    // Index 0 is the fundamental in vibesPartials(). The other partials there settle at zero, so
    // the loop holds one quiet sine at 0.14 of its starting level.
    vibes[0].sustainAmp = 0.14;
    samples.push_back(renderTone("vibes", {8363, 32, 0.002, 1.1, true, 128}, vibes));
    const auto piano = electricPianoPartials();
    // The voicings keep the root low and lift the third by an octave: 15 is 12 + 3, a minor third,
    // and 16 is 12 + 4, a major third. The dominant chord takes 21, a sixth above the octave, in
    // place of the fifth at 19.
    samples.push_back(renderTone("piano m7", {8363, 64, 0.002, 1.0, true, 128}, chord(piano, {0, 10, 15, 19})));
    samples.push_back(renderTone("piano 7", {8363, 64, 0.002, 1.0, true, 128}, chord(piano, {0, 10, 16, 21})));
    samples.push_back(renderTone("piano maj7", {8363, 64, 0.002, 1.0, true, 128}, chord(piano, {0, 11, 16, 19})));
    // The drum functions store their render rate in c2spd, so this has to run after the last push
    // to give all nine samples the same value.
    for (Sample& sample : samples) sample.c2spd = 8363;

    signSamples(samples, {"--------------------", "tilbury two", "by Tarn/Driftwood", "Driftwood 7, 1995",
                          "laid back, 4 chn", "cheers to old Osk"});
    return samples;
}

void drums(Score& s) {
    // 's' and 'g' strike the same snare at volumes 42 and 16, which makes the ghost notes; 'h' and
    // 'H' do the same for the closed hat.
    const Kit kit = {{'k', {kKick, kDrumKey, -1}}, {'s', {kSnare, kDrumKey, 42}}, {'g', {kSnare, kDrumKey, 16}},
                     {'h', {kHat, kHatKey, 28}},   {'H', {kHat, kHatKey, 40}},    {'o', {kOpenHat, kHatKey, 34}}};
    const char* groove = "k.Hgs.Hkh.kgs.oh";
    const char* push = "k.Hgs.Hkh.k.s.Hk";
    const char* fill = "k.Hgs.Hkh.kgsgss";
    // A fill ends on a snare roll: its last snare retriggers every three ticks.
    const auto fillAt = [&](int bar) {
        s.steps(kDrums, kit, s.bar(bar), fill);
        // Row 15 is the last of the bar, where the fill string has its closing 's'. At the speed
        // of 6 set in composeTilbury() a row has ticks 0 to 5, so the snare sounds on ticks 0 and
        // 3.
        s.effect(s.bar(bar) + 15, kDrums, Fx::retrigger, 3);
    };
    s.steps(kDrums, kit, s.bar(kIntro), "h.Hhh.Hhh.Hhh.oh|h.Hhh.Hhh.Hhh.oh");
    s.steps(kDrums, kit, s.bar(kIntro + 2), groove);
    fillAt(kIntro + 3);
    // Writes three bars of a four-bar phrase and leaves the fourth empty; the caller must add a
    // push or a fill there.
    const auto phrase = [&](int bar) {
        s.steps(kDrums, kit, s.bar(bar), groove);
        s.steps(kDrums, kit, s.bar(bar + 1), push);
        s.steps(kDrums, kit, s.bar(bar + 2), groove);
    };
    // Each section's first phrase ends with a push, its second with a fill.
    for (const int section : {kHead, kBridge, kReprise}) {
        phrase(section);
        s.steps(kDrums, kit, s.bar(section + 3), push);
        phrase(section + 4);
        fillAt(section + 7);
    }
    // Breakdown: kick and ghost notes only, the hats come back for the last bar.
    s.steps(kDrums, kit, s.bar(kBreak), "k..gs..kg.k.s..g|k..gs..kg.k.s..k|k..gs..kg.k.s..g");
    fillAt(kBreak + 3);
    s.steps(kDrums, kit, s.bar(kOutro), "k.Hgs.Hkh.kgs.oh|k.Hgs.Hkh.k.s.Hk|k...s...k...s...|k.....k.s.....o.");
}

void bass(Score& s) {
    const Voice funk{kBassTone, 0, 44};
    const char* gm7 = "G1:2 -:1 G2:1 -:2 D2:2 F2:2 G2:1 -:1 F2:2 D2:2";
    const char* c7 = "C2:2 -:1 C3:1 -:2 G2:2 E2:2 C3:1 -:1 Bb2:2 G2:2";
    const char* fmaj7 = "F1:2 -:1 F2:1 -:2 C2:2 F2:2 A2:1 -:1 C3:2 E2:2";
    const char* dm7 = "D2:2 -:1 D3:1 -:2 A2:2 C3:2 D3:1 -:1 C3:2 A2:2";
    // The closing bar line lets the string be joined to itself: two rounds of four bars fill the
    // eight bars of the head, and later those of the reprise.
    const std::string head = std::string(gm7) + " | " + c7 + " | " + fmaj7 + " | " + dm7 + " |";
    s.line(kBass, funk, s.bar(kIntro + 2), std::string(gm7) + " | " + c7);
    s.line(kBass, funk, s.bar(kHead), head + head);
    const std::string bridge =
        "Bb1:2 -:1 Bb2:1 -:2 F2:2 A2:2 Bb2:1 -:1 F2:2 D2:2 |"
        "A1:2 -:1 A2:1 -:2 E2:2 G2:2 A2:1 -:1 G2:2 E2:2 |" +
        std::string(gm7) + " | C2:2 -:1 C3:1 -:2 G2:2 Bb2:2 C3:1 -:1 Bb2:2 E2:2 |";
    s.line(kBass, funk, s.bar(kBridge), bridge + bridge);
    s.line(kBass, Voice{kBassTone, 0, 48}, s.bar(kBreak),
           "G1:1 -:1 G1:1 G2:1 -:1 G1:1 Bb1:1 B1:1 C2:2 D2:1 -:1 F2:1 F#2:1 G2:2 |"
           "G1:1 -:1 G1:1 G2:1 -:1 G1:1 Bb1:1 B1:1 C2:2 D2:1 -:1 F2:1 D2:1 F2:2 |"
           "G1:1 -:1 G1:1 G2:1 -:1 G1:1 Bb1:1 B1:1 C2:2 D2:1 -:1 F2:1 F#2:1 G2:2 |"
           "G2:1 F2:1 D2:1 C2:1 Bb1:1 A1:1 G1:2 D2:2 F2:2 F#2:2 A1:2");
    s.line(kBass, funk, s.bar(kReprise), head + head);
    // The last note glides up from the dominant and stops short, so the intro's hats start alone.
    s.line(kBass, funk, s.bar(kOutro), std::string(gm7) + " | " + c7 + " | " + fmaj7 + " | C2:8 G1:4 C2:2p -:2");
}

void melody(Score& s) {
    // The vibes have 32 samples per cycle against the bass's 128, so the same key sounds two
    // octaves higher; -24 semitones brings written notes back in line. The piano, with 64, needs
    // -12 in keys().
    const Voice vibes{kVibes, -24, 48};
    const Voice warm{kVibes, -24, 54};
    // Four bars shared by the head and the reprise. Drums, bass and keys also repeat there, so an
    // edit that reached just one of the two sections would stop their first patterns from
    // matching.
    const char* headStart =
        "-:2 D5:2 F5:2 G5:3 F5:1 D5:2 Bb4:2 C5:2 | E5:6 G5:2 A5:4 Bb5:4 |"
        "A5:3 G5:3 E5:2 F5:4 C5:4 | D5:10 -:2 A4:2 C5:2 |";
    s.line(kLead, vibes, s.bar(kHead),
           std::string(headStart) +
               "D5:2 F5:2 A5:2 G5:3 F5:1 D5:2 F5:2 G5:2 | Bb5:3 A5:3 G5:2 E5:4 C5:4 |"
               "F5:2 E5:2 C5:2 A4:4 C5:2 E5:4 | D5:12 -:4");
    s.line(kLead, warm, s.bar(kBridge),
           "F5:4 A5:4 D5:6 C5:2 | C5:3 E5:3 G5:2 A5:8 | Bb5:3 A5:3 F5:2 D5:4 F5:4 | E5:8 G5:4 Bb5:4 |"
           "F5:6 A5:2 D5:4 F5:4 | E5:6 C5:2 A4:4 C5:4 | D5:3 F5:3 A5:2 G5:4 F5:4 | E5:6 D5:2 C5:8");
    // A few answering licks over the bass break.
    s.line(kLead, Voice{kVibes, -24, 40}, s.bar(kBreak),
           "~:16 | -:8 Bb5:2 G5:2 F5:2 D5:2 | ~:16 | -:8 F5:2 G5:2 Bb5:2 -:2");
    s.line(kLead, vibes, s.bar(kReprise),
           std::string(headStart) +
               "Bb5:2 A5:2 G5:2 F5:2 D5:3 F5:3 G5:2 | E5:2 G5:2 Bb5:4 A5:4 G5:4 |"
               "A5:6 G5:2 E5:4 C5:4 | D5:12 -:4");
    // The last note dies away on a volume slide.
    s.line(kLead, Voice{kVibes, -24, 42, 0x33, 8, 0x04}, s.bar(kOutro),
           "-:4 D5:4 F5:4 A5:4 | G5:6 E5:2 C5:8 | A5:16 | -:16");
}

void keys(Score& s) {
    // The map keys are the chord suffixes used in the strings below, as in "Am7" or "Bbmaj7"; a
    // new chord type needs its own pre-mixed sample and an entry here.
    const std::map<std::string, Voice> piano = {
        {"m7", {kPianoMinor7, -12, 40}}, {"7", {kPianoDominant7, -12, 40}}, {"maj7", {kPianoMajor7, -12, 40}}};
    const int root = pitch("C3");
    const char* comp = "X.-x.-..x.-..x.-";
    s.chordSamples(kKeys, piano, s.bar(kIntro), "Fmaj7:16 Dm7:16 Gm7:16 C7:16", root);
    s.chordSamples(kKeys, piano, s.bar(kHead), "Gm7:16 C7:16 Fmaj7:16 Dm7:16 | Gm7:16 C7:16 Fmaj7:16 Dm7:16", root,
                   comp);
    s.chordSamples(kKeys, piano, s.bar(kBridge), "Bbmaj7:16 Am7:16 Gm7:16 C7:16 | Bbmaj7:16 Am7:16 Gm7:16 C7:16", root,
                   "X.......x..x.-..");
    // One chord lasts all four bars of the break, and its stabs fall on rows 4 and 12 of a bar,
    // together with the full snare hits.
    s.chordSamples(kKeys, piano, s.bar(kBreak), "Gm7:64", root, "....x-......x-..");
    s.chordSamples(kKeys, piano, s.bar(kReprise), "Gm7:16 C7:16 Fmaj7:16 Dm7:16 | Gm7:16 C7:16 Fmaj7:16 Dm7:16", root,
                   comp);
    s.chordSamples(kKeys, piano, s.bar(kOutro), "Gm7:16 C7:16 Fmaj7:16 C7:16", root);
}

}  // namespace

Song composeTilbury() {
    Score s(Format::mod, kChannels, kBars);
    drums(s);
    bass(s);
    melody(s);
    keys(s);
    // At speed 6 and tempo 100 a tick lasts 2.5 / 100 s and a row 0.15 s. Four rows then make a
    // beat of 0.6 s, which is 100 beats a minute.
    s.globalEffect(0, Fx::setSpeed, 6);
    s.globalEffect(0, Fx::setTempo, 100);
    // Jumping to position 0 from the very last row repeats the whole song, intro included.
    s.globalEffect(s.rows() - 1, Fx::positionJump, 0);

    Song song;
    song.title = "tilbury two";
    song.samples = instruments();
    s.build(song);
    Score::settleSampleVolumes(song);
    return song;
}

}  // namespace tunes
