// The Misc window's unit number when the unit is changed elsewhere (Comm Port Setup's OK, Change
// Unit Number): the open window shows the unit now set, and a Save or a Send All with nothing
// typed into it leaves the link on that unit. Driven through the main window; the lines are read
// at the simulated controller.
#include "MiscMainWindowFixture.h"
#include "MiscSetupWindow.h"
#include "ProjectFileName.h"
#include "SetupWindowSupport.h"
#include "TransferTargetChoice.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <functional>

namespace kel::test {
namespace {

using namespace std::chrono_literals;

class MiscUnit : public MiscMainWindow {
protected:
    // Communications > Test Connection: the lines the controller read for it.
    QStringList TestConnection(sim::ControllerSim& sim)
    {
        sim.ClearLines();
        windows.results.clear();
        Trigger("mnuComTest");
        EXPECT_TRUE(PumpUntil([&] { return !windows.results.empty() && !state.comm.CommBusy; }));
        return sim.Lines();
    }
};

TEST_F(MiscUnit, AnOpenMiscWindowShowsTheUnitSetElsewhereAndNeverPutsItsOwnBack)
{
    clock.SetRealSlice(500ms);
    const struct Change {
        const char* name;
        int answers;  // the unit the controller answers as before the change
        std::function<void()> make;
    } changes[] = {
        {"Comm Port Setup to unit 7", 7,
         [this] {
             WhenModalShows([](QWidget& dialog) {
                 TypeInto(Find<QLineEdit>(dialog, QStringLiteral("UnitNumText")), QStringLiteral("7"));
                 QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("ComOK")), Qt::LeftButton);
             });
             Trigger("mnuComSetup");
         }},
        {"Change Unit Number 1 to 7", 1,
         [this] {
             WhenModalShows([](QWidget& dialog) {
                 TypeInto(Find<QLineEdit>(dialog, QStringLiteral("NewUnitNum")), QStringLiteral("7"));
                 QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("cmdOK0")), Qt::LeftButton);
                 QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("cmdCancel")), Qt::LeftButton);
             });
             Trigger("mnuChangeUnitNum");
         }},
    };
    for (const Change& change : changes) {
        // A Save and a Send All with nothing typed into the Misc window, in either order.
        for (const bool sendFirst : {false, true}) {
            SCOPED_TRACE(change.name);
            SCOPED_TRACE(sendFirst ? "Send All, then Save" : "Save, then Send All");
            state.link.CommPortNumber = 1;
            state.link.UnitAddress = QStringLiteral("1");
            sim::ControllerSim& sim = AddController(1, change.answers);
            sim.SetModel(QStringLiteral("V5150"));
            sim.SetStatus(QStringLiteral("SS"), 0x0001);
            OpenMainWindow();
            window->transferTargetDialog = [this] { ChooseTransferTarget(state, transfer::kUnit); };
            SetProjectFileName(state, dir.filePath(QStringLiteral("unit.kel")));
            Trigger("mnuGeneral");
            MiscSetupWindow* misc = Child<MiscSetupWindow>();
            ASSERT_NE(misc, nullptr);
            QLineEdit* unit = Find<QLineEdit>(*misc, QStringLiteral("UnitNumText"));
            EXPECT_EQ(unit->text(), "1");

            change.make();
            ASSERT_TRUE(PumpUntil([&] { return state.link.UnitAddress == "7" && !state.comm.CommBusy; }));
            ASSERT_TRUE(Settled());
            EXPECT_EQ(unit->text(), "7");

            for (const bool send : {sendFirst, !sendFirst}) {
                if (send) {
                    // Send All: every line to unit 7, and the link stays on it afterwards.
                    const QStringList sent = SendAllToUnit7(sim);
                    EXPECT_FALSE(sent.filter(QRegularExpression(QStringLiteral("^0?7[A-Z]"))).isEmpty());
                    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^0?1[A-Z]"))), QStringList());
                } else {
                    Trigger("mnuFileItem2");  // File > Save
                    ASSERT_TRUE(Settled());
                }
                EXPECT_EQ(state.link.UnitAddress, "7");
                EXPECT_EQ(unit->text(), "7");
                // The next test asks unit 7, which answers.
                EXPECT_EQ(TestConnection(sim).value(0), "7SS");
                ASSERT_EQ(windows.results.size(), 1u);
                EXPECT_EQ(windows.results[0], (std::pair<std::int16_t, QString>(0, QStringLiteral("7"))));
            }

            // The next case begins on port 1 with nothing open.
            EndCase();
        }
    }
}

