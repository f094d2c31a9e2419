// The MDI child window base: open flag, position at each opening, close box as Cancel, a close during a
// wait, and Alt+letter going to the window's own captions before the main window's menus.
#include "FakePrompts.h"
#include "MdiChildWindow.h"
#include "QtButtonPresses.h"
#include "RealInputField.h"
#include "TabWidgetPages.h"
#include "Wait.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kel;

namespace {

class Child : public MdiChildWindow {
public:
    QLineEdit* first = new QLineEdit(this);
    QPushButton* ok = new QPushButton(QStringLiteral("&OK"), this);
    QCheckBox* idle = new QCheckBox(QStringLiteral("Enable &idle mode"), this);
    QPushButton* send = new QPushButton(QStringLiteral("&Send"), this);
    QPushButton* stop = new QPushButton(QStringLiteral("&Stop"), this);
    QLabel* velocityLabel = new QLabel(QStringLiteral("&Velocity"), this);
    RealInputField* velocity = new RealInputField(this);
    QLabel* plainLabel = new QLabel(QStringLiteral("&Rate"), this);  // no buddy: the next field
    QLineEdit* rate = new QLineEdit(this);
    QTabWidget* tabs = new QTabWidget(this);
    int cancels = 0;
    bool cancelCloses = true;

    Child() : MdiChildWindow(QStringLiteral("test child"))
    {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{first, ok, idle, send, stop, velocityLabel, velocity,
                                                          plainLabel, rate, tabs})
            layout->addWidget(w);
        velocityLabel->setBuddy(velocity);
        tabs->addTab(new QWidget, QStringLiteral("&Motor"));
        tabs->addTab(new QWidget, QStringLiteral("&Encoder"));
        tabs->addTab(new QWidget, QStringLiteral("&Quellix"));
        new TabWidgetPages(*tabs);
    }

protected:
    void cancelWindow() override
    {
        ++cancels;
        if (cancelCloses)
            closeWindow();
    }
};

struct MdiFixture : ::testing::Test {
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;

    void SetUp() override
    {
        fileMenu = main.menuBar()->addMenu(QStringLiteral("&File"));
        fileMenu->addAction(QStringLiteral("&New"));
        editMenu = main.menuBar()->addMenu(QStringLiteral("&Edit"));
        editMenu->addAction(QStringLiteral("Cu&t"));
        main.setCentralWidget(area);
        main.resize(800, 600);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    QMdiSubWindow* Open(Child* child)
    {
        QMdiSubWindow* sub = area->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return sub;
    }

    // A child window whose velocity takes 0 to 100 and refuses more with "Too fast.", back to 5.
    Child* OpenWithAVelocityLimit(test::FakePrompts& prompts)
    {
        auto* child = new Child;
        Open(child);
        child->velocity->setRange(0, 100);
        child->velocity->setValue(5);
        child->velocity->setRefusalHandler(RefusalMessage(prompts, QStringLiteral("Too fast."), 5));
        return child;
    }

    // Types into the velocity as the user does who has put the focus in it, its text replaced.
    static void TypeVelocity(Child& child, const QString& text)
    {
        child.velocity->setFocus();
        child.velocity->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // Alt+letter typed where the focus is.
    static void Alt(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, Qt::AltModifier);
    }
};

}  // namespace

TEST_F(MdiFixture, OpenFlagPositionAndTheCloseBoxAsCancel)
{
    std::vector<bool> flag;
    auto* child = new Child;
    child->setOpenFlag([&](bool open) { flag.push_back(open); });
    EXPECT_FALSE(child->isOpen());
    QMdiSubWindow* sub = Open(child);
    EXPECT_TRUE(child->isOpen());
    EXPECT_EQ(flag, std::vector<bool>{true});
    EXPECT_EQ(child->frame(), sub);
    sub->move(37, 23);

    // The close box runs Cancel; a Cancel that does not close keeps the window.
    child->cancelCloses = false;
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(child->cancels, 1);
    EXPECT_TRUE(child->isOpen());
    EXPECT_TRUE(sub->isVisible());

    QPointer<QMdiSubWindow> frame(sub);
    child->cancelCloses = true;
    EXPECT_TRUE(sub->close());
    EXPECT_EQ(child->cancels, 2);
    EXPECT_FALSE(child->isOpen());
    EXPECT_EQ(flag, (std::vector<bool>{true, false}));
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());

    // The next window of that kind opens where it is placed, not where this one stood.
    auto* again = new Child;
    QMdiSubWindow* sub2 = ShowChildWindow(*area, again, ChildPlacement::TopLeft, ChildBorder::Fixed);
    EXPECT_EQ(sub2->pos(), QPoint(0, 0));
    // OK-style closing runs no Cancel.
    again->closeWindow();
    EXPECT_EQ(again->cancels, 0);
    EXPECT_FALSE(again->isOpen());

    // Destroyed without a close: the flag still clears. Never shown: the flag is left alone.
    std::vector<bool> flag3;
    auto* third = new Child;
    third->setOpenFlag([&](bool open) { flag3.push_back(open); });
    Open(third);
    delete third->frame();
    EXPECT_EQ(flag3, (std::vector<bool>{true, false}));
    std::vector<bool> flag4;
    {
        Child hidden;
        hidden.setOpenFlag([&](bool open) { flag4.push_back(open); });
    }
    EXPECT_TRUE(flag4.empty());
}

