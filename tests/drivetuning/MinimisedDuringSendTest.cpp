// The program minimised while Communications > Send All runs (a window manager minimises the main
// window with the progress window): the box that ends the send brings the main window back, so the
// box shows with its window, and after its OK the program is not left minimised. The boxes on
// screen, answered as a user answers them.
#include "DriveMotionSteps.h"
#include "ProjectFileName.h"
#include "QtPrompts.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

namespace kel::test {
namespace {

class MinimisedDuringSend : public DriveMotionFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state.project.ControllerType = "Travix";
        state.link.UnitAddress = "1";
        SetNotDownloadedMark(state, false);
        LoadDrive(AddDrive(1), state.drive.setup);
        ShowWindowActive();
        screen = std::make_unique<QtPrompts>(window.get());
        state.setPrompts(screen.get());
    }

    void TearDown() override
    {
        state.setPrompts(&prompts);
        MainWindowFixture::TearDown();
        screen.reset();
    }

    std::unique_ptr<QtPrompts> screen;
};

TEST_F(MinimisedDuringSend, TheBoxAtTheEndBringsTheMainWindowBack)
{
    struct Seen {
        QString title;
        bool mainMinimised = false;
        bool mainVisible = false;
    };
    std::vector<Seen> seen;
    QTimer boxes;
    boxes.setInterval(10);
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen.push_back({box->windowTitle(), window->isMinimized(), window->isVisible()});
        QAbstractButton* answer = box->button(QMessageBox::Yes);
        const bool question = answer != nullptr;
        if (!answer)
            answer = box->button(QMessageBox::Ok);
        ASSERT_NE(answer, nullptr) << box->text().toStdString();
        QTest::mouseClick(answer, Qt::LeftButton);
        // The send goes ahead; the user minimises the program while it runs.
        if (question)
            window->showMinimized();
    });
    boxes.start();

    Trigger("mnuSendAll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy && !QApplication::activeModalWidget(); }, 10000));
    boxes.stop();

    // The send's question, then its result.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen.front().mainMinimised);
    const Seen& result = seen.back();
    EXPECT_EQ(result.title, "Download Status");
    EXPECT_FALSE(result.mainMinimised);
    EXPECT_TRUE(result.mainVisible);
    EXPECT_FALSE(window->isMinimized());
}

}  // namespace
}  // namespace kel::test
