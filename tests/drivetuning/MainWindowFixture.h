#pragma once
// The main window of a Travix project on the simulated drive, driven through its menus: what the
// walks through the drive's windows share.
#include "DriveAxisSetupWindow.h"
#include "DriveFixture.h"
#include "LookupTables.h"
#include "MainWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kel::test {

// A motor of 1 N-m, 2 A, 50 teeth and 0.5 kg-cm² on its own: smoothing gain 546.
inline void SetSmallMotor(DriveSetup& s)
{
    s.RatedTorque = 1;
    s.RatedCurrent = 2;
    s.OperatingCurrent = 2;
    s.SaturationCurrent = 1.5;
    s.ToothCount = 50;
    s.RotorInertia = 0.5;
    s.TotalInertia = 0.5;
}

class MainWindowFixture : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        InitTables(state);
        state.project.ControllerType = "Travix";
        state.project.ControllerFamily = kFamilyTravix;
    }

    void TearDown() override
    {
        window.reset();
        DriveFixture::TearDown();
    }

    // A menu item picked by its name; it must be enabled.
    void Trigger(const char* item)
    {
        QAction* a = window->findAction(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }

    // The open child window of type W, if any.
    template <typename W> W* Sub() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }

    static void ClickTab(DriveAxisSetupWindow& w, int page)
    {
        QTabBar* bar = w.tabs().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    }

    // The main window of the project as it stands, at the walks' size.
    void ShowWindow()
    {
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->resize(1000, 700);
        window->show();
        window->updateMenu();
    }

    // The same, and active, as the user finds it.
    void ShowWindowActive()
    {
        ShowWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The main window at the walks' size, shown and active, its project saved by File > Save As
    // as `name` in the test folder; every later Save As writes there too.
    void ShowWindowSavedAs(const char* name)
    {
        savePath = dir.filePath(QString::fromLatin1(name));
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->saveFileDialog = [this](const QString&) { return savePath; };
        window->resize(1000, 700);
        window->show();
        window->updateMenu();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Trigger("mnuFileItem3");
    }

    std::unique_ptr<MainWindow> window;
    QString savePath;
};

}  // namespace kel::test
