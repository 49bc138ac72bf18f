/*
 * Reads and writes evaluation profiles as Shift-JIS INI files in the "Customize" folder, and holds
 * the rules the profile editor applies to names and option ticks. A profile name becomes a path in
 * profileFilePath, and an empty path is the sign that no file can be addressed. The same file has
 * two readers: the evaluation one keeps the numbers as text, the editor one converts and limits
 * them. applyProfile sits on the evaluation reader and turns a missing or unreadable file into a
 * message in place of a profile.
 */
#include "analysis/ProfileFile.h"

#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/TextHelpers.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// These section and key names are shared by both readers and the writer. Changing one makes
// profiles already on disk lose that setting on the next read.
const QString kDistribution = QStringLiteral("Distribution");
const QString kDistance = QStringLiteral("Distance");
const QString kCourse = QStringLiteral("Course");
const QString kMaxValue = QStringLiteral("MaxValue");
const QString kInterval = QStringLiteral("Interval");
const QString kTraining = QStringLiteral("Training");
const QString kTrack = QStringLiteral("Track");
const QString kException = QStringLiteral("Exception");
const QString kEnabled = QStringLiteral("Enabled");
const QString kExtension = QStringLiteral(".ctm");

// Keys count from 1 while the arrays count from 0, so element 0 is stored as "Distri1".
QString distriKey(int number)  // 1 … 5
{
    return QStringLiteral("Distri") + QString::number(number);
}

QString trainingKey(int number)  // 1 … 5
{
    return QStringLiteral("Training") + QString::number(number);
}

bool isStandard(const QString& name)
{
    return name == QString::fromUtf8(kStandardProfileName);
}

// Always returns an IniFile, even after a failed load, so the callers can go on reading with their
// fallbacks. An empty path is not reported as an error. error is written only on failure; a caller
// that tests it must pass an empty string.
IniFile readProfileIni(const QString& path, QString* error)
{
    IniFile ini(path, IniEncoding::ShiftJis);
    if (path.isEmpty())
        return ini;
    QString message;
    if (!ini.load(&message) && error)
        *error = message;
    return ini;
}

// Text that is not an integer gives the fallback as it stands, while a number out of range is
// moved to the nearest limit: with 0 to 999, "1200" becomes 999 and "abc" keeps the fallback.
int editorInteger(const IniFile& ini, const QString& section, const QString& key, int fallback, int low, int high)
{
    int value = 0;
    if (!parseInt(ini.readString(section, key), &value))
        return fallback;
    return std::clamp(value, low, high);
}

double editorDecimal(const IniFile& ini, const QString& section, const QString& key, double fallback, double low,
                     double high)
{
    const QString text = ini.readString(section, key);
    if (!isNumber(text))
        return fallback;
    const double value = toRealOrZero(text);
    // NaN must be caught here, because std::clamp would let it through: both of its comparisons
    // are false.
    if (std::isnan(value))
        return fallback;
    // one place, rounded as the field shows it
    return toRealOrZero(formatOneDecimal(std::clamp(value, low, high)));
}

// Only options that can appear in a conflict list have a text; Interval, Training and Track
// combine with everything and yield an empty string.
QString conflictLine(ProfileOption option)
{
    switch (option) {
    case ProfileOption::Distribution:
        return QStringLiteral("「5走前～1走前のそれぞれに対して、重み付けを指定して総合指数を算出」");
    case ProfileOption::Distance:
        return QStringLiteral("「今回走る距離と近い距離の指数を重視して\r\n総合指数を算出」");
    case ProfileOption::Course:
        return QStringLiteral("「今回走るコースの指数を重視して総合指数を算出」");
    case ProfileOption::MaxValue:
        return QStringLiteral("「最高値を総合指数とする」");
    case ProfileOption::Exception:
        return QStringLiteral("「1走だけ極端に低い指数がある場合、その指数を除外して総合指数を算出」");
    default:
        return {};
    }
}

const QString kConflictHead = QStringLiteral("このカスタマイズは以下のカスタマイズと\r\n併用することはできません。\r\n"
                                             "以下の項目のチェックをすべて外してから\r\n選択してください。\r\n\r\n");

bool hasControlCharacter(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

}  // namespace

// --- names and files ---------------------------------------------------------------------

QString profileFolder(const QString& dataFolder)
{
    return withTrailingSlash(dataFolder) + QStringLiteral("Customize/");
}

