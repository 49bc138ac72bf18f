#pragma once
// The figures of a backtest as a text table (one column per profile), as JSON for
// scripts (counts, never only rates) and as an HTML page with the charts drawn as
// inline SVG.

#include "backtest/BacktestFigures.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

// The share of part in whole as "35.0 %" (one decimal, rounded half away from zero);
// "-" when whole is 0.
QString backtestRateText(int part, int whole);

// A row of the table: its label and a cell per profile, in the order of the profiles.
struct BacktestTableRow {
    QString label;
    QStringList cells;
};

// The words of the row labels: the text table's English, or Japanese for the window
// (the same rows and cells; reasons and "none" named in words).
enum class BacktestLabels { English, Japanese };

// The rows of the text table (without its header and the days left out), for a window
// that shows the same table.
QList<BacktestTableRow> backtestTableRows(const BacktestResult& result,
                                          BacktestLabels labels = BacktestLabels::English);

// The text table: a header of the period and the days, then a row per figure and a
// column per profile; the cells of hit figures read "7/20 (35.0 %)". Then the days left
// out, one a line.
QString backtestTextTable(const BacktestResult& result);

// The JSON document (UTF-8, indented):
//   {"days_read": N, "days_evaluated": N, "first_day": "YYYY-MM-DD", "last_day": ...,
//    "days_left_out": [{"archive": ..., "reason": ...}, ...],
//    "profiles": {"<name>": {"races": N, "runners": N,
//        "races_left_out": {"<reason>": N, ...}, "runners_left_out": {...},
//        "marks": {"◎": {"runners": N, "win": N, "top2": N, "top3": N}, "○": ..., "▲": ..., "rank1": ...},
//        "by_confidence": {"A": {"races": N, "◎runners": N, "◎win": N, "◎top2": N, "◎top3": N}, ...},
//        "by_surface": {...}, "by_distance": {...}, "by_runners": {...},
//        "bets": {"単勝": {"races": N, "hit": N, "combinations": N}, ...},
//        "◎_not_favourite": {"runners": N, "win": N, "top2": N, "top3": N},
//        "by_rank": [{"rank": 1, "runners": N, "win": N, "top2": N, "top3": N}, ...],
//        "days": [{"date": "YYYY-MM-DD", "races": N, "◎win": N, "◎top3": N}, ...]}}}
// where the figures of "days" are running totals.
QByteArray backtestJson(const BacktestResult& result);

// A whole HTML page (UTF-8): the table, and three charts in inline SVG: the ◎ win rate
// by confidence level per profile (bars), the win rate by overall rank per profile
// (calibration) and the running total of ◎ wins over the days.
QByteArray backtestHtml(const BacktestResult& result);

}  // namespace corvane
