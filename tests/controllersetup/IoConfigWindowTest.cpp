// The I/O configuration window on screen.
#include "IoConfigWindow.h"
#include "SetupFileLine.h"
#include "SetupWindowSupport.h"
#include "WindowSync.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

using namespace kel;
using namespace kel::test;

namespace {

using IoWindow = WindowFixture<IoConfigWindow>;

class IoItems : public SetupFileLine {
protected:
    // The checks use EXPECT, not ASSERT, because gtest's ASSERT macros return void and cannot be
    // used in a function that returns the window; a window that never becomes active is reported
    // and still handed back.
    std::unique_ptr<IoConfigWindow> OpenIoWindow()
    {
        auto w = std::make_unique<IoConfigWindow>(state);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // The line a Send All gave the unit that begins as `start` does ("OE:F,"), without the unit.
    static QByteArray SentLineStarting(const QByteArray& download, const QByteArray& start)
    {
        // The download is split at carriage returns and searched line by line, and the first line
        // that holds `start` anywhere wins, so the match may sit after other text on that line.
        for (const QByteArray& sent : download.split('\r')) {
            const qsizetype at = sent.indexOf(start);
            if (at >= 0)
                return sent.mid(at).trimmed();
        }
        // When no line holds `start`, the empty array fails the caller's comparison with the
        // expected line instead of matching anything.
        return {};
    }
};

}  // namespace

TEST(IoConfigWindow, EditsThroughTheControlsReachTheRecordsOnOk)
{
    IoWindow f("Q3150");
    // Cleared first so the check after opening shows that opening the window by itself marks the
    // project modified.
    f.state.project.ProjectModified = false;
    IoConfigWindow& w = f.open();
    EXPECT_EQ(w.objectName(), "fmIO_Config");
    EXPECT_EQ(w.windowTitle(), "I/O Configuration");
    EXPECT_TRUE(f.state.project.ProjectModified);
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::IO));
    EXPECT_EQ(w.tabs().tabText(2), "Opto I/O");
    EXPECT_TRUE(w.tabs().isTabEnabled(2));
    EXPECT_FALSE(w.tabs().isTabEnabled(3));
    EXPECT_FALSE(w.tabs().isTabEnabled(4));
    EXPECT_EQ(f.list("Indata9")->count(), 0);  // the virtual lists stay empty
    EXPECT_EQ(f.list("Indata1")->currentText(), "Unassigned");
    // The last entries of input 1 and input 2 differ, so each input's list carries its own axis
    // extra rather than sharing one list.
    EXPECT_EQ(f.list("Indata1")->itemText(f.list("Indata1")->count() - 1), "Registration Axis 1");
    EXPECT_EQ(f.list("Indata2")->itemText(f.list("Indata2")->count() - 1), "Registration Axis 2");
    EXPECT_EQ(f.list("Out8")->currentText(), "Programmable");
    EXPECT_EQ(f.button("cmdOEP0")->text(), "Off");
    EXPECT_EQ(f.button("cmdOEF15")->text(), "X");

    Choose(f.list("Indata2"), "Registration Axis 2");
    Choose(f.list("Out1"), "Brake Axis 2");
    f.button("cmdOEP0")->click();
    f.button("cmdOEF0")->click();  // X -> On
    f.button("cmdOEF0")->click();  // On -> Off
    f.button("cmdOES15")->click();
    f.button("cmdOES15")->click();
    f.button("cmdOES15")->click();  // back to X

    w.tabs().setCurrentIndex(2);
    QAbstractButton* opto = f.button("Opto3");
    EXPECT_EQ(opto->text(), "Input");
    EXPECT_TRUE(f.list("OptoIn3")->isVisible());
    // The point's type button swaps which of its two lists is visible; the hidden list keeps its
    // own selection.
    opto->click();
    EXPECT_EQ(opto->text(), "Output");
    EXPECT_TRUE(f.list("OptoOut3")->isVisible());
    EXPECT_FALSE(f.list("OptoIn3")->isVisible());
    Choose(f.list("OptoOut3"), "Brake Axis 1");
    Choose(f.list("OptoIn4"), "Kill");
    f.button("IO_OKButton")->click();
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
    // Input 2's Registration Axis 2 puts G in second place. The opto points take characters 9 to
    // 16, so opto 4's Kill gives the K in twelfth place, and opto 3, now an output, leaves '-' in
    // eleventh.
    EXPECT_EQ(f.value(rec::ID), "UGUUUUUUUU-KUUUU");
    // Out1's Brake Axis 2 gives the leading 'b' and opto 3's Brake Axis 1 gives the 'B' in
    // eleventh place; opto points that are inputs leave '-' in their places.
    EXPECT_EQ(f.value(rec::OD), "bPPPPPPP--B-----");
    EXPECT_EQ(f.value(rec::OP), "IIOIIIII");
    // Power-up 0 went from Off to On and gives '1'. Fault 0 went X, On, Off and gives '0'. Stop 15
    // cycled three times back to X, so every stop state is X.
    EXPECT_EQ(f.value(rec::OE_P), "P,1000000000000000");
    EXPECT_EQ(f.value(rec::OE_F), "F,0XXXXXXXXXXXXXXX");
    EXPECT_EQ(f.value(rec::OE_S), "S,XXXXXXXXXXXXXXXX");
}