// A close asked while the window's own exchange waits: Cancel runs at once, the window stays
// until the exchange has ended and its caller is back in its loop, and is destroyed only then.
// Meanwhile it takes no clicks and withdraws what it still waited to do. Another window's
// exchange holds nothing: the window closes at once.
TEST_F(MdiFixture, OnlyTheWindowsOwnExchangeHoldsItsClose)
{
    const struct Case {
        const char* how;
        void (*close)(Child&);
        int cancels;
        bool own;  // the wait is the window's own exchange
    } cases[] = {
        {"close box", [](Child& c) { c.frame()->close(); }, 1, true},
        {"closeWindow", [](Child& c) { c.closeWindow(); }, 0, true},
        {"close box, another window's wait", [](Child& c) { c.frame()->close(); }, 1, false},
        {"closeWindow, another window's wait", [](Child& c) { c.closeWindow(); }, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        auto* child = new Child;
        auto* other = new Child;
        Open(other);
        std::vector<bool> flag;
        child->setOpenFlag([&](bool open) { flag.push_back(open); });
        QPointer<QWidget> frame(Open(child));
        QSignalSpy sent(child->send, &QPushButton::clicked);
        FakeClock clock;
        bool asked = false;
        bool openAfterWait = false;
        bool visibleAtClose = false;
        bool requestRan = false;
        const auto exchange = [&] {
            const OwnExchange mark(k.own ? static_cast<QObject*>(child) : other);
            QTimer::singleShot(0, child, [&] {
                // A request the window leaves waiting, run later by someone else.
                const QPointer<Child> waiting(child);
                k.close(*child);
                // Asked again while it waits: nothing more runs.
                if (waiting)
                    k.close(*child);
                visibleAtClose = frame && frame->isVisible();
                if (waiting && waiting->takesRequests())
                    requestRan = true;
                // The user clicks in the window after asking it to close.
                if (frame && frame->isVisible())
                    QTest::mouseClick(child->send, Qt::LeftButton);
                asked = true;
            });
            WaitUntil(clock, DeadlineAfter(clock, std::chrono::seconds(2)), [&] { return asked; });
            if (k.own)  // back in the window after the wait: it still stands
                openAfterWait = frame && child->isOpen() && child->closePending();
            Pause(clock, 0.5);
        };
        exchange();
        EXPECT_EQ(visibleAtClose, k.own);
        EXPECT_FALSE(requestRan);
        EXPECT_EQ(sent.count(), 0);
        if (k.own) {
            EXPECT_TRUE(openAfterWait);
            EXPECT_EQ(child->cancels, k.cancels);
            ASSERT_TRUE(frame);
            EXPECT_TRUE(frame->isVisible());
            EXPECT_EQ(flag, std::vector<bool>{true});
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 1000));
        EXPECT_EQ(flag, (std::vector<bool>{true, false}));
        delete other->frame();
    }
}

