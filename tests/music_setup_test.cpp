// The set-up screen: what it shows, how the keys move through it, which questions each card brings, the
// entry boxes, and the window's close button.
#include <algorithm>

#include "devices/scanout.h"
#include "devices/vga.h"
#include "music_support.h"
#include "soundkit/sound_kit.h"

namespace musictest {
namespace {

using soundkit::SoundConfig;

// In screen order, so an index is also the number of Down presses from the top: 0 is the
// UltraSound, 9 the Sound Blaster 16 and 10 No Sound.
const std::vector<std::string> CardNames = {
    "Gravis UltraSound (GF1 hardware mixing)",
    "Pro Audio Spectrum",
    "Pro Audio Spectrum plus",
    "Pro Audio Spectrum 16",
    "Windows Sound System (Crystal/Analog CODEC)",
    "Sound Blaster 1.0 or clone (DSP v1.xx)",
    "Sound Blaster 1.5 (DSP v2.00)",
    "Sound Blaster 2.0 (DSP v2.01)",
    "Sound Blaster Pro (DSP v3.xx)",
    "Sound Blaster 16 (DSP v4.00+)",
    "No Sound",
};

// Titles that look() recognises. The match is on the whole trimmed text, so a title missing here
// or spelled differently would be taken for a list entry.
const std::vector<std::string> QuestionTitles = {
    "Select Sound Card",
    "Select Sound Card I/O Port Address",
    "Select Sound Card IRQ Number",
    "Select Sound Card DMA Channel Number",
    "Select mixing rate",
    "Select output mode",
    "Enter Sound Card I/O Port Address (in HEXADECIMAL)",
    "Enter Mixing Rate (in DECIMAL)",
};

// What one look at the screen found.
struct Look {
    std::string question;  // the question title shown, "" when none
    std::string selected;  // the text on the highlighted row of the list, trimmed
    // Framed texts from top to bottom, with the title among them and blank rows left out.
    std::vector<std::string> rows;
};

// Strips spaces from both ends. A string of spaces alone gives an empty one; "  2 " has its first
// and last other character at index 2, so one character is kept.
std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The inner text of a framed row (between the two vertical double lines), trimmed.
std::string innerText(int row) {
    const std::string text = screenRow(row);
    // 0xBA is the vertical double line of code page 437.
    const size_t left = text.find('\xBA');
    const size_t right = text.rfind('\xBA');
    // Covers rows with no line at all and rows with a single one, where both searches find the
    // same place.
    if (left == std::string::npos || right <= left) return "";
    return trimmed(text.substr(left + 1, right - left - 1));
}

// Reads the screen in two passes: the first collects the framed texts and the question, the second
// finds the highlighted row by comparing colours. It works on text and attributes alone, so it
// needs to know nothing of where the boxes stand.
Look look() {
    Look seen;
    for (int r = 0; r < devices::TextRows; ++r) {
        const std::string text = innerText(r);
        // Drops blank rows inside a frame as well as rows outside one, since innerText gives an
        // empty string for both.
        if (text.empty()) continue;
        seen.rows.push_back(text);
        const bool isTitle = std::find(QuestionTitles.begin(), QuestionTitles.end(), text) != QuestionTitles.end();
        // Keeps the topmost title if more than one is on the screen.
        if (isTitle && seen.question.empty()) seen.question = text;
    }
    // The highlighted row: the framed row whose inner cells carry an attribute of their own.
    std::vector<int> framed;
    // Titles are left out because a title in a colour of its own would pass for the highlighted
    // row.
    for (int r = 0; r < devices::TextRows; ++r)
        if (!innerText(r).empty() &&
            std::find(QuestionTitles.begin(), QuestionTitles.end(), innerText(r)) == QuestionTitles.end())
            framed.push_back(r);
    for (const int r : framed) {
        const std::string text = screenRow(r);
        // The first cell inside the frame. The search cannot fail here, because a row reaches this
        // list only if innerText found both lines.
        const size_t left = text.find('\xBA') + 1;
        const uint8_t attr = rowAttributes(r)[left];
        int same = 0;
        // The row is compared with itself too, so a count of 1 means that no other row shares its
        // attribute.
        for (const int other : framed) same += rowAttributes(other)[left] == attr;
        // A row alone in its frame would be unique without being highlighted, hence the check on
        // the size.
        if (same == 1 && framed.size() > 1) seen.selected = innerText(r);
    }
    return seen;
}

// A test first lines up its script, mixing keys with looks, and then calls configure, which runs
// the set-up through that script. A look is taken when its turn comes, so it shows the effect of
// the keys before it.
class SetupScreenTest : public KitTest {
protected:
    // Looks at the screen now (before the keys that follow).
    void lookNow() {
        atNextStep([this] { looks.push_back(look()); });
    }
    int16_t configure() {
        // Starts at -1, which is neither of the answers the tests expect, 0 for a cancelled set-up
        // and 1 for a finished one. If the process ends instead of returning, the value stays -1.
        int16_t result = -1;
        const auto ended = runToEnd([&] { result = soundkit::soundConfigure(); });
        EXPECT_FALSE(ended) << "the set-up ended the process";
        return result;
    }
    // Filled in script order, so looks[0] belongs to the first lookNow.
    std::vector<Look> looks;
};

TEST_F(SetupScreenTest, ShowsTitleHelpAndEveryCardWithTheDetectedOneSelected) {
    lookNow();
    atNextStep([] { EXPECT_TRUE(devices::writeScreenshot("setup.png")); });
    typeKeys({KeyEscape});
    EXPECT_EQ(configure(), 0);
    // An ASSERT, since the lines below index the vector and would read past its end if the look
    // had not been taken.
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].question, "Select Sound Card");
    for (const auto& name : CardNames)
        EXPECT_NE(std::find(looks[0].rows.begin(), looks[0].rows.end(), name), looks[0].rows.end()) << name;
    EXPECT_EQ(looks[0].selected, "Sound Blaster 16 (DSP v4.00+)");
    EXPECT_EQ(devices::vga().mode(), devices::TextMode80x25);
    // Searched after the set-up has returned, so the screen must still be showing it.
    const int title = findRow("MIDAS Sound System v0.40a configuration");
    const int help = findRow("Use arrows to select, Enter to confirm or Esc to cancel");
    EXPECT_GE(title, 0);
    EXPECT_LE(title, 2);
    EXPECT_GE(help, 20);
    // The detected device is stored even though Escape cancelled the set-up.
    EXPECT_EQ(soundkit::soundConfig.deviceNumber, 3);
}

