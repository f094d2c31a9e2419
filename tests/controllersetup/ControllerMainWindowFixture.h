#pragma once
// A V5150 project's main window on the simulated controller's link, as the program shows it.
#include "ControllerDefaults.h"
#include "ControllerLinkFixture.h"
#include "MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kel::test {

class ControllerMainWindow : public ControllerLink {
protected:
    void TearDown() override
    {
        window.reset();
        ControllerLink::TearDown();
    }

    // `size`: the window's size when the test needs room for its children.
    void OpenMainWindow(std::optional<QSize> size = std::nullopt)
    {
        SetV5150Defaults(state.project.ControllerType, state.project.AxisCount, state.project.SetupParameterTable);
        state.project.ControllerFamily = kFamilyCommand;
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->updateMenu();
        if (size)
            window->resize(*size);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The main window gone and every port closed, no box left over: the next case of a table
    // starts as the program does.
    void EndCase()
    {
        window.reset();
        {
            const LinkHold hold(state.comm);
            link->CloseAllPorts();
        }
        prompts.shown.clear();
    }

    template <class W> W* Child() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }

    std::unique_ptr<MainWindow> window;
};

}  // namespace kel::test
