#pragma once
// The settings record of the main window and its per-user store, the INI file
// ConfigFolder() + "QVP.ini" (UTF-8). Every value is stored as text: integers in
// decimal, booleans as "0" / "1". A missing key or an integer text that does not
// parse gives the default.
//
// Protected values (gIpatPass, gIpatPars, gProxyPassword) are stored as produced by
// EncryptCredential and decrypted when read:
//   - a gIpatPars or gProxyPassword that does not decrypt (the cipher rejects it, or a
//     non-empty stored value gives an empty text) was stored in the clear by an
//     earlier installation: it is taken as it is and stored protected at the next save;
//   - a gIpatPass that does not decrypt gives an empty value and a warning carrying
//     the cipher's message;
//   - when the key text itself is unusable (EKeyError) every protected value reads as
//     empty with a warning, and saving leaves the stored values as they are, so
//     nothing is ever written in the clear.
//
// SaveSettings rewrites only the keys it owns; every other key and section of the
// store (frmIpat, frmHaibun, Data, ...) stays as it was.

#include "analysis/RecommendedBets.h"
#include "base/IniFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace corvane {

class CredentialCipher;

struct Settings {
    // [Main]; a missing position means "centred": the window computes it.
    std::optional<int> MainLeft;
    std::optional<int> MainTop;
    std::array<int, kBetPanelCount> FrameIsOpen{1, 1, 1, 1, 1, 1};  // 0 or less: closed
    int gSkinNum = 0;                                             // 0 standard, 1 gold

    // [Custom]
    QStringList CustomNames;                        // "Names", joined by ";"
    QString CustomChecked = QStringLiteral("標準");  // "Checked"

    // [frmOption]
    QString gDataDir;  // default DataFolder + "WUX"
    int HistoryNum = 10;
    int gKyuyoDays = 75;
    int gDBMax = 20;
    bool gDBResize = true;
    int gDBWidth = 800;
    QString gProxyServer;
    int gProxyPort = 0;
    QString gProxyUserID;
    QString gProxyPassword;  // protected
    QString gIpatInetid;
    QString gIpatId;
    QString gIpatPass;  // protected
    QString gIpatPars;  // protected
    int gIpatWaitTime = 0;
    bool gIpatAutoTohyo = false;
    bool NifWeather = false;  // read only: never written

    // [Uma] horse-detail window
    std::optional<int> UmaLeft;
    std::optional<int> UmaTop;
    int UmaWidth = 542;
    int UmaHeight = 745;
    // [frmDB] all-index window
    std::optional<int> DBLeft;
    std::optional<int> DBTop;
    int DBWidth = 802;
    // [frmMeiba] famous-horse window
    std::optional<int> MeibaLeft;
    std::optional<int> MeibaTop;
    int MeibaWidth = 802;

    bool operator==(const Settings&) const = default;
};

// A protected value that could not be decrypted or encrypted: its key and the
// cipher's message.
struct SettingsWarning {
    QString key;
    QString message;
};

// The record of a first start. dataFolder: DataFolder, with its trailing '/'.
Settings DefaultSettings(const QString& dataFolder);

// "FrameIsOpen[" + n + "]"
QString FrameKey(int n);

Settings LoadSettings(const IniFile& store, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings = nullptr);
// Reads the store file (UTF-8; a missing file gives every default). A file that
// cannot be read gives the defaults and a warning with the key "QVP.ini".
Settings LoadSettings(const QString& storePath, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings = nullptr);

// Writes the record into store: Main (Left, Top, gSkinNum, the frames), Uma, frmDB,
// frmMeiba, frmOption (all but NifWeather), Custom. A position that is absent removes
// its key. Keys the record does not own are kept.
void SaveSettings(IniFile& store, const Settings& settings, CredentialCipher& cipher,
                  QList<SettingsWarning>* warnings = nullptr);
// Read-modify-write of the store file, written atomically (owner-only for a new
// file). False with the message naming the file and the reason when it fails.
bool SaveSettings(const QString& storePath, const Settings& settings, CredentialCipher& cipher,
                  QString* error = nullptr, QList<SettingsWarning>* warnings = nullptr);

}  // namespace corvane
