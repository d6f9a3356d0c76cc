// Finding controls by path and loading layouts through the registry.
#include "ui/screen_fixture.h"

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/find_control.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/ui_loader.h"

namespace {

// root ─ ButtonVBox (layout) ─ BtnEnterGame, Info; Tabs ─ page Page1 ─ Deep;
// Scroll ─ viewport ─ Inner.
struct Tree {
    // Every widget ends up under root, so destroying the Tree frees them all. The object names are
    // what the lookups match, and the text on a button or tab plays no part.
    Tree() {
        root.setObjectName("SplashRoot");
        auto* box = new QWidget(&root);
        box->setObjectName("ButtonVBox");
        auto* layout = new QVBoxLayout(box);
        auto* btn = new QPushButton("进入", box);
        btn->setObjectName("BtnEnterGame");
        layout->addWidget(btn);
        auto* info = new QLabel(box);
        info->setObjectName("Info");
        layout->addWidget(info);
        auto* tabs = new QTabWidget(&root);
        tabs->setObjectName("Tabs");
        auto* page = new QWidget;
        page->setObjectName("Page1");
        // addTab moves the parentless page into the tab widget's internal stack, so Page1 is not a
        // direct child of Tabs in Qt's object tree. The path Tabs/Page1 has to step over that
        // level.
        tabs->addTab(page, "1");
        auto* deep = new QLabel(page);
        deep->setObjectName("Deep");
        auto* scroll = new QScrollArea(&root);
        scroll->setObjectName("Scroll");
        auto* inner = new QWidget;
        inner->setObjectName("Inner");
        // setWidget likewise takes ownership of inner and puts it under the viewport, one
        // unnamed-in-the-path level below Scroll.
        scroll->setWidget(inner);
    }
    QWidget root;
};

}  // namespace

TEST(FindControl, FollowsOneNamedChildPerSegment) {
    Tree t;
    ScopedWarningCapture warnings;
    EXPECT_NE(find_control<QPushButton>(&t.root, u"ButtonVBox/BtnEnterGame", "SplashRoot"), nullptr);
    // Through a tab widget's stack and a scroll area's viewport.
    EXPECT_NE(find_control<QLabel>(&t.root, u"Tabs/Page1/Deep", "SplashRoot"), nullptr);
    EXPECT_NE(find_control<QWidget>(&t.root, u"Scroll/Inner", "SplashRoot"), nullptr);
    EXPECT_TRUE(warnings.warnings().empty());
    // A grandchild is not a child: the path must name every level.
    EXPECT_EQ(find_control_quiet<QPushButton>(&t.root, u"BtnEnterGame"), nullptr);
}

// The first two cases break the path at its last and at its first segment; both warnings quote the
// whole path, not the segment that failed. The third finds a control, but a QLabel where a
// QPushButton is asked for, and gets a different message naming both classes.
TEST(FindControl, MissingOrWrongClassAnswersNullWithTaggedWarning) {
    Tree t;
    struct Case {
        const char16_t* path;
        const char* warning;
    };
    const Case cases[] = {
        {u"ButtonVBox/BtnQuitGame", "[SplashRoot] 找不到控件: ButtonVBox/BtnQuitGame"},
        {u"NoBox/BtnEnterGame", "[SplashRoot] 找不到控件: NoBox/BtnEnterGame"},
        {u"ButtonVBox/Info", "[SplashRoot] 控件类型不符: ButtonVBox/Info 应为 QPushButton，实为 QLabel"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one below belongs to this lookup alone.
        ScopedWarningCapture warnings;
        EXPECT_EQ(find_control<QPushButton>(&t.root, c.path, "SplashRoot"), nullptr);
        // ASSERT, because the next line indexes the list and must not run on an empty one.
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0], c.warning);
    }
    ScopedWarningCapture warnings;
    EXPECT_EQ(find_control<QWidget>(nullptr, u"A", "X"), nullptr);
}

class UiLoaderTest : public ScreenTest {};

