// The terminal window: typed characters go to the open port, received text is shown, the caption
// follows the local echo, and the text can be printed.
#include "CommandLine.h"
#include "LinkState.h"
#include "ControllerLinkFixture.h"
#include "TerminalWindow.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

using namespace kel;
using namespace kel::test;

class Terminal : public ControllerLink {
protected:
    // The box's text once the received text that waits for the pause is in.
    QString Shown(TerminalWindow& terminal)
    {
        EXPECT_TRUE(PumpUntil([&] { return !terminal.textPending(); }));
        return terminal.term()->toPlainText();
    }
};

TEST_F(Terminal, WhileOpenItIsTheLinksTerminal)
{
    EXPECT_FALSE(state.windows.mbTerm);
    {
        TerminalWindow terminal(*link);
        EXPECT_EQ(terminal.objectName(), "fmTerminal");
        EXPECT_TRUE(state.windows.mbTerm);
        EXPECT_EQ(link->Terminal(), &terminal.session());
        EXPECT_EQ(terminal.windowTitle(), "Kel Terminal");
        EXPECT_EQ(terminal.size(), QSize(373, 278));
        EXPECT_EQ(Child<QAction>(terminal, "mnuFileItem0")->text(), "&Print");
        EXPECT_EQ(Child<QAction>(terminal, "mnuFileItem1")->text(), "Printer Set&Up");
        EXPECT_EQ(Child<QPlainTextEdit>(terminal, "Term")->palette().color(QPalette::Base), QColor(Qt::black));

        terminal.show();
        terminal.close();
        EXPECT_FALSE(state.windows.mbTerm);
        EXPECT_EQ(link->Terminal(), nullptr);
        terminal.show();  // shown again: open again
        EXPECT_TRUE(state.windows.mbTerm);
    }
    EXPECT_FALSE(state.windows.mbTerm);
    EXPECT_EQ(link->Terminal(), nullptr);

    state.link.LocalEcho = true;
    TerminalWindow echoing(*link);
    EXPECT_EQ(echoing.windowTitle(), "Kel Terminal(Local Echo)");
}

TEST_F(Terminal, ReceivedTextIsShown)
{
    auto& sim = AddController();
    TerminalWindow terminal(*link);
    ASSERT_TRUE(OpenPort());
    sim.SendUnsolicited("AB\r\nX\bY");
    auto* term = terminal.term();
    ASSERT_TRUE(PumpUntil([&] { return terminal.session().text().text().size() >= 5; }));
    EXPECT_EQ(terminal.session().text().text(), "AB\r\nY");
    EXPECT_EQ(Shown(terminal), "AB\nY");
    EXPECT_EQ(term->textCursor().position(), term->toPlainText().size());

    // A backspace first rubs out the last character shown.
    terminal.session().ShowData("\bZ\r");
    EXPECT_EQ(Shown(terminal), "AB\nZ\n");
    EXPECT_EQ(terminal.session().text().text(), "AB\r\nZ\r\n");
}

TEST_F(Terminal, TypedCharactersGoToTheOpenPort)
{
    auto& sim = AddController();
    TerminalWindow terminal(*link);
    auto* term = terminal.term();
    ASSERT_TRUE(OpenPort());
    sim.SetFault(sim::ControllerFault::Silent);  // no echo: what shows must come from us

    TypeText(term, "1S");
    TypeKey(term, Qt::Key_Return, "\r");
    EXPECT_TRUE(ReadExactly(sim, "1S\r"));
    EXPECT_EQ(term->toPlainText(), "");  // RS-232: only what the unit sends back is shown

    state.link.LocalEcho = true;
    sim.ClearReceived();
    TypeText(term, "K");
    TypeKey(term, Qt::Key_Return, "\r");
    EXPECT_TRUE(ReadExactly(sim, "K\r"));
    EXPECT_EQ(terminal.session().text().text(), "K\r\n");  // RS-485: shown at once
    EXPECT_EQ(Shown(terminal), "K\n");
}

