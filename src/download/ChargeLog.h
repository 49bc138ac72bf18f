#pragma once
// The charge log kakin.log of the data folder: one Shift_JIS line per bought file,
//   "yyyy/mm/dd hh:nn:ss" 4 blanks file name 4 blanks price + "円" 4 blanks
//   user ID + "@BIGLOBE" (provider BIGLOBE) or "@nifty" (any other), CR LF.

#include <QDateTime>
#include <QString>

namespace corvane {

enum class ChargeLogResult { Written, ReadOnly, Failed };

// The line without its CR LF.
QString chargeLogLine(const QDateTime& when, const QString& fileName, const QString& priceWithYen,
                      const QString& userId, const QString& provider);

// Creates the log empty when it is missing; a read-only log is left as it is.
// reason: the system's words when the line could not be written.
ChargeLogResult appendChargeLog(const QString& dataFolder, const QDateTime& when, const QString& fileName,
                                const QString& priceWithYen, const QString& userId, const QString& provider,
                                QString* reason = nullptr);

inline constexpr const char* kChargeLogName = "kakin.log";

}  // namespace corvane
