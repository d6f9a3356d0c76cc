// Each layout check finds its fault in a small window and says nothing of
// the same window laid out well, so that a screen passing the layout test
// passes because it is right, not because a check looks at nothing.

#include "ui/contract/layout_checks.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace layout_checks;

namespace {

// Sizes are given in pixels, not points, so the 13, 14 and 12 of the SmallText case mean the same
// whatever the screen's dpi.
QFont font_px(int px) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(px);
    return f;
}

// The number in the name is counted after the new label has joined `parent`: the first is Label1,
// the next Label2. Distinct names keep the paths in a fault line apart.
QLabel* label(QWidget* parent, const QString& text, const QRect& geometry, int px = 20) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label%1").arg(parent->findChildren<QLabel*>().size()));
    l->setFont(font_px(px));
    l->setGeometry(geometry);
    return l;
}

// A word-wrapped label just wide enough for `fits` in its font.
QLabel* wrapped(QWidget* parent, const QString& text, const QString& fits) {
    // The width of 10 is replaced below; it can be measured only once label() has set the font.
    QLabel* l = label(parent, text, QRect(0, 0, 10, 200));
    l->setWordWrap(true);
    // Two pixels of slack keep `fits` itself on one line, and a height of 200 leaves room for the
    // lines that wrap.
    l->resize(QFontMetrics(l->font()).horizontalAdvance(fits) + 2, 200);
    return l;
}

struct CheckCase {
    const char* name;
    std::function<QStringList(QWidget*)> check;
    // Lays out the window; `faulty` chooses the fault or its mended layout.
    std::function<void(QWidget*, bool faulty)> build;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class LayoutChecksTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LayoutChecksTest, FindsTheFaultAndNothingInTheMendedLayout) {
    // The window is built anew in both rounds, so nothing of the faulty layout can reach the
    // mended one.
    for (const bool faulty : {true, false}) {
        QWidget window;
        window.setObjectName(QStringLiteral("Window"));
        window.setGeometry(0, 0, 720, 1280);
        GetParam().build(&window, faulty);
        // The checks walk shown widgets, so the window must be shown before they run, or the
        // mended round would pass on an empty walk.
        window.show();
        QCoreApplication::processEvents();
        const QStringList faults = GetParam().check(&window);
        if (faulty) {
            EXPECT_FALSE(faults.isEmpty()) << "the fault is not found";
        } else {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u"\n").toStdString();
        }
    }
}

// In the first case a label 80 wide at x 680 reaches 760, past the canvas's 720; at x 600 it ends
// at 680.
INSTANTIATE_TEST_SUITE_P(
    EveryCheck, LayoutChecksTest,
    ::testing::Values(
        CheckCase{"OutsideTheCanvas", [](QWidget* w) { return outside_canvas(w, w); },
                  [](QWidget* w, bool faulty) { label(w, QStringLiteral("灵石"), QRect(faulty ? 680 : 600, 10, 80, 30)); }},
        CheckCase{"CutByItsParent", cut_by_parents,
                  [](QWidget* w, bool faulty) {
                      auto* row = new QWidget(w);
                      // The row is 64 high: a button at y 6 ends at 69 when 63 high and at 58 when
                      // 52 high.
                      row->setGeometry(0, 0, 300, 64);
                      (new QPushButton(QStringLiteral("使用"), row))->setGeometry(200, 6, 90, faulty ? 63 : 52);
                  }},
        CheckCase{"ButtonTextCut", cut_texts,
                  [](QWidget* w, bool faulty) {
                      // Nine of the characters are full-width, about 180 px at this size, so 80
                      // cannot hold the text and 400 can.
                      auto* b = new QPushButton(QStringLiteral("晋升为外门（贡献0/100）"), w);
                      b->setFont(font_px(20));
                      b->setGeometry(0, 0, faulty ? 80 : 400, 48);
                  }},
        CheckCase{"SiblingsOverEachOther", overlapping_siblings,
                  [](QWidget* w, bool faulty) {
                      label(w, QStringLiteral("锻金基础诀"), QRect(0, 0, 120, 30));
                      // The first label covers x 0 to 119. Starting at 100 the second runs into
                      // it; starting at 130 it leaves a gap.
                      label(w, QStringLiteral("取出"), QRect(faulty ? 100 : 130, faulty ? 10 : 0, 60, 30));
                  }},
        CheckCase{"LabelShortened", broken_label_lines,
                  [](QWidget* w, bool faulty) {
                      label(w, faulty ? QStringLiteral("锻金基础…") : QStringLiteral("锻金基础诀"), QRect(0, 0, 200, 30));
                  }},
        CheckCase{"LoneLastCharacter", broken_label_lines,
                  [](QWidget* w, bool faulty) {
                      // Twelve characters: room for eleven leaves the last one alone on its line,
                      // room for six gives two even lines.
                      wrapped(w, QStringLiteral("天生道慧扎根神魂远超同辈"),
                              faulty ? QStringLiteral("天生道慧扎根神魂远超同") : QStringLiteral("天生道慧扎根"));
                  }},
        CheckCase{"CaptionApartFromValue", broken_label_lines,
                  [](QWidget* w, bool faulty) {
                      // The narrow width ends right after the second caption, which pushes its
                      // 12500 onto the next line; the wide one holds the whole text.
                      wrapped(w, QStringLiteral("血量：25000  |  法力：12500"),
                              faulty ? QStringLiteral("血量：25000  |  法力：") : QStringLiteral("血量：25000  |  法力：12500"));
                  }},
        CheckCase{"SmallText", small_texts,
                  [](QWidget* w, bool faulty) {
                      label(w, QStringLiteral("待分配"), QRect(0, 0, 200, 30), faulty ? 13 : 14);
                      // The log's buttons are 12 px by design.
                      auto* bar = new QWidget(w);
                      // The bar stands in both rounds, so the mended round also shows that its 12
                      // px button is not reported.
                      bar->setObjectName(QStringLiteral("LogTabBar"));
                      bar->setGeometry(0, 40, 200, 40);
                      auto* all = new QPushButton(QStringLiteral("全部"), bar);
                      all->setObjectName(QStringLiteral("BtnTabAll"));
                      all->setFont(font_px(12));
                      all->setGeometry(0, 0, 80, 30);
                  }}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