// A unit typed into the Misc window and not confirmed is written back by Send All before the send
// takes its settings: every line of the download goes to that unit, and the link stays on it.
TEST_F(MiscUnit, ATransferGoesToTheUnitTypedIntoMisc)
{
    clock.SetRealSlice(500ms);
    const struct Target {
        const char* name;
        std::int16_t target;
    } targets[] = {{"to the unit", transfer::kUnit}, {"to the Keypad", transfer::kKeypad}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        state.link.CommPortNumber = 1;
        state.link.UnitAddress = QStringLiteral("1");
        sim::ControllerSim& sim = AddController(1, 7);
        sim.SetModel(QStringLiteral("V5150"));
        sim.SetStatus(QStringLiteral("SS"), 0x0001);
        OpenMainWindow();
        window->transferTargetDialog = [this, &t] { ChooseTransferTarget(state, t.target); };
        Trigger("mnuGeneral");
        MiscSetupWindow* misc = Child<MiscSetupWindow>();
        ASSERT_NE(misc, nullptr);
        QLineEdit* unit = Find<QLineEdit>(*misc, QStringLiteral("UnitNumText"));
        TypeInto(unit, QStringLiteral("7"));

        const QStringList sent = SendAllToUnit7(sim);
        EXPECT_EQ(sent.value(0), "7SS");
        EXPECT_TRUE(sent.contains("07LA"));
        EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^0?1[A-Z]"))), QStringList());
        EXPECT_EQ(state.link.UnitAddress, "7");
        EXPECT_EQ(unit->text(), "7");
        EXPECT_EQ(TestConnection(sim).value(0), "7SS");
        EndCase();
    }
}

// A unit typed into the Misc window stays in its field through Comm Port Setup's OK that changed
// only the port, and gives way to a unit set there: Misc's OK and Test Connection then ask the unit
// the field shows, at the new port.
TEST_F(MiscUnit, ANumberTypedIntoMiscStaysThroughAChangeOfThePortAlone)
{
    clock.SetRealSlice(500ms);
    const struct Change {
        const char* name;
        const char* unitInDialog;  // typed into Comm Port Setup's unit field; none: left as shown
        const char* shown;         // Misc's unit field afterwards
    } changes[] = {{"the port alone", nullptr, "5"}, {"the port and the unit", "3", "3"}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        state.link.CommPortNumber = 1;
        state.link.UnitAddress = QStringLiteral("1");
        sim::ControllerSim& first = AddController(1, 1);
        sim::ControllerSim& second = AddController(2, QString::fromLatin1(change.shown).toInt());
        for (sim::ControllerSim* sim : {&first, &second}) {
            sim->SetModel(QStringLiteral("V5150"));
            sim->SetStatus(QStringLiteral("SS"), 0x0001);
        }
        OpenMainWindow();
        Trigger("mnuGeneral");
        MiscSetupWindow* misc = Child<MiscSetupWindow>();
        ASSERT_NE(misc, nullptr);
        QLineEdit* unit = Find<QLineEdit>(*misc, QStringLiteral("UnitNumText"));
        TypeInto(unit, QStringLiteral("5"));

        // Communications > Setup Comm Port: "Comm 2", the unit as the case has it, OK.
        WhenModalShows([&change](QWidget& dialog) {
            QTest::mouseClick(Find<QRadioButton>(dialog, QStringLiteral("rbComm1")), Qt::LeftButton);
            if (change.unitInDialog)
                TypeInto(Find<QLineEdit>(dialog, QStringLiteral("UnitNumText")),
                         QString::fromLatin1(change.unitInDialog));
            QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("ComOK")), Qt::LeftButton);
        });
        Trigger("mnuComSetup");
        ASSERT_TRUE(PumpUntil([&] { return state.link.CommPortNumber == 2 && !state.comm.CommBusy; }));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(unit->text(), QLatin1String(change.shown));

        QTest::mouseClick(Find<QPushButton>(*misc, QStringLiteral("cmdOK")), Qt::LeftButton);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(state.link.UnitAddress, QLatin1String(change.shown));
        first.ClearLines();
        EXPECT_EQ(TestConnection(second).value(0), QLatin1String(change.shown) + "SS");
        EXPECT_EQ(first.Lines(), QStringList());
        EndCase();
    }
}

}  // namespace
}  // namespace kel::test
