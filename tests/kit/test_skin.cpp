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

} // namespace
