// The six bet-type panels: captions, opening and closing by the header buttons, the
// open states kept in the settings, and which panels receive the bets.

#include "analysis/ui/BetPanelsWidget.h"

#include "WidgetEvents.h"

#include "base/IniFile.h"
#include "app/CredentialCipher.h"
#include "app/Settings.h"
#include "base/ui/CardFonts.h"

#include <QFontInfo>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;

namespace {

// The proposal of the 16-runner race with ◎ 7, ○ 3, ▲ 12, △ 1, × 9, 15, 4, 10 indexed,
// topGap 2.5 and secondGap 4.0.
RecommendedBets closeTopBets()
{
    // The order of markedHorseNumbers is that of the marks, and the texts expected below depend on
    // it: 7 leads most combinations because it comes first.
    BetRuleInputs in;
    in.dataSufficient = true;
    in.runnerCount = 16;
    in.partnerCount = partnerCountOf(10);
    in.markedHorseNumbers = {7, 3, 12, 1, 9, 15, 4};
    in.topGap = 2.5;
    in.secondGap = 4.0;
    return buildRecommendedBets(in);
}

void clickHeader(BetPanelsWidget& panels, int p)
{
    QToolButton* b = panels.headerButton(p);
    click(b, b->rect().center());
}

}  // namespace

