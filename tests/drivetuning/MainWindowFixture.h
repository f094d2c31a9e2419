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

    std::unique_ptr<MainWindow> window;
};

}  // namespace kel::test
