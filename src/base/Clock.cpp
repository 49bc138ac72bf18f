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

QDate Today()
{
    return fixedToday().value_or(QDate::currentDate());
}

QDateTime Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    return fixedToday() ? QDateTime(*fixedToday(), now.time()) : now;
}

void SetTodayForTests(std::optional<QDate> today)
{
    fixedToday() = today;
}

}  // namespace corvane