TEST_F(SetupScreenTest, WithoutAnOutputNoSoundIsDetectedAndSelected) {
    useAudio(false);
    lookNow();
    typeKeys({KeyEscape});
    EXPECT_EQ(configure(), 0);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].selected, "No Sound");
    // Without an output detection settles on device 4, and stores it although the set-up was
    // cancelled.
    EXPECT_EQ(soundkit::soundConfig.deviceNumber, 4);
}

TEST_F(SetupScreenTest, UpAndDownStopAtTheEndsOfTheList) {
    // The list opens on the Sound Blaster 16, the last row but one, so a single Down reaches the
    // end and the second one must have no effect.
    typeKeys({KeyDown});
    lookNow();
    typeKeys({KeyDown});
    lookNow();
    // Ten steps lead from the bottom of the eleven rows to the top. The two spare presses, and the
    // one after the next look, would show a list that wraps round.
    for (int i = 0; i < 12; ++i) typeKeys({KeyUp});
    lookNow();
    typeKeys({KeyUp});
    lookNow();
    typeKeys({KeyDown});
    lookNow();
    typeKeys({KeyEscape});
    EXPECT_EQ(configure(), 0);
    ASSERT_EQ(looks.size(), 5u);
    EXPECT_EQ(looks[0].selected, "No Sound");
    EXPECT_EQ(looks[1].selected, "No Sound");
    EXPECT_EQ(looks[2].selected, CardNames[0]);
    EXPECT_EQ(looks[3].selected, CardNames[0]);
    EXPECT_EQ(looks[4].selected, CardNames[1]);
}

