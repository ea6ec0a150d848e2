// Lanczos-3 resampling: exact sizes, flat colours kept, edges kept in place.

#include "platform/kit/lanczos.h"

#include <gtest/gtest.h>

namespace {

TEST(Lanczos3, AnswersTheSizeAskedAsA24BitPictureAndKeepsFlatColours) {
    struct Caso {
        // Shrinking, enlarging, a single pixel, a source smaller than the kernel's six samples,
        // and an unchanged size.
        QSize origen, destino;
    } casos[] = {{{300, 200}, {120, 80}}, {{120, 80}, {132, 88}}, {{7, 3}, {1, 1}}, {{2, 2}, {9, 5}}, {{50, 50}, {50, 50}}};
    for (const Caso& c : casos) {
        QImage img(c.origen, QImage::Format_ARGB32);
        img.fill(QColor(200, 40, 90));
        const QImage r = kit::lanczos3(img, c.destino);
        ASSERT_EQ(r.size(), c.destino);
        EXPECT_EQ(r.format(), QImage::Format_RGB888);
        // Exact equality holds only if the weights used for each pixel sum to one, also at the
        // borders, where part of the kernel falls outside the picture.
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) ASSERT_EQ(r.pixelColor(x, y), QColor(200, 40, 90)) << x << "," << y;
    }
    // A null source or a target with a zero side gives a null picture.
    EXPECT_TRUE(kit::lanczos3(QImage(), {10, 10}).isNull());
    EXPECT_TRUE(kit::lanczos3(QImage(10, 10, QImage::Format_RGB888), {0, 5}).isNull());
}

TEST(Lanczos3, KeepsAHalfBlackHalfWhitePictureSplitAtTheSamePlace) {
    QImage img(200, 40, QImage::Format_RGB888);
    img.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) img.setPixelColor(x, y, Qt::black);
    // The scale is 0.4, so the split at x = 100 lands at 40, between output columns 39 and 40.
    const QImage r = kit::lanczos3(img, {80, 16});
    for (int y = 0; y < r.height(); ++y) {
        EXPECT_LT(r.pixelColor(30, y).red(), 10);     // well inside the black half
        EXPECT_GT(r.pixelColor(50, y).red(), 245);    // well inside the white half
        EXPECT_LT(r.pixelColor(39, y).red(), r.pixelColor(40, y).red());
    }
    EXPECT_EQ(kit::escala({3000, 2000}, 40), QSize(1200, 800));
    // Fractions are dropped, not rounded: 1199 * 1.1 = 1318.9 gives 1318, and 799 * 1.1 = 878.9
    // gives 878.
    EXPECT_EQ(kit::escala({1199, 799}, 110), QSize(1318, 878));
}

} // namespace
