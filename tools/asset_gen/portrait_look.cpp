/*
 * Turns a sex and an index into a full portrait description by picking from fixed colour and style
 * tables. Table picks use remainders of the index with different divisors and multipliers, so
 * traits drift apart from one portrait to the next instead of repeating together. Only
 * proportions, lock length, eye size and eye tilt come from a random generator, seeded from the
 * same two inputs. Shared traits are set first, then the female or male branch fills in the face,
 * hair and robe cut, and age adjustments come last because they overwrite earlier picks.
 */
#include "portrait_look.h"

#include <array>

#include "art_kit.h"

namespace art {

namespace {

// Robe colours: dark, bright and pale ones so the collar reads at any size.
const std::array<QColor, 12> kRobes{
    QColor(30, 48, 86),    // navy
    QColor(0, 110, 88),    // jade
    QColor(150, 36, 42),   // crimson
    QColor(226, 226, 220), // white
    QColor(188, 140, 62),  // ochre
    QColor(94, 58, 132),   // purple
    QColor(28, 108, 120),  // teal
    QColor(86, 138, 190),  // sky blue
    QColor(34, 36, 44),    // black
    QColor(210, 126, 150), // rose
    QColor(158, 140, 204), // lavender
    QColor(128, 86, 54),   // bronze
};

// Two tones that are copied to back_a and back_b; in each row of the table below, a is the lighter
// one.
struct Backdrop {
    QColor a;
    QColor b;
};

const std::array<Backdrop, 7> kBackdrops{{
    {QColor(176, 198, 222), QColor(84, 110, 152)},
    {QColor(182, 220, 200), QColor(64, 128, 110)},
    {QColor(240, 226, 196), QColor(176, 140, 96)},
    {QColor(240, 206, 212), QColor(164, 100, 124)},
    {QColor(212, 202, 236), QColor(108, 92, 156)},
    {QColor(246, 214, 160), QColor(168, 104, 62)},
    {QColor(190, 208, 210), QColor(78, 108, 116)},
}};

const std::array<QColor, 5> kSkins{
    QColor(252, 230, 214), QColor(246, 216, 192), QColor(236, 200, 170), QColor(224, 182, 148),
    QColor(250, 236, 226),
};

const std::array<QColor, 6> kYoungHair{
    QColor(26, 26, 38),  // blue-black
    QColor(56, 36, 30),  // dark brown
    QColor(16, 16, 20),  // black
    QColor(98, 60, 40),  // chestnut
    QColor(34, 38, 78),  // indigo
    QColor(82, 30, 34),  // dark wine
};

// White has to stay first: look_for also takes entry 0 for the rare young portraits with white
// hair.
const std::array<QColor, 3> kOldHair{
    QColor(222, 224, 232),  // white
    QColor(170, 172, 182),  // silver grey
    QColor(236, 232, 220),  // ivory
};

// The last entry is held apart: the ordinary pick takes a remainder by 5 and so reaches only the
// first five.
const std::array<QColor, 6> kIris{
    QColor(70, 40, 26), QColor(150, 96, 30), QColor(24, 22, 30), QColor(30, 110, 90), QColor(60, 100, 160),
    QColor(110, 60, 150),
};

const std::array<QColor, 4> kAccents{
    QColor(222, 178, 76),   // gold
    QColor(120, 200, 170),  // jade
    QColor(200, 206, 220),  // silver
    QColor(200, 60, 60),    // coral
};

const std::array<QColor, 6> kRibbons{
    QColor(200, 50, 60), QColor(240, 240, 236), QColor(90, 150, 210), QColor(230, 150, 180),
    QColor(60, 150, 110), QColor(230, 190, 90),
};

// Qt's lightness is the mean of the largest and smallest channel, so ochre (188 and 62) gives
// about 0.49 and counts as light, while bronze (128 and 54) gives about 0.36 and counts as dark.
bool is_dark(const QColor& c) { return c.lightnessF() < 0.45; }

struct MaleStyle {
    Bangs bangs;
    BackHair back;
    Top top;
    bool side_locks;
};

// Rows are picked by index % 8, so a row added here is not reached until the divisor in look_for
// changes, which also shifts the rounds and the female table.
const std::array<MaleStyle, 8> kMaleStyles{{
    {Bangs::SweptBack, BackHair::None, Top::TopknotGuan, true},
    {Bangs::CenterPart, BackHair::Long, Top::HalfUpGuan, false},
    {Bangs::Fringe, BackHair::Ponytail, Top::RibbonTail, false},
    {Bangs::Wisps, BackHair::Long, Top::Headband, true},
    {Bangs::Spiky, BackHair::None, Top::None, false},
    {Bangs::SweptBack, BackHair::Shoulder, Top::GrandCrown, true},
    {Bangs::SideSwept, BackHair::Long, Top::None, true},
    {Bangs::CenterPart, BackHair::Shoulder, Top::TopknotGuan, true},
}};

struct FemaleStyle {
    Bangs bangs;
    BackHair back;
    Top top;
    FrontHair front;
    bool side_locks;
};

const std::array<FemaleStyle, 8> kFemaleStyles{{
    {Bangs::Fringe, BackHair::Shoulder, Top::TwinBuns, FrontHair::None, true},
    {Bangs::CenterPart, BackHair::Long, Top::HighBun, FrontHair::None, true},
    {Bangs::Wisps, BackHair::Long, Top::HairLoops, FrontHair::None, true},
    {Bangs::SideSwept, BackHair::Long, Top::Flower, FrontHair::None, false},
    {Bangs::Fringe, BackHair::Ponytail, Top::RibbonTail, FrontHair::None, true},
    {Bangs::Fringe, BackHair::None, Top::Flower, FrontHair::TwinTails, false},
    {Bangs::CenterPart, BackHair::Long, Top::GrandCrown, FrontHair::None, true},
    {Bangs::Wisps, BackHair::Shoulder, Top::HalfUpGuan, FrontHair::SideBraid, false},
}};

}  // namespace

// The index must be zero or more, since a negative remainder cast to size_t would run far past the
// tables. Index 10, for example, is style 2 in round 1 and gets robe (11 + 10) % 12 = 9, rose.
Look look_for(bool female, int index) {
    Look L;
    L.female = female;
    L.index = index;
    // The two bases differ by 39990, which is not a multiple of 7919, so a man and a woman with
    // nearby indexes do not share a seed.
    L.seed = static_cast<std::uint32_t>((female ? 70001u : 30011u) + static_cast<std::uint32_t>(index) * 7919u);
    Rng rng(L.seed);

    const int style = index % 8;
    const int round = index / 8;
    // For one style the robe steps by 11 (mod 12) per round: eight rounds, eight colours.
    L.robe = kRobes[static_cast<std::size_t>((11 * round + style * 5) % 12)];
    // Eight indexes on, the same style moves 25 places, or 4 modulo 7, so it meets all seven
    // backdrops before one repeats.
    const Backdrop bd = kBackdrops[static_cast<std::size_t>((index * 3 + round) % 7)];
    L.back_a = bd.a;
    L.back_b = bd.b;
    L.elder = index % 10 == 7;

    L.skin = kSkins[static_cast<std::size_t>((index * 7 + 3) % 5)];
    L.iris = kIris[static_cast<std::size_t>(index % 13 == 5 ? 5 : (index * 5 + round) % 5)];
    L.hair = L.elder ? kOldHair[static_cast<std::size_t>(index % 3)]
                     : kYoungHair[static_cast<std::size_t>((index + round * 2) % 6)];
    // A few young immortals with white hair, the look of a rare physique.
    if (!L.elder && index % 19 == 11) L.hair = kOldHair[0];
    L.accent = kAccents[static_cast<std::size_t>((index + round) % 4)];
    L.ribbon = kRibbons[static_cast<std::size_t>((index * 5 + 2) % 6)];
    // Trim is chosen against the robe, pale or gold on dark cloth and navy or red on light, so it
    // must come after the robe is set.
    L.trim = is_dark(L.robe) ? (index % 3 == 0 ? QColor(236, 232, 220) : QColor(214, 170, 80))
                             : (index % 2 == 0 ? QColor(40, 52, 84) : QColor(150, 40, 44));
    L.inner = index % 4 == 1 ? QColor(40, 44, 56) : QColor(244, 240, 230);
    // Zero means no mark. Indexes 2, 8 and 14 give marks 1, 2 and 3, and 20 starts again at 1.
    L.mark = index % 6 == 2 ? 1 + (index / 6) % 3 : 0;
    // First draw from the generator. Each draw depends on those before it, so adding, removing or
    // reordering one changes the later proportions of existing portraits.
    L.lock_len = rng.uniform(0.55, 1.25);

    if (female) {
        const FemaleStyle& s = kFemaleStyles[static_cast<std::size_t>(style)];
        L.bangs = s.bangs;
        L.back = s.back;
        L.top = s.top;
        L.front = s.front;
        L.side_locks = s.side_locks;
        L.face_w = rng.uniform(42, 46);
        L.face_h = rng.uniform(52, 57);
        L.jaw = rng.uniform(0.5, 0.66);
        L.chin = rng.uniform(0.1, 0.22);
        L.eye_style = (index * 5 + round) % 6;
        // This runs before the tilt is chosen below, so these women also get the upward tilt of
        // style 2.
        if (L.eye_style == 3) L.eye_style = 2;  // narrow eyes read as stern: kept for the men
        L.eye_size = rng.uniform(1.0, 1.18);
        L.brow_style = (index + round) % 2 == 0 ? 1 : 3;
        L.mouth_style = (index * 3 + round) % 5;
        L.blush = index % 3 != 2;
        L.earrings = index % 2 == 0;
        // The scarf test comes first and wins when both match, as at index 13.
        L.robe_kind = index % 3 == 1 ? Robe::Scarf : (index % 5 == 3 ? Robe::Layered : Robe::Plain);
        // Adds mark 1 to some women who have none, and leaves a mark chosen above alone.
        if (L.mark == 0 && index % 7 == 4) L.mark = 1;
    } else {
        // Male rows carry no front hair, so L.front keeps the value a new Look starts with.
        const MaleStyle& s = kMaleStyles[static_cast<std::size_t>(style)];
        L.bangs = s.bangs;
        L.back = s.back;
        L.top = s.top;
        L.side_locks = s.side_locks;
        L.face_w = rng.uniform(44, 50);
        L.face_h = rng.uniform(54, 62);
        L.jaw = rng.uniform(0.66, 0.86);
        L.chin = rng.uniform(0.18, 0.36);
        static constexpr std::array<int, 6> kMaleEyes{1, 3, 2, 4, 0, 5};
        L.eye_style = kMaleEyes[static_cast<std::size_t>((index * 7 + round) % 6)];
        L.eye_size = rng.uniform(0.86, 1.02);
        L.brow_style = std::array<int, 4>{0, 2, 4, 3}[static_cast<std::size_t>((index * 3 + round) % 4)];
        // Style 0 is listed twice, which makes it twice as common as 1 or 3.
        L.mouth_style = std::array<int, 4>{0, 1, 3, 0}[static_cast<std::size_t>((index + round) % 4)];
        // Armour takes precedence over layers, so index 6, which meets both tests, is armoured.
        L.robe_kind = index % 4 == 2 ? Robe::Armoured : (index % 5 == 1 ? Robe::Layered : Robe::Plain);
        if (L.elder) {
            // Elders have indexes ending in 7, so the remainder by 20 is either 7 or 17 and the
            // two beards alternate: 7 long, 17 goatee, 27 long.
            L.beard = index % 20 == 7 ? Beard::Long : Beard::Goatee;
            L.brow_style = 4;
        } else if (index % 9 == 4) {
            // Checked before stubble, so index 94, which fits both tests, gets the moustache.
            L.beard = Beard::Moustache;
        } else if (index % 11 == 6) {
            L.beard = Beard::Stubble;
        }
    }
    // Drawn after both branches because the range depends on the final pick there: style 2 slants
    // by 6 to 11, style 4 by -6 to -2, and the rest stay near level.
    L.eye_tilt = L.eye_style == 2 ? rng.uniform(6, 11) : (L.eye_style == 4 ? rng.uniform(-6, -2) : rng.uniform(-2, 4));
    if (L.elder) {
        // Scales the size already drawn, so an old man's 0.86 to 1.02 becomes roughly 0.79 to
        // 0.94.
        L.eye_size *= 0.92;
        if (L.eye_style == 0) L.eye_style = 4;
    }
    return L;
}

}  // namespace art
