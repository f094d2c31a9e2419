#pragma once
// The printed project report (File > Print) and the printed terminal text.
#include "AppState.h"
#include "ReportPrinter.h"

namespace kel {

// What the report needs from the open windows and the wait window.
struct ReportOptions {
    // The program editor is open and shows EditorText for the program at CurrentProgramIndex.
    bool ProgramWindowOpen = false;
    QString EditorText;
    PrintStatus status;
};

// Prints the whole report as one job: title block, summary, setup section, programs.
void PrintProject(const AppState& state, ReportCanvas& canvas, const ReportOptions& options = {});

// Prints a text as one job under the report's title; later pages carry the project's header.
void PrintText(const AppState& state, ReportCanvas& canvas, const QString& text, const PrintStatus& status = {});

// The sections of the report, in print order.
void PrintMakerHeader(ReportPrinter& printer);
void PrintProjectSummary(const AppState& state, ReportPrinter& printer);
void PrintSetupSection(const AppState& state, ReportPrinter& printer);
void PrintSetupParamLine(const AppState& state, ReportPrinter& printer, int recordIndex);
void PrintProgramsSection(const AppState& state, ReportPrinter& printer, const ReportOptions& options);

// The parts of a drive project's report that come from its drive parameters.
enum class DriveReportPart {
    ParameterLines,  // the setup section: one line per drive parameter
    StoredMoves,     // the programs section: the scan time and the stored moves
};
// Not printed yet: a drive project's report shows these sections empty for now.
void PrintDriveProjectLines(const AppState& state, ReportPrinter& printer, DriveReportPart part);

}  // namespace kel
