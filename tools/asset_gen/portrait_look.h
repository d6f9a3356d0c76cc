#pragma once

// What one portrait shows: face, hair, robe and ornaments. Each portrait's
// look is chosen from its gender and number alone, so the set is the same on
// every run, and the discrete choices are spread so that no two portraits of
// a gender share hair style, hair colour, robe colour and backdrop.

#include <QColor>

#include <cstdint>

namespace art {

enum class Bangs { SweptBack, Fringe, CenterPart, SideSwept, Wisps, Spiky };
enum class BackHair { None, Long, Ponytail, Shoulder };
enum class Top {
    None,
    TopknotGuan,   // a bun with a small crown and a pin through it
    HalfUpGuan,    // a small bun over loose hair, small crown
    HighBun,       // a tall bun with hairpins
    TwinBuns,      // two buns with ribbons
    HairLoops,     // two loops of hair standing up
    GrandCrown,    // a wide ornate crown
    Headband,      // a cloth band round the forehead
    Flower,        // a flower over one ear, hair down
    RibbonTail,    // a high tail tied with a ribbon
};
enum class FrontHair { None, TwinTails, SideBraid };
enum class Robe { Plain, Armoured, Scarf, Layered };
enum class Beard { None, Stubble, Goatee, Moustache, Long };

struct Look {
    bool female = false;
    int index = 0;
    std::uint32_t seed = 0;

    // Face.
    double face_w = 46;    // half width at the cheeks
    double face_h = 56;    // centre to chin
    double jaw = 0.7;      // jaw width as a share of face_w
    double chin = 0.2;     // chin width as a share of face_w
    QColor skin;
    int eye_style = 0;     // 0 round, 1 almond, 2 phoenix, 3 narrow, 4 gentle, 5 smiling shut
    double eye_size = 1.0;
    double eye_tilt = 0.0; // degrees, outer corner up
    QColor iris;
    int brow_style = 0;    // 0 straight, 1 willow, 2 sword, 3 soft, 4 stern
    int mouth_style = 0;   // 0 calm, 1 smile, 2 open smile, 3 smirk, 4 small
    int mark = 0;          // forehead: 0 none, 1 dot, 2 flame, 3 crescent
    bool blush = false;
    bool elder = false;
    Beard beard = Beard::None;

    // Hair.
    QColor hair;
    Bangs bangs = Bangs::SweptBack;
    BackHair back = BackHair::None;
    Top top = Top::None;
    FrontHair front = FrontHair::None;
    bool side_locks = false;
    double lock_len = 0.8;  // down to this share of face_h below the centre

    // Dress and ornaments.
    QColor robe;
    QColor trim;
    QColor inner;
    Robe robe_kind = Robe::Plain;
    QColor accent;  // metal or jade of crowns, pins and earrings
    QColor ribbon;
    bool earrings = false;

    // Backdrop.
    QColor back_a;
    QColor back_b;
};

Look look_for(bool female, int index);

}  // namespace art