// The name must work as a single path component, since it is appended to the folder unchanged.
// Keep these tests in step with profileNameMessage, which explains each refusal to the user.
bool isSafeProfileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !hasControlCharacter(name) && name != QLatin1String(".") && name != QLatin1String("..");
}

// Empty when the data folder is empty or the name is refused; callers test for that before using
// the path.
QString profileFilePath(const QString& dataFolder, const QString& name)
{
    if (dataFolder.isEmpty() || !isSafeProfileName(name))
        return {};
    return profileFolder(dataFolder) + name + kExtension;
}

// Returns full paths, including hidden files and those in subfolders. The suffix test is
// case-sensitive, so "a.CTM" is left out. The list is sorted because QDirIterator guarantees no
// order.
QStringList findProfileFiles(const QString& dataFolder)
{
    QStringList files;
    if (dataFolder.isEmpty())
        return files;
    QDirIterator it(profileFolder(dataFolder), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(kExtension))
            files.append(path);
    }
    files.sort();
    return files;
}

QString profileNameOfFile(const QString& path)
{
    // Removes just one suffix, so other dots in the name survive: "a.b.ctm" gives "a.b".
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(kExtension))
        name.chop(kExtension.size());
    return name;
}

// --- reading for the evaluation -------------------------------------------------------------

CustomProfile readEvaluationProfileFile(const QString& path, const QString& name, QString* error)
{
    const IniFile ini = readProfileIni(path, error);
    CustomProfile p;
    p.name = name;
    p.distribution = ini.readBool(kDistribution, kEnabled, false);
    // Each field is passed as its own fallback, so a key the file lacks keeps the default set by
    // CustomProfile. The text is taken over unchecked, without the limits the editor applies.
    for (int i = 0; i < 5; ++i)
        p.distri[i] = ini.readString(kDistribution, distriKey(i + 1), p.distri[i]);
    p.distance = ini.readBool(kDistance, kEnabled, false);
    p.range = ini.readString(kDistance, QStringLiteral("Range"), p.range);
    p.course = ini.readBool(kCourse, kEnabled, false);
    p.maxValue = ini.readBool(kMaxValue, kEnabled, false);
    p.interval = ini.readBool(kInterval, kEnabled, false);
    p.intervalDays = ini.readString(kInterval, QStringLiteral("Days"), p.intervalDays);
    p.intervalValue = ini.readString(kInterval, QStringLiteral("Value"), p.intervalValue);
    p.training = ini.readBool(kTraining, kEnabled, false);
    for (int i = 0; i < 5; ++i)
        p.trainingValue[i] = ini.readString(kTraining, trainingKey(i + 1), p.trainingValue[i]);
    p.track = ini.readBool(kTrack, kEnabled, false);
    p.exception = ini.readBool(kException, kEnabled, false);
    p.exceptionValue = ini.readString(kException, QStringLiteral("Value"), p.exceptionValue);
    return p;
}

// A name that yields no path gives a profile of defaults with error untouched; applyProfile
// therefore checks the path itself first.
CustomProfile readEvaluationProfile(const QString& dataFolder, const QString& name, QString* error)
{
    return readEvaluationProfileFile(profileFilePath(dataFolder, name), name, error);
}

// --- the editor's values ----------------------------------------------------------------------

bool& ProfileEditorValues::flag(ProfileOption option)
{
    switch (option) {
    case ProfileOption::Distribution: return distribution;
    case ProfileOption::Distance: return distance;
    case ProfileOption::Course: return course;
    case ProfileOption::MaxValue: return maxValue;
    case ProfileOption::Interval: return interval;
    case ProfileOption::Training: return training;
    case ProfileOption::Track: return track;
    // Exception leaves the switch and shares the final return, which also gives the function a
    // result for a value outside the enum.
    case ProfileOption::Exception: break;
    }
    return exception;
}

bool ProfileEditorValues::flag(ProfileOption option) const
{
    // The non-const overload only selects a member and writes nothing, so casting away const here
    // modifies no object.
    return const_cast<ProfileEditorValues*>(this)->flag(option);
}

ProfileOptionSet ProfileEditorValues::ticked() const
{
    ProfileOptionSet set;
    // Relies on the enum values running without gaps from 0 to Exception as the last. An option
    // added after Exception would be missed.
    for (int o = 0; o <= static_cast<int>(ProfileOption::Exception); ++o)
        set.set(static_cast<ProfileOption>(o), flag(static_cast<ProfileOption>(o)));
    return set;
}

