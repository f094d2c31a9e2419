/*
 * Prints the project report through a ReportPrinter on the given canvas. PrintProject sets the
 * drive listing start and then calls the section printers in order: maker header, summary, setup
 * section, programs. It then ends the document. The setup and programs sections run inside
 * InFixedFont, so their lines print in the fixed-width font and the previous font name comes back
 * afterwards. A drive project prints its parameter listing and stored moves; any other project
 * prints setup records 0 to SD and its non-empty program texts. PrintText prints a single text
 * under the title as its own job.
 */
#include "ProjectReport.h"

#include "DriveParamTable.h"
#include "DriveProjectLines.h"
#include "MakerDetails.h"
#include "ProgramText.h"
#include "ProjectFileWriter.h"

namespace kel {

namespace {

// The report's setup entries are one character narrower than the file's.
constexpr int kPrintedSetupEntryWidth = 20;
constexpr int kProgramIndent = 5;

// Runs body in the fixed-width font and gives the font name that was set back afterwards.
template <typename Body> void InFixedFont(ReportPrinter& printer, Body body)
{
    ReportCanvas& canvas = printer.canvas();
    // Only the font name is kept and restored; a size or bold change made inside body stays.
    const QString keptFont = canvas.fontName();
    canvas.setFontName(kFixedFontName);
    body();
    canvas.setFontName(keptFont);
}

}  // namespace

void PrintMakerHeader(ReportPrinter& printer)
{
    const MakerDetails& maker = Maker();
    printer.PrintTitle();
    printer.canvas().setFontSize(14);
    printer.PrintWrapped(maker.Name, 0);
    printer.canvas().setFontSize(12);
    for (const QString& line : {maker.Address[0], maker.Address[1], maker.SupportLine, maker.FaxLine})
        printer.PrintWrapped(line, 0);
}

void PrintProjectSummary(const AppState& state, ReportPrinter& printer)
{
    const Project& p = state.project;
    printer.PrintRule();
    printer.PrintSectionHeading(QStringLiteral("Application Name:  ") + p.ProjectFileName, false);
    printer.PrintWrapped(QStringLiteral("Controller = ") + p.ControllerType, 0);
    printer.PrintWrapped(QStringLiteral("Firmware Revision = ") + p.FirmwareRevision, 0);
    if (IsTravixType(p.ControllerType)) {
        printer.PrintWrapped(QStringLiteral("Amp Board Rev = ") + p.AmpBoardRevision, 0);
        printer.PrintWrapped(QStringLiteral("I / O Board Rev = ") + p.IOBoardRevision, 0);
    }
    printer.PrintWrapped(state.now().toString(QStringLiteral("MM-dd-yyyy")), 0);
}

void PrintSetupParamLine(const AppState& state, ReportPrinter& printer, int recordIndex)
{
    // A record with no mnemonic or value gives an empty entry and prints no line at all.
    const QString entry = SetupEntryText(state, recordIndex, kPrintedSetupEntryWidth);
    if (!entry.isEmpty())
        printer.PrintWrapped(entry, 0);
}

void PrintDriveParamLine(const AppState& state, ReportPrinter& printer, std::int16_t& index)
{
    // The record is copied first because WriteDriveParamLine moves index on to the record's Next.
    const std::int16_t record = index;
    WriteDriveParamLine(state, index, nullptr);
    if (const std::optional<QString> line = DriveParamLineText(state, record))
        printer.PrintWrapped(*line, 0);
}

void PrintSetupSection(AppState& state, ReportPrinter& printer)
{
    const Project& p = state.project;
    printer.PrintSectionHeading(QStringLiteral("Control Type"), true);
    printer.PrintWrapped(p.ControllerType, 0);
    printer.PrintWrapped(p.FirmwareRevision, 0);
    printer.PrintSectionHeading(QStringLiteral("Setup Parameters"), false);
    InFixedFont(printer, [&] {
        if (IsTravixType(p.ControllerType)) {
            // The start is read before the table is rebuilt, and the walk ends when Next gives 0
            // or less.
            std::int16_t index = state.drive.DriveParamListStart;
            FillDriveParamTable(state.drive);
            while (index > 0)
                PrintDriveParamLine(state, printer, index);
            return;
        }
        // Records 0 through SD (60) are printed, in table order.
        for (int i = 0; i <= rec::SD; ++i)
            PrintSetupParamLine(state, printer, i);
    });
}

void PrintProgramsSection(AppState& state, ReportPrinter& printer, const ReportOptions& options)
{
    const Project& p = state.project;
    printer.PrintSectionHeading(QStringLiteral("Programs"), true);
    InFixedFont(printer, [&] {
        if (p.ControllerFamily == kFamilyTravix) {
            // The stored-move window's rows, as it shows them.
            if (RegisteredWindow* moves = state.windows.registry.find(WindowKind::Program))
                moves->writeBack();
            printer.PrintWrapped(ScanTimeLineText(state.drive), kProgramIndent);
            for (int move = 1; move <= kStoredMoveCount; ++move)
                printer.PrintWrapped(StoredMoveLineText(state.drive, move, MoveLineFor::Report), kProgramIndent);
        } else {
            for (int n = 1; n <= kProgramCount; ++n) {
                // Program n sits at index n-1: program 1 is index 0 and program 400 is index 399.
                const int index = n - 1;
                // The editor's text may hold changes not yet kept in the project; an emptied box
                // deletes the program, as a save would.
                const QString& text = options.ProgramWindowOpen && index == p.CurrentProgramIndex
                    ? options.EditorText
                    : p.ProgramTexts[static_cast<std::size_t>(index)];
                // A text of spaces only counts as empty, so that program gets no lines, not even
                // its blank line.
                if (TrimSpaces(text).isEmpty())
                    continue;
                // For example, program 3 with text "X" prints "PR:3 X EP", indented five
                // characters.
                printer.PrintWrapped(QStringLiteral("PR:") + QString::number(n) + u' ' + text + QStringLiteral(" EP"),
                                     kProgramIndent);
                printer.PrintBlankLine();
            }
        }
        printer.PrintBlankLine();
    });
}

void PrintProject(AppState& state, ReportCanvas& canvas, const ReportOptions& options)
{
    // The listing start is reset so the setup section walks the drive listing from its beginning.
    state.drive.DriveParamListStart = kListingStart;
    if (options.status)
        options.status(QStringLiteral("Printing page 1..."));
    ReportPrinter printer(canvas, state.project.ProjectFileName, options.status);
    printer.InitPrinterPage();
    PrintMakerHeader(printer);
    PrintProjectSummary(state, printer);
    PrintSetupSection(state, printer);
    PrintProgramsSection(state, printer, options);
    canvas.endDocument();
}

void PrintText(const AppState& state, ReportCanvas& canvas, const QString& text, const PrintStatus& status)
{
    ReportPrinter printer(canvas, state.project.ProjectFileName, status);
    printer.InitPrinterPage();
    printer.PrintTitle();
    printer.PrintRule();
    // No InFixedFont here: size, weight and font are set directly and are not restored when the
    // job ends.
    canvas.setFontSize(12);
    canvas.setFontBold(false);
    canvas.setFontName(kFixedFontName);
    printer.PrintWrapped(text, 0);
    canvas.newPage();
    canvas.endDocument();
}

}  // namespace kel
