// A drive project whose stored mechanical system, part or length lies past the end of its table in
// the program's catalogue: the mechanics dialog tells the missing row once and acts as its Cancel,
// so the axis window's OK, the project file and the next Send All keep what the project held.
#include "DriveAxisSetupWindow.h"
#include "DriveObjects.h"
#include "MainWindowFixture.h"
#include "ProgramFolderFor.h"
#include "SavedProjectFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

class MechanicsRowPastTable : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        SetSmallMotor(state.drive.setup);
        ShowWindowSavedAs("rows.kel");
        ASSERT_FALSE(HasFatalFailure());
        drive = &AddDrive();
        LoadDrive(*drive, state.drive.setup);
        // What the axis window works out when it opens is in force once its OK took it.
        for (int i = 0; i < 2; ++i) {
            Trigger("mnuAxis");
            ASSERT_NE(Axis(), nullptr);
            Axis()->findChild<QPushButton*>("AxisMnuOK")->click();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        prompts.shown.clear();
    }

    // The mechanical system object of a Send All, as the drive received it.
    QByteArray SentMechanics()
    {
        drive->ClearRequests();
        Trigger("mnuSendAll");
        EXPECT_FALSE(prompts.shown.empty());
        if (!prompts.shown.empty()) {
            EXPECT_EQ(prompts.shown.back().text, "Download finished successfully");
        }
        prompts.shown.clear();
        WaitUntilUnitQuiet();
        QByteArray value;
        for (const sim::SimRequest& r : drive->Requests())
            if (!r.Read && r.Object == drive_object::MechanicalSystem)
                value = r.Value;
        EXPECT_FALSE(value.isEmpty());
        return value;
    }

    QByteArray Project() { return SavedProjectFile(state, dir.filePath("snapshot.kel")); }

    // The lines of two project files that differ.
    static QString Differences(const QByteArray& before, const QByteArray& after)
    {
        const QList<QByteArray> a = before.split('\n');
        const QList<QByteArray> b = after.split('\n');
        QString out;
        for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i))
                out += QString::fromLatin1(a.value(i).trimmed() + " -> " + b.value(i).trimmed() + "\n");
        return out;
    }

    DriveAxisSetupWindow* Axis() const
    {
        return dynamic_cast<DriveAxisSetupWindow*>(state.windows.registry.find(WindowKind::Axis));
    }

    sim::DriveSim* drive = nullptr;
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(MechanicsRowPastTable, IsToldOnceAndTheDialogActsAsCancel)
{
    enum { LeadScrews = 0 };
    const struct {
        std::int16_t system, part, length;
        const char* missing;
    } cases[] = {
        {6, 0, 0, "its table \"MechSystemList\" has no row 6 (of 6 rows, counted from 0)."},
        {LeadScrews, 6, 0, "its table \"LS Lead Screws\" has no row 6 (of 6 rows, counted from 0)."},
        {LeadScrews, 0, 11, "its table \"LS08Len\" has no row 11 (of 11 rows, counted from 0)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        DriveSetup& s = state.drive.setup;
        s.MechSystem = c.system;
        s.MechPartNumber = c.part;
        s.MechLength = c.length;
        s.MoveUnit = move_unit::Millimetres;
        s.GearRatioMotorRevs = 1;
        s.GearRatioDistance = 5;
        s.LoadMassOrInertia = 12.5;
        const QByteArray sent = SentMechanics();
        const QByteArray project = Project();

        Trigger("mnuAxis");
        DriveAxisSetupWindow* axis = Axis();
        ASSERT_NE(axis, nullptr);
        ClickTab(*axis, axis_page::Mechanics);
        prompts.shown.clear();
        // A dialog that stays up with nothing told is left by OK, as the user would.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != "frmSetupMechanics" || !prompts.shown.empty())
                return;
            poll.stop();
            QTest::mouseClick(modal->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        poll.start();
        QTest::mouseClick(axis->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        poll.stop();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "The mechanical systems cannot be read from "
                      + QDir(ProgramFolder()).filePath("Mech.mdb") + ": " + c.missing);
        prompts.shown.clear();
        QTest::mouseClick(axis->findChild<QPushButton*>("AxisMnuOK"), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Axis(), nullptr);
        EXPECT_TRUE(prompts.shown.empty());

        EXPECT_EQ(Differences(project, Project()), QString());
        EXPECT_EQ(SentMechanics(), sent);
    }
}

}  // namespace
