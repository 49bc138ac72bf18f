#pragma once
// User profiles ("ユーザーカスタマイズ"): their files, the values the editor shows, the
// application of a profile to the evaluation and the editor's rules.
//
// A profile is the file DataFolder + "Customize/" + name + ".ctm", an INI file in
// Shift_JIS with CR LF line ends. The built-in standard profile "標準" has no file and
// switches nothing on.
//
// A profile name is used as a file name, so a name is accepted only when it names a
// file directly inside the profile folder: it is not empty, holds no "/", no "\",
// no NUL or other control character, and is neither "." nor "..". No path is ever
// built from any other name (profileFilePath gives an empty path for it).
//
// A key missing from a file takes a default that depends on who reads it:
//
//   key                     new profile   editor reads   evaluation reads
//   every Enabled           off           off            off
//   Distri1 … Distri5       20            20             "20"
//   Range                   100           100            "200"
//   Days                    180           180            "180"
//   Interval Value          4.0           5.0            "5.0"
//   Training5 (↑)           4.0           5.0            "8.0"
//   Training4 (良)          2.0           2.0            "4.0"
//   Training3 (→)           0.0           0.0            "0.0"
//   Training2 (降)          -2.0          -2.0           "-4.0"
//   Training1 (↓)           -4.0          -5.0           "-8.0"
//   Exception Value         60            60             "60"
//
// A flag is on when its value is a non-zero integer.

#include "analysis/CustomProfile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>

namespace corvane {

// --- names and files -------------------------------------------------------------------

// DataFolder + "Customize/" (dataFolder with or without its trailing '/').
QString profileFolder(const QString& dataFolder);

// True when name can be a profile file's name (see above). "標準" and names with ';'
// are safe as file names; the editor refuses them for other reasons.
bool isSafeProfileName(const QString& name);

// profileFolder(dataFolder) + name + ".ctm"; empty when the name is not safe or
// dataFolder is empty.
QString profileFilePath(const QString& dataFolder, const QString& name);

// Every "*.ctm" file in the profile folder and its subfolders (symbolic links to folders
// are not followed), sorted by path. Empty when the folder does not exist.
QStringList findProfileFiles(const QString& dataFolder);

// The profile name of a profile file: its file name without the ".ctm" extension.
QString profileNameOfFile(const QString& path);

// --- reading for the evaluation -----------------------------------------------------------

// The profile's values as texts, with the evaluation's defaults for missing keys; a
// missing file gives every default (all flags off). A file that exists but cannot be
// read gives the defaults and the message in *error (left untouched on success).
CustomProfile readEvaluationProfileFile(const QString& path, const QString& name, QString* error = nullptr);
// The same for the named profile's file below dataFolder (an unsafe name has no file).
CustomProfile readEvaluationProfile(const QString& dataFolder, const QString& name, QString* error = nullptr);

// --- the editor's values -------------------------------------------------------------------

// The optional rules, one check box of the editor each.
enum class ProfileOption {
    Distribution,  // run weights
    Distance,      // distance filter
    Course,        // venue filter
    MaxValue,      // best value
    Interval,      // rest deduction
    Training,      // training adjustment
    Track,         // surface filter
    Exception,     // exclusion of one very low run
};

class ProfileOptionSet {
public:
    constexpr ProfileOptionSet() = default;
    constexpr ProfileOptionSet(std::initializer_list<ProfileOption> options)
    {
        for (ProfileOption o : options)
            set(o);
    }
    constexpr bool has(ProfileOption o) const { return (bits_ & bit(o)) != 0; }
    constexpr void set(ProfileOption o, bool on = true) { bits_ = on ? (bits_ | bit(o)) : (bits_ & ~bit(o)); }
    constexpr bool operator==(const ProfileOptionSet&) const = default;

private:
    static constexpr unsigned bit(ProfileOption o) { return 1u << static_cast<unsigned>(o); }
    unsigned bits_ = 0;
};

// What the editor shows: the name field, the eight check boxes and their value fields.
// Integer fields hold integers; decimal fields hold values with one decimal, written
// as formatOneDecimal shows them ("4.0", "-2.0"). The member defaults are the
// editor's defaults for keys missing from a file; newProfileEditorValues gives those
// of a new profile.
struct ProfileEditorValues {
    QString name;

