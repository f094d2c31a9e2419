// The link talks as the project's type does from the moment the type is set, whichever way it is
// set and before any menu update: the next port opened, on the simulated drive's pty, has the
// type's speed and flow control, and Comm Port Setup shows that speed.
#include "../mainwindow/RecordingCommands.h"
#include "CommPortSetup.h"
#include "ControllerTypeChoice.h"
#include "ControllerTypes.h"
#include "DriveFixture.h"
#include "NoWizardPages.h"
#include "ProjectOpen.h"
#include "StartupChoices.h"
#include "WizardFlow.h"

#include <QFile>

using namespace kel;
using namespace kel::test;

namespace {

class LinkFollowsType : public DriveFixture {
protected:
    // A project of `type` as the menus left it: the link set for that type.
    void Before(const QString& type)
    {
        state.project.ControllerType = type;
        state.project.ControllerFamily = IsTravixType(type) ? kFamilyTravix : kFamilyCommand;
        state.link.BaudRate = IsTravixType(type) ? QStringLiteral("19200") : QStringLiteral("9600");
        state.link.Handshaking = IsCalyraType(type) ? 1 : 0;
    }

    RecordingCommands commands{state};
};

// The ways a project gets its type. None of them is followed by a menu update here.
using SetType = void (*)(AppState&, RecordingCommands&, const QString& folder, const QString& type);

void ByTheWizard(AppState& state, RecordingCommands&, const QString&, const QString& type)
{
    NoPages pages;
    WizardFlow flow(state, pages);
    state.project.ProjectIsNew = true;
    flow.load();
    flow.chooseController(PreselectedOption(type));
    state.drive.setup.MotorName = QStringLiteral("M1");
    for (int guard = 0; guard < 20 && flow.CurrentStep != kSummaryStep; ++guard)
        flow.navigate(WizardButton::Next);
    ASSERT_EQ(flow.CurrentStep, kSummaryStep);
    flow.navigate(WizardButton::Finish);  // Accept for a drive: the builder comes next
}

void ByTheTypeChoice(AppState& state, RecordingCommands& commands, const QString&, const QString& type)
{
    ControllerTypeSelection choice(state, commands);
    choice.select(ControllerOptionIndexForType(type));
    ASSERT_TRUE(choice.confirm());  // the prompts confirm the change of type
}

void ByOpeningAFile(AppState& state, RecordingCommands&, const QString& folder, const QString& type)
{
    const QString path = folder + QStringLiteral("/typed.kel");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("{ *Controller = %1 }\r\n").arg(type).toLatin1());
    file.close();
    OpenProjectSequence(state, path, OpenSteps{});
}

// The start-up dialog's Project Wizard clears the type; the wizard is cancelled here.
void ByTheStartupWizard(AppState& state, RecordingCommands& commands, const QString&, const QString&)
{
    StartProjectWizard(state, commands);
}

struct SpeedCase {
    const char* way;
    SetType set;
    const char* before;  // the type the link was set for
    const char* type;
    const char* dialogBaud;  // what Comm Port Setup shows
    int baud;
    bool xonXoff;
};

TEST_F(LinkFollowsType, ThePortOpensAtTheSpeedOfTheTypeJustSet)
{
    const SpeedCase cases[] = {
        {"wizard", ByTheWizard, "Calyra", "Travix", "19200", 19200, false},
        {"wizard", ByTheWizard, "Calyra", "Travix - Orvane", "19200", 19200, false},
        {"wizard", ByTheWizard, "Travix", "Calyra", "9600", 9600, true},
        {"wizard", ByTheWizard, "Travix", "K150", "9600", 9600, false},
        {"type choice", ByTheTypeChoice, "Calyra", "Travix", "19200", 19200, false},
        {"type choice", ByTheTypeChoice, "Travix - Orvane", "Calyra23", "9600", 9600, true},
        {"type choice", ByTheTypeChoice, "Calyra", "Q3140", "9600", 9600, false},
        {"open", ByOpeningAFile, "Calyra", "Travix - Orvane", "19200", 19200, false},
        {"open", ByOpeningAFile, "Travix", "V5150", "9600", 9600, false},
        {"open", ByOpeningAFile, "Travix", "Calyra240V", "9600", 9600, true},
        {"start-up wizard", ByTheStartupWizard, "Travix", "", "9600", 9600, false},
    };
    sim::DriveSim& drive = AddDrive();
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(std::string(c.way) + ": " + c.before + " -> " + c.type);
        {
            const LinkHold hold(state.comm);  // the test's own close
            link->CloseCommPort();
        }
        Before(QString::fromLatin1(c.before));
        commands.calls.clear();
        c.set(state, commands, dir.path(), QString::fromLatin1(c.type));
        ASSERT_FALSE(commands.calls.contains(QStringLiteral("updateMenu")));
        EXPECT_EQ(state.project.ControllerType, c.type);

        ASSERT_TRUE(OpenPort());
        EXPECT_EQ(drive.LineSpeed(), c.baud);
        EXPECT_EQ(drive.SoftwareFlowControl(), c.xonXoff);

        CommEchoMemory echo;
        CommPortSetup setup(*link, echo);
        setup.load();
        EXPECT_EQ(setup.form().baudText, QString::fromLatin1(c.dialogBaud));
    }
}

}  // namespace