TEST_F(Terminal, KeysTypedDuringAnotherExchangeWaitAndGoOutInOrder)
{
    auto& sim = AddController();
    TerminalWindow terminal(*link);
    auto* term = terminal.term();
    ASSERT_TRUE(OpenPort());
    sim.SetFault(sim::ControllerFault::Silent);
    state.link.LocalEcho = true;
    {
        const LinkHold exchange(state.comm);  // a transfer holds the link
        TypeText(term, "1M");
        TypeKey(term, Qt::Key_Return, "\r");
        EXPECT_FALSE(PumpUntil([] { return false; }, std::chrono::milliseconds(100)));  // the retry runs meanwhile
        EXPECT_TRUE(sim.Received().isEmpty());  // nothing inside the other exchange's bytes
        EXPECT_EQ(terminal.session().text().text(), "");
        EXPECT_EQ(term->toPlainText(), "");  // the box did not take them either
    }
    EXPECT_TRUE(PumpUntil([&] { return terminal.session().waitingKeys().isEmpty(); }));
    EXPECT_TRUE(ReadExactly(sim, "1M\r"));
    EXPECT_EQ(terminal.session().text().text(), "1M\r\n");
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(Terminal, ClipboardChordsStayInTheBox)
{
    auto& sim = AddController();
    TerminalWindow terminal(*link);
    auto* term = terminal.term();
    terminal.session().ShowData("hello");
    ASSERT_TRUE(OpenPort());
    TypeKey(term, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    EXPECT_EQ(term->textCursor().selectedText(), "hello");
    TypeKey(term, Qt::Key_Q, QString(QChar(17)), Qt::ControlModifier);  // any other control character is typed
    EXPECT_TRUE(ReadExactly(sim, QByteArray(1, '\x11')));
}

TEST_F(Terminal, WithThePortClosedTheBoxTakesTheTyping)
{
    TerminalWindow terminal(*link);
    auto* term = terminal.term();
    TypeText(term, "ab");
    TypeKey(term, Qt::Key_Return, "\r");
    TypeText(term, "c");
    EXPECT_EQ(term->toPlainText(), "ab\nc");
    EXPECT_EQ(terminal.session().text().text(), "ab\r\nc");
    EXPECT_TRUE(prompts.shown.empty());

    // Received text goes on after the user's own.
    terminal.session().ShowData("d");
    EXPECT_EQ(Shown(terminal), "ab\ncd");
}

TEST_F(Terminal, CommandLinesAreEchoedWithLocalEcho)
{
    AddController().SetFault(sim::ControllerFault::Silent);
    TerminalWindow terminal(*link);
    ASSERT_TRUE(OpenPort());
    state.link.LocalEcho = true;
    {
        const LinkHold hold(state.comm);  // the test's own line
        SendCommand(*link, "1SS");
    }
    EXPECT_EQ(Shown(terminal), "1SS\n");
}

TEST_F(Terminal, ABoxFullOfTextKeepsItsNewestPart)
{
    TerminalWindow terminal(*link);
    terminal.session().ShowData(QString(20000, QChar('x')));
    terminal.session().ShowData("y");
    EXPECT_EQ(Shown(terminal), QString(15904, QChar('x')) + "y");

    // However much comes at once, the newest 32768 characters stay.
    terminal.session().ShowData(QString(40000, QChar('z')) + "\r");
    EXPECT_EQ(Shown(terminal), QString(32766, QChar('z')) + "\n");
    EXPECT_EQ(terminal.session().text().text(), QString(32766, QChar('z')) + "\r\n");
}

TEST_F(Terminal, AStreamIsShownAPauseAtATime)
{
    TerminalWindow terminal(*link);
    auto* term = terminal.term();
    terminal.session().ShowData("abc\r");
    EXPECT_EQ(term->toPlainText(), "abc\n");  // text after a quiet spell shows at once
    terminal.session().ShowData("d\r");
    terminal.session().ShowData("\b\be");
    EXPECT_TRUE(terminal.textPending());
    EXPECT_EQ(term->toPlainText(), "abc\n");
    EXPECT_EQ(Shown(terminal), "abc\nd\ne");
    EXPECT_EQ(TerminalDisplayText(terminal.session().text().text()), term->toPlainText());
}

TEST_F(Terminal, AnEditOfTheUsersOwnKeepsTheTextThatWaited)
{
    TerminalWindow terminal(*link);
    auto* term = terminal.term();
    terminal.session().ShowData("a");
    terminal.session().ShowData("b");
    ASSERT_TRUE(terminal.textPending());
    TypeText(term, "X");  // the port is closed: the box takes the key
    EXPECT_FALSE(terminal.textPending());
    EXPECT_EQ(term->toPlainText(), "aXb");
    EXPECT_EQ(terminal.session().text().text(), "aXb");
}

TEST_F(Terminal, PrintPrintsTheWholeText)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TerminalWindow terminal(*link);
    terminal.session().ShowData("FIRST LINE OF THE TERMINAL\rSECOND LINE\r");
    const QString pdf = dir.filePath("terminal.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    bool setupShown = false;
    terminal.setPrinting([&]() -> QPrinter& { return printer; }, [&] { setupShown = true; });
    Child<QAction>(terminal, "mnuFileItem0")->trigger();
    Child<QAction>(terminal, "mnuFileItem1")->trigger();
    EXPECT_TRUE(setupShown);

    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("FIRST LINE OF THE TERMINAL")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("SECOND LINE")) << printed.toStdString();
}

// The device goes between two keys: the key that found it gone is told once (the device-gone
// box), counts nowhere, and the first key once a unit is back goes out to it.
TEST_F(Terminal, AKeyAfterTheDeviceWentIsToldOnceAndTheNextGoesOutWhenItIsBack)
{
    auto& sim = AddController();
    TerminalWindow terminal(*link);
    terminal.show();
    auto* term = terminal.term();
    ASSERT_TRUE(OpenPort());
    TypeText(term, "1M");
    ASSERT_TRUE(ReadExactly(sim, "1M"));
    ASSERT_EQ(link->TypedKeysHeld(), 2);

    prompts.shown.clear();
    sim.DropLine();
    TypeText(term, "A");
    PumpUntil([&] { return !link->IsOpen(); });
    TypeText(term, "B");
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(prompts.shown.size(), 1U) << prompts.texts().join(u'|').toStdString();
    EXPECT_TRUE(prompts.shown.front().text.contains(QStringLiteral("has gone away")));
    EXPECT_LE(link->TypedKeysHeld(), 3);

    auto& back = AddController();
    TypeText(term, "C");
    EXPECT_TRUE(PumpUntil([&] { return back.Received().endsWith('C'); })) << back.Received().toStdString();
    EXPECT_EQ(prompts.shown.size(), 1U) << prompts.texts().join(u'|').toStdString();
}