TEST(IoConfigWindow, SwitchingAnOptoPointBackShowsItsEarlierChoice)
{
    IoWindow f("V5140");
    f.open();
    Choose(f.list("OptoIn1"), "Analog");
    // The Fault choice is made while the point is an output, and it must still be there after the
    // point is switched back.
    f.button("Opto1")->click();
    Choose(f.list("OptoOut1"), "Fault");
    f.button("Opto1")->click();
    EXPECT_EQ(f.button("Opto1")->text(), "Input");
    EXPECT_EQ(f.list("OptoIn1")->currentText(), "Analog");
    EXPECT_EQ(f.list("OptoOut1")->currentText(), "Fault");
    f.window->IO_OK();  // as before a save: the window stays open
    EXPECT_TRUE(f.window->isVisible());
    // With the point an input again, its Analog choice is written into ID's ninth character, and
    // OD keeps '-' there: the output choice is remembered in the window but not written.
    EXPECT_EQ(f.value(rec::ID), "UUUUUUUUNUUUUUUU");
    EXPECT_EQ(f.value(rec::OD), "PPPPPPPP--------");
}

TEST(IoConfigWindow, CancelWritesNothingAndAShortLoadIsTold)
{
    // Both ways of leaving without OK are run, each on a fresh fixture, so neither run sees the
    // other's edits.
    for (bool closeBox : {false, true}) {
        IoWindow f("K140");
        // A five-character ID raises the ID message and also the combined ID/OD/OP message. It
        // leaves input 1's list with no selection, which shows as index -1.
        f.state.project.SetupParameterTable[rec::ID].Value = "UUUUU";
        const SetupParameterTable before = f.state.project.SetupParameterTable;
        f.state.project.ProjectModified = false;
        IoConfigWindow& w = f.open();
        ASSERT_EQ(f.prompts.shown.size(), 2u);
        EXPECT_EQ(f.prompts.shown[0].text, "The ID command has too few parameters.");
        EXPECT_EQ(f.prompts.shown[1].text, "The ID, OD or OP command has too few parameters.");
        EXPECT_EQ(f.list("Indata1")->currentIndex(), -1);
        EXPECT_EQ(f.list("Out1")->currentText(), "Programmable");
        Choose(f.list("Out2"), "Fault");
        if (closeBox)
            w.close();
        else
            f.button("IO_CancelButton")->click();
        EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
        // The project stays modified after a cancel because opening the window marked it, as the
        // first test shows.
        EXPECT_TRUE(f.state.project.ProjectModified);
        // Each I/O record keeps the text it had before the window opened, including the short ID.
        for (int r : {rec::OP, rec::ID, rec::OD, rec::OE_P, rec::OE_F, rec::OE_S})
            EXPECT_EQ(f.value(r), before[r].Value);
    }
}