// Starting values for a new profile only. readProfileEditorValuesFile begins from the plain member
// defaults, so a key missing from a file does not receive these numbers.
ProfileEditorValues newProfileEditorValues()
{
    ProfileEditorValues v;
    v.intervalValue = 4.0;
    v.trainingValue = {-4.0, -2.0, 0.0, 2.0, 4.0};
    return v;
}

ProfileEditorValues readProfileEditorValuesFile(const QString& path, const QString& name, QString* error)
{
    // Same keys as the evaluation reader, but each number is made to fit its limits: a stored
    // Distri1 of 150 arrives as 100. Saving afterwards writes the adjusted value back.
    const IniFile ini = readProfileIni(path, error);
    ProfileEditorValues v;
    v.name = name;
    v.distribution = ini.readBool(kDistribution, kEnabled, false);
    for (int i = 0; i < 5; ++i)
        v.distri[i] = editorInteger(ini, kDistribution, distriKey(i + 1), v.distri[i], 0, 100);
    v.distance = ini.readBool(kDistance, kEnabled, false);
    v.range = editorInteger(ini, kDistance, QStringLiteral("Range"), v.range, 0, 999);
    v.course = ini.readBool(kCourse, kEnabled, false);
    v.maxValue = ini.readBool(kMaxValue, kEnabled, false);
    v.interval = ini.readBool(kInterval, kEnabled, false);
    v.intervalDays = editorInteger(ini, kInterval, QStringLiteral("Days"), v.intervalDays, 0, 9999);
    v.intervalValue = editorDecimal(ini, kInterval, QStringLiteral("Value"), v.intervalValue, 0, 9999);
    v.training = ini.readBool(kTraining, kEnabled, false);
    for (int i = 0; i < 5; ++i)
        v.trainingValue[i] = editorDecimal(ini, kTraining, trainingKey(i + 1), v.trainingValue[i], -100, 100);
    v.track = ini.readBool(kTrack, kEnabled, false);
    v.exception = ini.readBool(kException, kEnabled, false);
    v.exceptionValue = editorInteger(ini, kException, QStringLiteral("Value"), v.exceptionValue, 0, 100);
    return v;
}

ProfileEditorValues readProfileEditorValues(const QString& dataFolder, const QString& name, QString* error)
{
    return readProfileEditorValuesFile(profileFilePath(dataFolder, name), name, error);
}

bool writeProfileFile(const QString& path, const ProfileEditorValues& v, QString* error)
{
    // Values are written without range checks, and the evaluation reader applies none either, so v
    // must already be within the limits used in readProfileEditorValuesFile. Decimals go out with
    // one place, matching the rounding in editorDecimal.
    IniFile ini(path, IniEncoding::ShiftJis);
    ini.writeBool(kDistribution, kEnabled, v.distribution);
    for (int number = 5; number >= 1; --number)
        ini.writeInteger(kDistribution, distriKey(number), v.distri[number - 1]);
    ini.writeBool(kDistance, kEnabled, v.distance);
    ini.writeInteger(kDistance, QStringLiteral("Range"), v.range);
    ini.writeBool(kCourse, kEnabled, v.course);
    ini.writeBool(kMaxValue, kEnabled, v.maxValue);
    ini.writeBool(kInterval, kEnabled, v.interval);
    ini.writeInteger(kInterval, QStringLiteral("Days"), v.intervalDays);
    ini.writeString(kInterval, QStringLiteral("Value"), formatOneDecimal(v.intervalValue));
    ini.writeBool(kTraining, kEnabled, v.training);
    for (int number = 5; number >= 1; --number)
        ini.writeString(kTraining, trainingKey(number), formatOneDecimal(v.trainingValue[number - 1]));
    ini.writeBool(kTrack, kEnabled, v.track);
    ini.writeBool(kException, kEnabled, v.exception);
    ini.writeInteger(kException, QStringLiteral("Value"), v.exceptionValue);
    return ini.save(error);
}

// Refuses only names that cannot form a path. The standard name and names with ";" are caught by
// profileNameMessage, which has to be consulted before saving.
bool writeProfile(const QString& dataFolder, const ProfileEditorValues& values, QString* error)
{
    const QString path = profileFilePath(dataFolder, values.name);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("名称「%1」はカスタマイズファイルの名前に使用できません。").arg(values.name);
        return false;
    }
    return writeProfileFile(path, values, error);
}

