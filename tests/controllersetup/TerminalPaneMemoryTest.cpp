// The two panes that show what a unit sends, the terminal window's and the I/O status window's:
// however long a unit streams, the memory they hold stays bounded.
#include "ControllerLinkFixture.h"
#include "HeapInUse.h"
#include "IoStatusWindow.h"
#include "TerminalWindow.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <chrono>
#include <functional>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

// 64 characters as a unit sends them, line ends and a backspace included.
QString Piece(int i)
{
    return QStringLiteral("%1 POS=+0001234 VEL=0500 ACC=1000 STATUS=0001 IN=0110 OUT=1\b01\r\n")
        .arg(i % 100, 2, 10, QChar(u'0'));
}

class TerminalPaneMemory : public ControllerLink {};

}  // namespace

TEST_F(TerminalPaneMemory, AStreamLeavesNoHistoryBehind)
{
    TerminalWindow terminal(*link);
    IoStatusWindow status(*link, {});
    terminal.show();
    status.show();
    const struct {
        const char* pane;
        QPlainTextEdit* box;
        std::function<void(const QString&)> show;
    } panes[] = {
        {"terminal", terminal.term(),
         [&](const QString& text) {
             terminal.session().ShowData(text);
             terminal.showPendingText();
         }},
        {"I/O status", status.findChild<QPlainTextEdit*>(QStringLiteral("txtTerminal")),
         [&](const QString& text) { status.ShowDataOnTerminal(text); }},
    };
    QString kilobyte;
    for (int i = 0; i < 16; ++i)
        kilobyte += Piece(i);
    // Half a megabyte in pieces of 1 KB, the windows' events running between pieces as they do
    // between reads of the port.
    const auto stream = [](const auto& pane, const QString& piece, int pieces) {
        for (int i = 0; i < pieces; ++i) {
            pane.show(piece);
            if (i % 64 == 63)
                QCoreApplication::processEvents();
        }
    };
    for (const auto& p : panes) {
        SCOPED_TRACE(p.pane);
        ASSERT_NE(p.box, nullptr);
        stream(p, kilobyte, 64);  // full, dropping its oldest text, and drawn once
        PumpUntil([] { return false; }, 50ms);
        const std::size_t before = HeapInUse();
        stream(p, kilobyte, 512);
        const std::size_t after = HeapInUse();
        EXPECT_LE(p.box->document()->characterCount(), 32768);
        EXPECT_FALSE(p.box->document()->isUndoAvailable());
        // Kept as an edit history, the text would hold 3 MB and more.
        EXPECT_LT(after - std::min(after, before), std::size_t{512} << 10) << before << " -> " << after;
    }
}