    bool distribution = false;
    std::array<int, 5> distri{20, 20, 20, 20, 20};  // index 0 = Distri1 ("1走前") … 4 = Distri5 ("5走前"); 0 … 100
    bool distance = false;
    int range = 100;  // metres, 0 … 999
    bool course = false;
    bool maxValue = false;
    bool interval = false;
    int intervalDays = 180;       // 0 … 9999
    double intervalValue = 5.0;   // 0 … 9999
    bool training = false;
    // index 0 = Training1 (↓), 1 = Training2 (降), 2 = Training3 (→), 3 = Training4 (良),
    // 4 = Training5 (↑); -100 … 100
    std::array<double, 5> trainingValue{-5.0, -2.0, 0.0, 2.0, 5.0};
    bool track = false;
    bool exception = false;
    int exceptionValue = 60;  // 0 … 100

    bool& flag(ProfileOption option);
    bool flag(ProfileOption option) const;
    ProfileOptionSet ticked() const;

    bool operator==(const ProfileEditorValues&) const = default;
};

// The editor's contents for "新規追加(&N)": empty name, every rule off.
ProfileEditorValues newProfileEditorValues();

// The editor's contents for a profile file, with the editor's defaults for missing keys.
// A value that is not a number also takes the default; a value outside its field's
// range is brought into it (as the field would), a decimal is rounded to one place.
// name goes into the name field. Missing file and read errors as for the evaluation.
ProfileEditorValues readProfileEditorValuesFile(const QString& path, const QString& name, QString* error = nullptr);
ProfileEditorValues readProfileEditorValues(const QString& dataFolder, const QString& name, QString* error = nullptr);

// Writes every key in this order, values as the editor shows them ("20", "100",
// "180", "4.0", "-2.0", "60"; flags "1" / "0"):
//   [Distribution] Enabled Distri5 Distri4 Distri3 Distri2 Distri1  [Distance] Enabled Range
//   [Course] Enabled  [MaxValue] Enabled  [Interval] Enabled Days Value
//   [Training] Enabled Training5 … Training1  [Track] Enabled  [Exception] Enabled Value
// The file is replaced whole (atomically) or left as it was; its folder is created
// when missing. On failure *error holds the reason.
bool writeProfileFile(const QString& path, const ProfileEditorValues& values, QString* error = nullptr);
// The same for profileFilePath(dataFolder, values.name); false for an unsafe name.
bool writeProfile(const QString& dataFolder, const ProfileEditorValues& values, QString* error = nullptr);

// --- applying a profile ----------------------------------------------------------------------

struct ProfileApplyOutcome {
    bool applied = false;   // false: show message; the evaluation settings stay as they were
    CustomProfile profile;  // when applied: the values to put in effect
    QString statusText;     // when applied: status-bar panel 1 (empty for "標準")
    QString message;        // when refused: the message box text
};

// Makes the named profile the one the evaluation uses. "標準" gives the standard
// profile and an empty status text. A name whose file does not exist (an unsafe name
// has none) is refused with "カスタマイズファイル(*.ctm)が見つかりませんでした。
// \r\n\r\nこのカスタマイズは無効です。"; a file that cannot be read is refused with the
// reason. Otherwise the file's values with the evaluation defaults and
// "ユーザーカスタマイズ [" + name + "] が選択されています".
//
// Whether the race on screen is evaluated again (when the race card is shown and a
// race is current) is the caller's business, as is moving the menu's mark.
ProfileApplyOutcome applyProfile(const QString& dataFolder, const QString& name);

// "ユーザーカスタマイズ [" + name + "] が選択されています"; empty for "標準".
QString profileStatusText(const QString& name);

// --- the editor's rules ------------------------------------------------------------------------

// "&OK" is enabled only while the name field is not empty.
bool profileEditorOkEnabled(const QString& name);

// The message shown when justTicked has been ticked while a conflicting box of ticked
// is ticked (the editor then unticks justTicked); empty when there is no conflict.
// ticked may or may not contain justTicked. Conflicts: run weights with distance,
// venue and best value; distance and venue with run weights and best value; best
// value with run weights, distance, venue and the exclusion of a low run, which in
// turn has a fixed message naming best value. Rest deduction, training and surface
// filter combine with everything.
QString exclusiveOptionMessage(ProfileOptionSet ticked, ProfileOption justTicked);

// The first refusal of the name field (in this order): "標準" (after trimming), ';',
// then the names that cannot be file names: empty, "/", "\", control characters
// (NUL included), "." and "..". Empty when the name is acceptable.
QString profileNameMessage(const QString& name);

}  // namespace corvane