TEST(IoConfigWindow, CalyraHasNoOptoPointsAndReloadsAfterAnOpen)
{
    IoWindow f("Calyra240V");
    IoConfigWindow& w = f.open();
    EXPECT_FALSE(w.tabs().isTabEnabled(2));
    // Input 6's list has Analog appended at index 15, after its 15 entries; input 7's list has no
    // extra and stays at 15 entries.
    EXPECT_EQ(f.list("Indata6")->itemText(15), "Analog");
    EXPECT_EQ(f.list("Indata7")->count(), 15);
    Choose(f.list("Indata3"), "Kill");
    // The record is changed behind the window, as a receive would change it.
    // UpdateFormsAfterReceive then reloads the lists, so input 3 drops its unsaved Kill.
    f.state.project.SetupParameterTable[rec::ID].Value = "NUUUUUUU";
    UpdateFormsAfterReceive(f.state);
    EXPECT_EQ(f.list("Indata1")->currentText(), "Analog");
    EXPECT_EQ(f.list("Indata3")->currentText(), "Unassigned");
    // The write-back keeps the received ID and gives OE_P eight states, one for each Calyra
    // output.
    PrepareForDownload(f.state);
    EXPECT_EQ(f.value(rec::ID), "NUUUUUUU");
    EXPECT_EQ(f.value(rec::OE_P), "P,00000000");
}

// A file's odd I/O records (an output letter in the half of an opto input, an output-state record
// without its prefix or short, letters past the sixteenth) pass an OK, a save's write-back and a
// reload untouched; what the user then changes by keys and mouse is written, and nothing else.
TEST(IoConfigWindow, OnlyWhatTheUserChangedIsWrittenBack)
{
    IoWindow f("V5140");
    auto& t = f.state.project.SetupParameterTable;
    t[rec::ID].Value = "UUUUUUUUUUUUUUUUWXYZ";
    t[rec::OD].Value = "PPPPPPPPA-------";
    t[rec::OE_P].Value = "1111111111111111";
    t[rec::OE_F].Value = "F,1";
    t[rec::OE_S].Value = "S,10X?";
    const SetupParameterTable stored = t;
    // Compares every I/O record with the stored text, except the records in `except`; `when` names
    // the stage in a failure message.
    const auto expectStored = [&](const char* when, std::initializer_list<int> except = {}) {
        for (int r : {rec::OP, rec::ID, rec::OD, rec::OE_P, rec::OE_F, rec::OE_S})
            if (std::find(except.begin(), except.end(), r) == except.end()) {
                EXPECT_EQ(f.value(r), stored[r].Value) << when << ", record " << r;
            }
    };
    // QTest::mouseClick sends real press and release events, so the buttons react as they would to
    // a user rather than through a direct call.
    const auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };

    click(f.open().findChild<QAbstractButton*>("IO_OKButton"));
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
    expectStored("OK");

    IoConfigWindow& w = f.open();
    // A write-back with the window open and nothing touched must also leave each odd record byte
    // for byte.
    PrepareForDownload(f.state);
    expectStored("a save's write-back");

    // A choice made and then a reload: the reload shows the records and forgets the choice.
    Choose(f.list("Indata1"), "Kill");
    // The reload replaces the unsaved Kill with what the records hold, so the following write-back
    // has nothing to change.
    UpdateFormsAfterReceive(f.state);
    PrepareForDownload(f.state);
    expectStored("after a reload");

    // The second output's next entry by the arrow key, the first fault state by the mouse.
    QTabBar* bar = w.tabs().tabBar();
    // Tab 1 is reached by clicking the centre of its tab rectangle, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    QComboBox* out2 = f.list("Out2");
    QTest::mouseClick(out2, Qt::LeftButton);  // opens its drop-down; Escape closes it
    // The Escape goes to the widget that has focus, which is the open drop-down. Afterwards the
    // list itself must hold focus so that the arrow key reaches it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), out2);
    const QString before = out2->currentText();
    // The arrow key moves the list to its next entry; the assert catches a list that did not move,
    // such as one already on its last entry.
    QTest::keyClick(out2, Qt::Key_Down);
    ASSERT_NE(out2->currentText(), before);
    // The stored "F,1" loads '1' for fault 0, which the button shows as On.
    EXPECT_EQ(f.button("cmdOEF0")->text(), "On");
    // The letter for the new entry is looked up rather than written out, so the expected OD
    // follows the list's own order.
    const QString letter = CodeForShownName(IoListKind::Output, out2->currentText());
    ASSERT_EQ(letter.size(), 1);
    click(f.button("cmdOEF0"));
    click(f.button("IO_OKButton"));
    // Only OD's second character changes. The 'A' in the opto half and the short tail are kept,
    // because those points were not touched.
    EXPECT_EQ(f.value(rec::OD), QStringLiteral("P%1PPPPPPA-------").arg(letter));
    // One click takes fault 0 from On to Off and gives '0'; once edited, the short record is
    // completed with X up to sixteen states.
    EXPECT_EQ(f.value(rec::OE_F), "F,0XXXXXXXXXXXXXXX");
    expectStored("the user's edits", {rec::OD, rec::OE_F});
}

