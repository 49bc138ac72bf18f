#pragma once
// The settings record of the main window and its per-user store, the INI file
// configFolder() + "QVP.ini" (UTF-8). Every value is stored as text: integers in
// decimal, booleans as "0" / "1". A missing key or an integer text that does not
// parse gives the default.
//
// Protected values (ipatPassword, ipatParsNumber, proxyPassword) are stored as produced by
// encryptCredential and decrypted when read:
//   - a ipatParsNumber or proxyPassword that does not decrypt (the cipher rejects it, or a
//     non-empty stored value gives an empty text) was stored in the clear by an
//     earlier installation: it is taken as it is and stored protected at the next save;
//   - a ipatPassword that does not decrypt gives an empty value and a warning carrying
//     the cipher's message;
//   - when the key text itself is unusable (CipherKeyError) every protected value reads as
//     empty with a warning, and saving leaves the stored values as they are, so
//     nothing is ever written in the clear.
//
// saveSettings rewrites only the keys it owns; every other key and section of the
// store (frmIpat, frmHaibun, Data, ...) stays as it was.

#include "analysis/RecommendedBets.h"
#include "base/IniFile.h"
#include "indexdb/AllIndexList.h"
#include "racecard/RaceCard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace corvane {

class CredentialCipher;

struct Settings {
    // [Main]; a missing position means "centred": the window computes it.
    std::optional<int> mainLeft;
    std::optional<int> mainTop;
    std::array<int, kBetPanelCount> frameIsOpen{1, 1, 1, 1, 1, 1};  // 0 or less: closed
    int skin = 0;                                             // 0 standard, 1 gold

    // [Custom]
    QStringList profileNames;                        // "Names", joined by ";"
    QString checkedProfile = QStringLiteral("標準");  // "Checked"

    // [frmOption]
    QString dataDir;  // default DataFolder + "WUX"
    // "HistoryNum": brought into RecentFiles::kMinLength..kMaxLength when read and saved
    int historyCount = 10;
    int restDays = kDefaultRestDays;
    int allIndexRuns = kDefaultAllIndexRuns;
    bool autoResize = true;
    int autoResizeMaxWidth = 800;
    QString proxyServer;
    int proxyPort = 0;
    QString proxyUserId;
    QString proxyPassword;  // protected
    QString ipatInetId;
    QString ipatUserId;
    QString ipatPassword;  // protected
    QString ipatParsNumber;  // protected
    int ipatWaitTime = 0;
    bool ipatAutoVote = false;
    bool niftyWeather = false;  // read only: never written

    // [Uma] horse-detail window
    std::optional<int> horseDetailLeft;
    std::optional<int> horseDetailTop;
    int horseDetailWidth = 542;
    int horseDetailHeight = 745;
    // [frmDB] all-index window
    std::optional<int> allIndexLeft;
    std::optional<int> allIndexTop;
    int allIndexWidth = 802;
    // [frmMeiba] famous-horse window
    std::optional<int> famousLeft;
    std::optional<int> famousTop;
    int famousWidth = 802;

    bool operator==(const Settings&) const = default;
};

// A protected value that could not be decrypted or encrypted: its key and the
// cipher's message.
struct SettingsWarning {
    QString key;
    QString message;
};

// The record of a first start. dataFolder: DataFolder, with its trailing '/'.
Settings defaultSettings(const QString& dataFolder);

// "frameIsOpen[" + n + "]"
QString frameKey(int n);

Settings loadSettings(const IniFile& store, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings = nullptr);
// Reads the store file (UTF-8; a missing file gives every default). A file that
// cannot be read gives the defaults and a warning with the key "QVP.ini".
Settings loadSettings(const QString& storePath, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings = nullptr);

// Writes the record into store: Main (Left, Top, skin, the frames), Uma, frmDB,
// frmMeiba, frmOption (all but niftyWeather), Custom. A position that is absent removes
// its key. Keys the record does not own are kept.
void saveSettings(IniFile& store, const Settings& settings, CredentialCipher& cipher,
                  QList<SettingsWarning>* warnings = nullptr);
// Read-modify-write of the store file, written atomically and owner-only (0600, also
// when the file was readable by others before: it holds the protected values). False
// with the message naming the file and the system's reason when it fails; the file is
// then as it was.
bool saveSettings(const QString& storePath, const Settings& settings, CredentialCipher& cipher,
                  QString* error = nullptr, QList<SettingsWarning>* warnings = nullptr);

}  // namespace corvane
