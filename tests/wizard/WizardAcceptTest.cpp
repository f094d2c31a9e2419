// What an Accept of the wizard commits, whichever page it is pressed on: the gains the builder then
// sends to the simulated drive stay within the drive axis window's limits whatever the motor file
// holds; and what Cancel leaves after an Accept: the project of that Accept, type and family
// together, so that Send All and the saved file go the same way.
#include "DriveFixture.h"
#include "DriveObjects.h"
#include "ProjectFileName.h"
#include "ControllerTypes.h"
#include "ProjectFileWriter.h"
#include "TravixBuilder.h"
#include "TravixFixture.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

struct QuietDownload : BuilderDownloadView {
    void setStatus(const QString&) override {}
    void setBarRange(int, int) override {}
    void setProgressValue(int) override {}
};

class WizardAccept : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        library = std::make_unique<TravixFixture>();
        // User motors whose files hold gains the drive would refuse; a drive takes the rest of them
        // (the saturation current below the operating current).
        const char* row = "VALUES (1.2, 2.0, 1.5, 2.2, %1, 50, %2, 3641, 4.0, 2.0, 1.0, 120, 30, %3, %4, 2000, "
                          "'x Stepper Motor', 'x')";
        library->motor("My Special Motors", "Hot", {}, {},
                       QString::fromLatin1(row).arg("0.8", "5000", "40000", "40"));
        library->motor("My Special Motors", "Cold", {}, {}, QString::fromLatin1(row).arg("0.3", "0", "0", "0"));
        library->motor("B Group", "W23", {}, {}, QString::fromLatin1(row).arg("0.5", "1000", "300", "3.5"));
        library->motor("B Group", "NoRec", {}, {}, QString::fromLatin1(row).arg("0.5", "1000", "300", "-1"));
        state.project.ProjectIsNew = true;
        state.windows.DialogCancelled = true;
        state.currentDateTime = [] { return QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6)); };
        model = std::make_unique<WizardModel>(state);
        model->flow.load();
    }

    void TearDown() override
    {
        model.reset();
        library.reset();
        DriveFixture::TearDown();
    }

    WizardFlow& flow() { return model->flow; }

    void ChooseMotor(const QString& name)
    {
        const int entry = library->entry(name, 0, model.get());
        ASSERT_GE(entry, 0) << name.toStdString();
        model->travixMotor.chooseEntry(entry);
    }

    // Next until `step`, choosing the motor and the mechanics (the motor only, no load) where the
    // pages ask for them.
    void NextTo(int step, const QString& motor)
    {
        for (int guard = 0; guard < 10 && flow().CurrentStep != step; ++guard) {
            if (flow().CurrentStep == 23)
                ChooseMotor(motor);
            if (flow().CurrentStep == 25) {
                TravixMechanicsPage& mech = model->travixMechanics;
                mech.chooseSystem(static_cast<int>(mech.view().systems.indexOf(QStringLiteral("Motor Only"))));
            }
            flow().navigate(WizardButton::Next);
        }
        ASSERT_EQ(flow().CurrentStep, step);
    }

    void BackTo(int step)
    {
        for (int guard = 0; guard < 10 && flow().CurrentStep != step; ++guard)
            flow().navigate(WizardButton::Back);
        ASSERT_EQ(flow().CurrentStep, step);
    }

    // The project as File > Save As writes it.
    QString Saved(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SaveProjectFile(state, path));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll());
    }

    std::unique_ptr<TravixFixture> library;
    std::unique_ptr<WizardModel> model;
};

}  // namespace

// A summary with one motor, Back to the motor page, another motor, and Accept on every page from
// there: the builder sends gains the drive axis window would take.
TEST_F(WizardAccept, EveryAcceptSendsGainsWithinTheDrivesLimits)
{
    struct Case {
        const char* motor;
        std::uint32_t smoothing;  // object 5: the gain (first word, and the third over 16)
        std::uint32_t damping1;   // object 30 word 0
        std::uint32_t damping2;   // object 30 word 1, the whole part
    };
    const Case cases[] = {{"Hot", 2621, 32767, 25}, {"Cold", 20, 0, 0}};
    sim::DriveSim& drive = AddDrive();
    for (const Case& c : cases) {
        for (int page : {23, 25, 22, 27, 28}) {
            SCOPED_TRACE(std::string(c.motor) + " on page " + std::to_string(page));
            flow().load();
            flow().chooseController(14);
            NextTo(kSummaryStep, QStringLiteral("W23"));
            BackTo(23);
            ChooseMotor(QString::fromLatin1(c.motor));
            if (page != 23)
                NextTo(page, QString::fromLatin1(c.motor));
            ASSERT_EQ(flow().navigate(WizardButton::Finish), WizardExit::ToBuilder);
            EXPECT_EQ(state.drive.setup.MotorName, c.motor);

            drive.ClearRequests();
            QuietDownload view;
            ASSERT_EQ(SendBuilderSetup(*port, view), BuilderSend::Sent);
            const std::vector<std::uint32_t> profiling = drive.Words(drive_object::Profiling);
            const std::vector<std::uint32_t> damping = drive.Words(drive_object::AntiResonance);
            ASSERT_EQ(profiling.size(), 3u);
            ASSERT_EQ(damping.size(), 3u);
            EXPECT_EQ(profiling[0], c.smoothing);
            EXPECT_EQ(profiling[2] / 16, c.smoothing);
            EXPECT_EQ(damping[0], c.damping1);
            EXPECT_EQ(damping[1], c.damping2);
            EXPECT_EQ(state.drive.setup.RecSmoothingGain, c.smoothing);
        }
    }
}

