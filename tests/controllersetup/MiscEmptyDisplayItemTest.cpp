// An empty display item of the Misc window as a careful user meets it: a V5150 project opened from
// a file whose DF holds one, Setup > Misc and OK, File > Save As and Send All. The empty item shows
// "Blank" and stays empty in the file and on the wire through every later OK, also beside a choice
// made in another position's list; the fourth position takes the last item once. Driven through
// the main window; the lines are read at the simulated controller.
#include "LookupTables.h"
#include "MiscMainWindowFixture.h"
#include "MiscSetupWindow.h"
#include "ProjectFileWriter.h"
#include "SetupWindowSupport.h"
#include "TransferTargetChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <chrono>

namespace kel::test {
namespace {

using namespace std::chrono_literals;

class MiscEmptyDisplayItem : public MiscMainWindow {
protected:
    // The project's file with this DF, opened by File > Open.
    void OpenFileWithDisplayFormat(const char* df)
    {
        // A V5150 project as the program starts one: its records named, as a file names them.
        InitTables(state);
        SetCommandProjectType(state, QStringLiteral("V5150"));
        state.link.CommPortNumber = 1;
        state.link.UnitAddress = QStringLiteral("7");
        state.project.SetupParameterTable[rec::DF].Value = QString::fromLatin1(df);
        const QString file = dir.filePath(QStringLiteral("hand.kel"));
        ASSERT_TRUE(SaveProjectFile(state, file));
        state.project.ProjectModified = false;
        window->openFileDialog = [file] { return file; };
        Trigger("mnuFileItem1");
        ASSERT_TRUE(Settled());
        ASSERT_EQ(state.project.SetupParameterTable[rec::DF].Value, df);
    }

    MiscSetupWindow* OpenMisc()
    {
        Trigger("mnuGeneral");
        return Child<MiscSetupWindow>();
    }

    static QComboBox* Position(MiscSetupWindow& misc, int n)
    {
        return Find<QComboBox>(misc, QStringLiteral("DisplayCombo%1").arg(n));
    }

    static QStringList Shown(MiscSetupWindow& misc)
    {
        QStringList shown;
        for (int n = 0; n < 4; ++n)
            shown << Position(misc, n)->currentText();
        return shown;
    }

    // The list takes the focus from a click, its drop-down closed again by Escape.
    static void FocusByClick(QComboBox* list)
    {
        QTest::mouseClick(list, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), list);
    }

    void OK(MiscSetupWindow& misc)
    {
        QTest::mouseClick(Find<QPushButton>(misc, QStringLiteral("cmdOK")), Qt::LeftButton);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Child<MiscSetupWindow>(), nullptr);
    }

    // File > Save As: the DF line of the file written.
    QByteArray SaveAsDisplayFormatLine()
    {
        const QString file = dir.filePath(QStringLiteral("saved.kel"));
        window->saveFileDialog = [file](const QString&) { return file; };
        Trigger("mnuFileItem3");
        EXPECT_TRUE(Settled());
        for (QByteArray line : ProjectFixture::readAll(file).split('\n'))
            if (line.startsWith("DF:"))
                return line.left(line.indexOf('{')).trimmed();
        return {};
    }

    // Send All: the DF line the unit got, without its unit number.
    QByteArray SentDisplayFormatLine(sim::ControllerSim& sim)
    {
        for (const QString& line : SendAllToUnit7(sim)) {
            const qsizetype at = line.indexOf(QStringLiteral("DF:"));
            if (at >= 0 && at <= 2)
                return line.mid(at).trimmed().toLatin1();
        }
        return {};
    }
};

TEST_F(MiscEmptyDisplayItem, StaysEmptyThroughEveryOkInTheFileAndOnTheWire)
{
    clock.SetRealSlice(500ms);
    const struct Case {
        const char* stored;
        QStringList shown;
        const char* written;  // at the first OK and every later one with nothing chosen
        int emptyAt;          // an empty item's position, stepped away and back by the arrow keys
        int keysAt;           // a position stepped from "Pos1" to "Pos2" by the arrow key
        int mouseAt;          // a position "Vel1" is picked for with the mouse
        const char* chosen;   // with those two choices
    } cases[] = {
        {"1,,2", {"Pos1", "Blank", "Pos2", "Pos2"}, "1,,2,2", 1, 0, 2, "2,,5,2"},
        {"1,2,", {"Pos1", "Pos2", "Blank", "Blank"}, "1,2,,", 3, 0, 1, "2,5,,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        sim::ControllerSim& sim = AddController(1, 7);
        sim.SetModel(QStringLiteral("V5150"));
        sim.SetStatus(QStringLiteral("SS"), 0x0001);
        OpenMainWindow();
        window->transferTargetDialog = [this] { ChooseTransferTarget(state, transfer::kUnit); };
        OpenFileWithDisplayFormat(c.stored);

        // OK with nothing chosen, twice: the fourth position takes the last item once.
        QByteArray written = QByteArray("DF:") + c.written;
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            MiscSetupWindow* misc = OpenMisc();
            ASSERT_NE(misc, nullptr);
            EXPECT_EQ(Shown(*misc), c.shown);
            OK(*misc);
            EXPECT_EQ(SaveAsDisplayFormatLine(), written);
            EXPECT_EQ(SentDisplayFormatLine(sim), written);
        }

        // The empty item's list stepped away and back: no choice made.
        MiscSetupWindow* misc = OpenMisc();
        ASSERT_NE(misc, nullptr);
        QComboBox* empty = Position(*misc, c.emptyAt);
        FocusByClick(empty);
        QTest::keyClick(empty, Qt::Key_Down);
        ASSERT_EQ(empty->currentText(), "Pos1");
        QTest::keyClick(empty, Qt::Key_Up);
        ASSERT_EQ(empty->currentText(), "Blank");
        OK(*misc);
        EXPECT_EQ(SaveAsDisplayFormatLine(), written);

        // Other positions chosen, by the arrow key and with the mouse: the empty items stay.
        misc = OpenMisc();
        ASSERT_NE(misc, nullptr);
        QComboBox* stepped = Position(*misc, c.keysAt);
        FocusByClick(stepped);
        QTest::keyClick(stepped, Qt::Key_Down);
        ASSERT_EQ(stepped->currentText(), "Pos2");
        QComboBox* picked = Position(*misc, c.mouseAt);
        PickFromPopup(picked, picked->findText(QStringLiteral("Vel1")));
        ASSERT_EQ(picked->currentText(), "Vel1");
        OK(*misc);
        written = QByteArray("DF:") + c.chosen;
        EXPECT_EQ(SaveAsDisplayFormatLine(), written);
        EXPECT_EQ(SentDisplayFormatLine(sim), written);
        // And through the next OK.
        misc = OpenMisc();
        ASSERT_NE(misc, nullptr);
        OK(*misc);
        EXPECT_EQ(SaveAsDisplayFormatLine(), written);

        EndCase();
    }
}

}  // namespace
}  // namespace kel::test
