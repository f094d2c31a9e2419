// The Misc window's display format as a file holds it: a text in double quotes is one item, its
// commas included. OK with nothing edited gives the value back as it was, and an edit of one
// position leaves the others as stored. Judged by the saved file and a Send All at the unit.
#include "MiscSetupWindow.h"
#include "SetupFileLine.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

class MiscItems : public SetupFileLine {
protected:
    std::unique_ptr<MiscSetupWindow> OpenMiscWindow()
    {
        auto w = std::make_unique<MiscSetupWindow>(state);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    static void OK(MiscSetupWindow& w)
    {
        QTest::mouseClick(Find<QPushButton>(w, QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
};

TEST_F(MiscItems, AQuotedTextIsOneItemCommasAndAll)
{
    const QString quoted = QStringLiteral("3,\"A,B\",0,14");
    const struct {
        const char* name;
        QString stored;
        std::function<void(MiscSetupWindow&)> edit;
        QString written;
    } cases[] = {
        {"nothing edited", quoted, [](MiscSetupWindow&) {}, quoted},
        {"another position chosen", quoted,
         [](MiscSetupWindow& w) {
             Choose(Find<QComboBox>(w, QStringLiteral("DisplayCombo0")), QStringLiteral("Vel2"));
         },
         QStringLiteral("6,\"A,B\",0,14")},
        {"the quoted text typed on", quoted,
         [](MiscSetupWindow& w) {
             auto* text = Find<QLineEdit>(w, QStringLiteral("editDF1"));
             text->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(text, Qt::Key_End);
             QTest::keyClicks(text, QStringLiteral("C"));
         },
         QStringLiteral("3,\"A,BC\",0,14")},
        // Items the window shows in another form ("" as "Blank", 100 as the text "0") stay as they
        // are until the user chooses.
        {"items shown in another form", QStringLiteral("1,\"\",0,100"), [](MiscSetupWindow&) {},
         QStringLiteral("1,\"\",0,100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFile({{"DF", qPrintable(c.stored)}});
        ASSERT_EQ(Value("DF"), c.stored);
        auto w = OpenMiscWindow();
        if (c.stored == quoted) {
            EXPECT_EQ(Find<QComboBox>(*w, QStringLiteral("DisplayCombo0"))->currentText(), "Pos1 + units");
            EXPECT_EQ(Find<QComboBox>(*w, QStringLiteral("DisplayCombo1"))->currentText(), "Text");
            EXPECT_EQ(Find<QLineEdit>(*w, QStringLiteral("editDF1"))->text(), "A,B");
            EXPECT_EQ(Find<QComboBox>(*w, QStringLiteral("DisplayCombo2"))->currentText(), "Blank");
            EXPECT_EQ(Find<QComboBox>(*w, QStringLiteral("DisplayCombo3"))->currentText(), "System Status");
        }
        c.edit(*w);
        OK(*w);
        EXPECT_EQ(Value("DF"), c.written);
        const QByteArray line = "DF:" + c.written.toLatin1();
        const QByteArray file = SavedProject(QStringLiteral("display.kel"));
        EXPECT_EQ(FileLine(file, "DF"), line);
        const QByteArray sent = SendAll();
        EXPECT_EQ(SentLine(sent, "DF"), line);

        // Passed through again: nothing moves.
        w = OpenMiscWindow();
        OK(*w);
        EXPECT_EQ(Value("DF"), c.written);
        EXPECT_EQ(SavedProject(QStringLiteral("display.kel")), file);
        EXPECT_EQ(SendAll(), sent);
        // The file reads back the same.
        ASSERT_EQ(OpenProjectSequence(state, dir.filePath(QStringLiteral("display.kel")), OpenSteps{}),
                  OpenResult::Read);
        EXPECT_EQ(Value("DF"), c.written);
    }
}

// Stored numbers a field cannot read as numbers: shown as stored, kept by an OK that edited
// nothing, and kept beside an edit of the other field.
TEST_F(MiscItems, AStoredNumberThatIsNoNumberStaysAsStored)
{
    for (const char* type : {"V5150", "Q3150", "Calyra"}) {
        SCOPED_TRACE(type);
        SetType(QString::fromLatin1(type));
        OpenFile({{"PU", "3x"}, {"DY", "0x10"}});
        auto w = OpenMiscWindow();
        EXPECT_EQ(Find<QLineEdit>(*w, QStringLiteral("PowerUpText"))->text(), "3x");
        EXPECT_EQ(Find<QLineEdit>(*w, QStringLiteral("ScanTimeText"))->text(), "0x10");
        OK(*w);
        EXPECT_EQ(Value("PU"), "3x");
        EXPECT_EQ(Value("DY"), "0x10");
        QByteArray file = SavedProject(QStringLiteral("stored.kel"));
        QByteArray sent = SendAll();
        EXPECT_EQ(FileLine(file, "PU"), "PU:3x");
        EXPECT_EQ(SentLine(sent, "PU"), "PU:3x");
        EXPECT_EQ(FileLine(file, "DY"), "DY:0x10");
        EXPECT_EQ(SentLine(sent, "DY"), "DY:0x10");

        prompts.shown.clear();
        w = OpenMiscWindow();
        TypeInto(Find<QLineEdit>(*w, QStringLiteral("PowerUpText")), QStringLiteral("7"));
        OK(*w);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        file = SavedProject(QStringLiteral("stored.kel"));
        sent = SendAll();
        EXPECT_EQ(FileLine(file, "PU"), "PU:7");
        EXPECT_EQ(SentLine(sent, "PU"), "PU:7");
        EXPECT_EQ(FileLine(file, "DY"), "DY:0x10");
        EXPECT_EQ(SentLine(sent, "DY"), "DY:0x10");
    }
}

// A quote with no partner is an ordinary character: the first OK shows the last item on the
// fourth position as it did, and every later OK with nothing edited changes nothing.
TEST_F(MiscItems, ALoneQuoteSplitsAtEveryCommaAndASecondOkChangesNothing)
{
    const struct {
        const char* type;
        const char* stored;
        const char* written;
        QStringList shown;
    } cases[] = {
        {"V5150", "1,2,\"x", "1,2,\"x,\"x", {"Pos1", "Pos2", "Blank", "Blank"}},
        {"Calyra", "\"\",9,\"x", "\"\",9,\"x,\"x", {"Blank", "", "Blank", "Blank"}},
        {"K150", "\"A,B\",\"", "\"A,B\",\",\",\"", {"Text", "Blank", "Blank", "Blank"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetType(QString::fromLatin1(c.type));
        OpenFile({{"DF", c.stored}});
        const QByteArray line = QByteArray("DF:") + c.written;
        for (int pass = 1; pass <= 3; ++pass) {
            SCOPED_TRACE(pass);
            auto w = OpenMiscWindow();
            for (int n = 0; n < 4; ++n)
                EXPECT_EQ(Find<QComboBox>(*w, QStringLiteral("DisplayCombo%1").arg(n))->currentText(), c.shown[n]);
            OK(*w);
            EXPECT_EQ(Value("DF"), QString::fromLatin1(c.written));
            EXPECT_EQ(FileLine(SavedProject(QStringLiteral("display.kel")), "DF"), line);
            EXPECT_EQ(SentLine(SendAll(), "DF"), line);
        }
        // The file reads back the same.
        ASSERT_EQ(OpenProjectSequence(state, dir.filePath(QStringLiteral("display.kel")), OpenSteps{}),
                  OpenResult::Read);
        EXPECT_EQ(Value("DF"), QString::fromLatin1(c.written));
    }
}

}  // namespace