// --- applying a profile -------------------------------------------------------------------------

QString profileStatusText(const QString& name)
{
    if (isStandard(name))
        return {};
    return QStringLiteral("ユーザーカスタマイズ [") + name + QStringLiteral("] が選択されています");
}

ProfileApplyOutcome applyProfile(const QString& dataFolder, const QString& name)
{
    ProfileApplyOutcome out;
    // The standard profile needs no file: it counts as applied, with the profile left at its
    // defaults and no status text.
    if (isStandard(name)) {
        out.applied = true;
        return out;
    }
    const QString path = profileFilePath(dataFolder, name);
    // Tested before reading, because readProfileIni accepts an empty path silently and the user
    // would get a profile of defaults without any message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        out.message = QStringLiteral(
            "カスタマイズファイル(*.ctm)が見つかりませんでした。\r\n\r\nこのカスタマイズは無効です。");
        return out;
    }
    // Starts empty, so any text after the read means the load failed. The profile and status text
    // are handed over only when it is still empty.
    QString error;
    CustomProfile profile = readEvaluationProfileFile(path, name, &error);
    if (!error.isEmpty()) {
        out.message = error;
        return out;
    }
    out.applied = true;
    out.profile = std::move(profile);
    out.statusText = profileStatusText(name);
    return out;
}

// --- the editor's rules ------------------------------------------------------------------------------

bool profileEditorOkEnabled(const QString& name)
{
    // Enables OK for any non-empty name, even one of blanks; the remaining name rules are left to
    // profileNameMessage.
    return !name.isEmpty();
}

// Returns an empty string when the new tick is allowed. justTicked may already be in ticked, since
// no option is listed as its own conflict.
QString exclusiveOptionMessage(ProfileOptionSet ticked, ProfileOption justTicked)
{
    using O = ProfileOption;
    // Exception clashes with MaxValue alone, and this message names it in a short form instead of
    // using conflictLine.
    if (justTicked == O::Exception) {
        if (!ticked.has(O::MaxValue))
            return {};
        return kConflictHead + QStringLiteral("最高値を総合指数とする");
    }
    ProfileOptionSet conflicts;
    // The pairs are symmetric: if A lists B, B lists A, so the order of ticking does not matter.
    // Keep it so when adding an option. Distance and Course may be used together.
    switch (justTicked) {
    case O::Distribution: conflicts = {O::Distance, O::Course, O::MaxValue}; break;
    case O::Distance:
    case O::Course: conflicts = {O::Distribution, O::MaxValue}; break;
    case O::MaxValue: conflicts = {O::Distribution, O::Distance, O::Course, O::Exception}; break;
    default: return {};
    }
    QString lines;
    // Lists only the conflicts that are ticked, in this fixed order. Ticking MaxValue while Course
    // and Distance are on gives the Distance line, then the Course line.
    for (O o : {O::Distribution, O::Distance, O::Course, O::MaxValue, O::Exception})
        if (conflicts.has(o) && ticked.has(o))
            lines += conflictLine(o) + QStringLiteral("\r\n");
    return lines.isEmpty() ? QString() : kConflictHead + lines;
}

// Reports the first rule the name breaks, or an empty string if it breaks none. Trimming applies
// only to the standard-name comparison, so that name with blanks around it is refused too.
// Everything isSafeProfileName rejects is covered here, so an accepted name can form a path once a
// data folder is set.
QString profileNameMessage(const QString& name)
{
    const QString change = QStringLiteral("他の名称に変更してください。");
    if (isStandard(name.trimmed()))
        return QStringLiteral("「標準」を名称として使用することはできません。") + change;
    if (name.contains(QLatin1Char(';')))
        return QStringLiteral("名称に「；」を含むことはできません。") + change;
    if (name.isEmpty())
        return QStringLiteral("名称を入力してください。");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("名称に「/」を含むことはできません。") + change;
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("名称に「\\」を含むことはできません。") + change;
    if (hasControlCharacter(name))
        return QStringLiteral("名称に制御文字を含むことはできません。") + change;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("「") + name + QStringLiteral("」を名称として使用することはできません。") + change;
    return {};
}

}  // namespace corvane
