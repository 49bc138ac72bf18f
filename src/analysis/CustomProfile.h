#pragma once
// The evaluation settings of the active user profile: which optional rules shape a
// runner's overall index, and their values. Values are kept as the texts read from
// the profile file; the evaluation converts them when it uses them, so a value that
// is not a number stops the evaluation with a conversion error.
//
// The defaults are those the evaluation uses for a key missing from a file; the
// standard profile "標準" has no file and so switches nothing on.

#include <QString>

#include <array>

namespace corvane {

inline constexpr const char* kStandardProfileName = "標準";

struct CustomProfile {
    QString name = QString::fromUtf8(kStandardProfileName);

    // [Distribution] run weights in percent; index 0 = Distri1 ("1走前") … 4 = Distri5 ("5走前")
    bool distribution = false;
    std::array<QString, 5> distri{QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("20"),
                                  QStringLiteral("20"), QStringLiteral("20")};
    // [Distance] average only over runs within ± range metres of today's distance
    bool distance = false;
    QString range = QStringLiteral("200");
    // [Course] average only over runs at today's venue
    bool course = false;
    // [MaxValue] best run index instead of the average
    bool maxValue = false;
    // [Interval] deduct value after a rest of more than days
    bool interval = false;
    QString intervalDays = QStringLiteral("180");
    QString intervalValue = QStringLiteral("5.0");
    // [Training] added by training evaluation; index 0 = Training1 (↓), 1 = Training2 (降),
    // 2 = Training3 (→), 3 = Training4 (良), 4 = Training5 (↑)
    bool training = false;
    std::array<QString, 5> trainingValue{QStringLiteral("-8.0"), QStringLiteral("-4.0"), QStringLiteral("0.0"),
                                         QStringLiteral("4.0"), QStringLiteral("8.0")};
    // [Track] only runs on today's surface
    bool track = false;
    // [Exception] drop one run index at least value below the second-lowest
    bool exception = false;
    QString exceptionValue = QStringLiteral("60");

    bool operator==(const CustomProfile&) const = default;
};

}  // namespace corvane