TEST_F(MdiFixture, AltLetterGoesToTheWindowsOwnCaptionsFirst)
{
    auto* child = new Child;
    Open(child);
    QSignalSpy okClicked(child->ok, &QPushButton::clicked);
    QSignalSpy sendClicked(child->send, &QPushButton::clicked);
    QSignalSpy stopClicked(child->stop, &QPushButton::clicked);
    QSignalSpy fileShown(fileMenu, &QMenu::aboutToShow);
    QSignalSpy editShown(editMenu, &QMenu::aboutToShow);
    child->first->setFocus();
    ASSERT_TRUE(child->first->hasFocus());

    Alt(Qt::Key_O);  // a letter of its own alone: pressed, and not typed into the field
    EXPECT_EQ(okClicked.count(), 1);
    EXPECT_TRUE(child->first->hasFocus());  // back in the field: the window stays open
    EXPECT_EQ(child->first->text(), "");

    child->first->setFocus();
    Alt(Qt::Key_O);
    EXPECT_EQ(child->first->text(), "");

    Alt(Qt::Key_I);
    EXPECT_TRUE(child->idle->isChecked());
    Alt(Qt::Key_V);
    EXPECT_TRUE(child->velocity->hasFocus());
    Alt(Qt::Key_R);
    EXPECT_TRUE(child->rate->hasFocus());

    // Two captions share "S": each press moves the focus to the next; neither is pressed.
    Alt(Qt::Key_S);
    EXPECT_TRUE(child->send->hasFocus());
    Alt(Qt::Key_S);
    EXPECT_TRUE(child->stop->hasFocus());
    Alt(Qt::Key_S);
    EXPECT_TRUE(child->send->hasFocus());
    EXPECT_EQ(sendClicked.count() + stopClicked.count(), 0);

    // "E" is a tab of the window and a menu of the main window: the tab wins.
    Alt(Qt::Key_E);
    EXPECT_EQ(child->tabs->currentIndex(), 1);
    EXPECT_EQ(editShown.count(), 0);

    // A hidden tab or button has no letter.
    child->tabs->setTabVisible(2, false);
    child->first->setFocus();
    EXPECT_FALSE(child->activateMnemonic(u'Q'));
    child->ok->hide();
    EXPECT_FALSE(child->activateMnemonic(u'O'));

    // "F" is not the window's: the main window's menu bar takes it.
    child->first->setFocus();
    Alt(Qt::Key_F);
    EXPECT_EQ(fileShown.count(), 1);
    fileMenu->close();
}

TEST_F(MdiFixture, AnOwnLetterLeavesTheFieldFirstAndDoesNothingWhenTheFieldKeepsTheUser)
{
    test::FakePrompts prompts;
    Child* child = OpenWithAVelocityLimit(prompts);
    std::vector<double> read;
    QObject::connect(child->ok, &QPushButton::clicked, [&] { read.push_back(child->velocity->number()); });

    TypeVelocity(*child, QStringLiteral("42"));
    Alt(Qt::Key_O);
    EXPECT_EQ(read, std::vector<double>{42});

    TypeVelocity(*child, QStringLiteral("150"));
    Alt(Qt::Key_O);
    EXPECT_EQ(read, std::vector<double>{42});  // OK was not pressed
    EXPECT_TRUE(child->velocity->hasFocus());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Too fast.");
}

TEST_F(MdiFixture, AClickOnAStopLeavesTheFocusInTheFieldBeingTyped)
{
    test::FakePrompts prompts;
    Child* child = OpenWithAVelocityLimit(prompts);
    StopsMotor(*child->stop);
    QSignalSpy stopped(child->stop, &QPushButton::clicked);
    TypeVelocity(*child, QStringLiteral("150"));

    // The child window's frame takes clicks that no widget inside takes; not this one.
    QTest::mouseClick(child->stop, Qt::LeftButton);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), child->velocity);
    EXPECT_EQ(child->velocity->text(), "150");
    EXPECT_TRUE(prompts.shown.empty());

    // Another child window's field has the focus: a click there brings this window forward.
    auto* other = new Child;
    Open(other);
    other->first->setFocus();
    QTest::mouseClick(child->stop, Qt::LeftButton);
    EXPECT_EQ(stopped.count(), 2);
    EXPECT_EQ(area->activeSubWindow(), child->frame());
}

namespace {

// A window with a field that has the focus and, maybe, a button that closes it.
class ClosableChild : public MdiChildWindow {
public:
    QLineEdit* field = new QLineEdit(this);
    QPushButton* button = nullptr;
    int presses = 0;
    int cancels = 0;
    bool cancelCloses = true;

    explicit ClosableChild(const char* caption) : MdiChildWindow(QStringLiteral("closable"))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(new QPushButton(QStringLiteral("&Apply"), this));
        if (caption) {
            button = new QPushButton(QString::fromLatin1(caption), this);
            layout->addWidget(button);
            QObject::connect(button, &QPushButton::clicked, [this] {
                ++presses;
                closeWindow();
            });
        }
    }

protected:
    void cancelWindow() override
    {
        ++cancels;
        if (cancelCloses)
            closeWindow();
    }
};

}  // namespace

