#include "ProjectReport.h"

#include "ProjectFixture.h"
#include "QtPrinters.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>
#include <iostream>

using namespace kel;
using kel::test::ProjectFixture;
using kel::test::RecordingCanvas;

TEST(ProjectReportDump, Dump)
{
    ProjectFixture f(QStringLiteral("K150"));
    f.state.project.ProjectFileName = QStringLiteral("press.kel");
    f.state.project.FirmwareRevision = QStringLiteral("3.2");
    f.state.project.ProgramTexts[0] = QStringLiteral("[Home] HM1\r\nGO");
    RecordingCanvas c;
    PrintProject(f.state, c);
    for (const auto& i : c.items)
        std::cout << i.page << " " << i.x << " " << i.y << " [" << i.font.toStdString() << " " << i.size << (i.bold ? "b" : "") << "] "
                  << (i.rule ? "<rule>" : i.text.toStdString()) << "\n";
}
