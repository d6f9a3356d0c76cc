// Rich text, local time, and the cover-fit of pictures.
#include "ui/screen_fixture.h"

#include <QTextDocument>

#include "data/palette.h"
#include "ui/kit/cover_picture.h"
#include "ui/kit/rich_text.h"

// Checks text and picture helpers by comparing their results with tables of expected values. Rich
// text is judged by what a QTextDocument shows or by the runs it splits into, local time through a
// fake platform that supplies the UTC offset, and pictures by the part of the image chosen for a
// widget.
TEST(RichText, EmbeddedNamesShowLiterally) {
    for (const std::string name : {"<b>张三</b>", "李&四", "a\"b'c>", "<br>"}) {
        QTextDocument doc;
        doc.setHtml(rich_color(name, UiStyleManager::C_BASE_GOLD) + rich_escape(std::string(" 加入")));
        EXPECT_EQ(doc.toPlainText().toStdString(), name + " 加入");
    }
    EXPECT_EQ(rich_color(std::string("x"), Color{1.0, 0.0, 0.0, 1.0}), "<span style=\"color:#ff0000\">x</span>");
    // Alpha comes first, as in Qt's #AARRGGBB: 0.5 of 255 rounds to 128, hex 80. The opaque colour
    // above has no alpha digits.
    EXPECT_EQ(rich_color_name(Color{0.0, 0.0, 1.0, 0.5}), "#800000ff");
}

TEST(RichText, ColourTagsSplitIntoRunsAndAnythingElseStaysText) {
    struct Case {
        const char* text;
        const char* runs;  // text|colour, runs split by "/"; "-" for no colour
    };
    // Only a well-formed pair of tags colours its text; an unclosed tag, a colour name or a bad
    // hex digit stays as text. Of two nested openings the inner one pairs with the close, and a
    // pair around nothing yields no run.
    const Case cases[] = {
        {"[color=#5fd77a][任务成功][/color] 甲 完成了", "[任务成功]|#5fd77a/ 甲 完成了|-"},
        {"前[color=#80e06a6a]败[/color]后", "前|-/败|#e06a6a/后|-"},
        {"[弟子死亡] 乙", "[弟子死亡] 乙|-"},
        {"[color=#5fd77a]开而不关", "[color=#5fd77a]开而不关|-"},
        {"[color=red]名[/color]", "[color=red]名[/color]|-"},
        {"[color=#12345g]x[/color]", "[color=#12345g]x[/color]|-"},
        {"[color=#111111][color=#222222]x[/color]", "[color=#111111]|-/x|#222222"},
        {"[color=#111111][/color]尾", "尾|-"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QStringList shown;
        for (const ColorRun& run : split_color_tags(QString::fromUtf8(c.text))) {
            // HexRgb leaves out alpha, which is why #80e06a6a is expected as #e06a6a. An invalid
            // colour marks a run without one.
            shown << run.text + u'|' + (run.color.isValid() ? run.color.name(QColor::HexRgb) : QStringLiteral("-"));
        }
        EXPECT_EQ(shown.join(u'/').toStdString(), c.runs) << c.text;
    }
}

TEST(LocalTime, FormatsInTheZoneAcrossDayMonthAndYear) {
    FakeScreenPlatform p;
    struct Case {
        std::int64_t unix;
        std::int64_t offset;
        const char* shown;
    };
    // Seconds are cut off, not rounded: 1704067199 is 23:59:59. For -1 the division has to round
    // down, into the last minute of 1969, and not towards zero.
    const Case cases[] = {
        {0, 0, "1970-01-01 00:00"},
        {1704067199, 0, "2023-12-31 23:59"},
        {1704067199, 8 * 3600, "2024-01-01 07:59"},    // east: past midnight into a new year
        {1704070800, -5 * 3600, "2023-12-31 20:00"},   // west of Greenwich: back over the year
        {1709164800, 0, "2024-02-29 00:00"},           // leap day
        {1709251199, 3600, "2024-03-01 00:59"},        // over the end of February
        {-1, 0, "1969-12-31 23:59"},
    };
    for (const Case& c : cases) {
        p.fixed_utc_offset = c.offset;
        EXPECT_EQ(format_local_datetime(p, c.unix), c.shown) << c.unix << " " << c.offset;
    }
    // The offset is asked for the moment shown (summer time changes it).
    std::int64_t asked = 0;
    p.utc_offset = [&](std::int64_t t) {
        asked = t;
        return 3600;
    };
    // 09:46:40 UTC plus the 3600 seconds answered above.
    EXPECT_EQ(format_local_datetime(p, 1720000000), "2024-07-03 10:46");
    EXPECT_EQ(asked, 1720000000);
}

TEST(CoverPicture, CropsTheOverflowAndKeepsTheAspect) {
    struct Case {
        QSize image, widget;
        QRectF shown;
    };
    // The larger of the two scales fills the widget. For 1000 x 500 in 100 x 100 that is 0.2, so
    // 100 / 0.2 = 500 of the width shows, starting at (1000 - 500) / 2 = 250.
    const Case cases[] = {
        {{1000, 500}, {100, 100}, {250, 0, 500, 500}},     // wide picture: sides cut
        {{500, 1000}, {200, 100}, {0, 375, 500, 250}},     // tall picture: top and bottom cut
        {{720, 1280}, {360, 640}, {0, 0, 720, 1280}},      // same aspect: whole
    };
    for (const Case& c : cases) {
        const QRectF r = CoverPicture::source_rect(c.image, c.widget);
        EXPECT_EQ(r, c.shown);
        EXPECT_NEAR(r.width() / r.height(), double(c.widget.width()) / c.widget.height(), 1e-9);
    }
    // An image without a size gives an empty rectangle rather than a failure.
    EXPECT_TRUE(CoverPicture::source_rect({0, 0}, {10, 10}).isEmpty());
}
