#include "platform/kit/skin.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(Skin, ColourSettingGivesHueAndSaturation) {
    kit::Skin& s = kit::skin();
    struct {
        const char* value;
        bool ok;
        int hue, saturation;
    } cases[] = {
        {"8040", true, 80, 40}, {"0", true, 0, 0},     {"25050", true, 250, 50},
        {"8000", true, 80, 0},  {" 12030 ", true, 120, 30},
        {"", false, 120, 30},   {"rojo", false, 120, 30}, {"-5", false, 120, 30},   // left as it was
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.setColorSetting(QString::fromLatin1(c.value)), c.ok) << c.value;
        EXPECT_EQ(s.hue(), c.hue) << c.value;
        EXPECT_EQ(s.saturation(), c.saturation) << c.value;
    }
}

TEST(Skin, PaletteFollowsHueAndSaturationAndReachesTheApplication) {
    kit::Skin& s = kit::skin();
    s.setHueSaturation(80, 0);
    QSignalSpy spy(&s, &kit::Skin::changed);

    ASSERT_TRUE(s.setColorSetting(QStringLiteral("8040")));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.selectionColor().hslHue(), 80);
    EXPECT_GT(s.selectionColor().hslSaturation(), 0);
    EXPECT_EQ(s.palette().color(QPalette::Window).hslHue(), 80);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), s.selectionColor());
    EXPECT_EQ(QApplication::palette().color(QPalette::HighlightedText), s.selectionText());

    ASSERT_TRUE(s.setColorSetting(QStringLiteral("0")));
    EXPECT_EQ(s.selectionColor().hslSaturation(), 0);   // grey
    EXPECT_EQ(s.palette().color(QPalette::Window).hslSaturation(), 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), s.selectionColor());

    // Selected cells must stay legible: yellow text in the focused cell, white in the others.
    EXPECT_EQ(s.focusedSelectionText(), QColor(Qt::yellow));
    EXPECT_EQ(s.selectionText(), QColor(Qt::white));
    EXPECT_LT(s.selectionColor().lightness(), 128);
    EXPECT_NE(s.activeColor(), s.palette().color(QPalette::Button));

    s.setColorSetting(QStringLiteral("0"));   // same value: no change signalled
    EXPECT_EQ(spy.count(), 2);
    s.setHueSaturation(80, 0);
}

// Contrast as the accessibility guidelines measure it, and colours moved just far enough to
// reach 4.5:1 keeping their hue.
TEST(Contrast, RatiosAndReadableColours) {
    EXPECT_NEAR(kit::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(kit::contrastRatio(Qt::white, Qt::white), 1.0, 0.001);
    EXPECT_NEAR(kit::contrastRatio(Qt::white, Qt::red), 4.0, 0.01);   // pure red under white text: too little
    EXPECT_NEAR(kit::contrastRatio(QColor(20, 20, 20), QColor(Qt::white)), kit::contrastRatio(Qt::white, QColor(20, 20, 20)),
                1e-9);
    struct {
        QColor background, text;
    } cases[] = {
        {Qt::white, Qt::red},                 // red on white: darkened
        {QColor(192, 192, 192), Qt::red},     // red on silver (odd grid rows)
        {QColor(64, 31, 0), QColor(20, 20, 20)},   // dark text on a dark panel: lightened
        {QColor(0, 0, 128), Qt::yellow},      // already readable: kept
        {Qt::gray, Qt::gray},                 // nothing to tell apart: black or white
    };
    for (const auto& c : cases) {
        const QColor r = kit::readableOn(c.background, c.text);
        EXPECT_GE(kit::contrastRatio(r, c.background), kit::kReadable) << c.background.name().toStdString() << " "
                                                                         << c.text.name().toStdString();
        if (kit::contrastRatio(c.text, c.background) >= kit::kReadable) EXPECT_EQ(r, c.text);
        else if (c.text.hslSaturation() > 0 && r.hslSaturation() > 0) EXPECT_EQ(r.hslHue(), c.text.hslHue());
    }
    // A background under several texts: the selection under white and yellow.
    const QColor fondo = kit::readableBackground(QColor::fromHsl(80, 230, 100), {Qt::white, Qt::yellow});
    EXPECT_GE(kit::contrastRatio(fondo, Qt::white), kit::kReadable);
    EXPECT_GE(kit::contrastRatio(fondo, Qt::yellow), kit::kReadable);
    EXPECT_EQ(fondo.hslHue(), 80);
    // A gradient's end under dark text is lightened, not darkened.
    const QColor claro = kit::readableBackground(QColor(64, 31, 0), {QColor(20, 20, 20)});
    EXPECT_GT(claro.lightness(), QColor(64, 31, 0).lightness());
}

// Whatever hue and saturation the setting gives, the skin's own backgrounds keep their texts
// readable: the selected cells' white and yellow, the waiting status' dark text.
TEST(Contrast, SkinColoursAreReadableAtEveryHueAndSaturation) {
    kit::Skin& s = kit::skin();
    for (int hue = 0; hue <= 360; hue += 20)
        for (int sat : {0, 30, 60, 99}) {
            s.setHueSaturation(hue, sat);
            const QPalette p = s.palette();
            EXPECT_GE(kit::contrastRatio(s.selectionColor(), s.selectionText()), kit::kReadable) << hue << "/" << sat;
            EXPECT_GE(kit::contrastRatio(s.selectionColor(), s.focusedSelectionText()), kit::kReadable) << hue << "/" << sat;
            EXPECT_GE(kit::contrastRatio(s.activeColor(), p.color(QPalette::WindowText)), kit::kReadable) << hue << "/" << sat;
            for (auto [fondo, tinta] : {std::pair{QPalette::Window, QPalette::WindowText}, {QPalette::Base, QPalette::Text},
                                        {QPalette::Button, QPalette::ButtonText},
                                        {QPalette::Highlight, QPalette::HighlightedText}})
                EXPECT_GE(kit::contrastRatio(p.color(fondo), p.color(tinta)), kit::kReadable) << hue << "/" << sat;
        }
    s.setHueSaturation(80, 0);
}

} // namespace