// Walks through every question and moves off the starting row in each, so a stored value cannot be
// a default that slipped through. Port, IRQ and DMA lists open on their first entry because
// nothing is set yet; the rate list opens on 44100 Hz and the mode list on the best mode.
TEST_F(SetupScreenTest, EveryAnswerOfTheSoundBlaster16IsStored) {
    typeKeys({KeyReturn});  // Sound Blaster 16, detected
    lookNow();
    typeKeys({KeyDown, KeyReturn});  // 220h
    lookNow();
    typeKeys({KeyDown, KeyDown, KeyDown, KeyDown, KeyReturn});  // IRQ 7
    lookNow();
    typeKeys({KeyDown, KeyReturn});  // DMA 1
    lookNow();
    typeKeys({KeyUp, KeyUp, KeyUp, KeyReturn});  // 22050 Hz, up from 44100 Hz
    lookNow();
    typeKeys({KeyUp, KeyReturn});  // 16-bit mono, up from the best mode
    // The result 1 tells that the last question was answered, where Escape gives 0.
    EXPECT_EQ(configure(), 1);
    const SoundConfig& c = soundkit::soundConfig;
    EXPECT_EQ(c.deviceNumber, 3);
    EXPECT_EQ(c.cardType, 5);
    EXPECT_EQ(c.port, 0x220);
    EXPECT_EQ(c.irq, 7);
    EXPECT_EQ(c.dma, 1);
    EXPECT_EQ(c.mixingRate, 22050);
    // The mode is stored as bits: 8 for 16-bit plus 1 for mono.
    EXPECT_EQ(c.outputMode, 9);
    ASSERT_EQ(looks.size(), 5u);
    EXPECT_EQ(looks[0].question, "Select Sound Card I/O Port Address");
    EXPECT_EQ(looks[0].selected, "210h");
    EXPECT_EQ(looks[0].rows.back(), "Other");
    EXPECT_EQ(looks[1].question, "Select Sound Card IRQ Number");
    EXPECT_EQ(looks[1].selected, "2");
    EXPECT_EQ(looks[2].question, "Select Sound Card DMA Channel Number");
    EXPECT_EQ(looks[3].question, "Select mixing rate");
    EXPECT_EQ(looks[3].selected, "44100Hz");
    EXPECT_EQ(looks[4].question, "Select output mode");
    EXPECT_EQ(looks[4].selected, "16-bit stereo");
}

// The questions a card brings, and the list of each.
struct CardQuestions {
    const char* name;
    int row;  // in the card list
    // What the configuration must hold after the card is chosen. Card types count from 1 within
    // their device, so the Sound Blaster 16 is device 3, type 5.
    int16_t device, cardType;
    // In the order asked, without the card question itself; empty when choosing the card ends the
    // set-up.
    std::vector<std::string> questions;
    // The modes offered, limited to what the card can play.
    std::vector<std::string> outputModes;
    std::vector<std::string> ports;
};

class QuestionsOfACard : public SetupScreenTest, public ::testing::WithParamInterface<CardQuestions> {};

TEST_P(QuestionsOfACard, AreAskedInOrderWithTheDeviceLists) {
    const CardQuestions& card = GetParam();
    // Goes to the top from wherever detection placed the highlight. Twelve presses are enough for
    // eleven rows, and the spare ones do nothing.
    for (int i = 0; i < 12; ++i) typeKeys({KeyUp});
    for (int i = 0; i < card.row; ++i) typeKeys({KeyDown});
    typeKeys({KeyReturn});
    // Looks at each question and accepts its highlighted entry. For No Sound the loop does not
    // run, and the set-up must finish straight after the card.
    for (size_t q = 0; q < card.questions.size(); ++q) {
        lookNow();
        typeKeys({KeyReturn});
    }
    EXPECT_EQ(configure(), 1);
    EXPECT_EQ(soundkit::soundConfig.deviceNumber, card.device);
    EXPECT_EQ(soundkit::soundConfig.cardType, card.cardType);
    std::vector<std::string> asked;
    for (const Look& seen : looks) asked.push_back(seen.question);
    // Comparing the whole sequence catches a question that is missing, extra or out of order.
    EXPECT_EQ(asked, card.questions);
    // These three lists are the same for each card that asks for them; the ports and output modes
    // come from the card's own entry.
    const std::vector<std::string> irqs = {"2", "3", "4", "5", "7", "9", "10", "11", "12", "15"};
    const std::vector<std::string> dmas = {"0", "1", "3", "5", "6", "7"};
    const std::vector<std::string> rates = {"8000Hz",  "11025Hz", "16000Hz", "22050Hz",
                                            "32000Hz", "38000Hz", "44100Hz", "Other"};
    for (const Look& seen : looks) {
        // The title is the topmost framed row, so what follows it is the list.
        const std::vector<std::string> items(seen.rows.begin() + 1, seen.rows.end());
        // Picks the list by the title seen. A title that matches none of the four is compared with
        // the mixing rates.
        const std::vector<std::string>* expected = seen.question == "Select output mode" ? &card.outputModes
                                                   : seen.question == "Select Sound Card I/O Port Address" ? &card.ports
                                                   : seen.question == "Select Sound Card IRQ Number"       ? &irqs
                                                   : seen.question == "Select Sound Card DMA Channel Number" ? &dmas
                                                                                                             : &rates;
        EXPECT_EQ(items, *expected) << seen.question;
    }
}