TEST(BetPanels, CaptionsAndOpeningByTheHeaderButtons)
{
    app();
    BetPanelsWidget panels;
    // Shown before the checks, because isVisible() on a label is true only when all its parents
    // are visible too.
    panels.show();
    const QStringList captions = {"単勝・複勝", "馬連", "馬単", "ワイド", "3連複", "3連単"};
    for (int p = 0; p < kBetPanelCount; ++p) {
        EXPECT_EQ(panels.headerButton(p)->text(), captions[p]);
        EXPECT_TRUE(panels.isPanelOpen(p));
    }
    EXPECT_EQ(panels.labelTexts(WinPlacePanel), (QList<QStringList>{{"単勝：なし"}, {"複勝：なし"}}));
    const QFont font = panels.label(QuinellaPanel, 1, 3)->font();
    EXPECT_EQ(font.pixelSize(), 12);
    const QString fixedFamily = firstInstalledFamily(fixedPitchCardFamilies());
    // The family is compared only where one of the candidate fonts is installed; a machine with
    // none of them skips the check.
    if (!fixedFamily.isEmpty()) {
        EXPECT_EQ(QFontInfo(font).family(), fixedFamily);
    }

    QList<std::pair<int, bool>> toggled;
    QObject::connect(&panels, &BetPanelsWidget::panelToggled, [&](int p, bool open) { toggled.append({p, open}); });
    clickHeader(panels, ExactaPanel);
    clickHeader(panels, TrioPanel);
    clickHeader(panels, TrioPanel);
    EXPECT_EQ(toggled, (QList<std::pair<int, bool>>{{ExactaPanel, false}, {TrioPanel, false}, {TrioPanel, true}}));
    EXPECT_FALSE(panels.isPanelOpen(ExactaPanel));
    EXPECT_FALSE(panels.label(ExactaPanel, 0, 0)->isVisible());
    EXPECT_TRUE(panels.label(TrioPanel, 0, 0)->isVisible());
    // The states are listed by panel number: the one 0 is the exacta panel, while the trio panel,
    // clicked twice, is back at 1.
    EXPECT_EQ(panels.openStates(), (std::array<int, 6>{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(panels.openPanels(), openBetPanelsOf(panels.openStates()));
}

TEST(BetPanels, OpenStatesRoundTripThroughTheSettings)
{
    app();
    BetPanelsWidget panels;
    QList<std::pair<int, bool>> toggled;
    QObject::connect(&panels, &BetPanelsWidget::panelToggled, [&](int p, bool open) { toggled.append({p, open}); });
    // From all open, panels 1, 3 and 4 close and are reported. The 5 counts as open, so panel 2
    // reports nothing and reads back as 1.
    panels.setOpenStates({1, 0, 5, -1, 0, 1});  // 0 or less: closed
    EXPECT_EQ(toggled, (QList<std::pair<int, bool>>{{1, false}, {3, false}, {4, false}}));  // the changes only
    EXPECT_EQ(panels.openStates(), (std::array<int, 6>{1, 0, 1, 0, 0, 1}));
    EXPECT_FALSE(panels.headerButton(1)->isChecked());

    Settings settings = defaultSettings("/data/");
    settings.frameIsOpen = panels.openStates();
    CredentialCipher cipher(QStringLiteral("Qv10Key8"));
    IniFile store;
    saveSettings(store, settings, cipher);
    EXPECT_EQ(store.readString("Main", frameKey(1)), "0");
    // A new widget starts with every panel open, so matching the first one shows that the closed
    // states really went through the store.
    BetPanelsWidget restored;
    restored.setOpenStates(loadSettings(store, cipher, "/data/").frameIsOpen);
    EXPECT_EQ(restored.openPanels(), panels.openPanels());

    restored.setAllPanelsOpen(false);
    EXPECT_EQ(restored.openStates(), (std::array<int, 6>{}));
}

TEST(BetPanels, OnlyOpenPanelsAreFilledAndAPanelOpenedLaterIsFilledThen)
{
    app();
    BetPanelsWidget panels;
    panels.setOpenStates({1, 1, 0, 1, 1, 0});
    // Taken before showBets, to show afterwards that the closed panel was left alone.
    const QList<QStringList> before2 = panels.labelTexts(ExactaPanel);
    const RecommendedBets bets = closeTopBets();
    panels.showBets(bets);

    for (int p : {WinPlacePanel, QuinellaPanel, WidePanel, TrioPanel})
        EXPECT_EQ(panels.labelTexts(p), betPanelTexts(bets, p)) << p;
    EXPECT_EQ(panels.labelTexts(WinPlacePanel), (QList<QStringList>{{"単勝：7,3"}, {"複勝：7"}}));
    // A quinella pair has no order and is written with the lower number first, 3-7 for horses 7
    // and 3. Seven pairs fill seven of the eight labels and the last stays blank.
    EXPECT_EQ(panels.labelTexts(QuinellaPanel),
              (QList<QStringList>{{"3-7", "7-12", "1-7", "7-9"}, {"7-15", "4-7", "3-12", ""}}));
    EXPECT_EQ(panels.labelTexts(WidePanel), (QList<QStringList>{{"3-7", "7-12", "3-12"}}));
    EXPECT_EQ(panels.labelTexts(ExactaPanel), before2);  // closed: not touched
    EXPECT_EQ(panels.labelTexts(TrifectaPanel), (QList<QStringList>{{"3連単"}, {""}}));

    // Opening is enough to fill the panel, without another showBets, so the widget has to hold on
    // to the last bets it was given.
    panels.setPanelOpen(ExactaPanel, true);
    // Exacta pairs do have an order, so 7-3 and 3-7 are two different bets and all eight labels
    // are used.
    EXPECT_EQ(panels.labelTexts(ExactaPanel),
              (QList<QStringList>{{"7-3", "7-12", "7-1", "7-9"}, {"7-15", "7-4", "3-7", "12-7"}}));

    // The next race has no proposal; a panel closed meanwhile keeps the last texts
    // until it opens again.
    panels.setPanelOpen(QuinellaPanel, false);
    const RecommendedBets none = noRecommendedBets();
    panels.showBets(none);
    EXPECT_EQ(panels.labelTexts(WinPlacePanel), (QList<QStringList>{{"単勝：なし"}, {"複勝：なし"}}));
    // The closed panel still shows a pair of the race before. That is harmless only because
    // opening it, as the next click does, fills it from the current bets.
    EXPECT_EQ(panels.labelTexts(QuinellaPanel)[0][0], "3-7");
    clickHeader(panels, QuinellaPanel);
    EXPECT_EQ(panels.labelTexts(QuinellaPanel), betPanelTexts(none, QuinellaPanel));
    EXPECT_EQ(panels.labelTexts(QuinellaPanel)[0][0], "なし");
}
