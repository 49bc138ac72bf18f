#pragma once
// The program's one clock. "Today" is the system date, unless the environment variable
// CORVANE_TODAY (YYYY-MM-DD) or a test sets it, so that outputs that depend on the date
// (rest lengths, blank run dates) can be reproduced.

#include <QDate>
#include <QDateTime>

#include <optional>

namespace corvane {

QDate today();
QDateTime now();  // today's date at the current local time

// For tests: a fixed today (nullopt goes back to the system date).
void setTodayForTests(std::optional<QDate> today);

}  // namespace corvane