const std::vector<std::string> AllQuestions = {"Select Sound Card I/O Port Address", "Select Sound Card IRQ Number",
                                               "Select Sound Card DMA Channel Number", "Select mixing rate",
                                               "Select output mode"};
const std::vector<std::string> FourModes = {"8-bit mono", "8-bit stereo", "16-bit mono", "16-bit stereo"};
const std::vector<std::string> SbPorts = {"210h", "220h", "230h", "240h", "250h", "260h", "270h", "280h", "Other"};

// The rows lead to devices and types like this: row 3 is the third Pro Audio Spectrum, device 1
// type 3, and row 8 the fourth Sound Blaster, device 3 type 4. The UltraSound is asked for neither
// IRQ, DMA nor mixing rate and offers 16-bit modes alone.
INSTANTIATE_TEST_SUITE_P(
    Cards, QuestionsOfACard,
    ::testing::Values(
        CardQuestions{"UltraSound",
                      0,
                      0,
                      1,
                      {"Select Sound Card I/O Port Address", "Select output mode"},
                      {"16-bit mono", "16-bit stereo"},
                      {"210h", "220h", "230h", "240h", "250h", "260h", "Other"}},
        CardQuestions{"ProAudio",
                      1,
                      1,
                      1,
                      AllQuestions,
                      {"8-bit mono", "8-bit stereo"},
                      {"388h", "384h", "38Ch", "288h", "Other"}},
        CardQuestions{"ProAudio16", 3, 1, 3, AllQuestions, FourModes, {"388h", "384h", "38Ch", "288h", "Other"}},
        CardQuestions{"SoundSystem", 4, 2, 1, AllQuestions, FourModes, {"530h", "604h", "E80h", "F40h", "Other"}},
        CardQuestions{"SoundBlaster10", 5, 3, 1, AllQuestions, {"8-bit mono"}, SbPorts},
        CardQuestions{"SoundBlaster20", 7, 3, 3, AllQuestions, {"8-bit mono"}, SbPorts},
        CardQuestions{"SoundBlasterPro", 8, 3, 4, AllQuestions, {"8-bit mono", "8-bit stereo"}, SbPorts},
        CardQuestions{"SoundBlaster16", 9, 3, 5, AllQuestions, FourModes, SbPorts},
        CardQuestions{"NoSound", 10, 4, 1, {}, {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SetupScreenTest, EscapeLaterKeepsTheAnswersGivenAndAsksNoMore) {
    typeKeys({KeyUp, KeyReturn});                      // Sound Blaster Pro
    typeKeys({KeyDown, KeyDown, KeyDown, KeyReturn});  // 240h
    typeKeys({KeyEscape});                             // at the IRQ
    // The result is 0 because the set-up was not finished, yet answers are stored as they are
    // given. The card and port therefore stay, while IRQ, DMA, rate and mode keep the values they
    // had before.
    EXPECT_EQ(configure(), 0);
    const SoundConfig& c = soundkit::soundConfig;
    EXPECT_EQ(c.deviceNumber, 3);
    EXPECT_EQ(c.cardType, 4);
    EXPECT_EQ(c.port, 0x240);
    EXPECT_EQ(c.irq, -1);
    EXPECT_EQ(c.dma, -1);
    EXPECT_EQ(c.mixingRate, 44100);
    EXPECT_EQ(c.outputMode, 0);
}

TEST_F(SetupScreenTest, OtherPortIsTypedInHexadecimal) {
    typeKeys({KeyReturn});
    for (int i = 0; i < 8; ++i) typeKeys({KeyDown});  // "Other", below 280h
    typeKeys({KeyReturn});
    lookNow();
    // 2, A, 8, then a fourth digit that does not fit, a letter that is no hex digit, a correction.
    typeKeys({digitKey(2), letterKey('a'), digitKey(8), digitKey(4), letterKey('g'), KeyBackspace, digitKey(0)});
    lookNow();
    typeKeys({KeyReturn});
    lookNow();
    typeKeys({KeyEscape});
    EXPECT_EQ(configure(), 0);
    EXPECT_EQ(soundkit::soundConfig.port, 0x2A0);
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0].question, "Enter Sound Card I/O Port Address (in HEXADECIMAL)");
    EXPECT_EQ(looks[1].question, "Enter Sound Card I/O Port Address (in HEXADECIMAL)");
    // Matches the start of the row, so something drawn after the digits, such as a cursor, does
    // not matter. The letter typed as a small a must appear as a capital.
    EXPECT_NE(std::find_if(looks[1].rows.begin(), looks[1].rows.end(),
                           [](const std::string& r) { return r.rfind("2A0", 0) == 0; }),
              looks[1].rows.end());
    EXPECT_EQ(looks[2].question, "Select Sound Card IRQ Number");
}

// Escape means different things in the two places: in a list it ends the set-up, in the entry box
// it only drops what was typed. The set-up then goes on to the IRQ question with the port as it
// was.
TEST_F(SetupScreenTest, EscapeInTheEntryBoxKeepsTheOldPortAndGoesOn) {
    soundkit::soundConfig.port = 0x230;
    typeKeys({KeyReturn});
    // Eight presses reach "Other" from whichever row the list opens on, because Down stops at the
    // last entry.
    for (int i = 0; i < 8; ++i) typeKeys({KeyDown});
    typeKeys({KeyReturn, digitKey(3), KeyEscape});
    lookNow();
    typeKeys({KeyEscape});
    EXPECT_EQ(configure(), 0);
    EXPECT_EQ(soundkit::soundConfig.port, 0x230);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].question, "Select Sound Card IRQ Number");
}