TEST_F(MdiFixture, CtrlF4ActsAsTheCloseBoxAndEscapePressesCloseOrCancel)
{
    const struct {
        const char* name;
        const char* button;  // its caption, or none
        bool enabled;
        bool cancelCloses;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool closes;
        int presses;
        int cancels;
    } cases[] = {
        {"escape presses Cancel", "Cancel", true, true, Qt::Key_Escape, Qt::NoModifier, true, 1, 0},
        {"escape presses Close", "&Close", true, true, Qt::Key_Escape, Qt::NoModifier, true, 1, 0},
        {"escape without either button", nullptr, true, true, Qt::Key_Escape, Qt::NoModifier, false, 0, 0},
        {"escape on a disabled Cancel", "&Cancel", false, true, Qt::Key_Escape, Qt::NoModifier, false, 0, 0},
        {"ctrl+f4 without a button", nullptr, true, true, Qt::Key_F4, Qt::ControlModifier, true, 0, 1},
        {"ctrl+f4 runs Cancel, not the button", "Cancel", true, true, Qt::Key_F4, Qt::ControlModifier, true, 0, 1},
        {"ctrl+f4 whose Cancel keeps the window", "Cancel", true, false, Qt::Key_F4, Qt::ControlModifier, false, 0,
         1},
        {"a plain F4 closes nothing", nullptr, true, true, Qt::Key_F4, Qt::NoModifier, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* child = new ClosableChild(c.button);
        child->cancelCloses = c.cancelCloses;
        if (child->button)
            child->button->setEnabled(c.enabled);
        QPointer<QMdiSubWindow> sub = ShowChildWindow(*area, child, ChildPlacement::TopLeft, ChildBorder::Fixed);
        child->field->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        EXPECT_EQ(child->presses, c.presses);
        EXPECT_EQ(child->cancels, c.cancels);
        EXPECT_EQ(child->isOpen(), !c.closes);
        EXPECT_EQ(child->field->text(), "12");  // the key was not typed into the field
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(sub.isNull(), c.closes);
        if (sub)
            delete sub;
    }
}

// The size a window gives itself is its outer size, frame and title bar included; its content
// still gets at least the room it needs.
TEST_F(MdiFixture, AWindowsOwnSizeIsItsOuterSize)
{
    const struct {
        const char* name;
        bool fixed;
        int contentWidth;  // the least width of its content
        QSize expected;    // of the frame; 0 for the content's width with the frame around it
    } cases[] = {
        {"fixed", true, 50, {410, 142}},
        {"resized", false, 50, {410, 142}},
        {"fixed, content wider", true, 480, {0, 142}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* child = new ClosableChild(nullptr);
        child->field->setMinimumWidth(c.contentWidth);
        if (c.fixed)
            child->setFixedSize(QSize(410, 142).expandedTo(child->minimumSizeHint()));
        else
            child->resize(410, 142);
        QMdiSubWindow* sub = ShowChildWindow(*area, child, ChildPlacement::TopLeft, ChildBorder::Fixed);
        QApplication::processEvents();
        const QMargins frame = sub->contentsMargins();
        ASSERT_GT(frame.top(), frame.bottom());  // the title bar
        EXPECT_EQ(child->size(), sub->size().shrunkBy(frame));
        EXPECT_EQ(sub->height(), c.expected.height());
        if (c.expected.width() > 0) {
            EXPECT_EQ(sub->width(), c.expected.width());
        } else {
            // Sized while still a window of its own, its content had a window's wider layout
            // margins: 2 pixels a side.
            EXPECT_GE(child->width(), child->minimumSizeHint().width());
            EXPECT_LE(child->width(), child->minimumSizeHint().width() + 4);
        }
        delete sub;
    }
}

// A keyboard user reaches a stop by Tab and presses it with Space or Enter; a click still takes
// no focus afterwards.
TEST_F(MdiFixture, TabReachesAStopButton)
{
    test::FakePrompts prompts;
    Child* child = OpenWithAVelocityLimit(prompts);
    StopsMotor(*child->stop);
    QSignalSpy stopped(child->stop, &QPushButton::clicked);
    child->send->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), child->send);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child->stop);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(stopped.count(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(stopped.count(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), child->send);

    TypeVelocity(*child, QStringLiteral("150"));
    QTest::mouseClick(child->stop, Qt::LeftButton);
    EXPECT_EQ(stopped.count(), 3);
    EXPECT_EQ(QApplication::focusWidget(), child->velocity);
    EXPECT_TRUE(prompts.shown.empty());
}
