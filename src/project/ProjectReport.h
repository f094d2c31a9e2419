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

// Prints the whole report as one job: title block, summary, setup section, programs. A drive
// project's parameter lines come from its listing, rebuilt from the drive setup first, and its
// stored moves from an open stored-move window when there is one.
void PrintProject(AppState& state, ReportCanvas& canvas, const ReportOptions& options = {});

// Prints a text as one job under the report's title; later pages carry the project's header.
void PrintText(const AppState& state, ReportCanvas& canvas, const QString& text, const PrintStatus& status = {});

// The sections of the report, in print order.
void PrintMakerHeader(ReportPrinter& printer);
void PrintProjectSummary(const AppState& state, ReportPrinter& printer);
void PrintSetupSection(AppState& state, ReportPrinter& printer);
void PrintSetupParamLine(const AppState& state, ReportPrinter& printer, int recordIndex);
// Prints the parameter line of record `index` as the project file has it and moves `index` on to
// the record's Next.
void PrintDriveParamLine(const AppState& state, ReportPrinter& printer, std::int16_t& index);
void PrintProgramsSection(AppState& state, ReportPrinter& printer, const ReportOptions& options);

}  // namespace kel