// A motor file without a damping gain 2 recommendation (-1): every Accept keeps it that way, and
// what goes to the drive is a gain it takes.
TEST_F(WizardAccept, NoDampingGain2RecommendationStaysNoneAtEveryAccept)
{
    sim::DriveSim& drive = AddDrive();
    flow().chooseController(14);
    NextTo(kSummaryStep, QStringLiteral("NoRec"));
    for (int page : {28, 27, 22, 25, 23}) {
        SCOPED_TRACE("Accept on page " + std::to_string(page));
        BackTo(page);
        ASSERT_EQ(flow().navigate(WizardButton::Finish), WizardExit::ToBuilder);
        EXPECT_EQ(state.drive.setup.RecAntiResGainB, -1);
        drive.ClearRequests();
        QuietDownload view;
        ASSERT_EQ(SendBuilderSetup(*port, view), BuilderSend::Sent);
        const std::vector<std::uint32_t> damping = drive.Words(drive_object::AntiResonance);
        ASSERT_EQ(damping.size(), 3u);
        EXPECT_EQ(damping[1], 0u);
        flow().navigate(WizardButton::Back);  // the builder's Back
    }
}

// An Accept, the builder's Back, Back to the first page, a type of the other family (or the same
// family), Cancel: the project is the one accepted, its type and family together; Send All and the
// saved file follow it.
TEST_F(WizardAccept, CancelAfterAnAcceptLeavesTheAcceptedProject)
{
    struct Case {
        int accepted;  // the option accepted
        int then;      // the option chosen before Cancel
    };
    const Case cases[] = {{14, 2}, {9, 6}, {14, 9}, {2, 14}, {6, 9}, {3, 1}};
    for (const Case& c : cases) {
        const WizardOption* accepted = WizardOptionAt(c.accepted);
        SCOPED_TRACE(std::string(accepted->typeName) + " then option " + std::to_string(c.then));
        const bool drive = accepted->family == kFamilyTravix;
        flow().load();
        flow().chooseController(c.accepted);
        NextTo(kSummaryStep, QStringLiteral("W23"));
        const WizardExit exit = flow().navigate(WizardButton::Finish);
        ASSERT_EQ(exit, drive ? WizardExit::ToBuilder : WizardExit::Finished);
        const QString savedAtAccept = Saved(QStringLiteral("project.kel"));
        const DriveSetup setupAtAccept = state.drive.setup;
        if (!drive) {
            // A command-language Finish ends the wizard: the next one opens on that project.
            state.project.ProjectIsNew = true;
            state.windows.DialogCancelled = true;
            flow().load();
        } else {
            flow().navigate(WizardButton::Back);  // the builder's Back
            BackTo(0);
        }
        flow().chooseController(c.then);
        if (WizardOptionAt(c.then)->family == kFamilyTravix)
            NextTo(25, QStringLiteral("Hot"));
        ASSERT_EQ(flow().navigate(WizardButton::Cancel), WizardExit::Cancelled);

        const Project& p = state.project;
        if (drive) {
            EXPECT_EQ(p.ControllerType, accepted->typeName);
            EXPECT_EQ(p.ControllerFamily, kFamilyTravix);
            EXPECT_FALSE(state.windows.DialogCancelled);  // the accepted project stands
            EXPECT_EQ(state.link.BaudRate, "19200");
            EXPECT_EQ(state.drive.setup.MotorName, setupAtAccept.MotorName);
            EXPECT_EQ(state.drive.setup.SmoothingGain, setupAtAccept.SmoothingGain);
            // Saved again under the same name: the file of the Accept.
            EXPECT_EQ(Saved(QStringLiteral("project.kel")), savedAtAccept);
        } else {
            // Cancelled before any Accept of this wizard: the command-language project it opened with.
            EXPECT_EQ(p.ControllerType, accepted->typeName);
            EXPECT_EQ(p.ControllerFamily, kFamilyCommand);
            EXPECT_TRUE(state.windows.DialogCancelled);
            EXPECT_EQ(state.link.BaudRate, "9600");
            const QString saved = Saved(QStringLiteral("cancelled.kel"));
            EXPECT_TRUE(saved.contains(QStringLiteral("{ *Controller = ") + accepted->typeName + QStringLiteral(" }")));
            EXPECT_FALSE(saved.contains(QStringLiteral("drive ID info")));
        }
        // Send All goes to a drive exactly for the drive family; the file follows the type.
        EXPECT_EQ(p.ControllerFamily == kFamilyTravix, IsTravixType(p.ControllerType));
    }
}
