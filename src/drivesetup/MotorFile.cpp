/*
 * Reads, checks and writes motor files, each a database whose MotorList table holds one motor row.
 * ReadMotorFileRecord turns the first row into a MotorFileRecord through Number and Text.
 * ReadOrTell adds the refusal of a blank number column and the single message. Each loader then
 * copies its own part of the record into the editor texts, a DriveSetup or a QuellixLCopy.
 * WriteMotorFileRecord goes the other way from editor texts, and the creation and rewrite of user
 * files pass through it, while rewrite and deletion both need UserFileMayChange first.
 */
#include "MotorFile.h"

#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// Column names of MotorList.
namespace col {
const QString Kt = QStringLiteral("Kt");
const QString OperatingCurrent = QStringLiteral("Operating Current");
const QString Isat = QStringLiteral("Isat");
const QString IGEN = QStringLiteral("IGEN");
const QString Inertia = QStringLiteral("Inertia");
const QString ToothCount = QStringLiteral("Tooth Count");
const QString JerkFilterGain = QStringLiteral("JerkFilterGain");
const QString JerkFilterFF = QStringLiteral("JerkFilterFF");
const QString TestSpeed[3] = {QStringLiteral("Test Speed 1"), QStringLiteral("Test Speed 2"),
                              QStringLiteral("Test Speed 3")};
const QString ThirdAmplitude = QStringLiteral("3rdAmplitude");
const QString ThirdPhase = QStringLiteral("3rdPhase");
const QString AntiResGainA = QStringLiteral("AntiResGainA");
const QString AntiResGainB = QStringLiteral("AntiResGainB");
const QString EncoderResolution = QStringLiteral("Encoder Resolution");
const QString MotorModelName = QStringLiteral("MotorModelName");
const QString ParaName = QStringLiteral("ParaName");
}  // namespace col

// Every file the writer stores gets this resolution, whatever the editor shows, because the texts
// carry no resolution of their own.
constexpr std::int32_t kWrittenEncoderResolution = 2000;

// Lets each check fail inside one expression: the reason is written only when the caller asked for
// one, and the result is always false so it can be returned directly.
bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// A column of the current row as a number: NULL and blank text are 0; other text must be a number.
bool Number(const Recordset& rs, const QString& column, double& out, QString* why, QString* empty = nullptr)
{
    // A missing column is an error, unlike a blank one, which is only noted.
    const int c = rs.columnIndex(column);
    if (c < 0)
        return Fail(why, QStringLiteral("it has no column \"%1\"").arg(column));
    const QVariant v = rs.value(c);
    // Only the first blank column is kept: later ones find the name already set and leave it, so
    // the message names the earliest column in reading order.
    if (v.isNull() || v.toString().trimmed().isEmpty()) {
        if (empty && empty->isEmpty())
            *empty = column;
    }
    // NULL reads as 0 and succeeds; the file is refused later, by ReadOrTell through the noted
    // column, not here.
    if (v.isNull()) {
        out = 0;
        return true;
    }
    bool ok = false;
    double d = 0;
    // Text columns are parsed after trimming, so " 1.5 " reads as 1.5 and a blank string as 0;
    // other types go through QVariant's own conversion.
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
        const QString text = v.toString().trimmed();
        d = text.isEmpty() ? 0 : text.toDouble(&ok);
        ok = ok || text.isEmpty();
    } else {
        d = v.toDouble(&ok);
    }
    // Infinite and NaN results are refused like text that is not a number, so every number taken
    // from a file is finite.
    if (!ok || !std::isfinite(d))
        return Fail(why,
                    QStringLiteral("its column \"%1\" holds \"%2\", which is not a number").arg(column, v.toString()));
    out = d;
    return true;
}

