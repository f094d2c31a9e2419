// Round trips through the windows: a new project of each type group edited through the controls,
// written back by OK (or by a save while the window is open), saved, and read into a fresh
// program state; the records and the file read back are the ones written.
#include "AxisSetupWindow.h"
#include "IoConfigWindow.h"
#include "MiscSetupWindow.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "SetupWindowSupport.h"
#include "WindowSync.h"

#include <QCheckBox>

using namespace kel;
using namespace kel::test;

namespace {

// One controller type per type group; each round-trip test runs all four.
const char* const kGroups[] = {"K150", "Q3150", "V5140", "Calyra23"};

// Saves the edited project, reads it into a fresh state of the type and saves that again.
void ExpectRoundTrip(ProjectFixture& edited, const QString& type, const std::function<void()>& writeBack)
{
    // The window's edits must reach the project before the table is copied, or the copy would hold
    // the values from before editing.
    writeBack();
    const SetupParameterTable written = edited.state.project.SetupParameterTable;
    const QString first = edited.path("first.kel");
    // Both saves use the same project file name, though they write to different paths, so anything
    // in the file that depends on the name matches between the two.
    SetProjectFileName(edited.state, QStringLiteral("same.kel"));
    ASSERT_TRUE(SaveProjectFile(edited.state, first));

    // The unit number is a link setting: the settings file carries it to the next run.
    ProjectFixture fresh(type);
    // The fresh fixture starts with its own link settings, so the unit number is copied across as
    // the settings file would carry it.
    fresh.state.link.UnitAddress = edited.state.link.UnitAddress;
    ASSERT_TRUE(OpenProjectFile(fresh.state, first)) << qPrintable(type);
    // Every record below rec::FP must read back with the value that was written.
    for (int i = 0; i < rec::FP; ++i)
        EXPECT_EQ(fresh.value(i), written[i].Value) << qPrintable(type) << " record " << i;
    const QString second = fresh.path("second.kel");
    SetProjectFileName(fresh.state, QStringLiteral("same.kel"));
    ASSERT_TRUE(SaveProjectFile(fresh.state, second));
    // Re-saving what was read must give the first file byte for byte, so reading and writing lose
    // nothing between them.
    EXPECT_EQ(ProjectFixture::readAll(first), ProjectFixture::readAll(second)) << qPrintable(type);
}

}  // namespace

TEST(RoundTrip, AxisWindow)
{
    for (const char* type : kGroups) {
        // Each group is run twice: once with OK writing the edits back and closing the window,
        // once with a save taking them while the window stays open.
        for (bool saveWhileOpen : {false, true}) {
            WindowFixture<AxisSetupWindow> f(type);
            AxisSetupWindow& w = f.open(std::function<void()>());
            const QString t = type;
            if (t == "Q3150") {
                Choose(f.list("MotorCombo"), "KM-3420 220V");
                TypeInto(f.field("KPGainText"), "-1234");
                f.button("AntiInertialCB")->click();
                f.button("ClampingUnitsRB1")->click();
            }
            if (t.startsWith("Calyra")) {
                TypeInto(f.field("MotorCurrentValue"), "2.5");
                f.button("chkIdle")->click();
                f.button("cmdWave")->click();
            }
            if (t == "K150")
                f.button("MotorEnablePolarityRB0")->click();
            TypeInto(f.field("JogAccelText"), ".5");
            // A minus typed first is no number yet: the sign goes in front afterwards.
            TypeInto(f.field("HomeOffsetText"), "2.5");
            // Home then minus puts the sign before "2.5", giving "-2.5", which record 20 is
            // checked for below.
            QTest::keyClick(f.field("HomeOffsetText"), Qt::Key_Home);
            QTest::keyClick(f.field("HomeOffsetText"), Qt::Key_Minus, Qt::NoModifier);
            Choose(f.list("DistanceCombo"), "degrees");
            TypeInto(f.field("RatioAText"), "3");
            TypeInto(f.field("MaxVelocityText"), "12.3");
            f.button("LoopBtn2")->click();
            f.button("optET0")->click();
            // The second-axis edits are made only when the window's logic enables more than one
            // axis button.
            if (w.logic().enabledAxisButtons > 1) {
                f.button("AxisNum1")->click();
                f.button("cmdMotorDir")->click();
                TypeInto(f.field("FolErrText"), "2222");
            }
            ExpectRoundTrip(f, type, [&] {
                if (saveWhileOpen)
                    PrepareForDownload(f.state);
                else
                    f.button("AxisMnuOK0")->click();
            });
            // OK closes the window; a save while it is open leaves it visible.
            EXPECT_EQ(w.isVisible(), saveWhileOpen) << type;
            // Record 20 may hold "-2.5" alone or as the first of several comma-separated values.
            EXPECT_TRUE(f.value(20).startsWith("-2.5,") || f.value(20) == "-2.5") << type;
            EXPECT_TRUE(f.prompts.shown.empty()) << type;
        }
    }
}

TEST(RoundTrip, IoWindow)
{
    for (const char* type : kGroups) {
        for (bool saveWhileOpen : {false, true}) {
            WindowFixture<IoConfigWindow> f(type);
            f.open();
            Choose(f.list("Indata1"), "Registration Axis 1");
            Choose(f.list("Indata5"), "Kill");
            Choose(f.list("Out2"), "Fault");
            f.button("cmdOEP1")->click();
            f.button("cmdOES7")->click();
            // The Calyra groups skip the opto controls, yet the ID record is expected to start the
            // same for all four groups.
            if (!QString(type).startsWith("Calyra")) {
                f.button("Opto2")->click();
                Choose(f.list("OptoOut2"), "Stall");
                Choose(f.list("OptoIn5"), "Analog");
                f.button("cmdOEF12")->click();
            }
            ExpectRoundTrip(f, type, [&] {
                if (saveWhileOpen)
                    PrepareForDownload(f.state);
                else
                    f.button("IO_OKButton")->click();
            });
            EXPECT_EQ(f.value(rec::ID).left(5), "GUUUK") << type;
        }
    }
}

TEST(RoundTrip, MiscWindow)
{
    for (const char* type : kGroups) {
        for (bool saveWhileOpen : {false, true}) {
            WindowFixture<MiscSetupWindow> f(type);
            f.open();
            Choose(f.list("DisplayCombo1"), "Text");
            TypeInto(f.field("editDF1"), "RUN 1");
            Choose(f.list("DisplayCombo2"), "System Status");
            // The unit number typed here ends up in the link settings rather than a record, as the
            // check after the round trip shows.
            TypeInto(f.field("UnitNumText"), "12");
            TypeInto(f.field("PowerUpText"), "7");
            TypeInto(f.field("ScanTimeText"), "250");
            f.find<QCheckBox>("cbScanStop3")->click();
            ExpectRoundTrip(f, type, [&] {
                if (saveWhileOpen)
                    PrepareForDownload(f.state);
                else
                    f.button("cmdOK")->click();
            });
            EXPECT_EQ(f.state.link.UnitAddress, "12") << type;
            // The display text is stored in quotes inside the DF record.
            EXPECT_TRUE(f.value(rec::DF).contains("\"RUN 1\"")) << type;
        }
    }
}
