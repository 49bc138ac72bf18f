/*
 * Keeps one optional fixed date behind today() and now(); it is read from the environment on first
 * use, and setTodayForTests() replaces it.
 */
#include "base/Clock.h"

namespace corvane {
namespace {

std::optional<QDate>& fixedToday()
{
    static std::optional<QDate> today = [] () -> std::optional<QDate> {
        const QDate fromEnvironment =
            QDate::fromString(qEnvironmentVariable("CORVANE_TODAY"), QStringLiteral("yyyy-MM-dd"));
        if (fromEnvironment.isValid())
            return fromEnvironment;
        return std::nullopt;
    }();
    return today;
}

}  // namespace

QDate today()
{
    return fixedToday().value_or(QDate::currentDate());
}

QDateTime now()
{
    const QDateTime now = QDateTime::currentDateTime();
    return fixedToday() ? QDateTime(*fixedToday(), now.time()) : now;
}

void setTodayForTests(std::optional<QDate> today)
{
    // The environment is not read again: nullopt gives the system date even when CORVANE_TODAY is
    // set.
    fixedToday() = today;
}

}  // namespace corvane