bool Text(const Recordset& rs, const QString& column, QString& out, QString* why)
{
    const int c = rs.columnIndex(column);
    if (c < 0)
        return Fail(why, QStringLiteral("it has no column \"%1\"").arg(column));
    // NULL becomes an empty string; a text column never sets the noted empty column.
    out = rs.value(c).isNull() ? QString() : rs.value(c).toString();
    return true;
}

// The name of a motor file written by the program: the model name up to its first blank.
QString NameFromModelName(const QString& model)
{
    // Example: "Demo Stepper Motor" gives "Demo", the name the writer started from; a model name
    // without a blank is returned whole.
    const qsizetype blank = model.indexOf(u' ');
    return blank < 0 ? model : model.left(blank);
}

bool IsRegularFile(const QString& path)
{
    const QFileInfo info(path);
    // A symbolic link is refused even when it points to a regular file.
    return info.isFile() && !info.isSymLink();
}

}  // namespace

bool ReadMotorFileRecord(const QString& path, MotorFileRecord& record, QString* why)
{
    // Each failure passes on the database's or the recordset's own error text as the reason.
    Database db;
    if (!db.open(path))
        return Fail(why, db.errorString());
    Recordset rs;
    if (!rs.open(db, kMotorTable))
        return Fail(why, rs.errorString());
    // An empty table is refused; when the table has several rows, only the first is read.
    if (rs.recordCount() == 0)
        return Fail(why, QStringLiteral("its table \"%1\" has no row").arg(kMotorTable));
    rs.moveFirst();
    // Filled in a local record so that `record` is left untouched by any failure.
    MotorFileRecord r;
    QString* e = &r.EmptyColumn;
    // The && chain stops at the first column that is missing or not a number, so `why` names that
    // one; a blank column does not stop it.
    const bool ok = Number(rs, col::Kt, r.Kt, why, e) && Number(rs, col::OperatingCurrent, r.OperatingCurrent, why, e)
        && Number(rs, col::Isat, r.Isat, why, e) && Number(rs, col::IGEN, r.IGEN, why, e)
        && Number(rs, col::Inertia, r.Inertia, why, e) && Number(rs, col::ToothCount, r.ToothCount, why, e)
        && Number(rs, col::JerkFilterGain, r.JerkFilterGain, why, e)
        && Number(rs, col::JerkFilterFF, r.JerkFilterFF, why, e)
        && Number(rs, col::TestSpeed[0], r.TestSpeeds[0], why, e)
        && Number(rs, col::TestSpeed[1], r.TestSpeeds[1], why, e)
        && Number(rs, col::TestSpeed[2], r.TestSpeeds[2], why, e)
        && Number(rs, col::ThirdAmplitude, r.ThirdAmplitude, why, e)
        && Number(rs, col::ThirdPhase, r.ThirdPhase, why, e) && Number(rs, col::AntiResGainA, r.AntiResGainA, why, e)
        && Number(rs, col::AntiResGainB, r.AntiResGainB, why, e)
        && Number(rs, col::EncoderResolution, r.EncoderResolution, why, e)
        && Text(rs, col::MotorModelName, r.MotorModelName, why);
    // ParaName is read only when present, and its result is ignored, so it can never make the read
    // fail.
    if (!ok)
        return false;
    // No reader takes the parameter-set name; a file without it is still a motor file.
    if (rs.hasColumn(col::ParaName))
        Text(rs, col::ParaName, r.ParaName, why);
    record = r;
    return true;
}

void TellUnreadableMotorFile(Prompts& prompts, const QString& path, const QString& why)
{
    prompts.tell(QString(), QStringLiteral("The motor file %1 cannot be read: %2.").arg(path, why),
                 PromptIcon::Critical);
}

std::int32_t TestSpeedSourceCode(const MotorFileRecord& record)
{
    // Bit i is set when test speed i+1 is non-zero: speeds {5, 0, 2} give 1 + 4 = 5, and all three
    // give 7, kAllTestSpeedsHeld.
    std::int32_t code = 0;
    for (int i = 0; i < 3; ++i)
        if (record.TestSpeeds[static_cast<size_t>(i)] != 0)
            code += 1 << i;
    return code;
}

