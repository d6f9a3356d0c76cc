/*
 * Follows a disciple's portrait from its picture path through the shared cache and the mask to the
 * pixels drawn. The fixture puts avatars on shown holders under one host; tests fill them with
 * set_disciple or set_avatar_texture and then compare geometry, image cache keys or rendered
 * pixels. An avatar built without a parent holds its request until it enters the tree. The cache's
 * counters run on through a test, so they are read before a step and compared after it.
 */
#include "ui/screen_fixture.h"

#include "disciple/disciple_data.h"

#include <QLabel>
#include <QPainter>

#include <memory>
#include <string>

#include "ui/common/disciple_avatar.h"
#include "ui/kit/frame_end.h"

namespace {

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

bool near(const QColor& a, const QColor& b, int tolerance = 4) {
    // Alpha is compared like the colours, so a translucent pixel does not pass for an opaque one
    // of the same colour. The tolerance absorbs rounding and soft edges.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// What the avatar's place shows, its ring included (which lies on the
// avatar's parent), on a transparent picture: (0, 0) is the avatar's corner.
QImage render(QWidget* avatar, int margin = 0) {
    // The area is in the parent's coordinates, and its corner becomes (0, 0) of the picture. With
    // a margin of 10 the avatar's point (-2, 50) is found at (8, 60). Keep the margin within the
    // holder's 20 pixels, since the parent draws nothing beyond itself.
    const QRect area = avatar->geometry().adjusted(-margin, -margin, margin, margin);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the parent's background, so places the avatar does not cover
    // keep alpha 0.
    avatar->parentWidget()->render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A picture whose centre and corners differ, so a shown picture can be told
// from the placeholder and from a picture drawn at the wrong place.
QImage test_picture(const QColor& fill) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

class AvatarTest : public ScreenTest {
protected:
    // A shown host on the window, where avatars enter the tree.
    AvatarTest() : host(new QWidget(&world.window)) {
        host->setGeometry(0, 0, 720, 1280);
        host->show();
    }

    // Each avatar on a holder of its own, 20 pixels in from its corner.
    DiscipleAvatar* avatar_in_tree(QSize size) {
        auto* holder = new QWidget(host);
        // The 20 spare pixels on each side leave room for a ring drawn outside the avatar: an
        // avatar of 100 by 60 gets a holder of 140 by 100.
        holder->setGeometry(QRect(QPoint(0, 0), size + QSize(40, 40)));
        holder->show();
        auto* a = new DiscipleAvatar(ctx, holder);
        a->setGeometry(QRect(QPoint(20, 20), size));
        a->show();
        return a;
    }

    std::unique_ptr<DiscipleData> disciple(const std::string& gender, const std::string& avatar_path) {
        // Each record gets id 1 and stays out of the roster, so records here differ by path and
        // gender, not by id. The caller owns the record; avatars are handed a plain pointer.
        auto d = std::make_unique<DiscipleData>(&world.services, 1, "林青", std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, gender);
        d->avatar_full = avatar_path;
        return d;
    }

    const QImage& placeholder() { return AvatarPictureCache::of(ctx).placeholder(); }
    bool shows_placeholder(DiscipleAvatar* a) {
        // Before the avatar enters the tree it has no picture widget, and the answer is then
        // false.
        return a->texture_rect() && AvatarPictureCache::of(ctx).is_placeholder(a->texture_rect()->picture());
    }

    QWidget* host;
};

TEST_F(AvatarTest, PortraitSquareIsCentredAndNeverBelowMinimum) {
    struct Case {
        QSize size;
        QRect square;
    };
    const Case cases[] = {
        {{100, 60}, {20, 0, 60, 60}},
        {{60, 100}, {0, 20, 60, 60}},
        {{5, 5}, {0, 0, 8, 8}},
        {{81, 80}, {0, 0, 80, 80}},
    };
    for (const Case& c : cases) {
        DiscipleAvatar* a = avatar_in_tree(c.size);
        // The side is the shorter edge but at least 8, and the rest is split evenly: 100 by 60
        // gives side 60 at x = (100 - 60) / 2 = 20. For 81 by 80 the odd pixel is dropped and x
        // stays 0. At 5 by 5 the square keeps side 8 at the corner and sticks out of the avatar.
        EXPECT_EQ(a->portrait_rect(), c.square) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(a->texture_rect()->geometry(), c.square);
    }
    // A resize lays the square out again.
    DiscipleAvatar* a = avatar_in_tree({100, 100});
    // Side 120, and x = (200 - 120) / 2 = 40.
    a->resize(200, 120);
    EXPECT_EQ(a->texture_rect()->geometry(), QRect(40, 0, 120, 120));
}

TEST_F(AvatarTest, ShowsThePictureOfTheDisciplesPathFromOneSharedCache) {
    struct Case {
        std::string gender;
        std::string path;
    };
    const Case cases[] = {
        {"女", "assets/avatar/female/female_007.png"},
        {"男", "assets/avatar/male/male_042.png"},
        {"男", "assets/avatar/male/male_060.png"},
    };
    AvatarPictureCache& cache = AvatarPictureCache::of(ctx);
    for (const Case& c : cases) {
        auto d = disciple(c.gender, c.path);
        DiscipleAvatar* first = avatar_in_tree({80, 80});
        first->set_disciple(d.get());
        // Read straight from the resources, past the cache, so that the cache's picture is held
        // against an independent one.
        const QImage expected(QString::fromStdString(":/" + c.path));
        ASSERT_FALSE(expected.isNull()) << c.path;
        // QImage counts pictures of different formats as unequal even when their pixels agree, so
        // both sides are brought to one format.
        EXPECT_EQ(first->avatar_texture().convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32))
            << c.path;
        // Equal cache keys mean shared image data, which is stricter than equal pixels: the widget
        // holds no copy of its own.
        EXPECT_EQ(first->texture_rect()->picture().cacheKey(), first->avatar_texture().cacheKey());

        // A second avatar of the same disciple reads nothing from storage.
        const int reads = cache.reads();
        DiscipleAvatar* second = avatar_in_tree({44, 44});
        second->set_disciple(d.get());
        EXPECT_EQ(cache.reads(), reads);
        EXPECT_EQ(second->avatar_texture().cacheKey(), first->avatar_texture().cacheKey());
    }
}

TEST_F(AvatarTest, MissingOrUnreadablePictureShowsThePlaceholderAndIsLookedUpAgain) {
    const std::string cases[] = {
        "",
        "assets/avatar/male/male_999.png",
        "assets/styles/panels/card_panel_normal",  // there, but no picture
    };
    AvatarPictureCache& cache = AvatarPictureCache::of(ctx);
    for (const std::string& path : cases) {
        auto d = disciple("男", path);
        DiscipleAvatar* a = avatar_in_tree({80, 80});
        // Without a border no ring can colour the pixels read below.
        a->set_border_width(0);
        a->set_disciple(d.get());
        // The avatar reports no picture of its own while its picture widget shows the placeholder;
        // the two are told apart on purpose here.
        EXPECT_TRUE(a->avatar_texture().isNull()) << path;
        EXPECT_TRUE(shows_placeholder(a)) << path;
        // Masked like a portrait: the default background in the middle,
        // nothing in the corner outside the circle.
        const QImage shot = render(a);
        EXPECT_TRUE(near(pixel(shot, 40, 40), DiscipleAvatar::default_bg_color())) << path;
        EXPECT_EQ(pixel(shot, 1, 1).alpha(), 0) << path;

        const int reads = cache.reads();
        a->set_disciple(d.get());
        // A failed load is tried again on the next request, so the two bad paths add one read
        // each. An empty path is not looked up and adds none.
        EXPECT_EQ(cache.reads(), reads + (path.empty() ? 0 : 1)) << "a miss is not kept: " << path;
    }
    EXPECT_EQ(placeholder().size(), QSize(256, 256));
    // 0.15 of 255 is 38.25, which an 8-bit channel cannot hold, hence the tolerance of 1.
    EXPECT_TRUE(near(placeholder().pixelColor(0, 0), QColor::fromRgbF(0.15f, 0.18f, 0.28f, 1.0f), 1));
    // Both unusable paths have to be named in a warning.
    EXPECT_TRUE(warnings.contains("male_999.png"));
    EXPECT_TRUE(warnings.contains("card_panel_normal"));
}

TEST_F(AvatarTest, RequestsBeforeTheTreeAreHeldAndTheLastOneWins) {
    auto d = disciple("女", "assets/avatar/female/female_003.png");

    // Built without a parent, so both avatars stand outside the tree while the requests come in.
    // The later setParent(host) also hands them to the host, which then owns them.
    auto* set_then_clear = new DiscipleAvatar(ctx);
    set_then_clear->set_disciple(d.get());
    set_then_clear->clear();
    auto* clear_then_set = new DiscipleAvatar(ctx);
    clear_then_set->clear();
    clear_then_set->set_disciple(d.get());
    EXPECT_FALSE(clear_then_set->is_ready());
    EXPECT_EQ(clear_then_set->texture_rect(), nullptr);

    for (DiscipleAvatar* a : {set_then_clear, clear_then_set}) {
        // Entering the tree applies the held request. The two avatars got the same calls in
        // opposite order, so an avatar that favoured one kind of request over the other would fail
        // one of the checks below.
        a->setParent(host);
        a->resize(60, 60);
        a->show();
        EXPECT_TRUE(a->is_ready());
    }
    EXPECT_TRUE(shows_placeholder(set_then_clear));
    EXPECT_FALSE(shows_placeholder(clear_then_set));
    EXPECT_FALSE(clear_then_set->avatar_texture().isNull());

    // None acts as clear.
    clear_then_set->set_disciple(nullptr);
    EXPECT_TRUE(shows_placeholder(clear_then_set));
    EXPECT_TRUE(clear_then_set->avatar_texture().isNull());
}

TEST_F(AvatarTest, ATextureSetBeforeTheTreeShowsWhenItEnters) {
    auto* a = new DiscipleAvatar(ctx);
    const QImage picture = test_picture(QColor(200, 40, 40));
    a->set_avatar_texture(picture);
    a->setParent(host);
    a->show();
    // The picture itself was held, not a copy or a scaled version, so its key is unchanged.
    EXPECT_EQ(a->texture_rect()->picture().cacheKey(), picture.cacheKey());
    // A null image takes the picture away again and brings the placeholder back.
    a->set_avatar_texture(QImage());
    EXPECT_TRUE(shows_placeholder(a));
}

TEST_F(AvatarTest, RequestsWhileBeingFreedAreNeverApplied) {
    auto d = disciple("男", "assets/avatar/male/male_001.png");
    DiscipleAvatar* a = avatar_in_tree({60, 60});
    QPointer<DiscipleAvatar> guard(a);
    // From here on the avatar refuses requests although the object lives until the frame ends. The
    // call to set_disciple below is therefore still a call on a living object.
    FrameEnd::free_later(a);
    EXPECT_FALSE(a->is_ready());
    a->set_disciple(d.get());
    EXPECT_TRUE(shows_placeholder(a));
    frame();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(AvatarTest, APictureChildLeftInTheLayoutIsReplaced) {
    auto* a = new DiscipleAvatar(ctx);
    auto* stale = new QLabel(QStringLiteral("old"), a);
    // The same object name as the avatar's own picture widget, so a lookup by name would find the
    // wrong child if this one stayed.
    stale->setObjectName(QStringLiteral("AvatarTextureRect"));
    a->setParent(host);
    a->resize(50, 50);
    a->show();
    // No frame has run since the avatar entered the tree, so the old child has to be out of the
    // way at once and not just queued for freeing.
    const auto named = a->findChildren<QWidget*>(QStringLiteral("AvatarTextureRect"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.front(), a->texture_rect());
    // The picture takes no mouse events, so a press on it reaches the widget beneath.
    EXPECT_TRUE(a->texture_rect()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(AvatarTest, MaskCutsCircleAndRoundedSquareWithPictureOverBackground) {
    const QImage red = test_picture(QColor(255, 0, 0));
    AvatarTextureRect::Mask circle{true, 0.5, DiscipleAvatar::default_bg_color()};
    // compose works on plain images, so the mask can be checked here without a widget or a paint
    // event.
    const QImage c = AvatarTextureRect::compose(red, circle, 100);
    EXPECT_EQ(pixel(c, 0, 0).alpha(), 0);
    // The pixel's middle lies 37.5 from the centre both ways, about 53 along the diagonal, against
    // a radius of 50.
    EXPECT_EQ(pixel(c, 12, 12).alpha(), 0);  // just outside the circle's diagonal
    EXPECT_TRUE(near(pixel(c, 50, 50), QColor(255, 0, 0)));
    EXPECT_TRUE(near(pixel(c, 50, 2), QColor(255, 0, 0)));

    // Corner radius 0.08 of a 100-pixel square: rounded by 4 pixels.
    AvatarTextureRect::Mask square{false, 0.08, DiscipleAvatar::default_bg_color()};
    const QImage s = AvatarTextureRect::compose(red, square, 100);
    EXPECT_EQ(pixel(s, 0, 0).alpha(), 0);
    EXPECT_EQ(pixel(s, 99, 99).alpha(), 0);
    // Two pixels in from both edges is about 2.1 from the corner arc's centre at (4, 4), well
    // within its radius of 4, while pixel (0, 0) is about 4.9 away and cut off.
    EXPECT_EQ(pixel(s, 2, 2).alpha(), 255);
    EXPECT_EQ(pixel(s, 97, 2).alpha(), 255);
    EXPECT_EQ(pixel(s, 50, 1).alpha(), 255);
    // The soft edge spans under a pixel and a half: the edge pixels are
    // partly covered, one pixel in fully.
    EXPECT_GT(pixel(s, 50, 0).alpha(), 0);
    EXPECT_LT(pixel(s, 50, 0).alpha(), 255);

    // Transparent parts of the picture show the background colour; a
    // translucent background under an opaque picture stays opaque.
    QImage half(64, 64, QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    // The temporary painter ends with this statement, so painting is finished before `half` is
    // read. The left 32 columns are green, the right 32 stay transparent.
    QPainter(&half).fillRect(0, 0, 32, 64, QColor(0, 255, 0));
    AvatarTextureRect::Mask see_through{false, 0.0, QColor(0, 0, 255, 128)};
    const QImage h = AvatarTextureRect::compose(half, see_through, 64);
    EXPECT_TRUE(near(pixel(h, 10, 32), QColor(0, 255, 0, 255)));
    // Nothing of the picture lies here, so the background shows with its own alpha of 128 and is
    // not made opaque.
    EXPECT_TRUE(near(pixel(h, 54, 32), QColor(0, 0, 255, 128)));
}

TEST_F(AvatarTest, RingFollowsShapeWidthAndColour) {
    const QColor ring(255, 0, 255);
    // A wide tolerance, as the ring's edges are smoothed into what lies under them. Magenta on a
    // black picture still leaves the two far apart.
    auto is_ring = [&](const QImage& shot, int x, int y) { return near(pixel(shot, x, y), ring, 40); };

    DiscipleAvatar* a = avatar_in_tree({100, 100});
    a->set_avatar_texture(test_picture(QColor(0, 0, 0)));
    a->set_border_color(ring);
    a->set_border_width(4);
    QImage shot = render(a);
    // Circle of radius 48, 4 wide: just inside the picture's edge, over it.
    EXPECT_TRUE(is_ring(shot, 50, 2));
    EXPECT_TRUE(is_ring(shot, 97, 50));
    EXPECT_FALSE(is_ring(shot, 50, 7));
    EXPECT_FALSE(is_ring(shot, 50, 50));

    // 30 is clamped to 20; 0 draws none.
    a->set_border_width(30);
    EXPECT_EQ(a->border_width(), 20);
    shot = render(a);
    // At width 20 the band covers y from 0 to 20, so 17 is on it and 23 is not. Had 30 been taken
    // as given, 23 would be ring as well.
    EXPECT_TRUE(is_ring(shot, 50, 17));
    EXPECT_FALSE(is_ring(shot, 50, 23));
    a->set_border_width(0);
    shot = render(a);
    // The scan runs down the middle column from edge to edge, so a ring of another radius would be
    // found too. It stops at the first hit.
    for (int y = 0; y < 100; ++y) ASSERT_FALSE(is_ring(shot, 50, y)) << y;

    // A colour change redraws the ring.
    a->set_border_width(4);
    a->set_border_color(QColor(0, 255, 0));
    shot = render(a);
    EXPECT_TRUE(near(pixel(shot, 50, 2), QColor(0, 255, 0), 40));
}

TEST_F(AvatarTest, RoundedSquareRingHasStraightSidesOutsideAndCornersOfTwiceTheMaskRadius) {
    const QColor ring(255, 0, 255);
    DiscipleAvatar* a = avatar_in_tree({100, 100});
    a->set_avatar_texture(test_picture(QColor(0, 0, 0)));
    a->set_circular(false);
    // 0.08 of the 100-pixel side gives the ring's corner arcs a radius of 8.
    a->set_corner_radius(0.08);
    a->set_border_color(ring);
    a->set_border_width(4);
    // Drawn with a margin of 10 around the avatar: the square is 10..110.
    const QImage shot = render(a, 10);
    // Takes points in the avatar's own coordinates and adds the margin, so negative values and
    // values past 99 name places outside the avatar.
    auto is_ring = [&](int x, int y) { return near(pixel(shot, x + 10, y + 10), ring, 40); };
    // Sides: 4 wide just outside the picture, beyond the avatar's own rect.
    EXPECT_TRUE(is_ring(-2, 50));
    EXPECT_TRUE(is_ring(101, 50));
    EXPECT_TRUE(is_ring(50, -2));
    EXPECT_TRUE(is_ring(50, 101));
    // Three pixels inside is still picture, and six outside is past the ring's 4 pixels: the side
    // covers neither.
    EXPECT_FALSE(is_ring(3, 50));
    EXPECT_FALSE(is_ring(-6, 50));
    // The side stops where the corner of radius 8 begins (y = 8) and the arc,
    // centred at (8, 8), takes over.
    EXPECT_FALSE(is_ring(-2, 4));
    // This pixel's middle is about 7.8 from (8, 8), on the arc of radius 8.
    EXPECT_TRUE(is_ring(2, 2));
    // Corner radius is clamped to 0..1.
    a->set_corner_radius(-3.0);
    EXPECT_EQ(a->corner_radius(), 0.0);
    a->set_corner_radius(7.0);
    EXPECT_EQ(a->corner_radius(), 1.0);
}

TEST_F(AvatarTest, RingFollowsTheAvatarAndGoesWithIt) {
    DiscipleAvatar* a = avatar_in_tree({60, 60});
    QWidget* holder = a->parentWidget();
    auto* cover = new QWidget(holder);  // a sibling above the avatar stays above its ring
    cover->show();
    a->set_border_color(QColor(255, 0, 255));
    // Moved after the ring's colour is set, so the ring has to follow by itself.
    a->move(5, 7);
    QWidget* ring = holder->findChild<QWidget*>(QStringLiteral("AvatarRing"));
    ASSERT_NE(ring, nullptr);
    // Centres are compared and not rectangles, because the ring's widget may be larger than the
    // avatar.
    EXPECT_EQ(ring->geometry().center(), a->geometry().center());
    const QObjectList order = holder->children();
    // Qt draws siblings in child order, so the place directly after the avatar puts the ring over
    // the picture but under `cover`.
    EXPECT_EQ(order.indexOf(ring), order.indexOf(a) + 1);
    EXPECT_LT(order.indexOf(ring), order.indexOf(cover));
    // The ring is the avatar's sibling, not its child. Qt would not hide, show or delete it along
    // with the avatar, so the avatar has to do each of these itself.
    a->hide();
    EXPECT_FALSE(ring->isVisible());
    a->show();
    EXPECT_TRUE(ring->isVisible());
    FrameEnd::free_later(a);
    frame();
    EXPECT_EQ(holder->findChild<QWidget*>(QStringLiteral("AvatarRing")), nullptr);
}

TEST_F(AvatarTest, ShapeChangesUpdateTheMaskAtOnce) {
    DiscipleAvatar* a = avatar_in_tree({80, 80});
    a->set_border_width(0);
    a->set_avatar_texture(test_picture(QColor(255, 255, 255)));
    // Outside the circle, therefore empty; the same pixel turns opaque below once the shape is a
    // square with no rounding.
    EXPECT_EQ(pixel(render(a), 2, 2).alpha(), 0);
    a->set_circular(false);
    a->set_corner_radius(0.0);
    EXPECT_EQ(pixel(render(a), 2, 2).alpha(), 255);
    a->set_bg_color(QColor(10, 200, 10));
    // Read from the mask and not from pixels: the opaque white picture covers the background
    // colour completely.
    EXPECT_EQ(a->texture_rect()->mask().bg_color, QColor(10, 200, 10));
}

TEST_F(AvatarTest, EachPortraitIsMaskedOncePerSizeForEveryAvatarAndRefill) {
    AvatarPictureCache& cache = AvatarPictureCache::of(ctx);
    auto a = disciple("男", "assets/avatar/male/male_011.png");
    auto b = disciple("女", "assets/avatar/female/female_012.png");
    DiscipleAvatar* first = avatar_in_tree({80, 80});
    DiscipleAvatar* second = avatar_in_tree({80, 80});
    first->set_disciple(a.get());
    // Rendered before the counter is read, so that a portrait made while painting is already
    // included in the count.
    render(first);
    const int made = cache.compositions();
    second->set_disciple(a.get());
    render(second);
    // Same picture, same size and same mask: the second avatar has to use the portrait made for
    // the first.
    EXPECT_EQ(cache.compositions(), made);

    // Refilled with other disciples and back, as a list's cards are every
    // month: each portrait is made once.
    first->set_disciple(b.get());
    render(first);
    // One new picture at a known size costs one composition.
    EXPECT_EQ(cache.compositions(), made + 1);
    first->set_disciple(a.get());
    second->set_disciple(b.get());
    render(first);
    render(second);
    // The two avatars have swapped disciples. Both portraits exist at 80 pixels already, so a
    // cache that kept just the latest portrait, or one for each avatar, would count higher here.
    EXPECT_EQ(cache.compositions(), made + 1);
    // The same picture at another size is another portrait, made once too.
    DiscipleAvatar* small = avatar_in_tree({44, 44});
    small->set_disciple(a.get());
    render(small);
    render(small);
    // Two renders at 44 pixels add one composition between them, which brings the total to two
    // above the start.
    EXPECT_EQ(cache.compositions(), made + 2);
    // What is drawn is the masked picture, pixel for pixel.
    AvatarTextureRect* rect = first->texture_rect();
    QImage drawn(rect->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Empty render flags leave out background and children, so what arrives is the picture
    // widget's own painting.
    rect->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage expected = AvatarTextureRect::compose(rect->picture(), rect->mask(), rect->width())
                                .convertToFormat(QImage::Format_ARGB32);
    drawn = drawn.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), expected.size());
    int off = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) off += !near(pixel(drawn, x, y), pixel(expected, x, y), 1);
    EXPECT_EQ(off, 0);
}

TEST_F(AvatarTest, Screenshot) {
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, QColor(30, 36, 52));
    host->setPalette(pal);
    struct Shot {
        QRect place;
        std::string path;
        bool circular;
        double radius;
        int border;
    };
    const Shot shots[] = {
        {{40, 40, 200, 200}, "assets/avatar/female/female_001.png", true, 0.5, 2},
        {{280, 40, 200, 200}, "assets/avatar/male/male_002.png", false, 0.08, 2},
        {{520, 40, 160, 200}, "assets/avatar/female/female_010.png", false, 0.3, 4},
        {{40, 300, 96, 96}, "assets/avatar/male/male_020.png", true, 0.5, 2},
        {{160, 300, 64, 64}, "assets/avatar/female/female_030.png", true, 0.5, 3},
        {{250, 300, 44, 44}, "assets/avatar/male/male_040.png", true, 0.5, 2},
        {{320, 300, 44, 44}, "", true, 0.5, 2},
        {{390, 300, 96, 96}, "assets/avatar/male/male_999.png", false, 0.08, 2},
        {{40, 440, 400, 400}, "assets/avatar/female/female_055.png", false, 0.08, 3},
        {{470, 440, 200, 120}, "assets/avatar/male/male_050.png", true, 0.5, 6},
    };
    // Keeps the records alive until the picture is taken, since the avatars are handed plain
    // pointers.
    std::vector<std::unique_ptr<DiscipleData>> records;
    for (const Shot& s : shots) {
        DiscipleAvatar* a = avatar_in_tree(s.place.size());
        // The avatar sits 20 pixels inside its holder, so the holder goes 20 up and left: a place
        // of (40, 40) puts the holder at (20, 20).
        a->parentWidget()->move(s.place.topLeft() - QPoint(20, 20));
        a->set_circular(s.circular);
        a->set_corner_radius(s.radius);
        a->set_border_width(s.border);
        // The gender is the same for all shots, female pictures included; the path alone picks the
        // portrait.
        records.push_back(disciple("男", s.path));
        a->set_disciple(records.back().get());
    }
    // Nothing is asserted about the look. The shot is there for the eye, with the empty path and
    // the unknown picture showing the placeholder next to real portraits.
    save_screenshot(&world.window, "disciple_avatar");
}

}  // namespace