// A choice clicked away and back to what the window showed is no change: the records keep their
// text in the saved file and at the unit.
TEST_F(IoItems, AChoiceClickedBackToWhatWasShownWritesNothing)
{
    const struct {
        const char* name;
        int record;
        const char* stored;
        const char* line;  // the record's line in the file and at the unit
        // Drives the window between opening it and pressing OK, and should end on what the window
        // first showed.
        std::function<void(IoConfigWindow&)> act;
    } cases[] = {
        {"an opto point clicked Input, Output, Input", rec::OD, "PPPPPPPPA-B-----Q", "OD:PPPPPPPPA-B-----Q",
         [](IoConfigWindow& w) {
             QTabBar* bar = w.tabs().tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
             QAbstractButton* opto = Find<QAbstractButton>(w, QStringLiteral("Opto1"));
             EXPECT_EQ(opto->text(), "Input");
             QTest::mouseClick(opto, Qt::LeftButton);
             EXPECT_EQ(opto->text(), "Output");
             QTest::mouseClick(opto, Qt::LeftButton);
             EXPECT_EQ(opto->text(), "Input");
         }},
        // Short of the opto points' half: a write would complete it.
        {"an output list chosen away and back", rec::OD, "PPPPPPPPA-B", "OD:PPPPPPPPA-B",
         [](IoConfigWindow& w) {
             QTabBar* bar = w.tabs().tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
             QComboBox* out = Find<QComboBox>(w, QStringLiteral("Out1"));
             const QString shown = out->currentText();
             Choose(out, QStringLiteral("Fault"));
             Choose(out, shown);
         }},
        {"a fault state clicked round to what it showed", rec::OE_F, "F,1", "OE:F,1",
         [](IoConfigWindow& w) {
             // The stored "F,1" shows On; three clicks go On, Off, X and back to On.
             QAbstractButton* state = Find<QAbstractButton>(w, QStringLiteral("cmdOEF0"));
             EXPECT_EQ(state->text(), "On");
             for (int k = 0; k < 3; ++k)
                 QTest::mouseClick(state, Qt::LeftButton);
             EXPECT_EQ(state->text(), "On");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the type and stores its own odd record, so one case's edits cannot
        // reach the next.
        SetType(QStringLiteral("V5150"));
        state.project.SetupParameterTable[static_cast<size_t>(c.record)].Value = QString::fromLatin1(c.stored);
        OpenFile({});
        // The open must keep the odd value exactly as set, because every later comparison starts
        // from it.
        ASSERT_EQ(state.project.SetupParameterTable[static_cast<size_t>(c.record)].Value, c.stored);
        const SetupParameterTable opened = state.project.SetupParameterTable;
        // The saved bytes and the Send All output are taken before the window opens, as references
        // for the end of the case.
        const QByteArray file = SavedProject(QStringLiteral("io.kel"));
        const QByteArray sent = SendAll();
        // Taking five characters gives "OD:PP" or "OE:F,", which is enough to find the record's
        // own line among those sent.
        EXPECT_EQ(SentLineStarting(sent, QByteArray(c.line).left(5)), c.line);
        EXPECT_TRUE(file.contains(c.line));

        auto w = OpenIoWindow();
        c.act(*w);
        QTest::mouseClick(Find<QAbstractButton>(*w, QStringLiteral("IO_OKButton")), Qt::LeftButton);
        ASSERT_FALSE(w->isVisible());
        // Every record is compared, not only the case's, and the mnemonic in the message names any
        // record that differs.
        for (size_t i = 0; i < opened.size(); ++i)
            EXPECT_EQ(state.project.SetupParameterTable[i].Value, opened[i].Value)
                << qPrintable(SetupMnemonic(static_cast<int>(i)));
        // The file saved again and a second Send All must equal the earlier bytes, so the edits
        // that undo themselves leave no trace anywhere.
        EXPECT_EQ(SavedProject(QStringLiteral("io.kel")), file);
        EXPECT_EQ(SendAll(), sent);
    }
}