MotorGain RefusedMotorGain(const MotorTexts& t, QString* message)
{
    // The table fixes the checking order: smoothing gain, then damping gains 1 and 2. When several
    // fail, that order decides which refusal is reported.
    const struct {
        MotorGain gain;
        const QString& text;
        double maximum;
        double minimum;
        const char* says;
    } gains[] = {
        {MotorGain::DynGain, t.DynGain, kSmoothingGainMax, kSmoothingGainMin,
         "The Dynamic Smoothing Gain must be a number from 20 to 2621."},
        {MotorGain::DampingG1, t.DampingG1, kDampingGain1Max, 0, "Damping Gain 1 must be a number from 0 to 32767."},
        {MotorGain::DampingG2, t.DampingG2, kDampingGain2Max, 0, "Damping Gain 2 must be a number from 0 to 25."},
    };
    for (const auto& g : gains) {
        // Both limits are inclusive, so 20 and 2621 pass for the smoothing gain. A text
        // ReadEntryNumber gives no number for, a non-finite value or one out of range stops the
        // loop.
        const std::optional<double> v = ReadEntryNumber(g.text.trimmed());
        if (v && std::isfinite(*v) && *v >= g.minimum && *v <= g.maximum)
            continue;
        if (message)
            *message = QString::fromLatin1(g.says);
        return g.gain;
    }
    return MotorGain::None;
}

MotorTexts EditorTextsFromRecord(const MotorFileRecord& r)
{
    MotorTexts t;
    // Each column gets its own display pattern; the gain and third-component columns use patterns
    // without a decimal part, while DampingG2 keeps one.
    t.Kt = FormatPattern(r.Kt, QStringLiteral("##0.0##"));
    t.OPCurrent = FormatPattern(r.OperatingCurrent, QStringLiteral("##0.0#"));
    t.SatCurrent = FormatPattern(r.Isat, QStringLiteral("##0.0#"));
    t.IGEN = FormatPattern(r.IGEN, QStringLiteral("##0.0#"));
    t.MInertia = FormatPattern(r.Inertia, QStringLiteral("###0.0###"));
    t.ToothCnt = FormatPattern(r.ToothCount, QStringLiteral("###0"));
    t.DynGain = FormatPattern(r.JerkFilterGain, QStringLiteral("#####0"));
    t.DynFF = FormatPattern(r.JerkFilterFF, QStringLiteral("#####0"));
    t.TSpeed1 = FormatPattern(r.TestSpeeds[0], QStringLiteral("##0.0#"));
    t.TSpeed2 = FormatPattern(r.TestSpeeds[1], QStringLiteral("##0.0#"));
    t.TSpeed3 = FormatPattern(r.TestSpeeds[2], QStringLiteral("##0.0#"));
    t.ThirdAmp = FormatPattern(r.ThirdAmplitude, QStringLiteral("#####0"));
    t.ThirdPhase = FormatPattern(r.ThirdPhase, QStringLiteral("#####0"));
    t.DampingG1 = FormatPattern(r.AntiResGainA, QStringLiteral("#####0"));
    t.DampingG2 = FormatPattern(r.AntiResGainB, QStringLiteral("###0.0"));
    return t;
}