struct RateEntry {
    const char* name;
    // Typed into the open entry box. The last key has to close the box, by Enter or by Escape, or
    // the look that follows would not find the next question.
    std::vector<int> keys;
    uint16_t stored;
};

class OtherMixingRate : public SetupScreenTest, public ::testing::WithParamInterface<RateEntry> {};

TEST_P(OtherMixingRate, IsTypedInDecimalUpTo65535) {
    // Sound Blaster 16, then the first entry of each list down to the rate, then "Other".
    typeKeys({KeyReturn, KeyReturn, KeyReturn, KeyReturn, KeyDown, KeyReturn});
    for (const int key : GetParam().keys) typeKeys({key});
    lookNow();
    typeKeys({KeyEscape});
    EXPECT_EQ(configure(), 0);
    EXPECT_EQ(soundkit::soundConfig.mixingRate, GetParam().stored);
    ASSERT_EQ(looks.size(), 1u);
    // Seeing the next question shows that the box was closed by the entry's own last key. The
    // Escape after it then ends the set-up at the output mode, with the rate already stored.
    EXPECT_EQ(looks[0].question, "Select output mode");
}

// A digit is taken if the number it makes still fits: 6553 followed by 6 would be 65536, one too
// many, so 6553 stays and Enter stores it. A refused Enter leaves the box open with its digits,
// which is why 3, Enter and four zeros end as 30000.
INSTANTIATE_TEST_SUITE_P(
    Entries, OtherMixingRate,
    ::testing::Values(
        RateEntry{"Plain", {digitKey(1), digitKey(2), digitKey(0), digitKey(0), digitKey(0), KeyReturn}, 12000},
        RateEntry{"Highest", {digitKey(6), digitKey(5), digitKey(5), digitKey(3), digitKey(5), KeyReturn}, 65535},
        // 65536 does not fit: its last digit is refused
        RateEntry{"AboveHighest", {digitKey(6), digitKey(5), digitKey(5), digitKey(3), digitKey(6), KeyReturn}, 6553},
        RateEntry{"SixthDigitRefused",
                  {digitKey(1), digitKey(1), digitKey(0), digitKey(2), digitKey(5), digitKey(1), KeyReturn},
                  11025},
        // Enter does not take a rate too low to play; a corrected one is taken
        RateEntry{"TooLowThenCorrected",
                  {digitKey(3), KeyReturn, digitKey(0), digitKey(0), digitKey(0), digitKey(0), KeyReturn},
                  30000},
        RateEntry{"EscapeKeepsTheRate", {digitKey(9), KeyEscape}, 44100}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SetupScreenTest, ClosingTheWindowEndsTheProcessWithExitCodeZero) {
    typeKeys({KeyReturn});
    // The request comes after the card has been chosen, so the window closes while the port
    // question is waiting for a key.
    atNextStep([this] { host.requestClose(); });
    // Calls the kit directly, since configure() treats the end of the process as a failure, and
    // that end is what is wanted here. The code 0 is the process's exit code, not the set-up's own
    // result for a cancel.
    const auto ended = runToEnd([] { soundkit::soundConfigure(); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 0);
    EXPECT_EQ(ended->output, "");
}

}  // namespace
}  // namespace musictest