// A plain TEST, not TEST_F: the fixture would have its world built before the body runs, too early
// to read the paths beforehand.
TEST(UiLoader, MakingOneKeepsTheApplicationsLibraryPaths) {
    // The loader is made with the paths emptied (no Designer plugins); the
    // image format plugins and the rest must still be found afterwards.
    const QStringList before = QCoreApplication::libraryPaths();
    // With an empty list to start from, the comparison below would hold even if the paths were
    // left emptied.
    ASSERT_FALSE(before.isEmpty());
    ScreenWorld world;
    EXPECT_EQ(QCoreApplication::libraryPaths(), before);
}

TEST_F(UiLoaderTest, CreatesOurClassesByName) {
    QWidget* root = ctx.loader().load_layout("ui/common/PopupConfirmWarn");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(qobject_cast<PopupConfirmWarn*>(root), nullptr);
    EXPECT_EQ(root->objectName(), "PopupConfirmWarn");
    EXPECT_NE(find_control<NinePanel>(root, u"ContentPanel", "Test"), nullptr);
    EXPECT_NE(find_control<QPushButton>(root, u"ContentPanel/VBoxContainer/BtnRow/BtnConfirm", "Test"), nullptr);
    // Loaded without a parent, so the test owns the root and has to delete it.
    delete root;
    EXPECT_TRUE(warnings.warnings().empty());
}

TEST_F(UiLoaderTest, MissingLayoutWrongRootAndUnknownClassAreReported) {
    EXPECT_EQ(ctx.loader().load_layout("ui/none/Nothing"), nullptr);
    EXPECT_TRUE(warnings.contains("[UiLoader] 加载布局失败: ui/none/Nothing"));

    // The layout itself loads, as the test above shows; only its root class differs from the one
    // asked for, and the caller's tag "Test" heads the warning.
    EXPECT_EQ(ctx.loader().load_as<NinePanel>("ui/common/PopupConfirmWarn", nullptr, "Test"), nullptr);
    EXPECT_TRUE(warnings.contains("[Test] 布局根控件类型不符: ui/common/PopupConfirmWarn 应为 NinePanel"));

    // An XML declaration must be the very first thing in the document, so the raw string starts
    // with it and not with a line break.
    const QByteArray ui = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Root</class>
 <widget class="QWidget" name="Root">
  <widget class="MysteryPanel" name="Odd"/>
 </widget>
 <customwidgets><customwidget><class>MysteryPanel</class><extends>QWidget</extends></customwidget></customwidgets>
</ui>)";
    std::unique_ptr<QWidget> root(ctx.loader().create_from(ui));
    EXPECT_EQ(ctx.loader().unknown_classes(), QStringList{"MysteryPanel"});
    EXPECT_TRUE(warnings.contains("[UiLoader] 未知的控件类: MysteryPanel"));
}

// Every layout in the resources loads through the loader, every class in it
// known. A screen that adds a layout and forgets to register its classes
// fails here.
TEST_F(UiLoaderTest, EveryLayoutInTheResourcesLoads) {
    QStringList layouts;
    QDirIterator it(":/ui", {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) layouts << it.next();
    // Guards against an empty resource tree, with which the loop below would check nothing and
    // pass.
    EXPECT_GE(layouts.size(), 2);
    for (const QString& file : layouts) {
        // The 11 characters of the example lose 2 at the front and 3 at the end: mid(2, 6).
        const QString path = file.mid(2, file.size() - 5);  // ":/ui/x/Y.ui" → "ui/x/Y"
        // The loader is shared by all rounds; clearing its list keeps a class unknown in one
        // layout from being blamed on the next.
        ctx.loader().clear_unknown_classes();
        std::unique_ptr<QWidget> root(ctx.loader().load_layout(path));
        // EXPECT rather than ASSERT, so one broken layout does not hide the others.
        EXPECT_NE(root, nullptr) << path.toStdString();
        EXPECT_TRUE(ctx.loader().unknown_classes().isEmpty())
            << path.toStdString() << ": " << ctx.loader().unknown_classes().join(", ").toStdString();
    }
}