namespace {

// Every reader alike: a column without a value is as missing as one the file lacks.
bool ReadOrTell(const QString& path, MotorFileRecord& record, Prompts& prompts)
{
    // Both refusals go through TellUnreadableMotorFile, so the user sees exactly one message per
    // failed read, naming the file.
    QString why;
    if (!ReadMotorFileRecord(path, record, &why)) {
        TellUnreadableMotorFile(prompts, path, why);
        return false;
    }
    // A blank number column was read as 0 without failing; here it still makes the file
    // unreadable, so no loader takes a 0 that was really missing.
    if (!record.EmptyColumn.isEmpty()) {
        TellUnreadableMotorFile(prompts, path,
                                QStringLiteral("its column \"%1\" holds no value").arg(record.EmptyColumn));
        return false;
    }
    return true;
}

void TakeMotorData(const MotorFileRecord& r, DriveSetup& s)
{
    s.RatedTorque = r.Kt;
    s.OperatingCurrent = r.OperatingCurrent;
    s.SaturationCurrent = r.Isat;
    s.RatedCurrent = r.IGEN;
    s.RotorInertia = r.Inertia;
    // The stored tooth count is a double and is rounded to a 32-bit integer here.
    s.ToothCount = RoundToInt32(r.ToothCount);
}

}  // namespace

bool LoadMotorFileIntoEditor(const QString& path, MotorTexts& texts, double& testSpeedCode, Prompts& prompts)
{
    MotorFileRecord r;
    if (!ReadOrTell(path, r, prompts))
        return false;
    // The editor receives only texts and the code; nothing in any DriveSetup changes.
    texts = EditorTextsFromRecord(r);
    testSpeedCode = TestSpeedSourceCode(r);
    return true;
}

namespace {

void TakeRecommendations(const MotorFileRecord& r, DriveSetup& s, QuellixLCopy& copy)
{
    // The motor's smoothing gain is scaled by the setup's inertia ratio, rounded half to even,
    // then passed through SmoothingGainInForce, which holds it within 20 to 2621.
    s.RecSmoothingGain = SmoothingGainInForce(RoundHalfEven(ScaleByInertiaRatio(s, r.JerkFilterGain)));
    // The L values go to the Cancel copy, not to the setup's values in force.
    copy.L1 = RoundToInt32(r.ThirdAmplitude);
    copy.L2 = RoundToInt32(r.ThirdPhase);
    // Only damping gain 1 is scaled; damping gain 2 is taken as stored.
    s.RecAntiResGainA = ScaleByInertiaRatio(s, r.AntiResGainA);
    s.RecAntiResGainB = r.AntiResGainB;
}

}  // namespace

bool LoadMotorFileRecommendations(const QString& path, DriveSetup& s, QuellixLCopy& copy, Prompts& prompts)
{
    MotorFileRecord r;
    if (!ReadOrTell(path, r, prompts))
        return false;
    TakeRecommendations(r, s, copy);
    return true;
}

bool LoadMotorFileData(const QString& path, DriveSetup& s, QuellixLCopy& copy, Prompts& prompts)
{
    MotorFileRecord r;
    if (!ReadOrTell(path, r, prompts))
        return false;
    // TakeMotorData has already set the setup's motor data, rotor inertia included, when
    // TakeRecommendations scales by the setup.
    TakeMotorData(r, s);
    s.SmoothingFF = r.JerkFilterFF;
    for (size_t i = 0; i < 3; ++i) {
        // Both the recommended and the in-force test speeds take the file's values, including
        // zeros for speeds the file does not give.
        s.RecTestSpeeds[i] = r.TestSpeeds[i];
        s.TestSpeeds[i] = r.TestSpeeds[i];
    }
    TakeRecommendations(r, s, copy);
    s.MotorEncoderResolution = RoundToInt32(r.EncoderResolution);
    // For a file the writer made from a name without a blank, this gives back that name.
    s.MotorName = NameFromModelName(r.MotorModelName);
    return true;
}

bool LoadMotorFileTuning(const QString& path, DriveSetup& s, QuellixLCopy& copy, Prompts& prompts)
{
    MotorFileRecord r;
    if (!ReadOrTell(path, r, prompts))
        return false;
    // Element 3 holds the test-speed source code; at 7 the project already holds all three speeds,
    // and they are kept.
    if (s.RecTestSpeeds[3] != kAllTestSpeedsHeld) {
        for (size_t i = 0; i < 3; ++i)
            s.RecTestSpeeds[i] = r.TestSpeeds[i];
    }
    copy.L1 = RoundToInt32(r.ThirdAmplitude);
    copy.L2 = RoundToInt32(r.ThirdPhase);
    return true;
}

bool ReadMotorFile(const QString& path, DriveSetup& s, Prompts& prompts)
{
    MotorFileRecord r;
    if (!ReadOrTell(path, r, prompts))
        return false;
    TakeMotorData(r, s);
    // The wizard takes the motor's gains unscaled, as values in force. It sets each damping gain
    // both in force and as the recommendation.
    s.SmoothingGain = r.JerkFilterGain;
    s.SmoothingFF = r.JerkFilterFF;
    for (size_t i = 0; i < 3; ++i)
        s.TestSpeeds[i] = r.TestSpeeds[i];
    // Here the L values go straight into the setup, not into a Cancel copy.
    s.Component3L1 = RoundToInt32(r.ThirdAmplitude);
    s.Component3L2 = RoundToInt32(r.ThirdPhase);
    s.AntiResGainA = s.RecAntiResGainA = r.AntiResGainA;
    s.AntiResGainB = s.RecAntiResGainB = r.AntiResGainB;
    s.MotorEncoderResolution = RoundToInt32(r.EncoderResolution);
    return true;
}

bool WriteMotorFileRecord(Recordset& motors, const QString& name, const MotorTexts& t, QString* why)
{
    // An empty text is stored as the whole number 0.
    const auto real = [](const QString& text) -> QVariant {
        // A non-finite result of Val also stores 0, so a written file never holds an infinite or
        // NaN value.
        if (text.isEmpty())
            return qlonglong(0);
        const double v = Val(text);
        return std::isfinite(v) ? QVariant(v) : QVariant(qlonglong(0));
    };
    const auto whole = [](const QString& text) -> QVariant {
        // Whole-number columns round through RoundToInt32; for example "199.6" is stored as 200.
        return text.isEmpty() ? qlonglong(0) : qlonglong(RoundToInt32(Val(text)));
    };
    // The model name "Demo Stepper Motor" made from "Demo" reads back as "Demo" through
    // NameFromModelName. The column names are bound by reference to the namespace constants, which
    // outlive the array.
    const std::pair<const QString&, QVariant> values[] = {
        {col::Kt, real(t.Kt)},
        {col::OperatingCurrent, real(t.OPCurrent)},
        {col::Isat, real(t.SatCurrent)},
        {col::IGEN, real(t.IGEN)},
        {col::Inertia, real(t.MInertia)},
        {col::ToothCount, whole(t.ToothCnt)},
        {col::JerkFilterGain, real(t.DynGain)},
        {col::JerkFilterFF, real(t.DynFF)},
        {col::TestSpeed[0], real(t.TSpeed1)},
        {col::TestSpeed[1], real(t.TSpeed2)},
        {col::TestSpeed[2], real(t.TSpeed3)},
        {col::ThirdAmplitude, real(t.ThirdAmp)},
        {col::ThirdPhase, real(t.ThirdPhase)},
        {col::AntiResGainA, real(t.DampingG1)},
        {col::AntiResGainB, real(t.DampingG2)},
        {col::EncoderResolution, qlonglong(kWrittenEncoderResolution)},
        {col::MotorModelName, name + QStringLiteral(" Stepper Motor")},
        {col::ParaName, name + QStringLiteral(" Stepper Motor File(Motor)")},
    };
    for (const auto& [column, value] : values) {
        // The first column that fails ends the write. The pending add or edit is dropped with
        // cancelUpdate, after its error text has been read.
        if (!motors.setValue(column, value)) {
            const QString error = motors.errorString();
            motors.cancelUpdate();
            return Fail(why, error);
        }
    }
    // Values set without error are stored only by update, and its failure is reported with the
    // recordset's error text.
    return motors.update() || Fail(why, motors.errorString());
}

void TellMotorFileFailure(Prompts& prompts)
{
    prompts.tell(QString(),
                 QStringLiteral("Kinvora failed to build the current motor file into its library Please check "
                                "the hard drive space. If this problem persists, contact Kel."));
}

namespace {

bool WriteNewRow(const QString& path, const QString& name, const MotorTexts& texts)
{
    Database db;
    Recordset rs;
    // Opened read-write; addNew appends the row that WriteMotorFileRecord fills and stores.
    if (!db.open(path, Database::Mode::ReadWrite) || !rs.open(db, kMotorTable))
        return false;
    rs.addNew();
    return WriteMotorFileRecord(rs, name, texts);
}

bool CreateFile(const QString& programFolder, const QString& name, const MotorTexts& texts)
{
    // A name MotorNamePathFault refuses never becomes a path.
    if (name.isEmpty() || !MotorNamePathFault(name).isEmpty())
        return false;
    const QString folder = UserMotorFolder(programFolder);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return false;
    const QFileInfo target(QDir(folder).filePath(name + kMotorFileSuffix));
    // isSymLink catches a dangling link, for which exists() is false, so nothing at the target
    // name is followed or replaced.
    if (target.exists() || target.isSymLink())
        return false;
    // Made under a hidden name, which the walk does not list, and renamed once it is whole.
    const QString part = QDir(folder).filePath(u'.' + name + kMotorFileSuffix + QStringLiteral(".new"));
    // A leftover part from an earlier attempt is removed first, because QFile::copy does not
    // overwrite an existing file.
    QFile::remove(part);
    if (!QFile::copy(QDir(programFolder).filePath(kMotorTemplateFile), part))
        return false;
    // The copy may keep the template's read-only permission, so owner write is added before the
    // row is written. The chain stops at the first failure, and the final rename fails if the
    // target exists, so the file appears only when it is whole.
    const bool ok = QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner)
        && WriteNewRow(part, name, texts) && QFile::rename(part, target.filePath());
    if (!ok)
        QFile::remove(part);
    return ok;
}

bool UserFileMayChange(const MotorLibraryEntry& entry)
{
    // All three must hold: the walk marked the entry special, its parent folder is a user-motor
    // folder, and the path is a regular file, not a link.
    return entry.SpecialMotor == 1 && IsUserMotorFolder(QFileInfo(entry.FilePath).path())
        && IsRegularFile(entry.FilePath);
}

}  // namespace

bool CreateUserMotorFile(const QString& programFolder, const QString& name, const MotorTexts& texts, Prompts& prompts)
{
    if (!CreateFile(programFolder, name, texts)) {
        TellMotorFileFailure(prompts);
        return false;
    }
    // The message names the user-motor folder, with a trailing slash.
    prompts.tell(QString(),
                 QStringLiteral("The new motor file has been saved successfully. The file is saved in ")
                     + UserMotorFolder(programFolder) + u'/');
    return true;
}

bool RewriteUserMotorFile(const MotorLibraryEntry& entry, const QString& name, const MotorTexts& texts,
                          Prompts& prompts)
{
    bool ok = UserFileMayChange(entry);
    if (ok) {
        Database db;
        Recordset rs;
        // A file without a row is not rewritten; edit opens the row the recordset stands on after
        // opening, and the writer stores it.
        ok = db.open(entry.FilePath, Database::Mode::ReadWrite) && rs.open(db, kMotorTable) && rs.recordCount() > 0
            && rs.edit() && WriteMotorFileRecord(rs, name, texts);
    }
    if (!ok)
        TellMotorFileFailure(prompts);
    return ok;
}

bool DeleteUserMotorFile(const MotorLibraryEntry& entry, Prompts& prompts)
{
    // The file is removed only when the checks pass; any failure gets the same message as a failed
    // creation.
    const bool ok = UserFileMayChange(entry) && QFile::remove(entry.FilePath);
    if (!ok)
        TellMotorFileFailure(prompts);
    return ok;
}

}  // namespace kel
